#pragma once

#include <filesystem>
#include <string>

namespace tarnellcd::cli {

// The window program's settings file: `explicitPath` when given, otherwise
// tarnellcd.ini in the folder of this program (build/ holds both).
std::filesystem::path settingsLocation(const std::string& explicitPath, const char* argv0);

} // namespace tarnellcd::cli
