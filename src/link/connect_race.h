#pragma once

#include "link/tcp_socket.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace tarnellcd {

// How an attempt at one address failed, from the least told to the most:
// of several addresses, the one that got furthest names the failure.
enum class ConnectFailure { Other, Unreachable, NoAnswer, Refused };

// The system's side of connecting: attempts under way on non-blocking
// sockets, each known by the number it was started with. Closing every
// attempt not taken is the destructor's.
class ConnectAttempts {
  public:
    virtual ~ConnectAttempts() = default;

    // Starts connecting to `address` without waiting; false, with the
    // system's `error`, when it failed at once.
    virtual bool start(std::size_t attempt, const TcpAddress& address, int& error) = 0;

    struct Outcome {
        std::size_t attempt;
        int error; // 0: connected (and still held), else it is closed
    };
    // Waits up to `waitMs` for an attempt under way to connect or fail.
    virtual std::optional<Outcome> wait(int waitMs) = 0;

    virtual ConnectFailure kindOf(int error) const = 0;
    // For people, of an error of kind Other.
    virtual std::string textOf(int error) const = 0;
};

// Looks `host` up and tries its addresses within `limitMs` in all, calling
// `whileWaiting` at most kOpenWaitSliceMs apart: the attempt that
// connected (to be taken from `attempts`), or nullopt with `failure` said.
std::optional<std::size_t> connectWithin(const std::string& host, int port, int limitMs,
                                         const HostLookup& lookUp, ConnectAttempts& attempts,
                                         const std::function<void()>& whileWaiting,
                                         std::string& failure);

} // namespace tarnellcd
