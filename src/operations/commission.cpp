#include "operations/commission.h"

#include "operations/line_scan.h"
#include "operations/reply_counter.h"
#include "operations/reply_wait.h"

namespace tarnellcd {
namespace {

using Verdict = CommissionResult::Verdict;

// The pause the display gets between its two pairs, as the CLI's text.
constexpr int kDisplayPauseMs = 100;

std::optional<Verdict> lineTrouble(const ScanResult& scan)
{
    if (scan.stopped)
        return Verdict::Stopped;
    if (scan.busy || scan.portLost)
        return Verdict::Port;
    return std::nullopt;
}

// The one controller on the line: where it answered, or why not.
std::optional<Verdict> findTheOne(SerialLink& link, const CommissionOptions& options,
                                  const std::function<bool()>& stop, CommissionResult& result)
{
    ScanResult scan;
    if (options.factoryAddress)
        scan = scanLine(link, *options.factoryAddress, *options.factoryAddress, options.windowMs,
                        {}, stop);
    if (!options.factoryAddress || (controllerCount(scan) == 0 && !lineTrouble(scan)))
        scan = scanLine(link, 1, kLastAddress, options.windowMs, {}, stop);
    if (const auto trouble = lineTrouble(scan))
        return trouble;
    const std::size_t controllers = controllerCount(scan);
    if (controllers == 0)
        return Verdict::NoController;
    if (controllers > 1)
        return Verdict::Several;
    for (const ScanFinding& finding : scan.findings)
        if (finding.kind == ScanFinding::Kind::Reply)
            result.seenBefore = finding.address;
    // A late reply still on its way would be taken for the write's.
    if (!drainLine(link, stop))
        return link.isOpen() ? Verdict::Port : Verdict::Stopped;
    return std::nullopt;
}

bool sendFrame(SerialLink& link, std::span<const std::uint8_t> frame, const SentObserver& sent)
{
    if (!link.write(frame))
        return false;
    if (sent)
        sent(frame);
    return true;
}

bool sendDisplay(SerialLink& link, const PlanRow& row, const SentObserver& sent)
{
    const std::string& address = row.settings.text(Field::Address);
    for (int pair = 1; pair <= 2; ++pair) {
        if (pair > 1)
            SerialLink::pause(kDisplayPauseMs);
        const auto first = static_cast<std::size_t>(2 * (pair - 1));
        if (!sendFrame(link,
                       displayTextFrame(address, pair, row.lines[first], row.lines[first + 1]),
                       sent))
            return false;
    }
    return true;
}

// Asks the new address once more, after the display has had its pause.
Verdict askAgain(SerialLink& link, const PlanRow& row, const SentObserver& sent,
                 CommissionResult& result)
{
    SerialLink::pause(kDisplayPauseMs);
    const CommandFrame request = replyRequestFrame(row.settings);
    if (!sendFrame(link, request, sent))
        return Verdict::Port;
    ReplyCounter counter({request.begin(), request.end()});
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
    drainLine(link);
    if (!sendDisplay(link, row, sent)) {
        result.verdict = Verdict::Port;
        return result;
    }
    result.verdict = askAgain(link, row, sent, result);
    return result;
}

} // namespace tarnellcd
