#include "operations/commission.h"

#include "operations/display_frames.h"
#include "operations/line_listener.h"
#include "operations/one_controller.h"
#include "operations/reply_counter.h"
#include "operations/reply_wait.h"
#include "operations/site_sweep.h"

#include <algorithm>
#include <cmath>

namespace tarnellcd {
namespace {

using Verdict = CommissionResult::Verdict;

// Where the row's controller is looked for first, in turn.
std::vector<int> addressesToAskFirst(const PlanRow& row, const CommissionOptions& options)
{
    const int own = addressByte(row.settings);
    std::vector<int> first;
    if (options.ownAddressFirst)
        first.push_back(own);
    if (options.factoryAddress && *options.factoryAddress != own)
        first.push_back(*options.factoryAddress);
    return first;
}

Verdict another(int address, int row, CommissionResult& result)
{
    result.anotherAddress = address;
    result.anotherRow = row;
    return Verdict::Another;
}

// The addresses still to ask once the one controller answered at `found`,
// the first of `first` to: those of `first` after it (the factory address,
// where a fresh controller would take the write too), then the site's.
std::vector<SweepAsk> stillToAsk(const std::vector<int>& first, int found,
                                 const std::map<int, int>& site)
{
    const auto at = std::ranges::find(first, found);
    std::vector<SweepAsk> ask;
    for (auto next = at + 1; next < first.end(); ++next) {
        const auto row = site.find(*next);
        ask.push_back({*next, row == site.end() ? 0 : row->second, 2});
    }
    for (const auto& [address, row] : site)
        if (address != found && std::find(first.begin(), first.end(), address) == first.end())
            ask.push_back({address, row, 1});
    return ask;
}

// Every address of the site not asked yet, each window as long as the
// found controller took to answer: any answer stops the row, since the
// write would set that controller too.
std::optional<Verdict> askTheSite(SerialLink& link, const CommissionOptions& options,
                                  const std::vector<SweepAsk>& toAsk,
                                  const OneControllerSearch& search,
                                  const std::function<bool()>& stop, CommissionResult& result)
{
    using Outcome = SweepResult::Outcome;
    const int window = sweepWindowMs(search.answerMs, options.windowMs);
    const SweepResult sweep =
        sweepAddresses(link, toAsk, window, options.windowMs, search.echoes, stop);
    result.sweepWindowMs = sweep.windowMs;
    result.sweepAsked = sweep.asked;
    switch (sweep.outcome) {
    case Outcome::Silent:
        return std::nullopt;
    case Outcome::Answered:
        return another(sweep.address, sweep.row, result);
    case Outcome::Stopped:
        return Verdict::Stopped;
    case Outcome::Port:
    case Outcome::Unexplained: // bytes from no address asked: the line is not quiet
        return Verdict::Port;
    }
    return Verdict::Port;
}

// The one controller on the line, and nothing at the site's other
// addresses: where it answered, or why not.
std::optional<Verdict> findTheOne(SerialLink& link, const PlanRow& row,
                                  const CommissionOptions& options, const CommissionWatch& watch,
                                  CommissionResult& result)
{
    using Outcome = OneControllerSearch::Outcome;
    const std::function<bool()>& stop = watch.stop;
    const std::vector<int> first = addressesToAskFirst(row, options);
    const OneControllerSearch search =
        findOneController(link, options.windowMs, first, watch.searchProgress, stop);
    switch (search.outcome) {
    case Outcome::One:
        break;
    case Outcome::None:
        return Verdict::NoController;
    case Outcome::Several:
        return Verdict::Several;
    case Outcome::Stopped:
        return Verdict::Stopped;
    case Outcome::Busy:
    case Outcome::PortLost:
        return Verdict::Port;
    }
    const int found = *search.address;
    result.seenBefore = found;
    const bool expected = std::ranges::find(first, found) != first.end();
    if (!expected) {
        // Found by a scan of the whole line, which heard every address.
        if (const auto at = options.siteAddresses.find(found); at != options.siteAddresses.end())
            return another(found, at->second, result);
        return std::nullopt;
    }
    result.answerMs = search.answerMs;
    return askTheSite(link, options, stillToAsk(first, found, options.siteAddresses), search, stop,
                      result);
}

// Asks the new address twice, after the display has had its pause and the
// line has gone quiet (an echoing line gives the display frames back), each
// answer listened to its end. `echoes`: the line gave the settings frames
// back, so the request's echo is left out; otherwise a controller answering
// with a copy is a reply. One controller answers alike; two at one address
// garble, rarely alike twice.
Verdict askAgainTwice(SerialLink& link, const PlanRow& row, bool echoes, const SentObserver& sent,
                      CommissionResult& result)
{
    if (!drainLine(link, {}, kDisplayPairPauseMs))
        return Verdict::Port;
    const CommandFrame request = replyRequestFrame(row.settings);
    LineListener listener(link, {});
    std::vector<std::vector<std::uint8_t>> answers;
    for (int asked = 0; asked < 2; ++asked) {
        const auto heard = listener.askAndListen(request, kCountdownMs, kReplyEndGapMs,
                                                 echoes ? request.size() : 0);
        if (!heard)
            return Verdict::Port;
        if (sent)
            sent(request);
        const auto answer = replyPart(request, heard->bytes, echoes);
        result.reply.assign(answer.begin(), answer.end());
        if (answer.size() < kReplyBytes)
            return Verdict::NoReply;
        answers.push_back(result.reply);
    }
    return answers[0] == answers[1] ? Verdict::Done : Verdict::Differ;
}

} // namespace

std::string searchProgressText(const ScanProgress& progress)
{
    const std::string address = std::to_string(progress.address);
    if (progress.total <= 1)
        return "szukam sterownika pod adresem " + address;
    if (progress.checking)
        return "szukam sterownika: pytam ponownie adres " + address;
    const long left = std::lround(std::ceil(progress.leftMs / 1000));
    return "szukam sterownika: adres " + std::to_string(progress.done) + " z " +
           std::to_string(progress.total) + ", zostało ok. " + std::to_string(left) + " s";
}

CommissionResult commissionRow(SerialLink& link, const PlanRow& row,
                               const CommissionOptions& options, StatusSink& status,
                               const CommissionWatch& watch)
{
    const auto begins = [&watch](CommissionStep now, int ticksLeft = 0) {
        if (watch.step)
            watch.step(now, ticksLeft);
    };
    const SentObserver& sent = watch.sent;
    CommissionResult result;
    begins(CommissionStep::Searching);
    if (const auto refused = findTheOne(link, row, options, watch, result)) {
        result.verdict = *refused;
        return result;
    }
    // The last moment a stop keeps the settings back.
    const bool mayBegin = watch.beginSending ? watch.beginSending() : !(watch.stop && watch.stop());
    if (!mayBegin) {
        result.verdict = Verdict::Stopped;
        return result;
    }
    // From here on the settings may be on the line, whatever the port says.
    result.sent = true;
    begins(CommissionStep::Writing);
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
    if (!waitForReply(link, counter, kCountdownMs, {},
                      [&](int ticksLeft) { begins(CommissionStep::Countdown, ticksLeft); })) {
        result.reply.assign(counter.reply().begin(), counter.reply().end());
        result.verdict = link.isOpen() ? Verdict::NoReply : Verdict::Port;
        return result;
    }
    // What is left of the reply is let through before the display's frames.
    drainLine(link, {}, kReplyEndGapMs);
    begins(CommissionStep::Display);
    if (!sendDisplayPairs(link, row.settings.text(Field::Address), 1, row.lines, sent)) {
        // A refused write may have taken part of its frame.
        result.displayCut = true;
        result.verdict = Verdict::Port;
        return result;
    }
    result.displaySent = true;
    const bool echoes = echoLength(written, counter.received()) == written.size();
    begins(CommissionStep::Checking);
    result.verdict = askAgainTwice(link, row, echoes, sent, result);
    return result;
}

} // namespace tarnellcd
