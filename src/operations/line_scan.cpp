#include "operations/line_scan.h"

#include "operations/line_listener.h"
#include "protocol/command_frame.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace tarnellcd {
namespace {

// An address asked again has the countdown's ten ticks to answer (more
// where the line's round trip alone takes longer).
constexpr int kCheckLimitMs = 1000;
// Asked again this many times, so that colliding answers show by differing.
constexpr int kAsksToCompare = 3;

// The window that takes in a reply whose 6th byte came `ms` after the
// request: rounded up to 10 ms, and 10 ms more.
int windowFor(double ms) { return static_cast<int>(std::ceil(ms / 10.0)) * 10 + 10; }

// How long an address asked again has to answer: the countdown's second,
// or, where the line's round trip is known to take longer, that round trip
// and a reply window more.
int checkLimitMs(const SerialLink& link, int windowMs)
{
    if (!link.roundTripMs())
        return kCheckLimitMs;
    return std::max(kCheckLimitMs, windowMs + lineLatenessMs(link) + kDefaultReplyWindowMs);
}

struct FirstAsk {
    Heard heard;
    double askedAt = 0;
};

class LineScan {
  public:
    LineScan(SerialLink& link, int from, int to, int windowMs,
             const std::function<void(const ScanProgress&)>& progress,
             const std::function<bool()>& stop)
        : m_listener(link, stop), m_from(from), m_to(to), m_windowMs(windowMs),
          m_lateMs(lineLatenessMs(link)), m_checkMs(checkLimitMs(link, windowMs)),
          m_progress(progress)
    {
    }

    ScanResult run()
    {
        if (quiet() && firstPass() && learnEcho())
            checkAgain();
        finish();
        return std::move(m_result);
    }

  private:
    bool quiet()
    {
        using Quiet = LineListener::Quiet;
        switch (m_listener.waitQuiet(kQuietLineMs, kBusyLineLimitMs)) {
        case Quiet::Yes:
            return true;
        case Quiet::Busy:
            m_result.busy = true;
            return false;
        case Quiet::Stopped:
            m_result.stopped = true;
            return false;
        case Quiet::Lost:
            m_result.portLost = true;
            return false;
        }
        return false;
    }

    // A request that did not go out or whose window was cut short.
    bool ended()
    {
        (m_listener.stopped() ? m_result.stopped : m_result.portLost) = true;
        return false;
    }

    bool echoes() const { return m_echo.echoes(); }

    std::span<const std::uint8_t> firstReply(std::uint8_t address) const
    {
        const auto asked = m_first.find(address);
        if (asked == m_first.end())
            return {};
        return replyPart(replyRequestTo(address), asked->second.heard.bytes, echoes());
    }

    void report(ScanProgress progress) const
    {
        if (m_progress)
            m_progress(progress);
    }

    std::size_t answeredOnce() const
    {
        return static_cast<std::size_t>(
            std::count_if(m_first.begin(), m_first.end(), [this](const auto& asked) {
                return firstReply(asked.first).size() >= kReplyBytes;
            }));
    }

    std::size_t answeredAgain() const
    {
        return static_cast<std::size_t>(
            std::count_if(m_checked.begin(), m_checked.end(), [](const auto& checked) {
                return checked.second && checked.second->kind != ScanFinding::Kind::Short;
            }));
    }

    bool firstPass()
    {
        const int total = m_to - m_from + 1;
        std::optional<std::uint8_t> lastAsked;
        for (int address = m_from; address <= m_to; ++address) {
            const auto request = replyRequestTo(static_cast<std::uint8_t>(address));
            std::vector<std::uint8_t> outside;
            const auto heard = m_listener.ask(request, m_windowMs, outside);
            // Bytes between two windows: the reply of the one before, late.
            if (!outside.empty() && lastAsked)
                keepAfterWindow(*lastAsked, outside);
            if (!heard)
                return ended();
            lastAsked = static_cast<std::uint8_t>(address);
            m_first[*lastAsked] = {*heard, m_listener.askedAt()};
            m_echo.add(request, heard->bytes);
            report({address, address - m_from + 1, total, answeredOnce(),
                    static_cast<double>(m_to - address) * m_windowMs, false});
        }
        // Where replies may come late, those to the last addresses may still
        // be on their way.
        std::vector<std::uint8_t> after;
        if (m_lateMs > 0 && !m_listener.hear(m_lateMs, after))
            return ended();
        if (!after.empty() && lastAsked)
            keepAfterWindow(*lastAsked, after);
        return true;
    }

    void keepAfterWindow(std::uint8_t address, const std::vector<std::uint8_t>& bytes)
    {
        auto& kept = m_afterWindow[address];
        kept.insert(kept.end(), bytes.begin(), bytes.end());
    }

    // What `address`'s window and the gap after it held, its echo left out.
    std::vector<std::uint8_t> heardAround(std::uint8_t address) const
    {
        const auto reply = firstReply(address);
        std::vector<std::uint8_t> heard(reply.begin(), reply.end());
        if (const auto after = m_afterWindow.find(address); after != m_afterWindow.end())
            heard.insert(heard.end(), after->second.begin(), after->second.end());
        return heard;
    }

    // A short range may not tell an echo from controllers that answer with
    // a copy of the request: a few addresses past it do.
    bool learnEcho()
    {
        std::vector<int> past;
        for (int address = m_to + 1; address <= kLastAddress; ++address)
            past.push_back(address);
        for (int address = m_from - 1; address >= 1; --address)
            past.push_back(address);
        for (auto next = past.begin();
             m_echo.echo() == EchoEvidence::Echo::Unknown && next != past.end(); ++next) {
            if (next == past.begin() && !quiet())
                return false;
            const auto request = replyRequestTo(static_cast<std::uint8_t>(*next));
            std::vector<std::uint8_t> outside;
            const auto heard = m_listener.ask(request, m_windowMs, outside);
            if (!heard)
                return ended();
            m_echo.add(request, heard->bytes);
        }
        return true;
    }

    void checkAgain()
    {
        std::set<std::uint8_t> suspects;
        for (const auto& [address, bytes] : m_afterWindow)
            suspects.insert(address);
        for (const auto& [address, asked] : m_first)
            if (!firstReply(address).empty())
                suspects.insert(address);
        int done = 0;
        for (const std::uint8_t address : suspects) {
            report({address, ++done, static_cast<int>(suspects.size()), answeredAgain(),
                    static_cast<double>(suspects.size() - static_cast<std::size_t>(done)) *
                        kAsksToCompare * 2 * kQuietLineMs,
                    true});
            if (!check(address))
                return;
            // Bytes after its window and silence when asked again: where
            // replies may come late, a reply from further back.
            const bool lateAndSilent =
                m_lateMs > 0 && m_afterWindow.contains(address) && !m_checked.at(address);
            if (cameAgain(address) && !lateAndSilent)
                continue;
            // Not (all) its own: an address before may have answered late.
            const auto late = lookBack(address);
            if (!late)
                return;
            if (!firstReply(address).empty())
                account(address, *late);
        }
    }

    // Asks again the addresses before `address` whose late reply may be
    // what its window (and the gap after it) held: the one before on a
    // line whose windows allow for its delay; else, from the one before
    // back, each asked within m_checkMs before `address`'s window, until the answers of those that
    // answer account for what was heard (a reply comes as many windows late as the line's delay
    // spans). The nearest whose answer was heard there, else the one before; nullopt when the scan
    // must end.
    std::optional<std::uint8_t> lookBack(std::uint8_t address)
    {
        const auto before = static_cast<std::uint8_t>(address - 1);
        if (m_lateMs == 0) {
            if (address > m_from && !m_checked.contains(before) && !check(before))
                return std::nullopt;
            return before;
        }
        std::vector<std::uint8_t> left = heardAround(address);
        std::optional<std::uint8_t> nearest;
        const double windowAt = m_first.at(address).askedAt;
        for (int earlier = address - 1; earlier >= m_from && !left.empty(); --earlier) {
            const auto asked = static_cast<std::uint8_t>(earlier);
            if (windowAt - m_first.at(asked).askedAt > m_checkMs)
                break;
            if (!m_checked.contains(asked) && !check(asked))
                return std::nullopt;
            const auto& answer = m_checked.at(asked);
            if (!answer || !takeOut(left, answer->bytes))
                continue;
            nearest = nearest.value_or(asked);
        }
        return nearest.value_or(before);
    }

    // Takes `answer` out of `heard` where it is there whole; where `heard`
    // is part of it (the window cut the reply), all of `heard` goes. False
    // when neither.
    static bool takeOut(std::vector<std::uint8_t>& heard, const std::vector<std::uint8_t>& answer)
    {
        if (answer.empty())
            return false;
        if (const auto at = std::ranges::search(heard, answer); !at.empty()) {
            heard.erase(at.begin(), at.end());
            return true;
        }
        if (!std::ranges::search(answer, heard).empty()) {
            heard.clear();
            return true;
        }
        return false;
    }

    // Asks `address` again until its answers differ or kAsksToCompare came
    // alike; false when the scan must end.
    bool check(std::uint8_t address)
    {
        const auto request = replyRequestTo(address);
        const std::size_t echo = echoes() ? request.size() : 0;
        ScanFinding finding{address, ScanFinding::Kind::Reply, {}, true, std::nullopt};
        for (int asked = 0; asked < kAsksToCompare; ++asked) {
            if (!quiet())
                return false;
            const auto heard = m_listener.askAndListen(request, m_checkMs,
                                                       std::max(m_windowMs, kQuietLineMs), echo);
            if (!heard)
                return ended();
            const auto reply = replyPart(request, heard->bytes, echoes());
            if (asked == 0) {
                finding.bytes.assign(reply.begin(), reply.end());
                finding.replyMs = replyByteAt(*heard, request, echoes(), kReplyBytes);
                if (reply.size() < kReplyBytes)
                    break;
            } else if (!reply.empty() && !std::ranges::equal(reply, finding.bytes)) {
                // A missed answer says nothing; a different one is a second
                // sender's.
                finding.kind = ScanFinding::Kind::Garbled;
                break;
            }
        }
        if (finding.bytes.empty()) {
            m_checked[address] = std::nullopt;
            return true;
        }
        if (finding.bytes.size() < kReplyBytes)
            finding.kind = ScanFinding::Kind::Short;
        m_checked[address] = finding;
        if (finding.replyMs && *finding.replyMs > m_windowMs)
            wantWindow(windowFor(*finding.replyMs));
        return true;
    }

    // Whether what `address`'s window held came again when it was asked:
    // the same answer, or its start (the window ended inside the reply).
    bool cameAgain(std::uint8_t address) const
    {
        const auto first = firstReply(address);
        const auto& again = m_checked.at(address);
        if (first.empty())
            return true;
        if (!again)
            return false;
        return again->kind == ScanFinding::Kind::Garbled ||
               (first.size() <= again->bytes.size() &&
                std::equal(first.begin(), first.end(), again->bytes.begin()));
    }

    // `address`'s window held bytes that are not its own answer. They are
    // a late reply (or its tail) when an address asked less than
    // m_checkMs before answered again but its own window did not
    // hold all of that answer.
    void account(std::uint8_t address, std::uint8_t before)
    {
        const double windowAt = m_first.at(address).askedAt;
        for (const auto& [earlier, checked] : m_checked) {
            const auto asked = m_first.find(earlier);
            if (earlier < address && checked && asked != m_first.end() &&
                windowAt - asked->second.askedAt <= m_checkMs &&
                !std::ranges::equal(firstReply(earlier), checked->bytes))
                return;
        }
        m_result.unexplained.push_back(address);
        // A late reply of the address before would have wanted its window
        // to reach these bytes.
        const auto asked = m_first.find(before);
        const FirstAsk& mine = m_first.at(address);
        const auto at = replyByteAt(mine.heard, replyRequestTo(address), echoes(),
                                    std::min(kReplyBytes, firstReply(address).size()));
        if (asked != m_first.end() && at)
            wantWindow(windowFor(mine.askedAt + *at - asked->second.askedAt));
    }

    void wantWindow(int ms)
    {
        if (!m_result.windowWanted || ms > *m_result.windowWanted)
            m_result.windowWanted = ms;
    }

    void finish()
    {
        for (const auto& [address, finding] : m_checked)
            if (finding)
                m_result.findings.push_back(*finding);
        // Stopped or cut off: what answered once stands, unconfirmed. A busy
        // line's bytes were another sender's.
        if (!m_result.busy)
            for (const auto& [address, asked] : m_first) {
                const auto reply = firstReply(address);
                if (!m_checked.contains(address) && reply.size() >= kReplyBytes)
                    m_result.findings.push_back({address, ScanFinding::Kind::Reply,
                                                 std::vector(reply.begin(), reply.end()), false,
                                                 std::nullopt});
            }
        std::ranges::sort(m_result.findings, {}, &ScanFinding::address);
        std::ranges::sort(m_result.unexplained);
        m_result.echo = echoes();
    }

    LineListener m_listener;
    int m_from;
    int m_to;
    int m_windowMs;
    int m_lateMs;  // how late a reply may come past its window
    int m_checkMs; // how long an address asked again has to answer
    const std::function<void(const ScanProgress&)>& m_progress;
    EchoEvidence m_echo;
    std::map<std::uint8_t, FirstAsk> m_first;
    // Bytes that came after an address's window, before the next request.
    std::map<std::uint8_t, std::vector<std::uint8_t>> m_afterWindow;
    // Asked again: what answered, or nullopt for silence.
    std::map<std::uint8_t, std::optional<ScanFinding>> m_checked;
    ScanResult m_result;
};

} // namespace

ScanResult scanLine(SerialLink& link, int from, int to, int windowMs,
                    const std::function<void(const ScanProgress&)>& progress,
                    const std::function<bool()>& stop)
{
    return LineScan(link, from, to, windowMs, progress, stop).run();
}

int lineLatenessMs(const SerialLink& link)
{
    const auto roundTrip = link.roundTripMs();
    if (!roundTrip)
        return kCheckLimitMs;
    return static_cast<int>(std::ceil(std::max(0.0, *roundTrip - kRoundTripCapMs)));
}

int lineReplyWindowMs(const SerialLink& link)
{
    const double roundTrip = std::min<double>(link.roundTripMs().value_or(0), kRoundTripCapMs);
    return kDefaultReplyWindowMs + static_cast<int>(std::ceil(roundTrip));
}

bool drainLine(SerialLink& link, const std::function<bool()>& stop, int quietMs)
{
    LineListener listener(link, stop);
    return listener.waitQuiet(quietMs, kBusyLineLimitMs) == LineListener::Quiet::Yes;
}

std::size_t controllerCount(const ScanResult& result)
{
    std::size_t controllers = 0;
    for (const ScanFinding& finding : result.findings)
        if (finding.kind != ScanFinding::Kind::Short)
            controllers += finding.kind == ScanFinding::Kind::Garbled ? 2 : 1;
    return controllers;
}

} // namespace tarnellcd
