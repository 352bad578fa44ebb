#pragma once

#include "link/tcp_socket.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarnellcd::test {

// The server's end of a connection on the loopback.
class LoopbackPeer {
  public:
    explicit LoopbackPeer(std::intptr_t socket) : m_socket(socket) {}
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    bool send(const std::vector<std::uint8_t>& bytes);

    struct Read {
        std::vector<std::uint8_t> bytes;
        bool ended = false; // the client's end came, and not as a reset
    };
    // Reads until the client's end, for up to `limitMs`.
    Read readToEnd(int limitMs);

  private:
    std::intptr_t m_socket;
};

// A port on the loopback for a connect to meet, IPv4 (127.0.0.1) or IPv6
// (::1); every socket it holds is closed with it.
class LoopbackPort {
  public:
    enum class Kind {
        Listening, // takes connections
        Silent,    // its queue is full: a connect's first packet is dropped,
                   // as by a host that is off
        Refusing,  // bound, not listening: a connect is refused
    };
    enum class Family { V4, V6 };
    // `receiveBuffer` (bytes), where given, is each connection's: a small
    // one holds a client's bytes unacknowledged while the peer reads none.
    explicit LoopbackPort(Kind kind, Family family = Family::V4, int receiveBuffer = 0);
    ~LoopbackPort();
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;

    // Why the port could not be had (no IPv6 loopback); empty when it is.
    const std::string& fault() const { return m_fault; }
    const std::string& host() const { return m_host; }
    int port() const { return m_port; }
    TcpAddress address() const;

    // The next connection, taken within `limitMs`; nullptr when none came.
    std::unique_ptr<LoopbackPeer> accept(int limitMs);

  private:
    std::string m_fault;
    std::string m_host;
    int m_port = 0;
    std::intptr_t m_socket;
    std::vector<std::intptr_t> m_fillers; // what fills a silent port's queue
};

} // namespace tarnellcd::test
