#pragma once

#include "protocol/errors.h"
#include "settings/path_text.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnellcd {

// A settings file that could not be written; the message names its path.
class FileWriteError : public UserError {
  public:
    explicit FileWriteError(const std::filesystem::path& path)
        : UserError("Unable to write to " + utf8FromPath(path)), m_path(path)
    {
    }
    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

// An INI file read and written key by key (see ini_text.h). Nothing is
// cached: every call goes to the file. A file that is missing or cannot be
// read reads as empty. With `createsFolder`, a missing folder is made on the
// first write; otherwise it fails the write. With a `seed`, a file that does
// not exist reads as the seed, and its first write starts from the seed's
// whole text; the seed itself is never written.
class ProfileFile {
  public:
    explicit ProfileFile(std::filesystem::path path, bool createsFolder = false,
                         std::filesystem::path seed = {})
        : m_path(std::move(path)), m_createsFolder(createsFolder), m_seed(std::move(seed))
    {
    }

    const std::filesystem::path& path() const { return m_path; }
    // The file reads come from at this moment: the file, or its seed.
    std::filesystem::path readsFrom() const;

    std::optional<std::string> read(std::string_view section, std::string_view key) const;

    // Replaces the file atomically (a temporary file beside it, flushed to
    // disk, renamed over it), so a crash or a full disk leaves the old file
    // whole. Writing the value a key already holds leaves the file alone.
    // Throws FileWriteError.
    void write(std::string_view section, std::string_view key, std::string_view value);

  private:
    std::filesystem::path m_path;
    bool m_createsFolder;
    std::filesystem::path m_seed;
};

// The bytes of a whole file, or nullopt when it cannot be read.
std::optional<std::string> readWholeFile(const std::filesystem::path& path);

// Replaces `path` with `content` atomically; false when anything failed, in
// which case the old file is untouched and no temporary file is left.
bool replaceFileAtomically(const std::filesystem::path& path, std::string_view content);

// The line end of a new file on this system.
std::string_view nativeNewline();

} // namespace tarnellcd
