/*
 * Opens and syncs the journal through POSIX calls, and keeps a second run out with an flock on a
 * file beside it. The holder's text goes into that file once the lock is won, so that a refused
 * run can read there who has it.
 */
#include "site/journal_file.h"
#include "site/journal_system.h"

#include "settings/path_text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tarnellcd {
namespace {

std::string reason() { return std::strerror(errno); }

} // namespace

std::FILE* openForAppending(const std::filesystem::path& path)
{
    return std::fopen(path.c_str(), "ab");
}

// fsync reaches what has already left stdio's buffer, so the caller has to fflush the file first.
bool syncToDisk(std::FILE* file) { return ::fsync(::fileno(file)) == 0; }

std::string refusalHint(int) { return {}; }

JournalLock::JournalLock(const std::filesystem::path& journal, const std::string& holder)
{
    const std::filesystem::path path = lockPath(journal);
    // No O_TRUNC: the lock is not won yet, and emptying the file here would wipe the present
    // holder's text.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw JournalError("nie można zapisać dziennika " + utf8FromPath(journal) + ": " +
                           reason() + " (" + utf8FromPath(path) + ")");
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        char text[512] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        ::close(fd);
        throw JournalError(
            "dziennik " + utf8FromPath(journal) + " jest w użyciu: " +
            (n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string("inny program")));
    }
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, holder.data(), holder.size(), 0) != static_cast<ssize_t>(holder.size())) {
        // Who holds it is only a courtesy to the next run; the lock holds.
    }
    m_handle = fd;
}

JournalLock::~JournalLock()
{
    if (m_handle >= 0)
        ::close(static_cast<int>(m_handle));
}

} // namespace tarnellcd
