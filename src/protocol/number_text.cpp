/*
 * Parses field text by hand into integers or doubles and turns a double into whole tenths. Inner
 * parsers report failure as nullopt, and the two public ones turn that into a ConversionError
 * quoting the text. Decimal text is first split and rewritten with '.' so that std::from_chars,
 * which ignores the locale, can do the conversion.
 */
#include "protocol/number_text.h"

#include "protocol/errors.h"
#include "protocol/hex.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <system_error>

namespace tarnellcd {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipSpaces(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    return pos;
}

std::optional<std::int32_t> parseHex(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int v = hexDigitValue(c);
        if (v < 0)
            return std::nullopt;
        value = value << 4 | static_cast<unsigned>(v);
        // Checked after each digit, so the 64-bit value cannot overflow however long the text is,
        // and leading zeros cost nothing.
        if (value > 0xFFFFFFFFULL)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::optional<std::int32_t> parseDecimal(std::string_view digits, bool negative)
{
    if (digits.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : digits) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
        // The limit applies before the sign, so -2147483648 is refused along with 2147483648.
        if (value > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::optional<std::int32_t> parseWhole(std::string_view text)
{
    text.remove_prefix(skipSpaces(text, 0));
    // Prefixes are tried before the sign is taken, so a signed hex text such as "-$5" reaches
    // parseDecimal and fails at the '$'.
    for (const std::string_view prefix : {"$", "0x", "0X", "x", "X"})
        if (text.starts_with(prefix))
            return parseHex(text.substr(prefix.size()));
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    return parseDecimal(text, negative);
}

// The parts of a decimal text, normalised for std::from_chars.
struct DecimalParts {
    std::string mantissa; // digits with '.' in place of the user's separator
    long exponent = 0;
    bool negative = false;
    int magnitude = 0; // rough decimal exponent of the value, for over/underflow
};

std::optional<DecimalParts> splitDecimal(std::string_view text, std::string_view separator)
{
    DecimalParts parts;
    std::size_t pos = skipSpaces(text, 0);
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        parts.negative = text[pos++] == '-';
    int integerDigits = 0;
    bool leadingZeros = true;
    int fractionZeros = 0;
    bool sawDigitOrSeparator = false;
    for (; pos < text.size() && isDigit(text[pos]); ++pos) {
        parts.mantissa += text[pos];
        leadingZeros = leadingZeros && text[pos] == '0';
        integerDigits += leadingZeros ? 0 : 1;
        sawDigitOrSeparator = true;
    }
    // An empty separator would match anywhere, so it is treated as no separator at all.
    if (!separator.empty() && text.substr(pos).starts_with(separator)) {
        pos += separator.size();
        parts.mantissa += '.';
        sawDigitOrSeparator = true;
        for (; pos < text.size() && isDigit(text[pos]); ++pos) {
            parts.mantissa += text[pos];
            // Tested before leadingZeros is updated, so only zeros ahead of the first significant
            // digit count: "0,05" gives 1.
            if (leadingZeros && text[pos] == '0')
                ++fractionZeros;
            leadingZeros = leadingZeros && text[pos] == '0';
        }
    }
    if (!sawDigitOrSeparator)
        return std::nullopt;
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        bool negativeExponent = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            negativeExponent = text[pos++] == '-';
        // Exponent digits are read only while the exponent stays below 500;
        // any digit left over makes the text fail below.
        for (; pos < text.size() && isDigit(text[pos]) && parts.exponent < 500; ++pos)
            parts.exponent = parts.exponent * 10 + (text[pos] - '0');
        if (negativeExponent)
            parts.exponent = -parts.exponent;
    }
    // This also rejects digits the exponent loop left: "1E5000" stops at 500 with a '0' unread.
    if (skipSpaces(text, pos) != text.size())
        return std::nullopt;
    // Estimates the size from the first significant digit: "120" gives 3, "0,05E2" gives 2 - 1 =
    // 1.
    parts.magnitude =
        static_cast<int>(parts.exponent) + (integerDigits > 0 ? integerDigits : -fractionZeros);
    if (leadingZeros) // no significant digit: zero, whatever the exponent
        parts.mantissa = "0";
    else if (parts.mantissa.front() == '.')
        parts.mantissa.insert(0, "0");
    return parts;
}

std::optional<double> parseDecimalText(std::string_view text, std::string_view separator)
{
    const std::optional<DecimalParts> parts = splitDecimal(text, separator);
    if (!parts)
        return std::nullopt;
    // "1,5E3" becomes "1.5e3". The sign stays out, since from_chars takes no leading '+', and is
    // applied to the result.
    const std::string normal = parts->mantissa + "e" + std::to_string(parts->exponent);
    double value = 0.0;
    const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
    // from_chars reports both overflow and underflow this way and leaves value untouched, so the
    // estimated magnitude tells them apart: "1E400" has 401, "1E-400" has -399.
    if (error == std::errc::result_out_of_range) {
        if (parts->magnitude > 0)
            return std::nullopt; // too large for a double
        value = 0.0;             // too small: becomes zero
    } else if (error != std::errc{} || end != normal.data() + normal.size()) {
        return std::nullopt;
    }
    return parts->negative ? -value : value;
}

} // namespace

std::int32_t toWhole(std::string_view text)
{
    if (const auto value = parseWhole(text))
        return *value;
    throw ConversionError("'" + std::string(text) + "' is not a valid integer value");
}

double toDecimal(std::string_view text, std::string_view separator)
{
    if (const auto value = parseDecimalText(text, separator))
        return *value;
    throw ConversionError("'" + std::string(text) + "' is not a valid floating point value");
}

// Range checks come before the cast because converting a NaN or an out-of-range double to an
// integer is undefined. The infinity test precedes the 64-bit test, which an infinite product
// would also fail, so that overflow gets its own message.
std::int64_t tenths(double value)
{
    // double on every platform: the product is rounded to the converted
    // value's own type, which is what makes one-decimal texts exact.
    const double product = value * 10.0;
    if (std::isinf(product))
        throw ConversionError("Floating point overflow");
    const double truncated = std::trunc(product);
    // The largest int64_t, 2^63 - 1, has no exact double, so the upper bound is 2^63 itself,
    // excluded, while -2^63 is allowed.
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    if (std::isnan(truncated) || truncated >= kLimit || truncated < -kLimit)
        throw ConversionError("Invalid floating point operation");
    return static_cast<std::int64_t>(truncated);
}

} // namespace tarnellcd
