/*
 * Finds the guide for a program folder: guideFor tries the file beside the program, then the one
 * under share/tarnellcd, and returns the first regular file.
 */
#include "site_window/guide_place.h"

#include <system_error>

namespace tarnellcd {

std::filesystem::path guideBeside(const std::filesystem::path& programFolder)
{
    return programFolder / "instrukcja.html";
}

std::filesystem::path guideInstalled(const std::filesystem::path& programFolder)
{
    // For /usr/bin this gives /usr/share/tarnellcd/instrukcja.html.
    return (programFolder.parent_path() / "share" / "tarnellcd" / "instrukcja.html")
        .lexically_normal();
}

std::filesystem::path siteWindowGuidePage(const std::filesystem::path& guide)
{
    return guide.parent_path() / "instrukcja-obiekt.html";
}

std::optional<std::filesystem::path> guideFor(const std::filesystem::path& programFolder)
{
    for (const std::filesystem::path& place :
         {guideBeside(programFolder), guideInstalled(programFolder)}) {
        // With the error code, a place that cannot be examined counts as absent instead of
        // throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(place, error))
            return place;
    }
    return std::nullopt;
}

} // namespace tarnellcd
