#include "link/port_list.h"

#include <windows.h>

namespace tarnellcd {
namespace {

// The key is only read: asking to create it, or for full access, would deny
// the list to every user without administrator rights.
constexpr const char* kSerialCommKey = "HARDWARE\\DEVICEMAP\\SERIALCOMM";

struct KeyCloser {
    HKEY key;
    ~KeyCloser() { RegCloseKey(key); }
};

} // namespace

std::vector<std::string> systemPortNames()
{
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSerialCommKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return names;
    const KeyCloser closer{key};
    // The data of each value is a port name ("COM1"), in enumeration order; a
    // value whose data is not text ends the list.
    for (DWORD index = 0;; ++index) {
        char valueName[16384];
        DWORD nameLength = sizeof valueName;
        DWORD type = 0;
        BYTE data[1024];
        DWORD dataLength = sizeof data;
        const LONG result =
            RegEnumValueA(key, index, valueName, &nameLength, nullptr, &type, data, &dataLength);
        if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            break;
        const auto* text = reinterpret_cast<const char*>(data);
        std::size_t length = 0;
        while (length < dataLength && text[length] != '\0')
            ++length; // the text ends at its first NUL
        names.emplace_back(text, length);
    }
    return names;
}

} // namespace tarnellcd
