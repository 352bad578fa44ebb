/*
 * Gives the tests real TCP ports on the loopback, each behaving in a chosen way: taking
 * connections, leaving them unanswered or refusing them. LoopbackPort binds a free port in its
 * constructor and records a fault instead of throwing, so a test looks at fault() before using the
 * port. Its accept hands each connection to a LoopbackPeer, which owns that socket and plays the
 * server's side. Waiting goes through poll with a time limit, so a silent client cannot hang a
 * test.
 */
#include "loopback.h"

#include <array>
#include <chrono>

// The few names in which Winsock differs from POSIX sockets.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
namespace {
using Native = SOCKET;
using Length = int;
void closeNative(Native s) { closesocket(s); }
int pollNative(pollfd* watched, int ms) { return WSAPoll(watched, 1, ms); }
bool socketsStarted()
{
    // A static local runs WSAStartup once, however many ports are made, and keeps its result for
    // the later calls.
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}
void nonBlocking(Native s)
{
    u_long on = 1;
    ioctlsocket(s, FIONBIO, &on);
}
} // namespace
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
namespace {
using Native = int;
using Length = socklen_t;
// Gives POSIX's failure value the name Winsock uses, so the checks below read the same on both.
constexpr Native INVALID_SOCKET = -1;
void closeNative(Native s) { ::close(s); }
int pollNative(pollfd* watched, int ms) { return ::poll(watched, 1, ms); }
bool socketsStarted() { return true; }
// The flags already set are read first and kept; F_SETFL alone would replace them.
void nonBlocking(Native s) { ::fcntl(s, F_SETFL, ::fcntl(s, F_GETFL) | O_NONBLOCK); }
} // namespace
#endif

namespace tarnellcd::test {
namespace {

// The header keeps sockets as intptr_t so that it needs no system headers. That type is wide
// enough for Winsock's SOCKET as well as for an int.
Native native(std::intptr_t s) { return static_cast<Native>(s); }

// True also when the peer has closed or the socket has failed, since poll reports those too; the
// recv or accept that follows tells them apart. On a listening socket it means a connection is
// waiting. A negative time becomes 0, because poll would take it as no limit.
bool readable(std::intptr_t s, int ms)
{
    pollfd watched{};
    watched.fd = native(s);
    watched.events = POLLIN;
    return pollNative(&watched, ms > 0 ? ms : 0) > 0;
}

int msSince(std::chrono::steady_clock::time_point start)
{
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - start)
                                .count());
}

// The loopback's address of `family` at `port` (0: any free one).
sockaddr_storage loopback(LoopbackPort::Family family, int port, Length& length)
{
    // Large enough for either family, and zeroed so that the fields not set below, such as the
    // IPv6 scope, stay 0.
    sockaddr_storage address{};
    if (family == LoopbackPort::Family::V4) {
        auto& v4 = reinterpret_cast<sockaddr_in&>(address);
        v4.sin_family = AF_INET;
        v4.sin_port = htons(static_cast<std::uint16_t>(port));
        v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof v4;
    } else {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(static_cast<std::uint16_t>(port));
        v6.sin6_addr = in6addr_loopback;
        length = sizeof v6;
    }
    return address;
}

} // namespace

LoopbackPeer::~LoopbackPeer() { closeNative(native(m_socket)); }

// A send that took only part of the bytes counts as failed; the rest is not sent again.
bool LoopbackPeer::send(const std::vector<std::uint8_t>& bytes)
{
    return ::send(native(m_socket), reinterpret_cast<const char*>(bytes.data()),
                  static_cast<int>(bytes.size()), 0) == static_cast<int>(bytes.size());
}

LoopbackPeer::Read LoopbackPeer::readToEnd(int limitMs)
{
    Read read;
    const auto start = std::chrono::steady_clock::now();
    // The time left is worked out anew after each read, so the limit holds for the whole call and
    // not for each piece. With a limit of 0 nothing is read.
    for (int left = limitMs; left > 0 && readable(m_socket, left);
         left = limitMs - msSince(start)) {
        std::array<char, 4096> buffer{};
        const int got = static_cast<int>(
            ::recv(native(m_socket), buffer.data(), static_cast<int>(buffer.size()), 0));
        if (got <= 0) {
            // A reset that came after the end shows only as the socket's error.
            int error = 0;
            Length size = sizeof error;
            ::getsockopt(native(m_socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error),
                         &size);
            // Stays false when the time runs out, so a caller can tell a client that closed from
            // one that merely went quiet.
            read.ended = got == 0 && error == 0;
            break;
        }
        read.bytes.insert(read.bytes.end(), buffer.begin(), buffer.begin() + got);
    }
    return read;
}

// Each early return for a fault leaves the object fit to destroy: m_socket is either -1 or a
// socket the destructor closes.
LoopbackPort::LoopbackPort(Kind kind, Family family, int receiveBuffer)
    : m_host(family == Family::V4 ? "127.0.0.1" : "::1"), m_socket(-1)
{
    if (!socketsStarted()) {
        m_fault = "the sockets did not start";
        return;
    }
    const int domain = family == Family::V4 ? AF_INET : AF_INET6;
    const Native s = ::socket(domain, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) {
        m_fault = "no " + m_host + " socket can be made here";
        return;
    }
    m_socket = static_cast<std::intptr_t>(s);
    // Set before listen, because accepted connections take their buffer size from the listening
    // socket.
    if (receiveBuffer > 0)
        ::setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&receiveBuffer),
                     sizeof receiveBuffer);
    Length length = 0;
    // Port 0 lets the system pick a free one; getsockname then writes the real number into the
    // same address, which the fillers below connect to.
    sockaddr_storage address = loopback(family, 0, length);
    if (::bind(s, reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        m_fault = "the loopback has no " + m_host + " here";
        return;
    }
    m_port = ntohs(family == Family::V4 ? reinterpret_cast<sockaddr_in&>(address).sin_port
                                        : reinterpret_cast<sockaddr_in6&>(address).sin6_port);
    // Bound without listen, the port stays taken, so no other program can start answering on it
    // while connects are refused.
    if (kind == Kind::Refusing)
        return;
    ::listen(s, kind == Kind::Silent ? 0 : 8);
    if (kind != Kind::Silent)
        return;
    // The queue takes one connection more than its length says: three
    // leave no doubt.
    for (int i = 0; i < 3; ++i) {
        const Native filler = ::socket(domain, SOCK_STREAM, 0);
        // A connect that finds the queue full would otherwise block here. Its result is not looked
        // at, as a non-blocking connect normally returns before it is done.
        nonBlocking(filler);
        ::connect(filler, reinterpret_cast<const sockaddr*>(&address), length);
        m_fillers.push_back(static_cast<std::intptr_t>(filler));
    }
}

LoopbackPort::~LoopbackPort()
{
    for (const std::intptr_t filler : m_fillers)
        closeNative(native(filler));
    if (m_socket != -1)
        closeNative(native(m_socket));
}

// Goes through the program's own lookup, so a test connects with the same kind of address the
// program would. An empty TcpAddress means the lookup found nothing.
TcpAddress LoopbackPort::address() const
{
    const HostAddresses found = lookUpHost(m_host, m_port);
    return found.addresses.empty() ? TcpAddress{} : found.addresses.front();
}

std::unique_ptr<LoopbackPeer> LoopbackPort::accept(int limitMs)
{
    if (!readable(m_socket, limitMs))
        return nullptr;
    // The wait above keeps this from blocking. The new socket belongs to the returned peer and
    // stays open if the port is destroyed first.
    const Native peer = ::accept(native(m_socket), nullptr, nullptr);
    if (peer == INVALID_SOCKET)
        return nullptr;
    return std::make_unique<LoopbackPeer>(static_cast<std::intptr_t>(peer));
}

} // namespace tarnellcd::test
