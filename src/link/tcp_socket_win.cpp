// SIO_TCP_INFO is declared from Windows 10 1703 (NTDDI_WIN10_RS2) on; an
// older system refuses the call, and a closing socket then waits as before.
#define NTDDI_VERSION 0x0A000003

#include "link/tcp_socket.h"

#include "language/translate.h"

#include "link/connect_race.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <mstcpip.h> // after winsock2.h, which it needs

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace tarnellcd {
namespace {

constexpr int kSendLimitMs = 1000;
// How often a closing socket asks whether its last bytes are acknowledged.
constexpr int kAckSliceMs = 5;

// The subtraction is signed because a passed deadline would wrap to a huge unsigned number: a
// deadline of 5000 at tick 5200 gives -200, returned as 0.
int msLeft(ULONGLONG deadline)
{
    const auto left = static_cast<long long>(deadline) - static_cast<long long>(GetTickCount64());
    return left > 0 ? static_cast<int>(left) : 0;
}

// Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 us. Negative
// input becomes 0, which makes select poll and return at once.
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
        // Only a successful WSAStartup may be paired with WSACleanup.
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
    // The body closes the socket before the members are destroyed, so the Winsock hold in m_use
    // ends only after closesocket has run.
    ~WinSocket() override { release(); }
    WinSocket(const WinSocket&) = delete;
    WinSocket& operator=(const WinSocket&) = delete;

    bool send(std::span<const std::uint8_t> bytes) override
    {
        const ULONGLONG deadline = GetTickCount64() + kSendLimitMs;
        m_lastSendMs = GetTickCount64();
        m_sentAny = true;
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
        // A false wait means either that time ran out or that select failed and closed the socket;
        // isOpen tells the two apart.
        if (!waitFor(true, waitMs))
            return isOpen() ? Received::None : Received::Closed;
        char buffer[4096];
        const int got = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (got > 0) {
            // Appends to what the caller already holds. At most 4096 bytes are taken per call; the
            // rest stays queued for the next one.
            into.insert(into.end(), buffer, buffer + got);
            return Received::Some;
        }
        if (got < 0 && WSAGetLastError() == WSAEWOULDBLOCK)
            return Received::None;
        // Reached when the peer has closed its side (recv gives 0) or on a real error.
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
        for (;;) {
            // What came is taken in first: closing with it unread would reset.
            Received got = Received::None;
            do {
                dropped.clear();
                got = receive(dropped, 0);
            } while (got == Received::Some && GetTickCount64() < deadline);
            if (got == Received::Closed)
                return; // the server hung up, or the connection broke
            const int left = msLeft(deadline);
            if (left <= 0 || (allAcknowledged() && (!m_sentAny || GetTickCount64() - m_lastSendMs >=
                                                                      kServerReadsWithinMs)))
                break;
            waitFor(true, std::min(left, kAckSliceMs));
        }
        release();
    }

    bool isOpen() const override { return m_socket != INVALID_SOCKET; }

  private:
    // The server has acknowledged the end said by the shutdown, and with it
    // every byte before it: nothing of ours is left to lose to a reset.
    bool allAcknowledged() const
    {
        DWORD version = 0;
        TCP_INFO_v0 info{};
        DWORD size = 0;
        if (WSAIoctl(m_socket, SIO_TCP_INFO, &version, sizeof version, &info, sizeof info, &size,
                     nullptr, nullptr) != 0)
            return false;
        return info.State == TCPSTATE_FIN_WAIT_2 || info.State == TCPSTATE_TIME_WAIT;
    }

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

    // May be called repeatedly: the handle is marked invalid after closing, so it is never closed
    // twice.
    void release()
    {
        if (m_socket != INVALID_SOCKET)
            closesocket(m_socket);
        m_socket = INVALID_SOCKET;
    }

    std::unique_ptr<WinsockUse> m_use;
    SOCKET m_socket;
    bool m_sentAny = false;
    ULONGLONG m_lastSendMs = 0;
};

// Connection attempts on non-blocking sockets, watched together by select:
// a refused one shows in the exception set.
class WinAttempts : public ConnectAttempts {
  public:
    WinAttempts() = default;
    ~WinAttempts() override
    {
        for (const Pending& pending : m_pending)
            closesocket(pending.socket);
    }
    WinAttempts(const WinAttempts&) = delete;
    WinAttempts& operator=(const WinAttempts&) = delete;

    bool start(std::size_t attempt, const TcpAddress& address, int& error) override
    {
        const SOCKET s = ::socket(address.family, SOCK_STREAM, IPPROTO_TCP);
        if (s == INVALID_SOCKET) {
            error = WSAGetLastError();
            return false;
        }
        u_long nonBlocking = 1;
        ioctlsocket(s, FIONBIO, &nonBlocking);
        if (::connect(s, reinterpret_cast<const sockaddr*>(address.bytes.data()),
                      static_cast<int>(address.length)) != 0 &&
            WSAGetLastError() != WSAEWOULDBLOCK) {
            error = WSAGetLastError();
            closesocket(s);
            return false;
        }
        m_pending.push_back({s, attempt});
        return true;
    }

    // select watches up to FD_SETSIZE (64) sockets: a connect's limit of a
    // few seconds never has that many under way, one starting every
    // kNextAddressAfterMs.
    std::optional<Outcome> wait(int waitMs) override
    {
        fd_set writable;
        fd_set failed;
        FD_ZERO(&writable);
        FD_ZERO(&failed);
        for (const Pending& pending : m_pending) {
            FD_SET(pending.socket, &writable);
            FD_SET(pending.socket, &failed);
        }
        timeval limit = timeFor(waitMs);
        if (::select(0, nullptr, &writable, &failed, &limit) <= 0)
            return std::nullopt;
        for (std::size_t at = 0; at < m_pending.size(); ++at) {
            const SOCKET s = m_pending[at].socket;
            if (FD_ISSET(s, &writable))
                return Outcome{m_pending[at].attempt, 0};
            if (FD_ISSET(s, &failed)) {
                int error = 0;
                int size = sizeof error;
                getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
                const Outcome outcome{m_pending[at].attempt, error != 0 ? error : WSAECONNREFUSED};
                closesocket(forget(at));
                return outcome;
            }
        }
        return std::nullopt;
    }

    // The connected socket of `attempt`, no longer the attempts' to close.
    SOCKET take(std::size_t attempt)
    {
        const auto at = std::find_if(m_pending.begin(), m_pending.end(),
                                     [&](const Pending& p) { return p.attempt == attempt; });
        return forget(static_cast<std::size_t>(at - m_pending.begin()));
    }

    ConnectFailure kindOf(int error) const override
    {
        switch (error) {
        case WSAECONNREFUSED:
            return ConnectFailure::Refused;
        case WSAENETUNREACH:
        case WSAEHOSTUNREACH:
            return ConnectFailure::Unreachable;
        case WSAETIMEDOUT:
            return ConnectFailure::NoAnswer;
        }
        return ConnectFailure::Other;
    }

    std::string textOf(int error) const override
    {
        return fill(tr_("connection failed (Winsock error {1})"), {std::to_string(error)});
    }

  private:
    struct Pending {
        SOCKET socket;
        std::size_t attempt;
    };

    SOCKET forget(std::size_t at)
    {
        const SOCKET s = m_pending[at].socket;
        m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(at));
        return s;
    }

    std::vector<Pending> m_pending;
};

} // namespace

HostAddresses lookUpHost(const std::string& host, int port)
{
    WinsockUse use; // the lookup may outlive the caller's wait
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    HostAddresses result;
    // Winsock's text for a failed lookup (gai_strerror) is one buffer for all
    // threads: the failure goes without it.
    ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    for (const addrinfo* a = found; a; a = a->ai_next) {
        if (a->ai_addrlen > sizeof(TcpAddress::bytes))
            continue;
        TcpAddress address{a->ai_family, {}, a->ai_addrlen};
        std::memcpy(address.bytes.data(), a->ai_addr, a->ai_addrlen);
        result.addresses.push_back(address);
    }
    if (found)
        ::freeaddrinfo(found);
    return result;
}

std::unique_ptr<TcpSocket> TcpSocket::connect(const std::string& host, int port, int limitMs,
                                              std::string& failure,
                                              const std::function<void()>& whileWaiting,
                                              const HostLookup& lookUp)
{
    auto use = std::make_unique<WinsockUse>();
    if (!use->started) {
        failure = tr_("Windows sockets did not start");
        return nullptr;
    }
    WinAttempts attempts;
    const auto connected =
        connectWithin(host, port, limitMs, lookUp, attempts, whileWaiting, failure);
    if (!connected)
        return nullptr;
    const SOCKET s = attempts.take(*connected);
    const BOOL on = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    // Each segment acknowledged at once, as on Linux: a server that sends
    // its answers in several small writes with Nagle's delay on (ser2net)
    // would otherwise wait for a delayed acknowledgement each time. Where
    // the system lacks the call (before Windows 10; Wine), it fails and
    // acknowledgements stay as they were.
    DWORD everySegment = 1;
    DWORD returned = 0;
    WSAIoctl(s, SIO_TCP_SET_ACK_FREQUENCY, &everySegment, sizeof everySegment, nullptr, 0,
             &returned, nullptr, nullptr);
    return std::make_unique<WinSocket>(std::move(use), s);
}

} // namespace tarnellcd
