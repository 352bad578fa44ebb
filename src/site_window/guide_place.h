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

// The anchor of the guide's section on the site window (its heading
// "Okno obiektu", made an anchor as the guide's page makes every heading
// one): F1 there opens the guide at what that window shows.
inline constexpr char kSiteWindowGuideAnchor[] = "okno-obiektu";

} // namespace tarnellcd
