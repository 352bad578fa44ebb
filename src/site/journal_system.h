#pragma once

// What differs between the systems for a journal's file, behind one face:
// journal_file_posix.cpp or journal_file_win.cpp, chosen by the build.

#include <cstdio>
#include <filesystem>
#include <string>

namespace tarnellcd {

// The file opened for appending (created when missing); nullptr with errno
// set when the system refuses.
std::FILE* openForAppending(const std::filesystem::path& path);

// Its bytes onto the disk itself; false with errno set when that fails.
bool syncToDisk(std::FILE* file);

// What may lie behind a refusal with `error` (an errno), for the message;
// empty when nothing is worth saying.
std::string refusalHint(int error);

// The file beside the journal that JournalLock locks: JOURNAL.blokada.
std::filesystem::path lockPath(const std::filesystem::path& journal);

} // namespace tarnellcd
