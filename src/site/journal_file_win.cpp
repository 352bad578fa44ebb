/*
 * Does the journal's file work through the Windows C runtime and Win32: appending, committing to
 * disk, and an exclusive lock on a file beside the journal. The lock covers one byte far from the
 * start of that file. A refused run can therefore still read the holder's text at offset 0 and
 * name it in its error.
 */
#include "site/journal_file.h"
#include "site/journal_system.h"

#include "settings/path_text.h"

#include <windows.h>

#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tarnellcd {
namespace {

// The locked byte lies far past the holder's text, which others may read.
constexpr DWORD kLockedOffset = 0x40000000;

} // namespace

std::FILE* openForAppending(const std::filesystem::path& path)
{
    return ::_wfopen(path.c_str(), L"ab");
}

// _commit does not empty stdio's own buffer, so the caller has to fflush first.
bool syncToDisk(std::FILE* file) { return ::_commit(::_fileno(file)) == 0; }

// A spreadsheet holding the file open denies writing: EACCES.
std::string refusalHint(int error)
{
    return error == EACCES ? " (czy plik jest otwarty w arkuszu?)" : "";
}

JournalLock::JournalLock(const std::filesystem::path& journal, const std::string& holder)
{
    const std::filesystem::path path = lockPath(journal);
    // Sharing is wide open so that a second run gets as far as LockFileEx and can read the holder;
    // without it this call would already fail. OPEN_ALWAYS keeps the existing text.
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw JournalError("nie można zapisać dziennika " + utf8FromPath(journal) + " (" +
                           utf8FromPath(path) + ", błąd systemu " +
                           std::to_string(::GetLastError()) + ")");
    OVERLAPPED at{};
    at.Offset = kLockedOffset;
    // Locks a single byte, which may lie beyond the end of the file without making it grow.
    if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        char text[512] = {};
        DWORD n = 0;
        ::ReadFile(file, text, sizeof text - 1, &n, nullptr);
        ::CloseHandle(file);
        throw JournalError("dziennik " + utf8FromPath(journal) + " jest w użyciu: " +
                           (n > 0 ? std::string(text, n) : std::string("inny program")));
    }
    DWORD written = 0;
    ::SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    ::SetEndOfFile(file);
    ::WriteFile(file, holder.data(), static_cast<DWORD>(holder.size()), &written, nullptr);
    m_handle = reinterpret_cast<std::intptr_t>(file);
}

JournalLock::~JournalLock()
{
    if (m_handle != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle)); // the lock goes with the handle
}

} // namespace tarnellcd
