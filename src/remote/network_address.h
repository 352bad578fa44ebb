#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnellcd {

// A port name that names a line behind a serial device server:
// "rfc2217://HOST:PORT" (Telnet with COM port control: the client sets the
// line) or "socket://HOST:PORT" (raw bytes: the server has set the line).
// HOST is a name, an IPv4 address or an IPv6 address in brackets.
struct NetworkAddress {
    enum class Kind { Rfc2217, Socket };
    Kind kind = Kind::Socket;
    std::string host;
    int port = 0;
    std::string fault; // why the name cannot be used, for people; empty when it can
};

// nullopt when `name` is not a network name (a serial port's).
std::optional<NetworkAddress> networkAddress(std::string_view name);

} // namespace tarnellcd
