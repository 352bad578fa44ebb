#include "cli/settings_location.h"

#include <system_error>

namespace tarnellcd::cli {

std::filesystem::path settingsLocation(const std::string& explicitPath, const char* argv0)
{
    namespace fs = std::filesystem;
    if (!explicitPath.empty())
        return explicitPath;
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error)
        self = fs::absolute(argv0, error);
    return self.parent_path() / "tarnellcd.ini";
}

} // namespace tarnellcd::cli
