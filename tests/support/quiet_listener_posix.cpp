/*
 * Keeps a loopback port that listens but never calls accept. With a backlog of 16 the kernel
 * completes a client's connect and no data follows; with a backlog of 0 the constructor's own
 * connects take up the queue first. The port number is stored only once listening has worked, so
 * name() is empty after a failure. The sockets stay open as long as the object lives.
 */
#include "quiet_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <memory>

namespace tarnellcd::test {
namespace {

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

struct QuietListener::Sockets {
    Sockets() = default;
    Sockets(const Sockets&) = delete;
    Sockets& operator=(const Sockets&) = delete;
    ~Sockets()
    {
        for (const int fd : fillers)
            if (fd >= 0)
                ::close(fd);
        if (listener >= 0)
            ::close(listener);
    }

    int listener = -1;
    // Never accepted: with a backlog of none, these fill the queue and the
    // system drops every later connect's first packet.
    std::array<int, 3> fillers{-1, -1, -1};
};

QuietListener::QuietListener(Kind kind) : m_sockets(std::make_unique<Sockets>())
{
    m_sockets->listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0); // a port of the system's choosing
    socklen_t size = sizeof address;
    const bool fill = kind == Kind::TakesNoConnection;
    if (m_sockets->listener < 0 ||
        ::bind(m_sockets->listener, reinterpret_cast<const sockaddr*>(&address), size) != 0 ||
        ::listen(m_sockets->listener, fill ? 0 : 16) != 0 ||
        ::getsockname(m_sockets->listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return;
    m_port = ntohs(address.sin_port);
    if (!fill)
        return;
    const sockaddr_in target = loopback(m_port);
    for (int& filler : m_sockets->fillers) {
        // Non-blocking, since a connect that finds the queue full would otherwise hold up the
        // constructor; its result is not needed.
        filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(filler, reinterpret_cast<const sockaddr*>(&target), sizeof target);
    }
}

// Defined here because unique_ptr can delete Sockets only where the type is complete.
QuietListener::~QuietListener() = default;

std::string QuietListener::name() const
{
    return m_port ? "rfc2217://127.0.0.1:" + std::to_string(m_port) : std::string();
}

} // namespace tarnellcd::test
