#pragma once

#include <windows.h>

#include <string>

namespace tarnellcd {

// Opens a Windows serial port for reading and writing, unshared (a port
// another program holds does not open), through the device namespace, so
// that "COM10" and above open too ("COM1" opens either way). The invalid
// handle value on failure, with the reason in GetLastError.
inline HANDLE openComPort(const std::string& name)
{
    if (name.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const std::string device = name.rfind("\\\\.\\", 0) == 0 ? name : "\\\\.\\" + name;
    return CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                       nullptr);
}

} // namespace tarnellcd
