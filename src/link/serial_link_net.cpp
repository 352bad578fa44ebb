#include "link/line_port.h"

#include "language/translate.h"

#include "link/tcp_socket.h"
#include "protocol/frame_log.h"
#include "remote/network_address.h"
#include "remote/rfc2217_session.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

namespace tarnellcd {
namespace {

// How long the server has to accept the connection, and then to confirm
// the line's settings.
constexpr int kConnectLimitMs = 3000;
constexpr int kNegotiationLimitMs = 3000;
// How long a ready line waits for the server's answer to the purge, its
// last request, so that the first frame does not come while the server is
// still busy with the line (which would shorten the pause after it). A
// server that does not answer costs this once an open.
constexpr int kPurgeAnswerLimitMs = 300;
// A server that cannot serve (its port held by another client) says so and
// hangs up at once; a raw port has nothing else to tell that by.
constexpr int kHangUpWatchMs = 100;
// How long a closing link waits for the server to take its last bytes.
constexpr int kCloseLimitMs = 1000;
// What a server's parting words may hold of use to people.
constexpr std::size_t kLongestWords = 80;

// Printable text out of what a server said before it hung up.
std::string wordsOf(const std::vector<std::uint8_t>& bytes)
{
    std::string words;
    for (const std::uint8_t byte : bytes)
        if (byte >= 0x20 && byte < 0x7F && words.size() < kLongestWords)
            words += static_cast<char>(byte);
        else if (!words.empty() && words.back() != ' ')
            words += ' ';
    while (!words.empty() && words.back() == ' ')
        words.pop_back();
    return words;
}

class NetworkPort : public LinePort {
  public:
    NetworkPort(std::unique_ptr<TcpSocket> socket, bool rfc2217) : m_socket(std::move(socket))
    {
        if (rfc2217)
            m_session.emplace(kControllerLine);
    }
    ~NetworkPort() override { m_socket->finish(m_abandoned ? 0 : kCloseLimitMs); }
    NetworkPort(const NetworkPort&) = delete;
    NetworkPort& operator=(const NetworkPort&) = delete;

    // Sets the far line (RFC 2217) or watches for a hang-up (raw); the
    // reason in `failure` when the line cannot be used. What the line held
    // before is dropped: it answers nothing this link will send.
    bool settle(std::string& failure, const std::function<void()>& whileWaiting)
    {
        if (!settleLine(failure, whileWaiting)) {
            // Nothing of the user's went out: the close need not wait for the
            // server, which would keep a window unpainted a second longer.
            m_abandoned = true;
            return false;
        }
        m_input.clear();
        return true;
    }

    bool write(std::span<const std::uint8_t> bytes) override
    {
        // One send a frame, so that it leaves whole and at once.
        return isOpen() &&
               m_socket->send(m_session ? Rfc2217Session::escaped(bytes)
                                        : std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }

    std::size_t waiting() override
    {
        pump(0);
        return m_input.size();
    }

    int readOne() override
    {
        if (m_input.empty())
            pump(0);
        if (m_input.empty())
            return -1;
        const int byte = m_input.front();
        m_input.erase(m_input.begin());
        return byte;
    }

    bool waitForBytes(int milliseconds) override
    {
        const double deadline = monotonicMs() + std::max(0, milliseconds);
        // Telnet's own commands may come without data: wait on.
        while (m_input.empty() && isOpen()) {
            const double left = deadline - monotonicMs();
            pump(left > 0 ? static_cast<int>(std::ceil(left)) : 0);
            if (left <= 0)
                break;
        }
        return !m_input.empty();
    }

    std::vector<std::uint8_t> readAll() override
    {
        pump(0);
        return std::exchange(m_input, {});
    }

    bool isOpen() const override { return m_socket->isOpen(); }

    std::optional<SerialLink::LineSettings> lineSettings() const override
    {
        // A raw port's line is the server's, and unknown here.
        if (!m_session || !isOpen())
            return std::nullopt;
        return m_session->reported();
    }

    std::optional<double> roundTripMs() const override { return m_roundTripMs; }

  private:
    bool settleLine(std::string& failure, const std::function<void()>& whileWaiting)
    {
        if (!m_session) {
            pumpFor(kHangUpWatchMs, whileWaiting, [] { return false; });
            if (!isOpen())
                failure = hungUp();
            else if (Rfc2217Session::opensTelnet(m_input))
                failure = tr_("the server speaks Telnet: name the port rfc2217://");
            return failure.empty();
        }
        if (!m_socket->send(m_session->opening())) {
            failure = tr_("the connection broke at once");
            return false;
        }
        pumpFor(kNegotiationLimitMs, whileWaiting,
                [this] { return m_session->state() != Rfc2217Session::State::Negotiating; });
        switch (m_session->state()) {
        case Rfc2217Session::State::Ready:
            pumpFor(kPurgeAnswerLimitMs, whileWaiting,
                    [this] { return m_session->purgeAnswered() || !isOpen(); });
            if (!isOpen())
                failure = hungUp();
            return isOpen();
        case Rfc2217Session::State::Refused:
            failure = fill(tr_("the server did not set the line to {1}"), {m_session->refusal()});
            return false;
        case Rfc2217Session::State::Negotiating:
            break;
        }
        const std::string limit = std::to_string(kNegotiationLimitMs / 1000);
        if (!isOpen())
            failure = hungUp();
        else if (const std::string declined = m_session->declined(); !declined.empty())
            failure = fill(tr_("the server declined {1} and did not agree within {2} s"),
                           {declined, limit});
        else
            failure = fill(tr_("the server did not confirm the line's settings within {1} s (an "
                               "RFC 2217 server? A raw TCP port is socket://, and the {2} bytes "
                               "of Telnet's negotiation have then gone onto the line, where they "
                               "form no frame)"),
                           {limit, std::to_string(m_session->opening().size())});
        return false;
    }

    // Takes in what the server sends for up to `limitMs`, or until `done`,
    // calling `whileWaiting` between short waits.
    void pumpFor(int limitMs, const std::function<void()>& whileWaiting,
                 const std::function<bool()>& done)
    {
        const double deadline = monotonicMs() + limitMs;
        for (double now = monotonicMs(); now < deadline && isOpen() && !done();
             now = monotonicMs()) {
            if (whileWaiting)
                whileWaiting();
            pump(std::min(kOpenWaitSliceMs, static_cast<int>(std::ceil(deadline - now))));
        }
    }

    // Takes in what the server sent within `waitMs`: the line's bytes to
    // the input, Telnet's commands answered.
    void pump(int waitMs)
    {
        std::vector<std::uint8_t> bytes;
        // Once something came, take what else is there without waiting.
        for (auto received = m_socket->receive(bytes, waitMs);
             received == TcpSocket::Received::Some;)
            received = m_socket->receive(bytes, 0);
        if (bytes.empty())
            return;
        if (!m_session) {
            m_input.insert(m_input.end(), bytes.begin(), bytes.end());
            return;
        }
        std::vector<std::uint8_t> answer;
        const bool requested = m_session->lineRequested();
        const auto data = m_session->take(bytes, answer);
        if (m_session->takePurge())
            m_input.clear();
        m_input.insert(m_input.end(), data.begin(), data.end());
        if (!answer.empty())
            m_socket->send(answer);
        // The line's speed asked and answered: a round trip on the path
        // every request and reply takes, the server's handling included.
        if (!requested && m_session->lineRequested())
            m_lineRequestedAt = monotonicMs();
        if (!m_roundTripMs && m_lineRequestedAt && m_session->baudAnswered())
            m_roundTripMs = monotonicMs() - *m_lineRequestedAt;
    }

    std::string hungUp() const
    {
        const std::string words = wordsOf(m_input);
        return words.empty() ? std::string(tr_("the server hung up"))
                             : fill(tr_("the server hung up: \"{1}\""), {words});
    }

    std::unique_ptr<TcpSocket> m_socket;
    std::optional<Rfc2217Session> m_session; // none for a raw port
    std::vector<std::uint8_t> m_input;       // the line's bytes, not yet read
    std::optional<double> m_lineRequestedAt;
    // Unknown on a raw port: nothing there answers the client itself.
    std::optional<double> m_roundTripMs;
    bool m_abandoned = false;
};

} // namespace

std::unique_ptr<LinePort> openNetworkPort(const NetworkAddress& address, std::string& failure,
                                          const std::function<void()>& whileWaiting)
{
    if (!address.fault.empty()) {
        failure = address.fault;
        return nullptr;
    }
    auto socket =
        TcpSocket::connect(address.host, address.port, kConnectLimitMs, failure, whileWaiting);
    if (!socket)
        return nullptr;
    auto port = std::make_unique<NetworkPort>(std::move(socket),
                                              address.kind == NetworkAddress::Kind::Rfc2217);
    if (!port->settle(failure, whileWaiting))
        return nullptr;
    return port;
}

} // namespace tarnellcd
