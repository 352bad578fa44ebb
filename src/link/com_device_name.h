#pragma once

#include <string>

namespace tarnellcd {

// The name a Windows port opens by: "COM10" and above open only through the
// device namespace ("\\.\COM10"); "COM1" opens either way.
inline std::string comDeviceName(const std::string& name)
{
    return name.rfind("\\\\.\\", 0) == 0 ? name : "\\\\.\\" + name;
}

} // namespace tarnellcd
