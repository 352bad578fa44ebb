#include "link/port_description.h"

#include "site/line_ports.h"

#include "link/port_description_parts.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace tarnellcd {
namespace {

namespace fs = std::filesystem;

// Where the port lives, as the serial link resolves a bare name.
fs::path devicePath(const std::string& name)
{
    return name.find('/') == std::string::npos ? fs::path("/dev") / name : fs::path(name);
}

// The device a path leads to, through every link; empty where it leads nowhere.
fs::path deviceOf(const fs::path& path)
{
    std::error_code error;
    fs::path real = fs::canonical(path, error);
    return error ? fs::path() : real;
}

bool sameName(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) ==
               std::toupper(static_cast<unsigned char>(y));
    });
}

// The parts of an instance id between its backslashes.
std::vector<std::string> idParts(const std::string& id)
{
    std::vector<std::string> parts(1);
    for (const char c : id) {
        if (c == '\\')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// A USB device's id ends in its serial number where it has one, and in one
// the system made up (with '&' in it) where it has none. FTDI's own driver
// enumerates its ports on a bus of its own, the adapter's serial number
// after the last '+' of the middle part ("FTDIBUS\VID_0403+PID_6001+A10K3XYZA\0000").
std::string serialFrom(const std::string& instanceId)
{
    const std::vector<std::string> parts = idParts(instanceId);
    if (parts.size() != 3)
        return {};
    if (sameName(parts[0], "USB"))
        return parts[2].find('&') == std::string::npos ? parts[2] : std::string();
    if (sameName(parts[0], "FTDIBUS")) {
        const std::size_t plus = parts[1].rfind('+');
        return plus == std::string::npos ? std::string() : parts[1].substr(plus + 1);
    }
    return {};
}

// Windows names a port's device after its port ("USB Serial Port (COM5)"),
// which the label says already.
std::string withoutPortName(const std::string& friendlyName, const std::string& portName)
{
    const std::string tail = " (" + portName + ")";
    if (friendlyName.size() > tail.size() &&
        sameName(friendlyName.substr(friendlyName.size() - tail.size()), tail))
        return friendlyName.substr(0, friendlyName.size() - tail.size());
    return friendlyName;
}

} // namespace

std::vector<PortDescription> describeByIdIn(const std::vector<std::string>& names,
                                            const fs::path& byIdFolder)
{
    std::vector<fs::path> links;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(byIdFolder, error))
        links.push_back(entry.path());
    std::sort(links.begin(), links.end());
    std::vector<std::pair<fs::path, fs::path>> resolved; // device, link
    for (const fs::path& link : links)
        if (fs::path device = deviceOf(link); !device.empty())
            resolved.emplace_back(std::move(device), link);
    std::vector<PortDescription> ports;
    for (const std::string& name : names) {
        PortDescription port;
        port.name = name;
        const fs::path device = deviceOf(devicePath(name));
        const auto found = std::find_if(resolved.begin(), resolved.end(),
                                        [&](const auto& pair) { return pair.first == device; });
        if (!device.empty() && found != resolved.end())
            port.stableName = found->second.string();
        ports.push_back(std::move(port));
    }
    return ports;
}

PortDescription describeSetupApiPort(const SetupApiPort& device)
{
    return PortDescription{
        .name = device.portName,
        .stableName = {},
        .friendlyName = withoutPortName(device.friendlyName, device.portName),
        .serialNumber = serialFrom(device.instanceId),
        .location =
            device.locationInformation.empty() ? device.locationPath : device.locationInformation,
    };
}

std::vector<PortDescription> describeFromKnown(const std::vector<std::string>& names,
                                               const std::vector<PortDescription>& known)
{
    std::vector<PortDescription> ports;
    for (const std::string& name : names) {
        const auto found = std::find_if(known.begin(), known.end(), [&](const auto& port) {
            return sameName(port.name, name);
        });
        PortDescription port = found == known.end() ? PortDescription() : *found;
        port.name = name; // the plain list's spelling, which the rest of the program knows
        ports.push_back(std::move(port));
    }
    return ports;
}

std::string portToOpen(const PortDescription& port)
{
    if (!port.stableName.empty())
        return port.stableName;
    if (!port.serialNumber.empty())
        return std::string(kUsbSerialPrefix) + port.serialNumber;
    return port.name;
}

std::optional<std::string> portNamed(const std::string& name,
                                     const std::vector<PortDescription>& ports)
{
    if (!name.starts_with(kUsbSerialPrefix))
        return name;
    const std::string serial = name.substr(kUsbSerialPrefix.size());
    // A name cut short names no adapter, least of all every one without a
    // number.
    if (serial.empty())
        return std::nullopt;
    std::optional<std::string> found;
    for (const PortDescription& port : ports) {
        if (port.serialNumber != serial)
            continue;
        // Two adapters of one serial number cannot be told apart.
        if (found)
            return std::nullopt;
        found = port.name;
    }
    return found;
}

std::string portLabel(const PortDescription& port)
{
    std::string label = port.name;
    if (!port.stableName.empty())
        return label + " — " + port.stableName;
    const std::string& mark = !port.serialNumber.empty() ? port.serialNumber : port.location;
    const std::string bracket =
        mark.empty() ? std::string()
                     : std::string(port.serialNumber.empty() ? "(" : "(nr ") + mark + ")";
    if (!port.friendlyName.empty())
        label += " — " + port.friendlyName + (bracket.empty() ? "" : " " + bracket);
    else if (!bracket.empty())
        label += " " + bracket;
    return label;
}

std::string adapterDevice(const std::string& port,
                          const std::function<std::vector<PortDescription>()>& describe)
{
    if (!port.starts_with(kUsbSerialPrefix))
        return systemPortDevice(port);
    return systemPortDevice(portNamed(port, describe()).value_or(port));
}

} // namespace tarnellcd
