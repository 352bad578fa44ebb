#pragma once

#include "settings/settings_location.h"

#include <string>

namespace tarnellcd::cli {

// The window program's settings file: `explicitPath` (UTF-8) when given,
// otherwise where the window keeps it on this machine (beside this program
// in build/ or an unpacked folder, else the user's configuration folder).
// Needs the application object.
SettingsPlace settingsLocation(const std::string& explicitPath);

// A --settings option's help: `what`, and where the file is by default on
// this machine.
std::string settingsOptionHelp(const std::string& what);

} // namespace tarnellcd::cli
