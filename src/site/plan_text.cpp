/*
 * Reads a plan file's bytes into well-formed UTF-8 and folds its headers for matching. decodePlan
 * tries the byte order marks first, then UTF-8 validity, and only for text valid as UTF-8 weighs
 * whether it is really Windows-1250. The tables pair each mark with its decoder and each encoding
 * with its display name. The functions share only constant tables, so calls do not affect one
 * another.
 */
#include "site/plan_text.h"

#include "protocol/cp1250.h"

#include <cctype>

namespace tarnellcd {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Expects a code point up to U+10FFFF that is no surrogate; utf16ToUtf8 replaces lone surrogates
// before calling.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
        return;
    }
    // The number of continuation bytes, which also picks the lead byte. U+0105 needs one: 0xC0 | 4
    // gives C4, then 0x80 | 5 gives 85.
    const int extra = cp < 0x800 ? 1 : cp < 0x10000 ? 2 : 3;
    constexpr unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0};
    out += static_cast<char>(kLead[extra] | cp >> (6 * extra));
    for (int shift = 6 * (extra - 1); shift >= 0; shift -= 6)
        out += static_cast<char>(0x80 | (cp >> shift & 0x3F));
}

// UTF-8 as it stands, each byte that starts no well-formed sequence as
// U+FFFD, so that what follows (names, the journal, a report) is well-formed.
std::string wellFormedUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        // Only a guess from the lead byte: a stray continuation byte also gets 2, and substr
        // shortens a sequence cut off by the end. isUtf8 decides.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const std::string_view sequence = text.substr(pos, length);
        if (isUtf8(sequence)) {
            out += sequence;
            pos += sequence.size();
        } else {
            appendUtf8(out, kReplacement);
            // Moves on by one byte, not by the guessed length, so a valid character right after a
            // broken lead survives: C4 41 becomes U+FFFD and "A".
            ++pos;
        }
    }
    return out;
}

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// The first two-byte character of well-formed UTF-8 that Windows-1250 has no
// code for; empty where there is none. Only these can be Windows-1250 in
// disguise: a capital (C2-DF) followed by a byte of 80-BF.
std::string twoByteLetterOutsideCp1250(std::string_view utf8)
{
    // Steps by lead byte without checking, so the input must have passed isUtf8 first, as
    // decodePlan ensures.
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[pos]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        const std::string_view character = utf8.substr(pos, length);
        // "?" stands for a character with no code. The length test keeps a real "?", one byte
        // long, from counting. Bytes D3 A3 read as U+04E3, which Windows-1250 lacks, so that
        // character is returned.
        if (length == 2 && encodeCp1250(character) == "?")
            return std::string(character);
        pos += length;
    }
    return {};
}

bool isSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Pairs of surrogates joined; one alone, and an odd last byte, as U+FFFD.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    const auto unitAt = [&](std::size_t index) -> char32_t {
        // Through unsigned char, since a plain char of 0x80 or more could be negative and spoil
        // the unit.
        const auto first = static_cast<unsigned char>(bytes[2 * index]);
        const auto second = static_cast<unsigned char>(bytes[2 * index + 1]);
        return bigEndian ? char32_t(first) << 8 | second : char32_t(second) << 8 | first;
    };
    const std::size_t units = bytes.size() / 2;
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < units; ++i) {
        char32_t cp = unitAt(i);
        // A high surrogate takes the next unit only if that is a low one; ++i then skips it. D83D
        // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. Otherwise only the high one is
        // replaced, and the next unit is read by itself.
        if (cp < 0xDC00 && isSurrogate(cp) && i + 1 < units && isLowSurrogate(unitAt(i + 1)))
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unitAt(++i) - 0xDC00);
        else if (isSurrogate(cp))
            cp = kReplacement;
        appendUtf8(out, cp);
    }
    if (bytes.size() % 2 != 0)
        appendUtf8(out, kReplacement);
    return out;
}

std::string utf16LeToUtf8(std::string_view bytes) { return utf16ToUtf8(bytes, false); }
std::string utf16BeToUtf8(std::string_view bytes) { return utf16ToUtf8(bytes, true); }

// `decode` gets the bytes after the mark, so the mark does not end up in the text.
struct ByteOrderMark {
    std::string_view bytes;
    PlanEncoding encoding;
    std::string (*decode)(std::string_view);
};

constexpr ByteOrderMark kByteOrderMarks[] = {
    {"\xEF\xBB\xBF", PlanEncoding::Utf8WithMark, wellFormedUtf8},
    {"\xFF\xFE", PlanEncoding::Utf16Le, utf16LeToUtf8},
    {"\xFE\xFF", PlanEncoding::Utf16Be, utf16BeToUtf8},
};

// An encoding without a row in the table below gets an empty name from encodingName.
struct EncodingName {
    PlanEncoding encoding;
    std::string_view name;
};

constexpr EncodingName kEncodingNames[] = {
    {PlanEncoding::Utf8, "UTF-8"},
    {PlanEncoding::Utf8WithMark, "UTF-8 (ze znacznikiem BOM)"},
    {PlanEncoding::Utf16Le, "UTF-16LE"},
    {PlanEncoding::Utf16Be, "UTF-16BE"},
    {PlanEncoding::Windows1250, "Windows-1250"},
};

struct Folded {
    std::string_view letter;
    char plain;
};

constexpr Folded kPolishLetters[] = {
    {"ą", 'a'}, {"ć", 'c'}, {"ę", 'e'}, {"ł", 'l'}, {"ń", 'n'}, {"ó", 'o'},
    {"ś", 's'}, {"ź", 'z'}, {"ż", 'z'}, {"Ą", 'a'}, {"Ć", 'c'}, {"Ę", 'e'},
    {"Ł", 'l'}, {"Ń", 'n'}, {"Ó", 'o'}, {"Ś", 's'}, {"Ź", 'z'}, {"Ż", 'z'},
};

} // namespace

PlanText decodePlan(std::string_view bytes)
{
    for (const ByteOrderMark& mark : kByteOrderMarks)
        if (bytes.starts_with(mark.bytes))
            return {mark.decode(bytes.substr(mark.bytes.size())), mark.encoding, {}};
    if (!isUtf8(bytes))
        return {decodeCp1250(bytes), PlanEncoding::Windows1250, {}};
    std::string cp1250 = decodeCp1250(bytes);
    std::string letter = twoByteLetterOutsideCp1250(bytes);
    // No such letter, as in plain ASCII or ordinary Polish UTF-8, leaves the text UTF-8. So does a
    // byte undefined in Windows-1250, which shows up as U+FFFD in the trial decoding.
    if (letter.empty() || cp1250.find(kReplacementUtf8) != std::string::npos)
        return {std::string(bytes), PlanEncoding::Utf8, {}};
    return {std::move(cp1250), PlanEncoding::Windows1250, std::move(letter)};
}

std::string planUtf8(std::string_view bytes) { return decodePlan(bytes).utf8; }

std::string encodingName(PlanEncoding encoding)
{
    for (const EncodingName& named : kEncodingNames)
        if (named.encoding == encoding)
            return std::string(named.name);
    return {};
}

std::string foldHeader(std::string_view utf8)
{
    std::string folded;
    for (std::size_t pos = 0; pos < utf8.size();) {
        bool polish = false;
        // Tried before the ASCII step, which works on single bytes and would drop both bytes of a
        // Polish letter. Both cases are in the table because std::tolower is not applied to them.
        for (const Folded& letter : kPolishLetters)
            if (utf8.substr(pos, letter.letter.size()) == letter.letter) {
                folded += letter.plain;
                pos += letter.letter.size();
                polish = true;
                break;
            }
        if (polish)
            continue;
        // Always consumes a byte, so the loop ends on any input. Other non-ASCII characters vanish
        // byte by byte: "é" adds nothing.
        const auto c = static_cast<unsigned char>(utf8[pos++]);
        if (c < 0x80 && std::isalnum(c))
            folded += static_cast<char>(std::tolower(c));
    }
    return folded;
}

} // namespace tarnellcd
