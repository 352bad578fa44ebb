#pragma once

#include <filesystem>
#include <string>

namespace tarnellcd::cli {

// The window program's settings file: `explicitPath` (UTF-8) when given,
// otherwise tarnellcd.ini in the folder of this program (build/ holds both).
// Needs the application object.
std::filesystem::path settingsLocation(const std::string& explicitPath);

} // namespace tarnellcd::cli
