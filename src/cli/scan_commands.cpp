#include "cli/scan_commands.h"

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
    std::optional<int> windowMs;
    bool json = false;
    bool verbose = false;
};

bool anyController(const ScanResult& result)
{
    return std::ranges::any_of(result.findings, [](const ScanFinding& finding) {
        return finding.kind != ScanFinding::Kind::Short;
    });
}

int runScan(const ScanOptions& options)
{
    if (options.from > options.to)
        throw std::invalid_argument("--from " + std::to_string(options.from) + " is after --to " +
                                    std::to_string(options.to));
    catchInterrupt();
    StderrStatus status;
    SerialLink link;
    if (!openOrExplain(link, options.port, status))
        return kExitPort;
    if (!options.windowMs)
        sayRoundTrip(link, LineUse::Scan, options.verbose);
    ProgressLine progress;
    const double start = monotonicMs();
    const int windowMs = replyWindow(options.windowMs, link);
    const ScanResult result = scanLine(
        link, options.from, options.to, windowMs,
        [&progress](const ScanProgress& step) { progress.draw(step); }, interrupted);
    link.close();
    progress.clear();
    printScan(options.port, windowMs, options.json, result, monotonicMs() - start);
    if (result.stopped)
        std::cerr << "stopped: what was found so far" << std::endl;
    if (result.busy) {
        std::cerr << busyNote(options.port) << std::endl;
        return kExitPort;
    }
    if (result.portLost) {
        sayPortWentAway(options.port);
        std::cerr << "the scan was cut short: what was found so far" << std::endl;
        return kExitPort;
    }
    return anyController(result) ? kExitDone : kExitNoReply;
}

// The scan before a write ended without an answer: nothing was sent.
int lineTrouble(const std::string& port, bool stopped, bool busy)
{
    if (stopped) {
        std::cerr << "stopped during the scan: nothing was sent" << std::endl;
        return kExitStopped;
    }
    if (busy) {
        std::cerr << busyNote(port) << "; nothing was sent" << std::endl;
        return kExitPort;
    }
    sayPortWentAway(port);
    std::cerr << "nothing was sent" << std::endl;
    return kExitPort;
}

} // namespace

void addWindowOption(CLI::App& command, std::optional<int>& windowMs)
{
    command
        .add_option("--reply-window", windowMs,
                    "Milliseconds to wait for each address's reply. The default is the line's "
                    "own, 55: the request's 8 bytes at 9600 baud (8.3 ms), a controller's "
                    "turnaround of up to 20 ms, the reply's first 6 bytes (6.3 ms), a USB "
                    "adapter's 16 ms latency timer and a few ms for a busy PC. On rfc2217:// the "
                    "round trip to the server, measured as it sets the line, is added, up to " +
                        std::to_string(kRoundTripCapMs) +
                        " ms; on socket:// it is unknown and nothing is added")
        ->check(CLI::Range(5, 5000));
}

int replyWindow(std::optional<int> given, const SerialLink& link)
{
    return given.value_or(lineReplyWindowMs(link));
}

std::optional<int> checkOneController(SerialLink& link, const std::string& port, int windowMs)
{
    using Outcome = OneControllerSearch::Outcome;
    std::cerr << "scanning " << port << " for controllers first (--one)" << std::endl;
    catchInterrupt();
    ProgressLine progress;
    const OneControllerSearch search = findOneController(
        link, windowMs, {}, [&progress](const ScanProgress& step) { progress.draw(step); },
        interrupted);
    progress.clear();
    printScanNotes(search.scan); // stdout is the write's
    switch (search.outcome) {
    case Outcome::One:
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
    std::string addresses;
    for (const ScanFinding& finding : search.scan.findings)
        if (finding.kind != ScanFinding::Kind::Short)
            addresses += " " + std::to_string(finding.address);
    std::cerr << "more than one controller answers on " << port << " (at" << addresses
              << "): the settings go to address 0, every one of them would take them; "
                 "connect one controller at a time"
              << std::endl;
    return kExitSeveral;
}

void addScanCommands(CLI::App& app, int& exitCode)
{
    auto scan = std::make_shared<ScanOptions>();
    CLI::App* cmd = app.add_subcommand(
        "scan", "Ask each address on a line for a reply and list those that answer");
    cmd->add_option("--port", scan->port, "Serial port of the line")->required();
    cmd->add_option("--from", scan->from, "First address")
        ->check(CLI::Range(1, kLastAddress))
        ->capture_default_str();
    cmd->add_option("--to", scan->to, "Last address")
        ->check(CLI::Range(1, kLastAddress))
        ->capture_default_str();
    addWindowOption(*cmd, scan->windowMs);
    cmd->add_flag("--json", scan->json, "One JSON object with what answered on stdout");
    cmd->add_flag("-v,--verbose", scan->verbose,
                  "Also what a network line's round trip is, as the reply windows use it");
    cmd->callback([scan, &exitCode] { exitCode = runScan(*scan); });

    addFindCommand(app, exitCode);
}

} // namespace tarnellcd::cli
