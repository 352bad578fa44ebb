#pragma once

// The pure parts of describeSystemPorts(), apart so that each system's rule
// can be tested on any system.

#include "link/port_description.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tarnellcd {

// `names` (bare, under /dev, or paths), each with the link in `byIdFolder`
// that resolves to the same device as its stable name: the first by name
// where several do. Links that dangle or lead to no listed port are passed
// over; a folder that is missing or unreadable gives names alone.
std::vector<PortDescription> describeByIdIn(const std::vector<std::string>& names,
                                            const std::filesystem::path& byIdFolder);

// What SetupAPI gives of one device of the ports class, as UTF-8; empty
// where it gave nothing.
struct SetupApiPort {
    std::string portName;            // the PortName value of the device's key: "COM5"
    std::string friendlyName;        // SPDRP_FRIENDLYNAME
    std::string instanceId;          // "USB\VID_0403&PID_6001\A10K3XYZ"
    std::string locationInformation; // SPDRP_LOCATION_INFORMATION
    std::string locationPath;        // the first of SPDRP_LOCATION_PATHS
};

// The description SetupAPI's strings make: the serial number from a USB
// instance id whose last part is not one the system made up (those hold
// '&'), the location as the system words it, or else its path.
PortDescription describeSetupApiPort(const SetupApiPort& device);

// `names` in their order, each with the description of the device of
// `known` that has its name (COM names compared without regard to case);
// a name none has stands alone.
std::vector<PortDescription> describeFromKnown(const std::vector<std::string>& names,
                                               const std::vector<PortDescription>& known);

} // namespace tarnellcd
