/*
 * Accepts loopback connections on a background thread and carries bytes between each one and the
 * target port, holding every chunk back for the set delay. The constructor binds and listens
 * before it starts the thread, so clients can connect as soon as it returns. run() then serves one
 * connection at a time through relay(), which does the timing. Both loops poll the stop flag,
 * which is how the destructor ends the thread.
 */
#include "delay_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <stdexcept>
#include <vector>

namespace tarnellcd::test {
namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

struct Chunk {
    // Read time plus the delay. The delay is the same for all chunks of a connection, so the front
    // of the queue is due first.
    Clock::time_point due;
    std::vector<char> bytes;
};

// One direction of a relayed connection.
struct Direction {
    int from = -1;
    int to = -1;
    std::deque<Chunk> held;
    bool ended = false; // `from` hung up; `to` is told once `held` is out
};

// Relays one accepted connection until either side is gone and what it
// sent has been handed on, or `stop`.
void relay(int client, int target, int delayMs, const std::atomic<bool>& stop)
{
    Direction ways[2] = {{client, target, {}, false}, {target, client, {}, false}};
    const auto delay = std::chrono::milliseconds(delayMs);
    while (!stop) {
        // The 5 ms limit lets due chunks leave and the stop flag be seen even when neither socket
        // has news.
        pollfd watched[2] = {{client, POLLIN, 0}, {target, POLLIN, 0}};
        // A socket at end of stream stays readable, so asking for POLLIN again would make each
        // poll return at once while held chunks wait.
        for (int i = 0; i < 2; ++i)
            if (ways[i].ended)
                watched[i].events = 0;
        ::poll(watched, 2, 5);
        // One time for the whole round: with a delay of 50, a chunk read at 1000 is due at 1050
        // and leaves in the first round at or after that; with 0 it leaves in the same round.
        const auto now = Clock::now();
        for (int i = 0; i < 2; ++i) {
            Direction& way = ways[i];
            if (!way.ended && (watched[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                char buffer[4096];
                const ssize_t got = ::recv(way.from, buffer, sizeof buffer, 0);
                if (got > 0)
                    way.held.push_back({now + delay, std::vector<char>(buffer, buffer + got)});
                else
                    way.ended = true;
            }
            while (!way.held.empty() && way.held.front().due <= now) {
                const auto& bytes = way.held.front().bytes;
                // MSG_NOSIGNAL turns a send to a closed peer into an error here; SIGPIPE would by
                // default end the test process.
                if (::send(way.to, bytes.data(), bytes.size(), MSG_NOSIGNAL) < 0)
                    return;
                way.held.pop_front();
            }
            if (way.ended && way.held.empty())
                return; // the other side hears the close when both are closed
        }
    }
}

} // namespace

DelayRelay::DelayRelay(int targetPort, int delayMs) : m_targetPort(targetPort), m_delayMs(delayMs)
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t size = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 4) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("the delay relay could not listen on the loopback");
    m_port = ntohs(address.sin_port);
    // Started last, since run() reads the listener and the target port.
    m_thread = std::thread([this] { run(); });
}

DelayRelay::~DelayRelay()
{
    m_stop = true;
    // Joined before the listener is closed, as run() still polls that descriptor.
    m_thread.join();
    ::close(m_listener);
}

std::string DelayRelay::name(const std::string& scheme) const
{
    return scheme + "://127.0.0.1:" + std::to_string(m_port);
}

void DelayRelay::run()
{
    while (!m_stop) {
        pollfd watched{m_listener, POLLIN, 0};
        if (::poll(&watched, 1, 20) <= 0)
            continue;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        const int target = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = loopback(m_targetPort);
        const int on = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        ::setsockopt(target, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // Accepted before the far end is reached, as a tunnel does.
        if (::connect(target, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            relay(client, target, m_delayMs, m_stop);
        ::close(target);
        ::close(client);
    }
}

} // namespace tarnellcd::test
