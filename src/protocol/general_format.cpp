/*
 * Turns a double into text in two stages: the magnitude becomes rounded decimal digits and an
 * exponent, then those are laid out in fixed or scientific form. The sign is put back last, and
 * NaN, infinity and zero are answered before any digits are made.
 */
#include "protocol/general_format.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace tarnellcd {
namespace {

// |value| = 0.digits x 10^exponent, digits rounded to 15 significant digits
// with trailing zeros removed (7.5 gives "75" and 1).
struct Decomposed {
    std::string digits;
    int exponent = 0;
};

Decomposed decompose(double magnitude)
{
    char buffer[64];
    // 14 digits after the point: 15 significant digits, correctly rounded.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 14);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    Decomposed out;
    for (const char c : text.substr(0, e))
        if (c != '.')
            out.digits += c;
    while (out.digits.size() > 1 && out.digits.back() == '0')
        out.digits.pop_back();
    // to_chars puts one digit before the point, the struct none, hence the 1 added: 7.5 prints
    // with e+00 and gets exponent 1.
    out.exponent = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
    return out;
}

std::string fixed(const Decomposed& d, std::string_view separator)
{
    // 0.05 is "5" with exponent -1, so one zero goes between separator and digit.
    if (d.exponent <= 0)
        return "0" + std::string(separator) + std::string(-d.exponent, '0') + d.digits;
    const auto whole = static_cast<std::size_t>(d.exponent);
    std::string out = d.digits.substr(0, whole);
    // 1200 is "12" with exponent 4 and gets two zeros back.
    out.append(whole - out.size(), '0');
    if (d.digits.size() > whole)
        out += std::string(separator) + d.digits.substr(whole);
    return out;
}

std::string scientific(const Decomposed& d, std::string_view separator)
{
    std::string out = d.digits.substr(0, 1);
    if (d.digits.size() > 1)
        out += std::string(separator) + d.digits.substr(1);
    return out + "E" + std::to_string(d.exponent - 1);
}

} // namespace

std::string formatGeneral(double value, std::string_view separator)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0.0)
        return "0";
    const Decomposed d = decompose(std::fabs(value));
    // 0.0001 has exponent -3. The choice follows rounding, so 999999999999999.9 becomes 1E15.
    const std::string body =
        d.exponent >= -3 && d.exponent <= 15 ? fixed(d, separator) : scientific(d, separator);
    return value < 0 ? "-" + body : body;
}

} // namespace tarnellcd
