#include "site/plan_text.h"

#include "protocol/cp1250.h"

#include <cctype>

namespace tarnellcd {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

std::string planUtf8(std::string_view bytes)
{
    if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        bytes.remove_prefix(kByteOrderMark.size());
    return isUtf8(bytes) ? std::string(bytes) : decodeCp1250(bytes);
}

std::string foldHeader(std::string_view utf8)
{
    std::string folded;
    for (std::size_t pos = 0; pos < utf8.size();) {
        bool polish = false;
        for (const Folded& letter : kPolishLetters)
            if (utf8.substr(pos, letter.letter.size()) == letter.letter) {
                folded += letter.plain;
                pos += letter.letter.size();
                polish = true;
                break;
            }
        if (polish)
            continue;
        const auto c = static_cast<unsigned char>(utf8[pos++]);
        if (c < 0x80 && std::isalnum(c))
            folded += static_cast<char>(std::tolower(c));
    }
    return folded;
}

} // namespace tarnellcd
