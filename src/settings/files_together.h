#pragma once

#include "settings/profile_file.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace tarnellcd {

// A whole file to be written.
struct WholeFile {
    std::filesystem::path path;
    std::string bytes;
};

// Files not written together: the one that failed (path()), and those
// written before it that could not be put back as they were.
class FilesNotWritten : public FileWriteError {
  public:
    FilesNotWritten(const std::filesystem::path& failed, std::vector<std::filesystem::path> left)
        : FileWriteError(failed), m_notPutBack(std::move(left))
    {
    }
    const std::vector<std::filesystem::path>& notPutBack() const { return m_notPutBack; }

  private:
    std::vector<std::filesystem::path> m_notPutBack;
};

// Writes `files` in their order, each replaced atomically, all or none:
// where one cannot be written, those written before it are put back as they
// were (a file that was not there removed again), and FilesNotWritten says
// which failed and what, if anything, could not be put back. A file whose
// state cannot be told, or that exists but cannot be read, is refused
// before anything is written, since it could not be put back.
void writeFilesTogether(const std::vector<WholeFile>& files);

} // namespace tarnellcd
