#include "settings/settings_location.h"
#include "settings/system_places.h"

#include <unistd.h>

#include <cstdlib>

namespace tarnellcd {
namespace {

std::optional<std::string> environment(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? std::optional<std::string>(value) : std::nullopt;
}

} // namespace

bool folderWritable(const std::filesystem::path& folder)
{
    // Writing the file means making a temporary file beside it.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::filesystem::path userConfigFolder()
{
    return xdgConfigFolder(environment("XDG_CONFIG_HOME"), environment("HOME"));
}

} // namespace tarnellcd
