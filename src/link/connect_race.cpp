/*
 * Looks a host up on a separate thread, then races TCP connections to the addresses found, all
 * against one deadline fixed before the lookup. A single loop on the caller's thread starts
 * attempts, waits in short slices and counts those under way. The first to connect wins and is
 * returned by its index in the address list. Failures are ranked as they come in, and one of them
 * becomes the message when nothing connects.
 */
#include "link/connect_race.h"

#include "language/translate.h"

#include "link/bounded_call.h"
#include "link/status_sink.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace tarnellcd {
namespace {

// Steady time, so setting the system clock during a connect neither stretches nor cuts the limit.
double nowMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The failure of the attempt that got furthest, in the words people read.
class FailureSoFar {
  public:
    explicit FailureSoFar(const ConnectAttempts& attempts) : m_attempts(attempts) {}

    void note(int error) { note(m_attempts.kindOf(error), error); }
    void note(ConnectFailure kind, int error = 0)
    {
        // Of equal kinds the first stays. m_said lets a first failure of kind Other in, which
        // would not outrank the initial m_kind.
        if (m_said && kind <= m_kind)
            return;
        m_said = true;
        m_kind = kind;
        m_error = error;
    }

    std::string text() const
    {
        // With nothing noted, as when the lookup used up the time before any attempt began, the
        // text is that of NoAnswer.
        switch (m_said ? m_kind : ConnectFailure::NoAnswer) {
        case ConnectFailure::Refused:
            return tr_("connection refused (is the server running, and is that its port?)");
        case ConnectFailure::Unreachable:
            return tr_("host unreachable");
        case ConnectFailure::NoAnswer:
            return tr_("no answer from the host");
        case ConnectFailure::Other:
            break;
        }
        return m_attempts.textOf(m_error);
    }

  private:
    const ConnectAttempts& m_attempts;
    bool m_said = false;
    ConnectFailure m_kind = ConnectFailure::Other;
    int m_error = 0;
};

// Tries every address until `deadline`: each after the one before has had
// kNextAddressAfterMs, or at once when that one failed, so that a dead first
// address (an IPv6 one on a network without IPv6) cannot eat the limit.
std::optional<std::size_t> race(const std::vector<TcpAddress>& addresses, double deadline,
                                ConnectAttempts& attempts,
                                const std::function<void()>& whileWaiting, std::string& failure)
{
    FailureSoFar failed(attempts);
    std::size_t next = 0;
    std::size_t underWay = 0;
    double nextAt = nowMs();
    for (;;) {
        const double now = nowMs();
        const bool more = next < addresses.size() && now < deadline;
        if (more && (underWay == 0 || now >= nextAt)) {
            int error = 0;
            if (attempts.start(next, addresses[next], error)) {
                ++underWay;
                nextAt = now + kNextAddressAfterMs;
            } else {
                // nextAt needs no change: either nothing is under way or it has already passed, so
                // the next address starts on the following turn.
                failed.note(error);
            }
            ++next;
            continue;
        }
        if (underWay == 0)
            break;
        if (now >= deadline) {
            // Attempts still pending count as unanswered, which outranks an earlier Unreachable
            // but not a Refused.
            failed.note(ConnectFailure::NoAnswer);
            break;
        }
        const double until = more ? std::min(nextAt, deadline) : deadline;
        // Rounded up, since 0.4 ms left would otherwise become a wait of 0 and the loop would
        // spin.
        const int waitMs =
            static_cast<int>(std::ceil(std::min<double>(until - now, kOpenWaitSliceMs)));
        if (const auto outcome = attempts.wait(std::max(waitMs, 0))) {
            if (outcome->error == 0)
                return outcome->attempt;
            --underWay;
            failed.note(outcome->error);
            // Brings the next start forward to now, even while other attempts are still under way.
            nextAt = nowMs();
        }
        if (whileWaiting)
            whileWaiting();
    }
    failure = failed.text();
    return std::nullopt;
}

} // namespace

std::optional<std::size_t> connectWithin(const std::string& host, int port, int limitMs,
                                         const HostLookup& lookUp, ConnectAttempts& attempts,
                                         const std::function<void()>& whileWaiting,
                                         std::string& failure)
{
    const double deadline = nowMs() + limitMs;
    // The lambda holds copies because its thread may outlive this call when the lookup overruns.
    // Of a 5000 ms limit, a lookup of 1200 ms leaves race() 3800.
    const auto found =
        resultWithin<HostAddresses>([lookUp, host, port] { return lookUp(host, port); }, limitMs,
                                    whileWaiting, kOpenWaitSliceMs);
    if (!found) {
        failure =
            fill(tr_("host '{1}' not found within {2} s"), {host, std::to_string(limitMs / 1000)});
        return std::nullopt;
    }
    if (found->addresses.empty()) {
        failure = found->failure.empty()
                      ? fill(tr_("host '{1}' not found"), {host})
                      : fill(tr_("host '{1}' not found ({2})"), {host, found->failure});
        return std::nullopt;
    }
    return race(found->addresses, deadline, attempts, whileWaiting, failure);
}

} // namespace tarnellcd
