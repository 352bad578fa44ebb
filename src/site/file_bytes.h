#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace tarnellcd {

// A file's bytes as read now, or why not.
struct FileBytes {
    enum class Kind { Read, Missing, Unreadable };
    Kind kind = Kind::Missing;
    std::string bytes; // Read
    std::string why;   // Unreadable: the system's reason, for people

    bool operator==(const FileBytes&) const = default;
};

using FileReader = std::function<FileBytes(const std::filesystem::path&)>;

// The file at `path` as the system has it now; never throws.
FileBytes readFileBytes(const std::filesystem::path& path);

// A check, for work off the window's thread, that the file at `path` still
// holds `bytes`. A file caught in the middle of a save (missing, or other
// bytes) is looked at once more 300 ms later: a save of the same bytes is
// no change.
std::function<bool()> stillHolds(FileReader read, std::filesystem::path path, std::string bytes);

} // namespace tarnellcd
