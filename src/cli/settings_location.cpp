#include "cli/settings_location.h"

#include "language/translate.h"

#include "settings/path_text.h"

#include <QCoreApplication>

namespace tarnellcd::cli {

SettingsPlace settingsLocation(const std::string& explicitPath)
{
    if (!explicitPath.empty())
        return {pathFromUtf8(explicitPath), false, {}};
    return settingsPlaceFor(pathFromUtf8(QCoreApplication::applicationDirPath().toStdString()) /
                            "tarnellcd.ini");
}

std::string settingsOptionHelp(const std::string& what)
{
    // Finding the place probes the program's folder: once a run is enough.
    static const std::string here = utf8FromPath(settingsLocation({}).file);
    return fill(tr_("{1} (default: the window's, here {2})"), {what, here});
}

} // namespace tarnellcd::cli
