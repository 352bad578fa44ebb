/*
 * Decides where the settings file lives and which file, if one, supplies its first contents.
 * settingsPlaceFor gathers the facts from the disk and the system, then chooseSettingsPlace turns
 * them into a place without touching the disk. xdgConfigFolder likewise works only on the values
 * passed in.
 */
#include "settings/settings_location.h"

#include "settings/path_text.h"
#include "settings/system_places.h"

namespace tarnellcd {

SettingsPlace chooseSettingsPlace(const std::filesystem::path& beside,
                                  const SettingsPlaceFacts& facts)
{
    const bool portable = !facts.installed && facts.programFolderWritable;
    if (portable || facts.userConfigFolder.empty())
        return {beside, false, {}};
    const bool copiedFolder = !facts.installed && facts.besideExists;
    // With `beside` /opt/x/a.ini in an unwritable folder and the user folder /home/u/.config, the
    // file is /home/u/.config/tarnellcd/a.ini, seeded from /opt/x/a.ini if that exists.
    return {facts.userConfigFolder / "tarnellcd" / beside.filename(), true,
            copiedFolder ? beside : std::filesystem::path()};
}

std::filesystem::path xdgConfigFolder(const std::optional<std::string>& xdgConfigHome,
                                      const std::optional<std::string>& home)
{
    if (xdgConfigHome && pathFromUtf8(*xdgConfigHome).is_absolute())
        return pathFromUtf8(*xdgConfigHome);
    if (home && pathFromUtf8(*home).is_absolute())
        return pathFromUtf8(*home) / ".config";
    return {};
}

bool installedLayout(const std::filesystem::path& beside)
{
    std::error_code error;
    // With the error_code overload a failed lookup counts as not installed instead of throwing.
    return std::filesystem::exists(
        beside.parent_path() / ".." / "share" / "applications" / TARNELLCD_DESKTOP_ENTRY, error);
}

SettingsPlace settingsPlaceFor(const std::filesystem::path& beside)
{
    std::error_code error;
    SettingsPlaceFacts facts;
    facts.installed = installedLayout(beside);
    facts.besideExists = std::filesystem::exists(beside, error);
    facts.programFolderWritable = folderWritable(beside.parent_path());
    facts.userConfigFolder = userConfigFolder();
    return chooseSettingsPlace(beside, facts);
}

} // namespace tarnellcd
