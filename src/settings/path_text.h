#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tarnellcd {

// The program's texts are UTF-8, but a narrow std::string becomes a Windows
// path through the ANSI code page, which has no room for most letters: cross
// between the two through char8_t, which both systems read as UTF-8.
inline std::filesystem::path pathFromUtf8(std::string_view text)
{
    return std::u8string(text.begin(), text.end());
}

inline std::string utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

} // namespace tarnellcd
