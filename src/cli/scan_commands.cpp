/*
 * Scans a line for controllers, either to list what answers or to find out before a write whether
 * more than one does. Both paths have Ctrl-C set a flag that the scan is given to poll, draw their
 * progress through a callback, and clear it before they print findings. runScan() opens and closes
 * its own link and turns the result into an exit code; checkOneController() borrows an open link
 * and returns a code just when the write must not go ahead.
 */
#include "cli/scan_commands.h"

#include "language/translate.h"

#include "cli/exit_codes.h"
#include "cli/find_command.h"
#include "cli/interrupt.h"
#include "cli/open_port.h"
#include "cli/scan_report.h"
#include "operations/one_controller.h"
#include "protocol/frame_log.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <memory>

namespace tarnellcd::cli {
namespace {

struct ScanOptions {
    std::string port;
    int from = 1;
    int to = kLastAddress;
    // Empty when --reply-window was not given; the line's own window is used then.
    std::optional<int> windowMs;
    bool json = false;
    bool verbose = false;
};

// A Short finding is printed with the others but does not count as a controller, so a scan that
// heard nothing else does not end in kExitDone.
bool anyController(const ScanResult& result)
{
    return std::ranges::any_of(result.findings, [](const ScanFinding& finding) {
        return finding.kind != ScanFinding::Kind::Short;
    });
}

int runScan(const ScanOptions& options)
{
    // The parser checks each bound's range on its own, so their order is tested here. --from 5
    // --to 5 scans one address; --from 6 --to 5 throws, and main returns kExitBadInput.
    if (options.from > options.to)
        throw std::invalid_argument(
            fill(tr_("--from {1} is after --to {2}"),
                 {std::to_string(options.from), std::to_string(options.to)}));
    catchInterrupt();
    StderrStatus status;
    SerialLink link;
    if (!openOrExplain(link, options.port, status))
        return kExitPort;
    // A window given by the user is taken as it stands, so the round trip has no part in it and is
    // not mentioned.
    if (!options.windowMs)
        sayRoundTrip(link, LineUse::Scan, options.verbose);
    ProgressLine progress;
    const double start = monotonicMs();
    // Must follow the opening: a network line's round trip is measured as the line is set, and the
    // default window depends on it.
    const int windowMs = replyWindow(options.windowMs, link);
    const ScanResult result = scanLine(
        link, options.from, options.to, windowMs,
        [&progress](const ScanProgress& step) { progress.draw(step); }, interrupted);
    link.close();
    // Cleared before the report, so the findings do not run into a half-drawn progress line.
    progress.clear();
    printScan(options.port, windowMs, options.json, result, monotonicMs() - start);
    // No return here: a stopped scan ends in kExitDone if a controller had already answered and in
    // kExitNoReply if none had, unless the line was also busy or lost.
    if (result.stopped)
        std::cerr << tr_("stopped: what was found so far") << std::endl;
    // A busy line or a lost port decides the exit code even when controllers were found; the
    // report above has listed them by then.
    if (result.busy) {
        std::cerr << busyNote(options.port) << std::endl;
        return kExitPort;
    }
    if (result.portLost) {
        sayPortWentAway(options.port);
        std::cerr << tr_("the scan was cut short: what was found so far") << std::endl;
        return kExitPort;
    }
    if (anyController(result))
        return kExitDone;
    // Short answers and stray bytes are named above: something was heard.
    if (!result.stopped && result.findings.empty() && result.unexplained.empty())
        std::cerr << nothingAnsweredNote(options.from, options.to) << std::endl;
    // Also the end of a scan that heard just short answers or stray bytes; the note above is
    // skipped for it.
    return kExitNoReply;
}

// The scan before a write ended without an answer: nothing was sent.
int lineTrouble(const std::string& port, bool stopped, bool busy)
{
    if (stopped) {
        std::cerr << tr_("stopped during the scan: nothing was sent") << std::endl;
        return kExitStopped;
    }
    if (busy) {
        std::cerr << fill(tr_("{1}; nothing was sent"), {busyNote(port)}) << std::endl;
        return kExitPort;
    }
    // Neither flag set is taken to mean a lost port, so a further kind of trouble would need a
    // branch of its own above.
    sayPortWentAway(port);
    std::cerr << tr_("nothing was sent") << std::endl;
    return kExitPort;
}

} // namespace

// Binds windowMs by reference, so it must outlive parsing. It stays empty when the option is
// absent, which replyWindow() takes as a request for the line's own window; a value outside 5 to
// 5000 is a parse error.
void addWindowOption(CLI::App& command, std::optional<int>& windowMs)
{
    command
        .add_option("--reply-window", windowMs,
                    fill(tr_("Milliseconds to wait for each address's reply. The default is the "
                             "line's own, 55: the request's 8 bytes at 9600 baud (8.3 ms), a "
                             "controller's turnaround of up to 20 ms, the reply's first 6 bytes "
                             "(6.3 ms), a USB adapter's 16 ms latency timer and a few ms for a "
                             "busy PC. On rfc2217:// the round trip to the server, measured as it "
                             "sets the line, is added, up to {1} ms; on socket:// it is unknown "
                             "and nothing is added"),
                         {std::to_string(kRoundTripCapMs)}))
        ->check(CLI::Range(5, 5000));
}

int replyWindow(std::optional<int> given, const SerialLink& link)
{
    // Given 80, the answer is 80 on any line. Given nothing, it is the line's own: 55 ms on a
    // serial port by the option's help, and with a measured round trip of 40 ms, if that is within
    // the cap, about 95.
    return given.value_or(lineReplyWindowMs(link));
}

std::optional<int> checkOneController(SerialLink& link, const std::string& port, int windowMs)
{
    using Outcome = OneControllerSearch::Outcome;
    std::cerr << fill(tr_("scanning {1} for controllers first (--one)"), {port}) << std::endl;
    // SIGINT stays caught on return, whatever the outcome, so releasing it is up to the caller.
    catchInterrupt();
    ProgressLine progress;
    const OneControllerSearch search = findOneController(
        link, windowMs, {}, [&progress](const ScanProgress& step) { progress.draw(step); },
        interrupted);
    progress.clear();
    printScanNotes(search.scan); // stdout is the write's
    switch (search.outcome) {
    case Outcome::One:
    // Silence does not hold the write back; a second controller or a scan that could not finish
    // does.
    case Outcome::None:
        return std::nullopt;
    case Outcome::Several:
        break;
    case Outcome::Stopped:
    case Outcome::Busy:
    case Outcome::PortLost:
        return lineTrouble(port, search.outcome == Outcome::Stopped,
                           search.outcome == Outcome::Busy);
    }
    // Short answers are left out, as they did not count as controllers. Findings at 3 and 7 with a
    // short one at 9 give "3 7".
    std::string addresses;
    for (const ScanFinding& finding : search.scan.findings)
        if (finding.kind != ScanFinding::Kind::Short)
            addresses += (addresses.empty() ? "" : " ") + std::to_string(finding.address);
    std::cerr << fill(tr_("more than one controller answers on {1} (at {2}): the settings go to "
                          "address 0, every one of them would take them; connect one controller "
                          "at a time"),
                      {port, addresses})
              << std::endl;
    return kExitSeveral;
}

void addScanCommands(CLI::App& app, int& exitCode)
{
    auto scan = std::make_shared<ScanOptions>();
    CLI::App* cmd = app.add_subcommand(
        "scan", tr_("Ask each address on a line for a reply and list those that answer"));
    cmd->add_option("--port", scan->port, tr_("Serial port of the line"))->required();
    cmd->add_option("--from", scan->from, tr_("First address"))
        ->check(CLI::Range(1, kLastAddress))
        ->capture_default_str();
    cmd->add_option("--to", scan->to, tr_("Last address"))
        ->check(CLI::Range(1, kLastAddress))
        ->capture_default_str();
    addWindowOption(*cmd, scan->windowMs);
    cmd->add_flag("--json", scan->json, tr_("One JSON object with what answered on stdout"));
    cmd->add_flag("-v,--verbose", scan->verbose,
                  tr_("Also what a network line's round trip is, as the reply windows use it"));
    // The callback shares ownership of the options, which parsing fills after this function has
    // returned, and writes the caller's exitCode through a reference.
    cmd->callback([scan, &exitCode] { exitCode = runScan(*scan); });

    addFindCommand(app, exitCode);
}

} // namespace tarnellcd::cli
