#pragma once

#include <filesystem>

namespace tarnellcd {

// What each system answers for the settings place; one source file a system.

// Whether a file can be made in `folder` by this user.
bool folderWritable(const std::filesystem::path& folder);

// The user's own folder for program settings: $XDG_CONFIG_HOME or
// ~/.config on Linux, %APPDATA% on Windows; empty when unknown.
std::filesystem::path userConfigFolder();

} // namespace tarnellcd
