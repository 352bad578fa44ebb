#include "operations/line_scan.h"

#include "protocol/command_frame.h"
#include "protocol/frame_log.h"

#include <cmath>
#include <map>

namespace tarnellcd {
namespace {

// The scan's own clock and what it has asked when.
class Scanner {
  public:
    Scanner(SerialLink& link, int windowMs) : m_link(link), m_windowMs(windowMs) {}

    // Drains what waits (outside every window), asks `address` and sorts
    // what its window brings; nullopt when the port refused the request.
    std::optional<ScanAnswer> ask(std::uint8_t address)
    {
        noteLate(m_link.readAll(), {});
        const CommandFrame request =
            buildCommandFrame(address, CommandCode::ReplyRequest, {0, 0, 0, 0});
        const double askedAt = monotonicMs();
        if (!m_link.write(request))
            return std::nullopt;
        m_askedAt[address] = askedAt;
        m_lastAsked = address;
        std::vector<std::uint8_t> received;
        for (double left = m_windowMs; left > 0 && m_link.isOpen();
             left = askedAt + m_windowMs - monotonicMs()) {
            if (m_link.waitForBytes(static_cast<int>(std::ceil(left)))) {
                const auto chunk = m_link.readAll();
                received.insert(received.end(), chunk.begin(), chunk.end());
            }
        }
        ScanAnswer answer = classifyAnswer(address, request, received);
        noteLate({}, answer.lateFrom);
        return answer;
    }

    // Waits until the line has been quiet for a window.
    void waitQuiet()
    {
        while (m_link.isOpen() && m_link.waitForBytes(m_windowMs))
            noteLate(m_link.readAll(), {});
    }

    std::optional<int> windowWanted() const { return m_windowWanted; }

  private:
    // Late bytes: replies of `from`, or (outside every window) of the last
    // address asked. The window that would have caught them: from that
    // request to now, rounded up to 10 ms, and 10 ms more.
    void noteLate(const std::vector<std::uint8_t>& outside, const std::vector<std::uint8_t>& from)
    {
        std::vector<std::uint8_t> senders = from;
        if (!outside.empty() && m_lastAsked)
            senders.push_back(*m_lastAsked);
        for (const std::uint8_t sender : senders) {
            const auto asked = m_askedAt.find(sender);
            if (asked == m_askedAt.end())
                continue;
            const int wanted =
                static_cast<int>(std::ceil((monotonicMs() - asked->second) / 10.0)) * 10 + 10;
            if (!m_windowWanted || wanted > *m_windowWanted)
                m_windowWanted = wanted;
        }
    }

    SerialLink& m_link;
    int m_windowMs;
    std::map<std::uint8_t, double> m_askedAt;
    std::optional<std::uint8_t> m_lastAsked;
    std::optional<int> m_windowWanted;
};

} // namespace

ScanResult scanLine(SerialLink& link, int from, int to, int windowMs,
                    const std::function<void(const ScanProgress&)>& progress,
                    const std::function<bool()>& stop)
{
    Scanner scanner(link, windowMs);
    ScanResult result;
    std::vector<ScanFinding> candidates;
    const int total = to - from + 1;
    for (int address = from; address <= to; ++address) {
        if (stop && stop()) {
            result.stopped = true;
            break;
        }
        const auto answer = scanner.ask(static_cast<std::uint8_t>(address));
        if (!answer || !link.isOpen()) {
            result.portLost = true;
            break;
        }
        if (answer->kind != ScanAnswer::Kind::None)
            candidates.push_back({static_cast<std::uint8_t>(address), answer->kind, answer->bytes});
        if (progress)
            progress({address, address - from + 1, total, candidates.size(),
                      static_cast<double>(to - address) * windowMs});
    }
    // A second request on a quiet line: an answer that was someone else's
    // late reply, or noise, does not come twice.
    for (ScanFinding& candidate : candidates) {
        if (result.portLost || result.stopped || (stop && stop())) {
            // Stopped: what was found so far, unconfirmed.
            result.stopped = !result.portLost;
            result.findings.push_back(candidate);
            continue;
        }
        scanner.waitQuiet();
        const auto again = scanner.ask(candidate.address);
        if (!again) {
            result.portLost = true;
            break;
        }
        if (again->kind == ScanAnswer::Kind::None)
            continue;
        if (again->kind == ScanAnswer::Kind::Garbled)
            candidate = {candidate.address, ScanAnswer::Kind::Garbled, again->bytes};
        result.findings.push_back(candidate);
    }
    result.windowWanted = scanner.windowWanted();
    return result;
}

} // namespace tarnellcd
