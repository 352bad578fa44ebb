/*
 * Checks field texts against the rule table and converts them by the field's kind. inRange and
 * convertField share one conversion, so a text that passes the check also converts for the caller.
 */
#include "protocol/field_rules.h"

#include "protocol/number_text.h"

#include <exception>

namespace tarnellcd {

const FieldRule& ruleOf(Field field) { return kFieldRules[static_cast<std::size_t>(field)]; }

double convertField(Field field, std::string_view text, std::string_view separator)
{
    // Whole fields ignore the separator.
    if (ruleOf(field).kind == FieldKind::Whole)
        return toWhole(text);
    return toDecimal(text, separator);
}

bool inRange(Field field, std::string_view text, std::string_view separator)
{
    try {
        const FieldRule& rule = ruleOf(field);
        const double value = convertField(field, text, separator);
        // Both bounds are accepted: address 246 passes, 247 does not.
        return !(value < rule.min || value > rule.max);
    } catch (const std::exception&) {
        // Any failure inside the check is handled as an out-of-range value.
        return false;
    }
}

} // namespace tarnellcd

namespace tarnellcd {
namespace {
constexpr bool rulesInFieldOrder()
{
    for (std::size_t i = 0; i < kFieldRules.size(); ++i)
        if (kFieldRules[i].field != static_cast<Field>(i))
            return false;
    return true;
}
// Reordering Field or the table without the other stops the build instead of applying another
// field's limits.
static_assert(rulesInFieldOrder(), "ruleOf indexes the table by field");
} // namespace
} // namespace tarnellcd
