#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tarnellcd {

// A whole file to be written.
struct WholeFile {
    std::filesystem::path path;
    std::string bytes;
};

// Writes `files` in their order, each replaced atomically, all or none:
// where one cannot be written, those written before it are put back as they
// were (a file that was not there removed again), and the one that failed
// is thrown as FileWriteError. A file that cannot be read before (it exists
// but does not open) is refused first, since it could not be put back.
void writeFilesTogether(const std::vector<WholeFile>& files);

} // namespace tarnellcd
