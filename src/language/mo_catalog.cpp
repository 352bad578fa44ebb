/*
 * Reads a compiled gettext catalog from its bytes into a map of strings it owns. Words settles the
 * byte order and gives bounds-checked access to numbers and strings; parse walks the two tables
 * through it, and find and forms then search the map without the original bytes. Damage met on the
 * way throws CatalogError, so no half-filled catalog is returned.
 */
#include "language/mo_catalog.h"

#include <cstdint>

namespace tarnellcd::language {
namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::size_t kHeaderBytes = 28;

// The catalog's 32-bit words in the order its magic number shows.
class Words {
  public:
    explicit Words(std::string_view bytes) : m_bytes(bytes)
    {
        // Seven 32-bit words; with them present, the header reads in parse stay within the bytes.
        if (bytes.size() < kHeaderBytes)
            throw CatalogError("the catalog is cut short: " + std::to_string(bytes.size()) +
                               " bytes, fewer than a header's 28");
        // at() uses m_swapped, so it must be set before each try: little-endian first, then
        // big-endian.
        m_swapped = false;
        if (at(0) == kMagic)
            return;
        m_swapped = true;
        if (at(0) != kMagic)
            throw CatalogError("not a compiled catalog (.mo): its magic number is wrong");
    }

    std::uint32_t at(std::size_t offset) const
    {
        // The offset is compared first because the unsigned subtraction would wrap around for one
        // past the end.
        if (offset > m_bytes.size() || m_bytes.size() - offset < 4)
            throw CatalogError("the catalog is cut short: a table runs past its end at byte " +
                               std::to_string(offset));
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            // Through uint8_t, since a plain char may be signed and would spread its sign bit over
            // the higher bytes. The bytes de 12 04 95 give the magic number unswapped, 95 04 12 de
            // swapped.
            const auto byte = static_cast<std::uint8_t>(m_bytes[offset + static_cast<unsigned>(i)]);
            value |= std::uint32_t{byte} << (m_swapped ? 8 * (3 - i) : 8 * i);
        }
        return value;
    }

    // The string a table entry (length, offset) at `entry` names.
    std::string_view string(std::size_t entry) const
    {
        // The result is a view into the catalog's bytes; parse copies what it keeps.
        const std::uint32_t length = at(entry);
        const std::uint32_t offset = at(entry + 4);
        if (offset > m_bytes.size() || m_bytes.size() - offset < length)
            throw CatalogError("the catalog is cut short: a message runs past its end at byte " +
                               std::to_string(offset));
        return m_bytes.substr(offset, length);
    }

  private:
    std::string_view m_bytes;
    bool m_swapped = false;
};

int pluralCountOf(std::string_view header)
{
    constexpr std::string_view kKey = "nplurals=";
    const auto at = header.find(kKey);
    if (at == std::string_view::npos)
        return 1;
    // No language has more than a handful; a longer number is a damaged
    // header, refused before it could overflow.
    constexpr int kMostForms = 100;
    int count = 0;
    // "nplurals=3;" stops at the semicolon with 3. No digits, or a 0, ends as 1, and 101 is
    // refused.
    for (auto i = at + kKey.size(); i < header.size() && header[i] >= '0' && header[i] <= '9';
         ++i) {
        count = count * 10 + (header[i] - '0');
        if (count > kMostForms)
            throw CatalogError("the catalog's header names more than " +
                               std::to_string(kMostForms) + " plural forms");
    }
    return count > 0 ? count : 1;
}

} // namespace

MoCatalog MoCatalog::parse(std::string_view bytes)
{
    const Words words(bytes);
    const std::uint32_t revision = words.at(4);
    // The upper 16 bits are the major revision, of which 0 and 1 are accepted; the minor one in
    // the lower bits is ignored.
    if (revision >> 16 > 1)
        throw CatalogError("the catalog's format revision " + std::to_string(revision >> 16) +
                           " is not one this program reads");
    // The number of messages, then where the tables of originals and translations start. An entry
    // takes 8 bytes, so 100 messages need 800 from each start; the check below divides the room
    // left by 8 instead of multiplying the count, which could overflow.
    const std::uint32_t count = words.at(8);
    const std::uint32_t originals = words.at(12);
    const std::uint32_t translations = words.at(16);
    // Both tables whole before any of them is read: a count no table could
    // hold is a damaged catalog, not billions of lookups.
    for (const std::uint32_t table : {originals, translations})
        if (table > bytes.size() || (bytes.size() - table) / 8 < count)
            throw CatalogError("the catalog is cut short: a table of " + std::to_string(count) +
                               " messages runs past its end");
    MoCatalog catalog;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string_view original = words.string(originals + std::size_t{i} * 8);
        const std::string_view translation = words.string(translations + std::size_t{i} * 8);
        // A plural entry's original is "singular\0plural": found by its singular.
        const std::string_view key = original.substr(0, original.find('\0'));
        // The entry with the empty msgid is the header. It is not stored, so looking up "" finds
        // nothing. Of two entries with the same key, emplace keeps the first.
        if (key.empty())
            catalog.m_pluralCount = pluralCountOf(translation);
        else
            catalog.m_messages.emplace(std::string(key), std::string(translation));
    }
    return catalog;
}

std::optional<std::string_view> MoCatalog::find(std::string_view msgid) const
{
    const auto forms = this->forms(msgid);
    if (!forms)
        return std::nullopt;
    // The first form alone. A NUL follows it in memory, either the separator or the string's own
    // end, and Translator::text relies on that.
    return forms->substr(0, forms->find('\0'));
}

std::optional<std::string_view> MoCatalog::forms(std::string_view msgid) const
{
    const auto found = m_messages.find(msgid);
    // An empty translation counts as none, so the caller falls back to the source text.
    if (found == m_messages.end() || found->second.empty())
        return std::nullopt;
    return std::string_view(found->second);
}

} // namespace tarnellcd::language
