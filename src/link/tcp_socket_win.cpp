#include "link/tcp_socket.h"

#include "link/bounded_call.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>
#include <string>
#include <vector>

namespace tarnellcd {
namespace {

constexpr int kSendLimitMs = 1000;

int msLeft(ULONGLONG deadline)
{
    const auto left = static_cast<long long>(deadline) - static_cast<long long>(GetTickCount64());
    return left > 0 ? static_cast<int>(left) : 0;
}

timeval timeFor(int ms)
{
    ms = ms > 0 ? ms : 0;
    return {ms / 1000, (ms % 1000) * 1000};
}

// Winsock counts its users: each socket holds it from its making to its end.
struct WinsockUse {
    bool started;
    WinsockUse()
    {
        WSADATA data{};
        started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~WinsockUse()
    {
        if (started)
            WSACleanup();
    }
    WinsockUse(const WinsockUse&) = delete;
    WinsockUse& operator=(const WinsockUse&) = delete;
};

class WinSocket : public TcpSocket {
  public:
    WinSocket(std::unique_ptr<WinsockUse> use, SOCKET socket)
        : m_use(std::move(use)), m_socket(socket)
    {
    }
    ~WinSocket() override { release(); }
    WinSocket(const WinSocket&) = delete;
    WinSocket& operator=(const WinSocket&) = delete;

    bool send(std::span<const std::uint8_t> bytes) override
    {
        const ULONGLONG deadline = GetTickCount64() + kSendLimitMs;
        while (isOpen() && !bytes.empty()) {
            const int sent = ::send(m_socket, reinterpret_cast<const char*>(bytes.data()),
                                    static_cast<int>(bytes.size()), 0);
            if (sent > 0) {
                bytes = bytes.subspan(static_cast<std::size_t>(sent));
                continue;
            }
            if (WSAGetLastError() != WSAEWOULDBLOCK)
                release();
            else if (!waitFor(false, msLeft(deadline)))
                return false;
        }
        return isOpen();
    }

    Received receive(std::vector<std::uint8_t>& into, int waitMs) override
    {
        if (!isOpen())
            return Received::Closed;
        if (!waitFor(true, waitMs))
            return isOpen() ? Received::None : Received::Closed;
        char buffer[4096];
        const int got = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (got > 0) {
            into.insert(into.end(), buffer, buffer + got);
            return Received::Some;
        }
        if (got < 0 && WSAGetLastError() == WSAEWOULDBLOCK)
            return Received::None;
        release();
        return Received::Closed;
    }

    void finish(int limitMs) override
    {
        if (!isOpen())
            return;
        ::shutdown(m_socket, SD_SEND);
        const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(limitMs);
        std::vector<std::uint8_t> dropped;
        while (isOpen() && GetTickCount64() < deadline) {
            dropped.clear();
            receive(dropped, msLeft(deadline) + 1);
        }
        release();
    }

    bool isOpen() const override { return m_socket != INVALID_SOCKET; }

  private:
    bool waitFor(bool reading, int ms)
    {
        fd_set watched;
        FD_ZERO(&watched);
        FD_SET(m_socket, &watched);
        timeval limit = timeFor(ms);
        const int ready = ::select(0, reading ? &watched : nullptr, reading ? nullptr : &watched,
                                   nullptr, &limit);
        if (ready == SOCKET_ERROR)
            release();
        return ready > 0 && isOpen();
    }

    void release()
    {
        if (m_socket != INVALID_SOCKET)
            closesocket(m_socket);
        m_socket = INVALID_SOCKET;
    }

    std::unique_ptr<WinsockUse> m_use;
    SOCKET m_socket;
};

struct Candidate {
    int family = 0;
    int type = 0;
    int protocol = 0;
    sockaddr_storage address{};
    int length = 0;
};

struct Lookup {
    std::vector<Candidate> candidates;
    int error = 0;
};

Lookup lookUp(const std::string& host, int port)
{
    WinsockUse use; // the lookup may outlive the caller's wait
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    Lookup lookup;
    lookup.error = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    for (const addrinfo* a = found; a; a = a->ai_next) {
        Candidate candidate{
            a->ai_family, a->ai_socktype, a->ai_protocol, {}, static_cast<int>(a->ai_addrlen)};
        std::memcpy(&candidate.address, a->ai_addr, a->ai_addrlen);
        lookup.candidates.push_back(candidate);
    }
    if (found)
        ::freeaddrinfo(found);
    return lookup;
}

std::string errorText(int error)
{
    switch (error) {
    case WSAECONNREFUSED:
        return "connection refused (is the server running, and is that its port?)";
    case WSAENETUNREACH:
    case WSAEHOSTUNREACH:
        return "host unreachable";
    case WSAETIMEDOUT:
        return "no answer from the host";
    }
    return "connection failed (Winsock error " + std::to_string(error) + ")";
}

// One address tried within the time left; the connected socket, or
// INVALID_SOCKET with `failure` said.
SOCKET tryAddress(const Candidate& address, ULONGLONG deadline, std::string& failure)
{
    const SOCKET s = ::socket(address.family, address.type, address.protocol);
    if (s == INVALID_SOCKET) {
        failure = errorText(WSAGetLastError());
        return INVALID_SOCKET;
    }
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    int error = 0;
    if (::connect(s, reinterpret_cast<const sockaddr*>(&address.address), address.length) != 0) {
        error = WSAGetLastError();
        if (error == WSAEWOULDBLOCK) {
            // A refused connection shows in the exception set.
            fd_set writable;
            fd_set failed;
            FD_ZERO(&writable);
            FD_ZERO(&failed);
            FD_SET(s, &writable);
            FD_SET(s, &failed);
            timeval limit = timeFor(msLeft(deadline));
            if (::select(0, nullptr, &writable, &failed, &limit) <= 0) {
                error = WSAETIMEDOUT;
            } else {
                int size = sizeof error;
                getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
            }
        }
    }
    if (error != 0) {
        failure = errorText(error);
        closesocket(s);
        return INVALID_SOCKET;
    }
    const BOOL on = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    return s;
}

} // namespace

std::unique_ptr<TcpSocket> TcpSocket::connect(const std::string& host, int port, int limitMs,
                                              std::string& failure,
                                              const std::function<void()>& /*whileWaiting*/)
{
    auto use = std::make_unique<WinsockUse>();
    if (!use->started) {
        failure = "Windows sockets did not start";
        return nullptr;
    }
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(limitMs);
    const auto lookup = resultWithin<Lookup>([host, port] { return lookUp(host, port); }, limitMs);
    if (!lookup) {
        failure = "host '" + host + "' not found within " + std::to_string(limitMs / 1000) + " s";
        return nullptr;
    }
    if (lookup->error != 0 || lookup->candidates.empty()) {
        failure = "host '" + host + "' not found";
        return nullptr;
    }
    for (const Candidate& address : lookup->candidates) {
        const SOCKET s = tryAddress(address, deadline, failure);
        if (s != INVALID_SOCKET)
            return std::make_unique<WinSocket>(std::move(use), s);
        if (GetTickCount64() >= deadline)
            break;
    }
    return nullptr;
}

} // namespace tarnellcd
