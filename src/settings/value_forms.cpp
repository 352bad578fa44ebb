/*
 * Turns optional stored text into numbers through the protocol conversions, with a ConversionError
 * ending as the caller's fallback.
 */
#include "settings/value_forms.h"

#include "protocol/errors.h"
#include "protocol/number_text.h"

namespace tarnellcd {

std::int32_t readWholeValue(const std::optional<std::string>& stored, std::int32_t fallback)
{
    if (!stored)
        return fallback;
    std::string text = *stored;
    // The conversion gets hexadecimal with a "$" prefix, so "0x1F" is passed on as "$1F"; a bare
    // "0x" has no digits and goes unchanged.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text = "$" + text.substr(2);
    try {
        return toWhole(text);
    } catch (const ConversionError&) {
        return fallback;
    }
}

double readDecimalValue(const std::optional<std::string>& stored, std::string_view separator,
                        double fallback)
{
    if (!stored || stored->empty())
        return fallback;
    try {
        return toDecimal(*stored, separator);
    } catch (const ConversionError&) {
        return fallback;
    }
}

} // namespace tarnellcd
