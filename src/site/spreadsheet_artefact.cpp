#include "site/spreadsheet_artefact.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace tarnellcd {
namespace {

constexpr std::string_view kErrorValues[] = {
    "#NAZWA?", "#NAME?", "#ARG!", "#VALUE!",  "#DZIEL/0!", "#DIV/0!", "#ADR!",
    "#REF!",   "#N/D",   "#N/A",  "#LICZBA!", "#NUM!",     "#ZERO!",  "#NULL!",
};

// The shapes a spreadsheet shows a date in: d a day (1 or 2 digits, 1-31),
// m a month's number (1 or 2 digits, 1-12), y a year (2 or 4 digits), M a
// month's abbreviation; any other character stands for itself.
constexpr std::string_view kDateShapes[] = {
    "d.m.y", // 01.02.2026, 1.02.2026: a Polish date
    "y-m-d", // 2026-02-01
    "d.M",   // 01.lut: "1/2" typed into a Polish spreadsheet
    "d-M",   // 1-lut, 01-Feb
    "d M",   // 1 lut
    "M-d",   // Feb-01
};

constexpr std::string_view kMonths[] = {
    "sty", "lut", "mar", "kwi", "maj", "cze", "lip", "sie", "wrz", "paź", "lis", "gru",
    "jan", "feb", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec",
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct Number {
    int value = 0;
    std::size_t digits = 0;
};

// The run of digits at `pos`, read past; its value is only compared with
// days and months, so a run too long for one is left at 10000.
Number number(std::string_view text, std::size_t& pos)
{
    Number read;
    for (; pos < text.size() && isDigit(text[pos]); ++pos, ++read.digits)
        read.value = std::min(read.value * 10 + (text[pos] - '0'), 10000);
    return read;
}

// Reads a month's abbreviation at `pos`: the letters up to a digit or a
// separator, in lower case ("PAŹ" as "paź").
bool month(std::string_view text, std::size_t& pos)
{
    std::string word;
    while (pos < text.size() && !isDigit(text[pos]) &&
           std::string_view(" .-").find(text[pos]) == std::string_view::npos) {
        const char c = text[pos++];
        word += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (word == "paŹ")
        word = "paź";
    return std::find(std::begin(kMonths), std::end(kMonths), word) != std::end(kMonths);
}

bool hasShape(std::string_view text, std::string_view shape)
{
    std::size_t pos = 0;
    for (const char part : shape) {
        bool fits = true;
        if (part == 'd' || part == 'm') {
            const Number read = number(text, pos);
            fits = read.digits >= 1 && read.digits <= 2 && read.value >= 1 &&
                   read.value <= (part == 'd' ? 31 : 12);
        } else if (part == 'y') {
            const std::size_t digits = number(text, pos).digits;
            fits = digits == 2 || digits == 4;
        } else if (part == 'M') {
            fits = month(text, pos);
        } else {
            fits = pos < text.size() && text[pos++] == part;
        }
        if (!fits)
            return false;
    }
    return pos == text.size();
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

SpreadsheetArtefact spreadsheetArtefact(std::string_view cell)
{
    const std::string_view text = trimmed(cell);
    if (std::find(std::begin(kErrorValues), std::end(kErrorValues), text) != std::end(kErrorValues))
        return SpreadsheetArtefact::ErrorValue;
    for (const std::string_view shape : kDateShapes)
        if (hasShape(text, shape))
            return SpreadsheetArtefact::Date;
    return SpreadsheetArtefact::None;
}

} // namespace tarnellcd
