#pragma once

#include <filesystem>
#include <optional>

namespace tarnellcd {

// The guide the programs carry, for a program in `programFolder`: beside
// it (the zip, the build tree) or in the installed program's data folder
// (bin/../share/tarnellcd); nothing when neither holds it.
std::optional<std::filesystem::path> guideFor(const std::filesystem::path& programFolder);

// Where guideFor looks, first to last, as said when it finds nothing.
std::filesystem::path guideBeside(const std::filesystem::path& programFolder);
std::filesystem::path guideInstalled(const std::filesystem::path& programFolder);

// The page beside the guide that leads to its section on the site window:
// F1 there opens the guide at what that window shows. A page, not
// "#section" on the guide's URL: handed to the browser as a plain file,
// the way every system opens a local file.
std::filesystem::path siteWindowGuidePage(const std::filesystem::path& guide);

} // namespace tarnellcd
