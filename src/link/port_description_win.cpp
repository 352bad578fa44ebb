#include "link/port_description.h"

#include "link/port_description_parts.h"
#include "link/port_list.h"

// In this order: devguid.h defines its GUIDs here only after initguid.h.
// clang-format off
#include <windows.h>
#include <initguid.h>
#include <devguid.h>
#include <setupapi.h>
// clang-format on

namespace tarnellcd {
namespace {

std::string utf8(const wchar_t* wide, std::size_t length)
{
    while (length > 0 && wide[length - 1] == L'\0')
        --length; // registry text may or may not end in NULs
    if (length == 0)
        return {};
    const int count = static_cast<int>(length);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, count, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, count, text.data(), bytes, nullptr, nullptr);
    return text;
}

struct DeviceListOwner {
    explicit DeviceListOwner(HDEVINFO owned) : list(owned) {}
    HDEVINFO list;
    ~DeviceListOwner() { SetupDiDestroyDeviceInfoList(list); }
    DeviceListOwner(const DeviceListOwner&) = delete;
    DeviceListOwner& operator=(const DeviceListOwner&) = delete;
};

struct KeyOwner {
    explicit KeyOwner(HKEY owned) : key(owned) {}
    HKEY key;
    ~KeyOwner() { RegCloseKey(key); }
    KeyOwner(const KeyOwner&) = delete;
    KeyOwner& operator=(const KeyOwner&) = delete;
};

// A device's property as text; of a list of texts (the location paths), the
// first. Empty where the device has none.
std::string property(HDEVINFO list, SP_DEVINFO_DATA& device, DWORD which)
{
    DWORD needed = 0;
    SetupDiGetDeviceRegistryPropertyW(list, &device, which, nullptr, nullptr, 0, &needed);
    if (needed == 0)
        return {};
    std::vector<wchar_t> text(needed / sizeof(wchar_t) + 1, L'\0');
    if (!SetupDiGetDeviceRegistryPropertyW(list, &device, which, nullptr,
                                           reinterpret_cast<BYTE*>(text.data()), needed, nullptr))
        return {};
    std::size_t length = 0;
    while (length < text.size() && text[length] != L'\0')
        ++length;
    return utf8(text.data(), length);
}

std::string instanceId(HDEVINFO list, SP_DEVINFO_DATA& device)
{
    DWORD needed = 0;
    SetupDiGetDeviceInstanceIdW(list, &device, nullptr, 0, &needed);
    std::vector<wchar_t> id(needed + 1, L'\0');
    if (needed == 0 || !SetupDiGetDeviceInstanceIdW(list, &device, id.data(),
                                                    static_cast<DWORD>(id.size()), nullptr))
        return {};
    return utf8(id.data(), needed);
}

// The COM name the port's driver was given, from the device's own key.
std::string portName(HDEVINFO list, SP_DEVINFO_DATA& device)
{
    const HKEY key = SetupDiOpenDevRegKey(list, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE || key == nullptr)
        return {};
    const KeyOwner owner{key};
    DWORD type = 0;
    DWORD bytes = 0;
    if (RegQueryValueExW(key, L"PortName", nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    std::vector<wchar_t> name(bytes / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, L"PortName", nullptr, nullptr, reinterpret_cast<BYTE*>(name.data()),
                         &bytes) != ERROR_SUCCESS)
        return {};
    return utf8(name.data(), bytes / sizeof(wchar_t));
}

// What SetupAPI knows of the present devices of the ports class; nothing
// where it will not tell (Wine's knows few).
std::vector<PortDescription> setupApiPorts()
{
    std::vector<PortDescription> ports;
    const HDEVINFO list =
        SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (list == INVALID_HANDLE_VALUE)
        return ports;
    const DeviceListOwner owner{list};
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD index = 0; SetupDiEnumDeviceInfo(list, index, &device); ++index) {
        SetupApiPort raw{
            .portName = portName(list, device),
            .friendlyName = property(list, device, SPDRP_FRIENDLYNAME),
            .instanceId = instanceId(list, device),
            .locationInformation = property(list, device, SPDRP_LOCATION_INFORMATION),
            .locationPath = property(list, device, SPDRP_LOCATION_PATHS),
        };
        if (!raw.portName.empty())
            ports.push_back(describeSetupApiPort(raw));
    }
    return ports;
}

} // namespace

std::vector<PortDescription> describeSystemPorts()
{
    return describeFromKnown(systemPortNames(), setupApiPorts());
}

} // namespace tarnellcd
