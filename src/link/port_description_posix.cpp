#include "link/port_description.h"

#include "link/port_description_parts.h"
#include "link/port_list.h"

namespace tarnellcd {

// udev's links, named after the adapter's maker, model and serial number,
// follow an adapter to whichever ttyUSB it gets after a re-plug.
std::vector<PortDescription> describeSystemPorts()
{
    return describeByIdIn(systemPortNames(), "/dev/serial/by-id");
}

} // namespace tarnellcd
