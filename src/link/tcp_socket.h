#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tarnellcd {

// A TCP connection to a serial device server. Each send leaves at once (no
// Nagle delay); every wait has a limit. Each system has its own sockets.
class TcpSocket {
  public:
    // Connects to `host`:`port` within `limitMs` (the name's lookup
    // included); nullptr with the reason in `failure`, for people, when not.
    // `whileWaiting` is called at most kOpenWaitSliceMs apart meanwhile.
    static std::unique_ptr<TcpSocket> connect(const std::string& host, int port, int limitMs,
                                              std::string& failure,
                                              const std::function<void()>& whileWaiting = {});
    virtual ~TcpSocket() = default;

    // Sends all of `bytes` in one go where the system takes them so; false
    // when the connection is gone or stayed full for a second.
    virtual bool send(std::span<const std::uint8_t> bytes) = 0;

    enum class Received { Some, None, Closed };
    // Waits up to `waitMs` for bytes and adds those that came to `into`.
    // Closed: the server ended the connection or it broke (it is closed).
    virtual Received receive(std::vector<std::uint8_t>& into, int waitMs) = 0;

    // Says the client is done and waits, up to `limitMs`, for the server to
    // hang up in turn, dropping what it still sends: a connection closed
    // with bytes unread is reset, and a reset may cost the server the last
    // bytes sent to it.
    virtual void finish(int limitMs) = 0;

    virtual bool isOpen() const = 0;
};

} // namespace tarnellcd
