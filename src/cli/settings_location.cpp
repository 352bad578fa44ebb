#include "cli/settings_location.h"

#include "settings/path_text.h"

#include <QCoreApplication>

namespace tarnellcd::cli {

std::filesystem::path settingsLocation(const std::string& explicitPath)
{
    if (!explicitPath.empty())
        return pathFromUtf8(explicitPath);
    return pathFromUtf8(QCoreApplication::applicationDirPath().toStdString()) / "tarnellcd.ini";
}

} // namespace tarnellcd::cli
