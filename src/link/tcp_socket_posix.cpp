#include "link/tcp_socket.h"

#include "link/bounded_call.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace tarnellcd {
namespace {

constexpr int kSendLimitMs = 1000;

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
        while (isOpen() && !bytes.empty()) {
            const ssize_t sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent > 0) {
                bytes = bytes.subspan(static_cast<std::size_t>(sent));
                continue;
            }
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
        if (!waitFor(POLLIN, waitMs))
            return isOpen() ? Received::None : Received::Closed;
        std::uint8_t buffer[4096];
        const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            into.insert(into.end(), buffer, buffer + got);
            return Received::Some;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return Received::None;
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
        while (isOpen() && nowMs() < deadline) {
            dropped.clear();
            receive(dropped, static_cast<int>(deadline - nowMs()) + 1);
        }
        release();
    }

    bool isOpen() const override { return m_fd >= 0; }

  private:
    bool waitFor(short events, int ms)
    {
        pollfd watched{m_fd, events, 0};
        const int ready = ::poll(&watched, 1, ms > 0 ? ms : 0);
        if (ready > 0 && (watched.revents & (POLLERR | POLLNVAL)) && !(watched.revents & POLLIN))
            release();
        return ready > 0 && isOpen();
    }

    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    int m_fd;
};

std::string errorText(int error)
{
    switch (error) {
    case ECONNREFUSED:
        return "connection refused (is the server running, and is that its port?)";
    case ENETUNREACH:
    case EHOSTUNREACH:
        return "host unreachable";
    case ETIMEDOUT:
        return "no answer from the host";
    }
    return std::strerror(error);
}

// An address the host's name stands for, copied out of the lookup's list.
struct Candidate {
    int family = 0;
    int type = 0;
    int protocol = 0;
    sockaddr_storage address{};
    socklen_t length = 0;
};

struct Lookup {
    std::vector<Candidate> candidates;
    int error = 0;
};

Lookup lookUp(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    Lookup lookup;
    lookup.error = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    for (const addrinfo* a = found; a; a = a->ai_next) {
        Candidate candidate{a->ai_family, a->ai_socktype, a->ai_protocol, {}, a->ai_addrlen};
        std::memcpy(&candidate.address, a->ai_addr, a->ai_addrlen);
        lookup.candidates.push_back(candidate);
    }
    if (found)
        ::freeaddrinfo(found);
    return lookup;
}

// One address tried within the time left; the connected socket, or -1 with
// `failure` said.
int tryAddress(const Candidate& address, double deadline, std::string& failure)
{
    const int fd = ::socket(address.family, address.type | SOCK_CLOEXEC, address.protocol);
    if (fd < 0) {
        failure = std::strerror(errno);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    int error = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.address), address.length) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            pollfd watched{fd, POLLOUT, 0};
            const int left = static_cast<int>(deadline - nowMs());
            if (::poll(&watched, 1, left > 0 ? left : 0) <= 0) {
                error = ETIMEDOUT;
            } else {
                socklen_t size = sizeof error;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
            }
        }
    }
    if (error != 0) {
        failure = errorText(error);
        ::close(fd);
        return -1;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

} // namespace

std::unique_ptr<TcpSocket> TcpSocket::connect(const std::string& host, int port, int limitMs,
                                              std::string& failure,
                                              const std::function<void()>& /*whileWaiting*/)
{
    const double deadline = nowMs() + limitMs;
    const auto lookup = resultWithin<Lookup>([host, port] { return lookUp(host, port); }, limitMs);
    if (!lookup) {
        failure = "host '" + host + "' not found within " + std::to_string(limitMs / 1000) + " s";
        return nullptr;
    }
    if (lookup->error != 0 || lookup->candidates.empty()) {
        failure = "host '" + host + "' not found (" + ::gai_strerror(lookup->error) + ")";
        return nullptr;
    }
    for (const Candidate& address : lookup->candidates) {
        const int fd = tryAddress(address, deadline, failure);
        if (fd >= 0)
            return std::make_unique<PosixSocket>(fd);
        if (nowMs() >= deadline)
            break;
    }
    return nullptr;
}

} // namespace tarnellcd
