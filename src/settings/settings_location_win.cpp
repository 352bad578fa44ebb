#include "settings/system_places.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace tarnellcd {

// Windows answers a folder's permissions only by trying: a temporary file
// that deletes itself as its handle closes.
bool folderWritable(const std::filesystem::path& folder)
{
    const std::filesystem::path probe =
        folder / (L".tarnellcd-write-test-" + std::to_wstring(GetCurrentProcessId()));
    const HANDLE handle =
        CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(handle);
    return true;
}

// %APPDATA%: the user's roaming application data.
std::filesystem::path userConfigFolder()
{
    PWSTR folder = nullptr;
    std::filesystem::path path;
    if (SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder) == S_OK)
        path = folder;
    CoTaskMemFree(folder);
    return path;
}

} // namespace tarnellcd
