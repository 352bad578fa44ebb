#pragma once

#include "site/line_map.h"
#include "site/site_plan.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarnellcd {

// Maps a system port's name to the device it opens ("/dev/serial/by-id/x"
// to "/dev/ttyUSB0"): injected, so that the rule is tested by a table.
using PortResolver = std::function<std::string(const std::string& port)>;

// The system's own resolver: the path through its links, as it stands; the
// name itself where it cannot be followed. Never throws.
std::string systemPortDevice(const std::string& port);

// What tells a port's device apart: a COM name in one case, with or without
// "\\.\" ("com5", "\\.\COM5": "COM5"); a network name by host (in one case)
// and TCP port, whichever scheme ("rfc2217://h:4001" and "socket://H:4001"
// are one server port); any other name as `resolve` gives it (a COM name it
// gives is keyed as one).
std::string portDeviceKey(const std::string& port, const PortResolver& resolve);

// Two lines of `map` whose ports reach one device, named with both ports;
// nullopt when every line has a device of its own.
std::optional<std::string> samePortFault(const LineMap& map, const PortResolver& resolve);

// What keeps `map` from serving `plan`: each line of the plan it has no
// port for, and two lines on one device (samePortFault); empty when none.
// A line of the map the plan no longer has is no fault.
std::vector<std::string> lineMapFaults(const SitePlan& plan, const LineMap& map,
                                       const PortResolver& resolve);

} // namespace tarnellcd
