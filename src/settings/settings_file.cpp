/*
 * Moves the device values and the port name between the settings file and the caller's fields. One
 * table pairs each field with its key and default, and both loading and saving walk it, so they
 * agree on keys and order. Whole and decimal fields take separate conversions, chosen by the
 * field's rule. Each key is a separate read or write of the file, so a save that stops midway is
 * partly stored.
 */
#include "settings/settings_file.h"

#include "protocol/general_format.h"
#include "protocol/number_text.h"
#include "settings/value_forms.h"

#include <array>
#include <cmath>
#include <limits>

namespace tarnellcd {
namespace {

constexpr std::string_view kValuesSection = "Values";
constexpr std::string_view kConfigSection = "Config";
constexpr std::string_view kPortKey = "ComPort";

struct StoredValue {
    Field field;
    std::string_view key; // "Adress" is the file's own spelling
    double fallback;
};

// The order here is the order in which saveValues writes, and so decides which keys are already
// stored when a field fails to convert.
constexpr std::array<StoredValue, 5> kStoredValues{{
    {Field::Address, "Adress", 1},
    {Field::GateTimeout, "Timeout", 7.5},
    {Field::AlarmTime, "AlarmTime", 8},
    {Field::Delay, "Delay", 210},
    {Field::OpenTime, "OpenTime", 1},
}};

bool isWhole(Field field) { return ruleOf(field).kind == FieldKind::Whole; }

} // namespace

void SettingsFile::load(FieldTexts& fields, std::string& portName, std::string_view separator,
                        std::string_view alsoAccepted) const
{
    for (const StoredValue& value : kStoredValues) {
        const auto stored = m_file.read(kValuesSection, value.key);
        if (isWhole(value.field)) {
            // The table keeps its defaults as double to serve both kinds of field; whole fields
            // cast theirs back.
            const auto fallback = static_cast<std::int32_t>(value.fallback);
            fields.setText(value.field, std::to_string(readWholeValue(stored, fallback)));
            continue;
        }
        // The conversions never give NaN, so it marks "did not read".
        constexpr double kUnread = std::numeric_limits<double>::quiet_NaN();
        // NaN as the fallback tells a failed read from a stored number that happens to equal the
        // default, so the second separator is tried only after a real failure.
        double number = readDecimalValue(stored, separator, kUnread);
        if (std::isnan(number) && !alsoAccepted.empty())
            number = readDecimalValue(stored, alsoAccepted, kUnread);
        fields.setText(value.field,
                       formatGeneral(std::isnan(number) ? value.fallback : number, separator));
    }
    // The default covers only a missing key or section or an unreadable file; a key present with
    // nothing after '=' gives an empty port name.
    portName = m_file.read(kConfigSection, kPortKey).value_or(std::string(kDefaultPortName));
}

void SettingsFile::saveValues(const FieldTexts& fields, std::string_view separator)
{
    // Each key is written as soon as its field converts: a bad field later on
    // leaves the earlier keys saved.
    for (const StoredValue& value : kStoredValues) {
        const std::string text = fields.text(value.field);
        // Conversion finishes before the write, so a field that throws leaves its own key
        // untouched.
        const std::string stored = isWhole(value.field)
                                       ? std::to_string(toWhole(text))
                                       : formatGeneral(toDecimal(text, separator), separator);
        m_file.write(kValuesSection, value.key, stored);
    }
}

void SettingsFile::savePort(const std::string& portName)
{
    m_file.write(kConfigSection, kPortKey, portName);
}

std::filesystem::path settingsPathFor(const std::filesystem::path& program)
{
    std::filesystem::path path = program;
    return path.replace_extension(".ini");
}

} // namespace tarnellcd
