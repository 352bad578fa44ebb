#include "settings/settings_location.h"

#include "settings/path_text.h"

namespace tarnellcd {

SettingsPlace chooseSettingsPlace(const std::filesystem::path& beside,
                                  const SettingsPlaceFacts& facts)
{
    if (facts.besideExists || facts.programFolderWritable)
        return {beside, false};
    std::filesystem::path config;
    if (facts.xdgConfigHome && pathFromUtf8(*facts.xdgConfigHome).is_absolute())
        config = pathFromUtf8(*facts.xdgConfigHome);
    else if (facts.home && pathFromUtf8(*facts.home).is_absolute())
        config = pathFromUtf8(*facts.home) / ".config";
    else
        return {beside, false};
    return {config / "tarnellcd" / "tarnellcd.ini", true};
}

} // namespace tarnellcd
