#include "operations/one_controller.h"

#include "operations/line_listener.h"
#include "operations/reply_wait.h"
#include "protocol/command_frame.h"

#include <algorithm>

namespace tarnellcd {
namespace {

using Outcome = OneControllerSearch::Outcome;

// What asking one address twice made plain.
struct QuickAnswer {
    enum class Kind {
        One,    // two answers alike, each heard to its end; the line is quiet
        Silent, // nothing at all in the first window
        Unsure, // anything else: the scan looks closer
    };
    Kind kind = Kind::Unsure;
    ScanFinding finding;
    double answerMs = 0; // the later of the two answers' first bytes, ms after their request
    bool echoes = false; // the answers came after a copy of their request
};

// Asks `address` twice on a quiet line, each answer listened to its end.
// Two controllers at one address garble their answers, and garbling rarely
// comes out the same twice; one controller answers alike. Much faster than
// the scan's four asks with their quiet lines, and anything less plain is
// left to the scan.
QuickAnswer askTwice(SerialLink& link, int address, int windowMs, const std::function<bool()>& stop)
{
    LineListener listener(link, stop);
    if (listener.waitQuiet(kReplyEndGapMs, kBusyLineLimitMs) != LineListener::Quiet::Yes)
        return {};
    const auto request = replyRequestTo(static_cast<std::uint8_t>(address));
    std::vector<std::vector<std::uint8_t>> answers;
    double answerMs = 0;
    bool echoed = true;
    for (int asked = 0; asked < 2; ++asked) {
        const auto heard = listener.askForAnswer(request, windowMs, kReplyEndGapMs, kCountdownMs);
        if (!heard)
            return {};
        if (asked == 0 && heard->bytes.empty())
            return {QuickAnswer::Kind::Silent, {}};
        const auto answer = answerAfterEcho(request, heard->bytes);
        if (answer.size() < kReplyBytes)
            return {};
        answerMs = std::max(answerMs, heard->atMs[heard->bytes.size() - answer.size()]);
        echoed = echoed && answer.size() < heard->bytes.size();
        answers.emplace_back(answer.begin(), answer.end());
    }
    if (answers[0] != answers[1])
        return {};
    return {QuickAnswer::Kind::One,
            {static_cast<std::uint8_t>(address), ScanFinding::Kind::Reply, answers[0], true,
             std::nullopt},
            answerMs,
            echoed};
}

std::optional<Outcome> scanTrouble(const ScanResult& scan)
{
    if (scan.stopped)
        return Outcome::Stopped;
    if (scan.busy)
        return Outcome::Busy;
    if (scan.portLost)
        return Outcome::PortLost;
    return std::nullopt;
}

} // namespace

OneControllerSearch findOneController(SerialLink& link, int windowMs,
                                      const std::vector<int>& askFirst,
                                      const std::function<void(const ScanProgress&)>& progress,
                                      const std::function<bool()>& stop)
{
    OneControllerSearch search;
    for (const int address : askFirst) {
        const QuickAnswer quick = askTwice(link, address, windowMs, stop);
        if (quick.kind == QuickAnswer::Kind::One) {
            search.outcome = Outcome::One;
            search.address = address;
            search.answerMs = quick.answerMs;
            search.echoes = quick.echoes;
            search.scan.findings.push_back(quick.finding);
            return search;
        }
        if (quick.kind == QuickAnswer::Kind::Unsure)
            search.scan = scanLine(link, address, address, windowMs, progress, stop);
        if (controllerCount(search.scan) > 0 || scanTrouble(search.scan))
            break;
    }
    if (askFirst.empty() || (controllerCount(search.scan) == 0 && !scanTrouble(search.scan)))
        search.scan = scanLine(link, 1, kLastAddress, windowMs, progress, stop);
    if (const auto trouble = scanTrouble(search.scan)) {
        search.outcome = *trouble;
        return search;
    }
    const std::size_t controllers = controllerCount(search.scan);
    if (controllers > 1) {
        search.outcome = Outcome::Several;
        return search;
    }
    if (!drainLine(link, stop)) {
        search.outcome = stop && stop()  ? Outcome::Stopped
                         : link.isOpen() ? Outcome::Busy
                                         : Outcome::PortLost;
        return search;
    }
    search.outcome = controllers == 0 ? Outcome::None : Outcome::One;
    search.echoes = search.scan.echo;
    for (const ScanFinding& finding : search.scan.findings)
        if (finding.kind == ScanFinding::Kind::Reply) {
            search.address = finding.address;
            search.answerMs = finding.replyMs;
        }
    return search;
}

} // namespace tarnellcd
