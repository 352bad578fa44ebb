/*
 * Converts between UTF-8 and Windows-1250 through one table, which encoding searches by value and
 * decoding indexes by byte. The functions that read UTF-8 share nextCodePoint, which consumes at
 * least one byte even on failure, so their loops end on malformed text. A failure travels as
 * kInvalid, and each caller decides what it means: a '?', a false result, one more character
 * counted, or the text to report.
 */
#include "protocol/cp1250.h"

#include <array>
#include <cstdint>

namespace tarnellcd {
namespace {

// Unicode code points of bytes 0x80-0xFF; 0 marks the unassigned ones.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x0000, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 0x88
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 0x98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // 0xA0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // 0xA8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // 0xB8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // 0xF8
};

// Lies above 0x10FFFF, the highest value nextCodePoint accepts, so it can't be confused with a
// decoded character. It has no table entry either, which is why toCp1250 turns it into '?'.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes one UTF-8 sequence at `pos`, advancing it; kInvalid (one byte
// consumed) for a malformed, overlong or surrogate sequence.
char32_t nextCodePoint(std::string_view text, std::size_t& pos)
{
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        return kInvalid;
    }
    // `pos` is already past the lead byte, so this tests the end of the whole sequence before any
    // continuation byte is read.
    if (pos + extra > text.size())
        return kInvalid;
    for (int i = 0; i < extra; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80)
            return kInvalid;
        cp = cp << 6 | (next & 0x3F);
    }
    // Indexed by the number of continuation bytes: the smallest value that needs that many. E0 80
    // AF decodes to 0x2F, below 0x800, and is rejected as overlong.
    constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kInvalid;
    pos += extra;
    return cp;
}

char toCp1250(char32_t cp)
{
    if (cp < 0x80)
        return static_cast<char>(cp);
    // The index is the byte's offset from 0x80: U+0141 is found at 0x23 and gives 0xA3.
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i)
        if (kUpperHalf[i] != 0 && kUpperHalf[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

// Three bytes are enough, because the callers' values come from the 16-bit table, from ASCII or
// are U+FFFD. U+0141 becomes C5 81.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::string encodeCp1250(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();)
        out += toCp1250(nextCodePoint(utf8, pos));
    return out;
}

std::string decodeCp1250(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        const char32_t cp = b < 0x80 ? b : kUpperHalf[b - 0x80];
        // The table's 0 means unassigned, but a 0x00 byte also yields code point 0; testing `b`
        // keeps that byte as it is.
        appendUtf8(out, cp == 0 && b != 0 ? char32_t{0xFFFD} : cp);
    }
    return out;
}

bool isUtf8(std::string_view text)
{
    for (std::size_t pos = 0; pos < text.size();)
        if (nextCodePoint(text, pos) == kInvalid)
            return false;
    return true;
}

// Counts code points, so a letter followed by a separate combining accent counts as two.
std::size_t characterCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < utf8.size(); ++count)
        nextCodePoint(utf8, pos);
    return count;
}

std::string firstCharacterOutsideCp1250(std::string_view utf8)
{
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        const char32_t cp = nextCodePoint(utf8, pos);
        // toCp1250 answers '?' both for a real question mark and for a character it can't encode,
        // so the real one is ruled out first.
        if (cp == kInvalid || (cp != '?' && toCp1250(cp) == '?'))
            return std::string(utf8.substr(start, pos - start));
    }
    return {};
}

} // namespace tarnellcd
