#pragma once

#include "link/status_sink.h"
#include "protocol/line_format.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tarnellcd {

inline constexpr const char* kPortOpenedStatus = "Port otwarty";
inline constexpr const char* kPortOpenFailedStatus = "Nie można otworzyć portu !";

class LinePort;

// One serial port held exclusively from open to close: 9600 baud, 8 data
// bits, no parity, 1 stop bit, no flow control, DTR and RTS inactive. Only
// the open can fail an operation; set-up results are ignored (DTR and RTS
// cannot be set on a pseudo-terminal). A name "rfc2217://HOST:PORT" or
// "socket://HOST:PORT" reaches a line behind a serial device server
// instead; there the open also fails when the server cannot be reached or
// does not confirm the line's settings.
class SerialLink {
  public:
    // The line format as the port reports it once open.
    using LineSettings = LineFormat;
    // What the controller speaks, and so what every open sets.
    static constexpr LineSettings kControllerLine = tarnellcd::kControllerLine;

    SerialLink();
    ~SerialLink();
    SerialLink(const SerialLink&) = delete;
    SerialLink& operator=(const SerialLink&) = delete;

    // Opens `name` as the system knows it ("COM1", "ttyUSB0", "/dev/pts/3")
    // or as a network name, and shows "Port otwarty" or "Nie można otworzyć
    // portu !". Closes a port held before.
    bool open(const std::string& name, StatusSink& status);
    // Why the last open of a network name failed, for people; empty for a
    // serial port (whose system explains it) or after a good open.
    const std::string& openFailure() const { return m_openFailure; }

    // Hands all bytes to the driver before it returns; false when the port
    // refused them or took only part.
    bool write(std::span<const std::uint8_t> bytes);

    // Blocks the calling thread for the pause between two frames; with a
    // pauser set, calls it instead (a test records the schedule that way).
    void pause(int milliseconds);
    using Pauser = std::function<void(int milliseconds)>;
    void setPauser(Pauser pauser) { m_pauser = std::move(pauser); }

    // Received bytes held by the system and not yet read; polls the driver
    // first and clears the port's error state. A port whose device vanished
    // is released and counts none.
    std::size_t waiting();

    // One received byte, or -1 when none is held.
    int readOne();

    // Waits up to `milliseconds` for received bytes; true when some arrived.
    bool waitForBytes(int milliseconds);

    // Every received byte held, taken out of the queue.
    std::vector<std::uint8_t> readAll();

    void close();

    bool isOpen() const;
    // Read back from the port's driver; nullopt when closed.
    std::optional<LineSettings> lineSettings() const;
    const std::string& name() const { return m_name; }
    // A request's way to a network line's server and back (ms), measured
    // once as the open sets the line (RFC 2217); 0 for a serial port;
    // nullopt on a raw TCP port, where nothing answers but the line.
    std::optional<double> roundTripMs() const;

  private:
    static void sleepFor(int milliseconds);

    std::unique_ptr<LinePort> m_port;
    Pauser m_pauser;
    std::string m_name;
    std::string m_openFailure;
};

} // namespace tarnellcd
