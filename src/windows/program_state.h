#pragma once

#include "settings/settings_file.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tarnellcd {

// What the windows share for the whole run.
struct ProgramState {
    // The serial port every operation opens; empty until the settings load.
    std::string PortName;
    // Bound when the main window is first shown.
    std::optional<SettingsFile> settingsFile;
    // Where the settings file lives (beside the program, or the user's
    // configuration folder, made on the first write).
    SettingsPlace settingsPlace;

    SettingsFile& settings()
    {
        if (!settingsFile)
            settingsFile.emplace(settingsPlace);
        return *settingsFile;
    }
};

// The user's decimal separator at this moment.
std::string decimalSeparator();

} // namespace tarnellcd
