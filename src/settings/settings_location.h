#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tarnellcd {

// Where the settings file is, and whether its folder may need making.
struct SettingsPlace {
    std::filesystem::path file;
    bool createsFolder = false;
};

// The facts the choice rests on, gathered by settingsPlaceFor.
struct SettingsPlaceFacts {
    bool besideExists = false; // a settings file stands beside the program
    bool programFolderWritable = false;
    std::optional<std::string> xdgConfigHome;
    std::optional<std::string> home;
};

// The file beside the program (`beside`) when one stands there or the
// program's folder can be written: running from build/ or from an unpacked
// folder. Otherwise, for an installed program whose folder is the system's,
// tarnellcd.ini in the user's configuration folder ($XDG_CONFIG_HOME, only
// when absolute, or ~/.config), made on the first write. With neither, the
// file beside the program, whose writes will fail with a clear message.
SettingsPlace chooseSettingsPlace(const std::filesystem::path& beside,
                                  const SettingsPlaceFacts& facts);

// The same choice, on this system's facts. Windows keeps the file beside
// the program always.
SettingsPlace settingsPlaceFor(const std::filesystem::path& beside);

} // namespace tarnellcd
