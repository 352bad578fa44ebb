/*
 * Keeps a loopback port through Winsock that listens but never calls accept. For a connection that
 * stays silent the backlog is 16; for one that gets no answer it is 1, and the constructor's own
 * connects take up the queue. Sockets also holds the Winsock startup, so the library is ready
 * before the first socket call and released after the last close. A failed setup leaves the port
 * at 0 and name() empty.
 */
#include "quiet_listener.h"

#include <winsock2.h>
#include <ws2tcpip.h>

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
    Sockets()
    {
        WSADATA data;
        started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    Sockets(const Sockets&) = delete;
    Sockets& operator=(const Sockets&) = delete;
    ~Sockets()
    {
        for (const SOCKET s : fillers)
            if (s != INVALID_SOCKET)
                ::closesocket(s);
        if (listener != INVALID_SOCKET)
            ::closesocket(listener);
        // Each successful WSAStartup needs one WSACleanup, and it comes after the sockets are
        // closed because they depend on the library.
        if (started)
            WSACleanup();
    }

    bool started = false;
    SOCKET listener = INVALID_SOCKET;
    // Never accepted: with a backlog of one, these fill the queue and the
    // system leaves every later connect unanswered.
    std::array<SOCKET, 3> fillers{INVALID_SOCKET, INVALID_SOCKET, INVALID_SOCKET};
};

QuietListener::QuietListener(Kind kind) : m_sockets(std::make_unique<Sockets>())
{
    m_sockets->listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = loopback(0); // a port of the system's choosing
    int size = sizeof address;
    const bool fill = kind == Kind::TakesNoConnection;
    if (m_sockets->listener == INVALID_SOCKET ||
        ::bind(m_sockets->listener, reinterpret_cast<const sockaddr*>(&address), size) != 0 ||
        ::listen(m_sockets->listener, fill ? 1 : 16) != 0 ||
        ::getsockname(m_sockets->listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return;
    m_port = ntohs(address.sin_port);
    if (!fill)
        return;
    const sockaddr_in target = loopback(m_port);
    for (SOCKET& filler : m_sockets->fillers) {
        filler = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        // Set before the connect, which would otherwise block the constructor once the queue is
        // full.
        u_long nonBlocking = 1;
        ::ioctlsocket(filler, FIONBIO, &nonBlocking);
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
