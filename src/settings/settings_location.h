#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tarnellcd {

// Where the settings file is, and whether its folder may need making.
struct SettingsPlace {
    std::filesystem::path file;
    bool createsFolder = false;
    // Read in the file's place while the file does not exist, and copied
    // whole by its first write; empty for none.
    std::filesystem::path seed;
};

// The facts the choice rests on, gathered by settingsPlaceFor.
struct SettingsPlaceFacts {
    // The program sits in an install layout: its desktop entry in
    // ../share/applications from the program's folder (a package, or
    // cmake --install into any prefix).
    bool installed = false;
    bool besideExists = false; // a settings file stands beside the program
    bool programFolderWritable = false;
    // The user's own folder for program settings: $XDG_CONFIG_HOME or
    // ~/.config on Linux, %APPDATA% on Windows; empty when unknown.
    std::filesystem::path userConfigFolder;
};

// An installed program keeps its file in the user's folder, never beside
// itself: a folder shared by every user is no place for one user's settings,
// and root could write one there that every other user then cannot. A
// program run from where it was built or unpacked keeps the file beside
// itself when its folder can be written (a portable folder); otherwise it
// too uses the user's folder, which starts from the file beside the program
// when one stands there (a used folder copied under C:\Program Files\ keeps
// its values, as Windows kept them for the 32-bit original). The file in
// the user's folder is tarnellcd/ and the name of the file beside the
// program (tarnellcd.ini, tarnellcd-obiekt.ini), its folder made on the
// first write. Without a user folder, the file beside the program, whose
// writes fail with a clear message.
SettingsPlace chooseSettingsPlace(const std::filesystem::path& beside,
                                  const SettingsPlaceFacts& facts);

// The user's configuration folder on Linux: $XDG_CONFIG_HOME when it is an
// absolute path, else ~/.config when $HOME is; empty otherwise.
std::filesystem::path xdgConfigFolder(const std::optional<std::string>& xdgConfigHome,
                                      const std::optional<std::string>& home);

// The same choice on this system's facts, for the file `beside` the program.
SettingsPlace settingsPlaceFor(const std::filesystem::path& beside);

// Whether the program whose settings file would be `beside` sits in an
// install layout.
bool installedLayout(const std::filesystem::path& beside);

} // namespace tarnellcd
