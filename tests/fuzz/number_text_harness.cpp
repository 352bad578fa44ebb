/*
 * Uses the same fuzz bytes twice: as text for the number conversions, and, when there are enough
 * of them, as the bits of a double that is written and read back. A refused text is a normal
 * result, while a refusal of the program's own formatted text breaks the property.
 */
#include "fuzz_input.h"
#include "harnesses.h"
#include "protocol/errors.h"
#include "protocol/general_format.h"
#include "protocol/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarnellcd::fuzz {
namespace {

void convertAll(std::string_view text)
{
    // Only ConversionError counts as a refusal; another exception type would leave the harness and
    // end the run. Each conversion has its own try, so one refusal does not skip the next.
    try {
        toWhole(text);
    } catch (const ConversionError&) {
    }
    for (const char* separator : {",", "."}) {
        try {
            tenths(toDecimal(text, separator));
        } catch (const ConversionError&) {
        }
    }
}

// The value rounded to 15 significant digits, as a double.
double fifteenDigits(double value)
{
    char text[64];
    // One digit before the point and 14 after it make 15.
    std::snprintf(text, sizeof text, "%.14e", value);
    return std::strtod(text, nullptr);
}

void roundTrip(double value)
{
    if (!std::isfinite(value))
        return;
    const double rounded = fifteenDigits(value);
    // Rounding up can overflow: the largest double, about 1.7976931348623157e308, becomes
    // 1.79769313486232e308, which reads as infinity.
    if (!std::isfinite(rounded))
        return;
    for (const char* separator : {",", "."}) {
        const std::string text = formatGeneral(rounded, separator);
        double back = 0;
        try {
            back = toDecimal(text, separator);
        } catch (const ConversionError&) {
            broken("general format text does not convert back");
        }
        if (back != rounded)
            broken("general format does not read back to the same value");
    }
}

} // namespace

int numberText(const std::uint8_t* data, std::size_t size)
{
    convertAll({reinterpret_cast<const char*>(data), size});
    if (size >= sizeof(double)) {
        double value = 0;
        // Copied because the fuzz bytes need not be aligned for a double.
        std::memcpy(&value, data, sizeof value);
        roundTrip(value);
    }
    return 0;
}

} // namespace tarnellcd::fuzz
