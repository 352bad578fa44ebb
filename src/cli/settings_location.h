#pragma once

#include "settings/settings_location.h"

#include <string>

namespace tarnellcd::cli {

// The window program's settings file: `explicitPath` (UTF-8) when given,
// otherwise where the window keeps it: tarnellcd.ini beside this program
// (build/ holds both), or for an installed program the user's configuration
// folder. Needs the application object.
SettingsPlace settingsLocation(const std::string& explicitPath);

} // namespace tarnellcd::cli
