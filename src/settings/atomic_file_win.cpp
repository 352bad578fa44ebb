/*
 * Replaces a file by writing a new one beside it and moving that over the target. The content is
 * flushed and the handle closed before the move, so the target never names a half-written file. A
 * failure after the temporary file is created deletes it and returns false.
 */
#include "settings/profile_file.h"

#include <windows.h>

#include <atomic>
#include <string>

namespace tarnellcd {

std::string_view nativeNewline() { return "\r\n"; }

bool replaceFileAtomically(const std::filesystem::path& path, std::string_view content)
{
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = path;
    // The process id separates running programs and the counter separates calls within one;
    // CREATE_NEW fails if the name exists anyway.
    temp += L".tmp-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
    const HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool written = true;
    while (written && !content.empty()) {
        DWORD done = 0;
        // WriteFile takes a DWORD length, so 2.5 MiB goes out as 1, 1 and 0.5 MiB.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1U << 20));
        written = WriteFile(file, content.data(), chunk, &done, nullptr) && done > 0;
        content.remove_prefix(done);
    }
    written = written && FlushFileBuffers(file);
    const bool closed = CloseHandle(file);
    // MoveFileEx replaces the old file in one step; WRITE_THROUGH returns only
    // once the rename is on disk.
    if (!written || !closed ||
        !MoveFileExW(temp.c_str(), path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(temp.c_str());
        return false;
    }
    return true;
}

} // namespace tarnellcd
