#pragma once

#include "link/serial_link.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarnellcd {

struct NetworkAddress;

// What stands behind a SerialLink once open: a serial port of the system,
// or a line behind a serial device server. Its operations are the link's
// own (see SerialLink); it lets its line go when destroyed.
class LinePort {
  public:
    virtual ~LinePort() = default;
    virtual bool write(std::span<const std::uint8_t> bytes) = 0;
    virtual std::size_t waiting() = 0;
    virtual int readOne() = 0;
    virtual bool waitForBytes(int milliseconds) = 0;
    virtual std::vector<std::uint8_t> readAll() = 0;
    virtual bool isOpen() const = 0;
    virtual std::optional<SerialLink::LineSettings> lineSettings() const = 0;
    virtual std::optional<double> roundTripMs() const { return 0.0; }
};

// The system's serial port `name`, set to the controller's line; nullptr
// when it does not open.
std::unique_ptr<LinePort> openSerialPort(const std::string& name);

// The line behind a serial device server; nullptr with the reason in
// `failure` when it cannot be reached or set. `whileWaiting` is called at
// most kOpenWaitSliceMs apart while it waits on the server.
std::unique_ptr<LinePort> openNetworkPort(const NetworkAddress& address, std::string& failure,
                                          const std::function<void()>& whileWaiting = {});

} // namespace tarnellcd
