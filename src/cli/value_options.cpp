/*
 * Declares the command-line options for the device values and turns what was given into a
 * DeviceSettings. Parsing stores the numeric options as plain text in ValueOptions; resolveValues,
 * called after it, loads the settings file, lays the options over its values and checks the
 * ranges. One table drives both steps, so a row added there is declared, merged and checked alike.
 */
#include "cli/value_options.h"

#include "language/translate.h"

#include "cli/settings_location.h"

#include "settings/path_text.h"
#include "settings/settings_file.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <stdexcept>

namespace tarnellcd::cli {
namespace {

struct ValueOption {
    Field field;
    const char* name;
    const char* help;
};

// The help stays in English here and goes through tr_ when the options are added, by which time
// the language can be known.
constexpr ValueOption kValueOptions[] = {
    {Field::Address, "--address", N_("Device address, 1-246")},
    {Field::GateTimeout, "--timeout", N_("Gate timeout, 1.0-25.0 s")},
    {Field::AlarmTime, "--alarm", N_("Alarm duration, 1.0-25.0 s")},
    {Field::Delay, "--delay", N_("Transmission delay, 1-255 units")},
    {Field::OpenTime, "--open-time", N_("Lock open time, 0.1-25.0 s")},
};

// With a point whatever the user's locale, as the options are written.
std::string boundText(double bound, FieldKind kind)
{
    // A whole bound comes out in its shortest form (246 as "246"), a decimal one with one digit
    // after the point (25 as "25.0"). to_chars writes no terminating NUL, so the string is built
    // from the two ends.
    char text[32];
    const auto written = kind == FieldKind::Whole ? std::to_chars(text, text + sizeof text, bound)
                                                  : std::to_chars(text, text + sizeof text, bound,
                                                                  std::chars_format::fixed, 1);
    return {text, written.ptr};
}

void checkRange(const ValueOption& option, const std::string& text, const std::string& source)
{
    const FieldRule& rule = ruleOf(option.field);
    if (inRange(option.field, text, "."))
        return;
    // The range test has already failed; converting again just picks the message. A text that
    // converts is called out of range, one that convertField throws on is called not a number.
    bool converts = true;
    try {
        convertField(option.field, text, ".");
    } catch (const std::exception&) {
        converts = false;
    }
    throw std::invalid_argument(fill(converts ? tr_("{1}: '{2}' is outside the range {3} to {4}{5}")
                                              : tr_("{1}: '{2}' is not a number in the range {3} "
                                                    "to {4}{5}"),
                                     {option.name, text, boundText(rule.min, rule.kind),
                                      boundText(rule.max, rule.kind), source}));
}

// Both separators are unambiguous here, so scripts work under any locale.
std::string withPoint(std::string text)
{
    std::replace(text.begin(), text.end(), ',', '.');
    return text;
}

} // namespace

void addValueOptions(CLI::App& command, ValueOptions& options, bool allValues)
{
    command.add_option("--port", options.port,
                       tr_("Serial port (default: the settings file's, or COM1)"));
    // `given` has five slots indexed by the Field's numeric value, so a field numbered 5 or higher
    // would need a larger vector in ValueOptions.
    for (const ValueOption& option : kValueOptions)
        if (allValues || option.field == Field::Address)
            command.add_option(option.name, options.given[static_cast<std::size_t>(option.field)],
                               tr_(option.help));
    if (allValues)
        addConfirmOption(command, options.confirm);
    command.add_option("--settings", options.settings,
                       settingsOptionHelp(tr_("Settings file for defaults")));
}

void addConfirmOption(CLI::App& command, std::string& caption)
{
    // capture_default_str takes the caption's value at this moment for the help, so a default must
    // be in `caption` before the call.
    command.add_option("--confirm", caption, tr_("Confirmation type"))
        ->check(CLI::IsMember(
            std::vector<std::string>(kConfirmationItems.begin(), kConfirmationItems.end())))
        ->capture_default_str();
}

DeviceSettings resolveValues(const ValueOptions& options, const SettingsPlace& place,
                             std::string& port, bool allValues)
{
    DeviceSettings settings;
    // A missing file gives the defaults, as in the window.
    const SettingsFile file(place);
    DeviceSettingsTexts texts(settings);
    // The file comes first, port included, so that the options below can replace what it gave.
    file.load(texts, port, ".", ",");
    const std::string source = utf8FromPath(file.readsFrom());
    if (!options.port.empty())
        port = options.port;
    for (const ValueOption& option : kValueOptions) {
        // Without `allValues` the other fields come back as loaded, neither checked nor given a
        // decimal point.
        if (!allValues && option.field != Field::Address)
            continue;
        std::string& text = settings.text(option.field);
        const std::string& given = options.given[static_cast<std::size_t>(option.field)];
        if (!given.empty())
            text = given;
        // A comma in a whole-number field is left alone and reaches the range check as typed.
        if (ruleOf(option.field).kind == FieldKind::Decimal)
            text = withPoint(text);
        // The settings file is named when the option was not given, so the user knows where the
        // bad value is to be corrected.
        checkRange(option, text, given.empty() ? fill(tr_(" (from {1})"), {source}) : "");
    }
    if (!options.confirm.empty())
        settings.confirmation = confirmationIndex(options.confirm);
    return settings;
}

} // namespace tarnellcd::cli
