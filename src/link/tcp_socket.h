#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tarnellcd {

// One address a host's name stands for: a socket address as the system lays
// it out (sockaddr_in, sockaddr_in6), `length` bytes of `bytes`.
struct TcpAddress {
    int family = 0;
    std::array<std::uint8_t, 128> bytes{};
    std::size_t length = 0;
};

// What a name stands for, in the order to try: none with the reason, for
// people, in `failure` (empty where the system gives none).
struct HostAddresses {
    std::vector<TcpAddress> addresses;
    std::string failure;
};

// Looks a host's name up, for a port. It may run on a thread of its own
// and outlive the connect that asked: it must own what it touches.
using HostLookup = std::function<HostAddresses(const std::string& host, int port)>;

// The system's lookup (getaddrinfo); an address written as numbers needs no
// network.
HostAddresses lookUpHost(const std::string& host, int port);

// A TCP connection to a serial device server. Each send leaves at once (no
// Nagle delay); every wait has a limit. Each system has its own sockets.
class TcpSocket {
  public:
    // Connects to `host`:`port` within `limitMs`, the name's lookup
    // included; nullptr with the reason in `failure`, for people, when not.
    // Each address the name stands for is tried, the next one starting
    // kNextAddressAfterMs after the one before (at once when that one
    // failed) while the earlier ones go on; the first to connect is kept.
    // `whileWaiting` is called at most kOpenWaitSliceMs apart meanwhile.
    static std::unique_ptr<TcpSocket> connect(const std::string& host, int port, int limitMs,
                                              std::string& failure,
                                              const std::function<void()>& whileWaiting = {},
                                              const HostLookup& lookUp = lookUpHost);
    virtual ~TcpSocket() = default;

    // Sends all of `bytes` in one go where the system takes them so; false
    // when the connection is gone or stayed full for a second.
    virtual bool send(std::span<const std::uint8_t> bytes) = 0;

    enum class Received { Some, None, Closed };
    // Waits up to `waitMs` for bytes and adds those that came to `into`.
    // Closed: the server ended the connection or it broke (it is closed).
    virtual Received receive(std::vector<std::uint8_t>& into, int waitMs) = 0;

    // Says the client is done and closes, dropping what the server still
    // sends. A connection closed with bytes unread is reset, and a reset
    // may cost the server the last bytes sent to it: so it waits up to
    // `limitMs` for the server to hang up in turn, but only while some of
    // them are not yet acknowledged or were sent less than
    // kServerReadsWithinMs ago (acknowledged is only in the server's
    // system: a server that hears of a reset before it has read them drops
    // them, as ser2net was seen to). Where the system cannot tell what is
    // acknowledged, it waits for the hang-up alone.
    virtual void finish(int limitMs) = 0;
    static constexpr int kServerReadsWithinMs = 200;

    virtual bool isOpen() const = 0;
};

// How long an address has to connect before the next one is tried too.
inline constexpr int kNextAddressAfterMs = 250;

} // namespace tarnellcd
