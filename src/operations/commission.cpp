#include "operations/commission.h"

#include "operations/display_frames.h"
#include "operations/one_controller.h"
#include "operations/reply_counter.h"
#include "operations/reply_wait.h"

namespace tarnellcd {
namespace {

using Verdict = CommissionResult::Verdict;

// The one controller on the line: where it answered, or why not.
std::optional<Verdict> findTheOne(SerialLink& link, const CommissionOptions& options,
                                  const std::function<bool()>& stop, CommissionResult& result)
{
    using Outcome = OneControllerSearch::Outcome;
    const OneControllerSearch search =
        findOneController(link, options.windowMs, options.factoryAddress, {}, stop);
    switch (search.outcome) {
    case Outcome::One:
        result.seenBefore = search.address;
        return std::nullopt;
    case Outcome::None:
        return Verdict::NoController;
    case Outcome::Several:
        return Verdict::Several;
    case Outcome::Stopped:
        return Verdict::Stopped;
    case Outcome::Busy:
    case Outcome::PortLost:
        break;
    }
    return Verdict::Port;
}

// Asks the new address once more, after the display has had its pause and
// the line has gone quiet (an echoing line gives the display frames back).
// `echoes`: the line gave the settings frames back, so the request's echo
// is left out; otherwise a controller answering with a copy is a reply.
Verdict askAgain(SerialLink& link, const PlanRow& row, bool echoes, const SentObserver& sent,
                 CommissionResult& result)
{
    if (!drainLine(link, {}, kDisplayPairPauseMs))
        return Verdict::Port;
    const CommandFrame request = replyRequestFrame(row.settings);
    if (!link.write(request))
        return Verdict::Port;
    if (sent)
        sent(request);
    ReplyCounter counter(echoes ? std::vector<std::uint8_t>(request.begin(), request.end())
                                : std::vector<std::uint8_t>{});
    const bool replied = waitForReply(link, counter, kCountdownMs);
    result.reply.assign(counter.reply().begin(), counter.reply().end());
    return replied ? Verdict::Done : Verdict::NoReply;
}

} // namespace

CommissionResult commissionRow(SerialLink& link, const PlanRow& row,
                               const CommissionOptions& options, StatusSink& status,
                               const SentObserver& sent, const std::function<bool()>& stop)
{
    CommissionResult result;
    if (const auto refused = findTheOne(link, options, stop, result)) {
        result.verdict = *refused;
        return result;
    }
    std::vector<std::uint8_t> written;
    const bool wrote = sendSettingsFrames(link, status, row.settings, ".", [&](auto frame) {
        written.insert(written.end(), frame.begin(), frame.end());
        if (sent)
            sent(frame);
    });
    if (!wrote) {
        result.verdict = Verdict::Port;
        return result;
    }
    ReplyCounter counter(written);
    if (!waitForReply(link, counter, kCountdownMs)) {
        result.reply.assign(counter.reply().begin(), counter.reply().end());
        result.verdict = link.isOpen() ? Verdict::NoReply : Verdict::Port;
        return result;
    }
    // What is left of the reply is let through before the display's frames.
    drainLine(link, {}, kReplyEndGapMs);
    if (!sendDisplayPairs(link, row.settings.text(Field::Address), 1, row.lines, sent)) {
        result.verdict = Verdict::Port;
        return result;
    }
    const bool echoes = echoLength(written, counter.received()) == written.size();
    result.verdict = askAgain(link, row, echoes, sent, result);
    return result;
}

} // namespace tarnellcd
