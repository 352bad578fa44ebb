/*
 * Carries a TCP connection over Linux sockets, from the name's lookup to an orderly close.
 * Connecting starts non-blocking attempts whose sockets belong to the set of attempts until the
 * winner is taken out; the rest close with the set. The winner's descriptor then passes to a
 * socket object, and since it stays non-blocking, sending and receiving wait in poll, up to a
 * limit. A connection found ended or broken is closed on the spot, and a descriptor of -1 is how
 * the other calls know.
 */
#include "link/tcp_socket.h"

#include "link/connect_race.h"

#include <linux/sockios.h> // SIOCOUTQ
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace tarnellcd {
namespace {

// Covers a whole send, however many pieces the system takes it in.
constexpr int kSendLimitMs = 1000;
// How often a closing socket asks whether its last bytes are acknowledged.
constexpr int kAckSliceMs = 5;

// Read from the steady clock, so a change of the system's time neither stretches nor cuts a wait.
double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

class PosixSocket : public TcpSocket {
  public:
    explicit PosixSocket(int fd) : m_fd(fd) {}
    ~PosixSocket() override { release(); }
    PosixSocket(const PosixSocket&) = delete;
    PosixSocket& operator=(const PosixSocket&) = delete;

    bool send(std::span<const std::uint8_t> bytes) override
    {
        const double deadline = nowMs() + kSendLimitMs;
        m_lastSendMs = nowMs();
        while (isOpen() && !bytes.empty()) {
            // MSG_NOSIGNAL makes a write to a broken connection fail with EPIPE; without it
            // SIGPIPE could end the process.
            const ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent > 0) {
                bytes = bytes.subspan(static_cast<std::size_t>(sent));
                continue;
            }
            // A full buffer leads to a wait for room with what is left of the second; a hard error
            // closes the socket. When time runs out the connection stays open, and part of the
            // bytes may already have gone, so sending them all again could repeat some.
            if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                release();
            else if (!waitFor(POLLOUT, static_cast<int>(deadline - nowMs())))
                return false;
        }
        return isOpen();
    }

    Received receive(std::vector<std::uint8_t>& into, int waitMs) override
    {
        if (!isOpen())
            return Received::Closed;
        // False has two meanings here: nothing came in time, or waitFor met an error and closed
        // the socket.
        if (!waitFor(POLLIN, waitMs))
            return isOpen() ? Received::None : Received::Closed;
        std::uint8_t buffer[4096];
        const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            // Acknowledged at once: a server that writes its answers in
            // several small sends with Nagle's delay on (ser2net) holds each
            // until the one before is acknowledged, and a delayed
            // acknowledgement costs the negotiation some 40 ms a time. The
            // system forgets the choice, so it is made after each read.
            const int on = 1;
            ::setsockopt(m_fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
            into.insert(into.end(), buffer, buffer + got);
            return Received::Some;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return Received::None;
        // Reached with 0, the server's orderly end, or with a hard error.
        release();
        return Received::Closed;
    }

    void finish(int limitMs) override
    {
        if (!isOpen())
            return;
        ::shutdown(m_fd, SHUT_WR);
        const double deadline = nowMs() + limitMs;
        std::vector<std::uint8_t> dropped;
        for (;;) {
            // What came is taken in first: closing with it unread would reset.
            Received got = Received::None;
            // The deadline bounds this loop too, or a server that keeps sending would hold the
            // close up.
            do {
                dropped.clear();
                got = receive(dropped, 0);
            } while (got == Received::Some && nowMs() < deadline);
            if (got == Received::Closed)
                return; // the server hung up, or the connection broke
            const double left = deadline - nowMs();
            // With a limit of 1000 ms and the last send 50 ms ago, acknowledged bytes still keep
            // the loop going some 150 ms, unless the server hangs up first. With nothing sent,
            // m_lastSendMs lies so far back that the acknowledgement alone decides.
            if (left <= 0 || (allAcknowledged() && nowMs() - m_lastSendMs >= kServerReadsWithinMs))
                break;
            // Rounded up, since 0.4 ms left would be cut to 0 and the loop would spin. The result
            // can be ignored: the next receive finds the bytes, the hang-up or the closed socket.
            waitFor(POLLIN, static_cast<int>(std::min<double>(std::ceil(left), kAckSliceMs)));
        }
        release();
    }

    bool isOpen() const override { return m_fd >= 0; }

  private:
    // Every byte sent, and the end said by the shutdown, has reached the
    // server: nothing of ours is left to lose to a reset.
    bool allAcknowledged() const
    {
        int queued = 0;
        // A failed query counts as not acknowledged, so finish waits on.
        return ::ioctl(m_fd, SIOCOUTQ, &queued) == 0 && queued == 0;
    }

    bool waitFor(short events, int ms)
    {
        pollfd watched{m_fd, events, 0};
        // A negative time would make poll wait without limit; a deadline already past gives one,
        // so it becomes 0.
        const int ready = ::poll(&watched, 1, ms > 0 ? ms : 0);
        // With POLLIN set as well, the socket stays open so that recv can still take what came
        // before the error.
        if (ready > 0 && (watched.revents & (POLLERR | POLLNVAL)) && !(watched.revents & POLLIN))
            release();
        return ready > 0 && isOpen();
    }

    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Marks it closed, so a second release, as from the destructor after finish, cannot close
        // a descriptor number reused elsewhere.
        m_fd = -1;
    }

    int m_fd;
    double m_lastSendMs = -1e12; // none yet
};

// Connection attempts on non-blocking sockets, watched together by poll.
class PosixAttempts : public ConnectAttempts {
  public:
    PosixAttempts() = default;
    ~PosixAttempts() override
    {
        for (const pollfd& watched : m_watched)
            ::close(watched.fd);
    }
    PosixAttempts(const PosixAttempts&) = delete;
    PosixAttempts& operator=(const PosixAttempts&) = delete;

    bool start(std::size_t attempt, const TcpAddress& address, int& error) override
    {
        const int fd = ::socket(address.family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            error = errno;
            return false;
        }
        // An interrupted connect goes on by itself, as one in progress does.
        if (::connect(fd, reinterpret_cast<const sockaddr*>(address.bytes.data()),
                      static_cast<socklen_t>(address.length)) != 0 &&
            errno != EINPROGRESS && errno != EINTR) {
            // Saved before close, which may change errno.
            error = errno;
            ::close(fd);
            return false;
        }
        // POLLOUT shows when a connect has settled; one that connected at once is watched alike
        // and reported by the next wait.
        m_watched.push_back({fd, POLLOUT, 0});
        m_attempts.push_back(attempt);
        return true;
    }

    std::optional<Outcome> wait(int waitMs) override
    {
        if (::poll(m_watched.data(), m_watched.size(), waitMs) <= 0)
            return std::nullopt;
        const auto done = std::find_if(m_watched.begin(), m_watched.end(),
                                       [](const pollfd& watched) { return watched.revents != 0; });
        if (done == m_watched.end())
            return std::nullopt;
        const auto at = static_cast<std::size_t>(done - m_watched.begin());
        Outcome outcome{m_attempts[at], 0};
        socklen_t size = sizeof outcome.error;
        // Readiness does not tell success from failure: SO_ERROR holds the connect's result, 0
        // when it succeeded.
        if (::getsockopt(done->fd, SOL_SOCKET, SO_ERROR, &outcome.error, &size) != 0)
            outcome.error = errno;
        // A failed attempt leaves the set and is closed; a connected one stays, owned here, until
        // take hands it over.
        if (outcome.error != 0)
            ::close(forget(at));
        return outcome;
    }

    // The connected socket of `attempt`, no longer the attempts' to close.
    int take(std::size_t attempt)
    {
        const auto at = std::find(m_attempts.begin(), m_attempts.end(), attempt);
        return forget(static_cast<std::size_t>(at - m_attempts.begin()));
    }

    ConnectFailure kindOf(int error) const override
    {
        switch (error) {
        case ECONNREFUSED:
            return ConnectFailure::Refused;
        case ENETUNREACH:
        case EHOSTUNREACH:
            return ConnectFailure::Unreachable;
        case ETIMEDOUT:
            return ConnectFailure::NoAnswer;
        }
        return ConnectFailure::Other;
    }

    std::string textOf(int error) const override { return std::strerror(error); }

  private:
    // Erases the same index from both vectors, since position alone pairs a socket with its
    // attempt. The caller then owns the descriptor.
    int forget(std::size_t at)
    {
        const int fd = m_watched[at].fd;
        m_watched.erase(m_watched.begin() + static_cast<std::ptrdiff_t>(at));
        m_attempts.erase(m_attempts.begin() + static_cast<std::ptrdiff_t>(at));
        return fd;
    }

    std::vector<pollfd> m_watched;
    std::vector<std::size_t> m_attempts; // each watched socket's attempt
};

} // namespace

HostAddresses lookUpHost(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type, getaddrinfo may list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    HostAddresses result;
    const int error = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (error != 0)
        result.failure = ::gai_strerror(error);
    for (const addrinfo* a = found; a; a = a->ai_next) {
        // A longer address would overrun the array in the copy below; IPv4 takes 16 of its 128
        // bytes, IPv6 28.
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
    PosixAttempts attempts;
    const auto connected =
        connectWithin(host, port, limitMs, lookUp, attempts, whileWaiting, failure);
    if (!connected)
        return nullptr;
    // Taken out before attempts is destroyed, which would close the winner along with the others.
    const int fd = attempts.take(*connected);
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return std::make_unique<PosixSocket>(fd);
}

} // namespace tarnellcd
