#pragma once

#include <cstdint>
#include <string_view>

namespace tarnellcd {

// Whole-number field text to a 32-bit integer. Accepts leading spaces, then
// an optional sign with decimal digits (-2147483647..2147483647), or hex
// digits after "$", "x", "X", "0x" or "0X" (at most eight significant digits,
// read as two's complement: "$FFFFFF05" is -251). Nothing may follow.
// Throws ConversionError "'<text>' is not a valid integer value".
std::int32_t toWhole(std::string_view text);

// Decimal field text to a double, with `separator` as the decimal separator
// (the user's of the moment). Accepts leading spaces, a sign, digits, the
// separator and digits, an exponent "E[sign]digits", trailing spaces.
// Too large fails; too small gives 0.
// Throws ConversionError "'<text>' is not a valid floating point value".
double toDecimal(std::string_view text, std::string_view separator);

// The value in tenths, truncated toward zero. The product value * 10 is
// rounded to double before truncation, so every text with at most one
// decimal gives exactly its tenths ("2,3" gives 23).
// Throws ConversionError "Floating point overflow" when the product is beyond
// the double range and "Invalid floating point operation" when it is outside
// the 64-bit range.
std::int64_t tenths(double value);

} // namespace tarnellcd
