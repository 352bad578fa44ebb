#pragma once

// Text between the core's UTF-8 and Qt, for the site window's files.

#include "settings/path_text.h"

#include <QString>

#include <filesystem>
#include <string>

namespace tarnellcd {

inline QString qt(const std::string& utf8) { return QString::fromStdString(utf8); }

inline std::filesystem::path pathOf(const QString& text)
{
    return pathFromUtf8(text.toStdString());
}

inline QString textOf(const std::filesystem::path& path) { return qt(utf8FromPath(path)); }

} // namespace tarnellcd
