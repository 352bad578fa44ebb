#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarnellcd::language {

// A catalog that cannot be read; what() says what is wrong with it.
class CatalogError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The translations of a compiled gettext catalog (.mo), read from its
// bytes in either byte order. The hash table is not used: the messages are
// kept in a map by their source text (with "context\x04" before it when it
// has one; a plural entry by its singular). Throws CatalogError for bytes
// that are not a whole catalog.
class MoCatalog {
  public:
    static MoCatalog parse(std::string_view bytes);

    // The translation of `msgid`, or nothing when the catalog lacks it.
    std::optional<std::string_view> find(std::string_view msgid) const;
    // The plural forms of `msgid` (msgstr[0], msgstr[1], ...), or nothing.
    std::optional<std::string_view> forms(std::string_view msgid) const;
    // The header's "Plural-Forms: nplurals=N" (1 when it names none).
    int pluralCount() const { return m_pluralCount; }
    std::size_t size() const { return m_messages.size(); }

  private:
    std::map<std::string, std::string, std::less<>> m_messages; // msgstr, forms \0-separated
    int m_pluralCount = 1;
};

} // namespace tarnellcd::language
