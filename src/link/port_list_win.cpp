#include "link/port_list.h"

#include <windows.h>

#include <algorithm>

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
    // value whose data is not text ends the list. Buffers take the longest
    // name and data the key holds, and grow if a value grew meanwhile.
    DWORD longestName = 0;
    DWORD longestData = 0;
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     &longestName, &longestData, nullptr, nullptr);
    std::vector<char> valueName(longestName + 1);
    std::vector<BYTE> data(longestData + 1);
    for (DWORD index = 0;;) {
        DWORD nameLength = static_cast<DWORD>(valueName.size());
        DWORD type = 0;
        DWORD dataLength = static_cast<DWORD>(data.size());
        const LONG result = RegEnumValueA(key, index, valueName.data(), &nameLength, nullptr, &type,
                                          data.data(), &dataLength);
        if (result == ERROR_MORE_DATA) {
            valueName.resize(valueName.size() * 2);
            data.resize(std::max<std::size_t>(data.size() * 2, dataLength + 1));
            continue;
        }
        if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            break;
        const auto* text = reinterpret_cast<const char*>(data.data());
        std::size_t length = 0;
        while (length < dataLength && text[length] != '\0')
            ++length; // the text ends at its first NUL
        names.emplace_back(text, length);
        ++index;
    }
    return names;
}

} // namespace tarnellcd
