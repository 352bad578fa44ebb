#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnellcd {

// A serial port as the system describes it, so that identical adapters can
// be told apart and found again after a re-plug.
struct PortDescription {
    std::string name; // as the plain list gives it, what SerialLink::open takes
    std::string
        stableName; // a path that follows the adapter (/dev/serial/by-id/...); empty where none
    std::string friendlyName; // the system's name for the device; empty where none
    std::string serialNumber; // the USB serial number; empty where the device has none
    std::string location;     // where it is plugged in, as the system says it; empty where not said
    friend bool operator==(const PortDescription&, const PortDescription&) = default;
};

// The ports of systemPortNames(), in its order, each with what the system
// tells of it (the /dev/serial/by-id link on Linux, SetupAPI's words on
// Windows); a port nothing more is known of has its name alone.
std::vector<PortDescription> describeSystemPorts();

// A name for the USB adapter with a serial number, wherever the system
// puts it after a re-plug: "usb:A10K3XYZ".
inline constexpr std::string_view kUsbSerialPrefix = "usb:";

// The name to choose, save and open: the stable one where there is one, else
// the adapter's serial number as a "usb:" name (Windows gives a re-plugged
// adapter another COM port), else its name.
std::string portToOpen(const PortDescription& port);

// What `name` opens among `ports`: for a "usb:" name, the port of the
// adapter with that serial number (nullopt when none such is plugged in, or
// two are); any other name itself.
std::optional<std::string> portNamed(const std::string& name,
                                     const std::vector<PortDescription>& ports);

// The device `port` reaches, for telling two lines on one device apart: an
// adapter named by its serial number is the port `describe` finds it on
// now; any other name as systemPortDevice gives it.
std::string adapterDevice(const std::string& port,
                          const std::function<std::vector<PortDescription>()>& describe);

// One line for people: the name, then the stable name, or the friendly
// name with the serial number ("nr ...") or else the location in brackets.
std::string portLabel(const PortDescription& port);

} // namespace tarnellcd
