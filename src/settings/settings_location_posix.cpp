#include "settings/settings_location.h"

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

SettingsPlace settingsPlaceFor(const std::filesystem::path& beside)
{
    std::error_code error;
    SettingsPlaceFacts facts;
    facts.installed = installedLayout(beside);
    facts.besideExists = std::filesystem::exists(beside, error);
    // Writing the file means making a temporary file beside it.
    facts.programFolderWritable = ::access(beside.parent_path().c_str(), W_OK | X_OK) == 0;
    facts.userConfigFolder = xdgConfigFolder(environment("XDG_CONFIG_HOME"), environment("HOME"));
    return chooseSettingsPlace(beside, facts);
}

} // namespace tarnellcd
