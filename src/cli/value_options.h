#pragma once

#include "protocol/device_settings.h"
#include "settings/field_texts.h"
#include "settings/settings_location.h"

#include <filesystem>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tarnellcd::cli {

// The device values as options (--address, --timeout, --alarm, --delay,
// --open-time, --confirm), over defaults from the settings file.
struct ValueOptions {
    std::vector<std::string> given; // by Field; empty: not given
    std::string confirm;            // empty: not given
    std::string port;
    std::string settings; // --settings FILE
    bool save = false;

    ValueOptions() : given(5) {}
};

void addValueOptions(CLI::App& command, ValueOptions& options, bool allValues);

// --confirm, taking one of the confirmation captions.
void addConfirmOption(CLI::App& command, std::string& caption);

// The window's defaults, then the settings file's values, then the options.
// Decimal texts accept ',' or '.' and come out with '.'. Each value (the
// address alone unless `allValues`) is checked against its field's range;
// throws std::invalid_argument naming the option, the value and the range.
DeviceSettings resolveValues(const ValueOptions& options, const SettingsPlace& place,
                             std::string& port, bool allValues);

} // namespace tarnellcd::cli
