#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tarnellcd {

// The five settings fields of the main window, in their order.
enum class Field { Address, GateTimeout, AlarmTime, Delay, OpenTime };

enum class FieldKind { Whole, Decimal };

struct FieldRule {
    Field field;
    FieldKind kind;
    double min; // inclusive; for decimals the double nearest the decimal bound
    double max; // inclusive
    std::string_view hint;
};

inline constexpr std::array<FieldRule, 5> kFieldRules{{
    {Field::Address, FieldKind::Whole, 1, 246, "Zakres (1-246)"},
    {Field::GateTimeout, FieldKind::Decimal, 1.0, 25.0, "Zakres (1,0 - 25,0)"},
    {Field::AlarmTime, FieldKind::Decimal, 1.0, 25.0, "Zakres (1,0 - 25,0)"},
    {Field::Delay, FieldKind::Whole, 1, 255, "Zakres (1 - 255)"},
    {Field::OpenTime, FieldKind::Decimal, 0.1, 25.0, "Zakres (0,1 - 25,0)"},
}};

const FieldRule& ruleOf(Field field);

// What a field holds after it is reset by the range check, and the status
// text that goes with the reset.
inline constexpr std::string_view kResetText = "1";
inline constexpr std::string_view kOutOfRangeStatus = "Wartość poza zakresem";

// Converts `text` with the field's conversion; a failure counts as out of
// range. Never throws.
bool inRange(Field field, std::string_view text, std::string_view separator);

// The converted value of an accepted text, for callers that need it (the
// CLI). Throws ConversionError like the conversions.
double convertField(Field field, std::string_view text, std::string_view separator);

} // namespace tarnellcd
