#include "cli/scan_commands.h"

#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/interrupt.h"
#include "cli/open_port.h"
#include "link/port_list.h"
#include "protocol/field_rules.h"
#include "protocol/frame_log.h"
#include "protocol/hex.h"

#include <CLI/CLI.hpp>
#include <QCoreApplication>
#include <QProcess>
#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>

namespace tarnellcd::cli {
namespace {

// The addresses a controller can have, as the address field takes them.
constexpr int kLastAddress =
    static_cast<int>(kFieldRules[static_cast<std::size_t>(Field::Address)].max);

// What a garbled answer says of its address.
std::string garbledNote(int address)
{
    return "address " + std::to_string(address) + ": garbled answer, two controllers may share it";
}

struct ScanOptions {
    std::string port;
    int from = 1;
    int to = kLastAddress;
    int windowMs = kDefaultReplyWindowMs;
    bool json = false;
};

// "scanning 17/246: 2 found, 11 s left", redrawn in place.
void drawProgress(const ScanProgress& progress)
{
    std::cerr << "\rscanning " << progress.address << " (" << progress.done << "/" << progress.total
              << "): " << progress.found << " found, "
              << static_cast<int>(progress.leftMs / 1000 + 0.999) << " s left   " << std::flush;
}

void printScan(const ScanOptions& options, const ScanResult& result, double elapsedMs)
{
    nlohmann::json found = nlohmann::json::array();
    nlohmann::json garbled = nlohmann::json::array();
    for (const ScanFinding& finding : result.findings) {
        const nlohmann::json entry{{"address", finding.address}, {"answer", toHex(finding.bytes)}};
        if (finding.kind == ScanAnswer::Kind::Reply) {
            found.push_back(entry);
            if (!options.json)
                std::cout << static_cast<int>(finding.address) << std::endl;
        } else {
            garbled.push_back(entry);
            std::cerr << garbledNote(finding.address) << std::endl;
        }
    }
    if (result.windowWanted)
        std::cerr << "bytes came after their reply window: the window may be too short for a "
                     "controller here; --reply-window "
                  << *result.windowWanted << " would catch it" << std::endl;
    if (options.json)
        std::cout << nlohmann::json{{"command", "scan"},
                                    {"port", options.port},
                                    {"found", found},
                                    {"garbled", garbled},
                                    {"reply_window_ms", options.windowMs},
                                    {"stopped", result.stopped},
                                    {"elapsed_ms", static_cast<long>(elapsedMs)}}
                         .dump()
                  << std::endl;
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
    const bool showProgress = stderrIsTerminal();
    const double start = monotonicMs();
    const ScanResult result = scanLine(
        link, options.from, options.to, options.windowMs,
        [showProgress](const ScanProgress& progress) {
            if (showProgress)
                drawProgress(progress);
        },
        [] { return interrupted(); });
    link.close();
    if (showProgress)
        std::cerr << "\r\x1b[K" << std::flush; // the progress line goes
    printScan(options, result, monotonicMs() - start);
    if (result.stopped)
        std::cerr << "stopped: what was found so far" << std::endl;
    if (result.portLost) {
        sayPortWentAway(options.port);
        return kExitPort;
    }
    return result.findings.empty() ? kExitNoReply : kExitDone;
}

struct FindOptions {
    int windowMs = kDefaultReplyWindowMs;
    bool json = false;
};

// Every listed port scanned at once, each by a scan of its own: each port is
// a line of its own, so the whole takes about as long as one port's scan.
int runFind(const FindOptions& options)
{
    const std::vector<std::string> ports = systemPortNames();
    if (ports.empty()) {
        std::cerr << "the system lists no serial ports" << std::endl;
        return kExitNoReply;
    }
    std::vector<std::unique_ptr<QProcess>> scans;
    for (const std::string& port : ports) {
        auto scan = std::make_unique<QProcess>();
        scan->start(QCoreApplication::applicationFilePath(),
                    {"scan", "--port", QString::fromStdString(port), "--json", "--reply-window",
                     QString::number(options.windowMs)});
        scans.push_back(std::move(scan));
    }
    // A scan's own bound: every address twice, and time to start.
    const int limitMs = 2 * kLastAddress * options.windowMs + 30000;
    nlohmann::json found = nlohmann::json::array();
    for (std::size_t i = 0; i < ports.size(); ++i) {
        QProcess& scan = *scans[i];
        if (!scan.waitForFinished(limitMs)) {
            scan.kill();
            std::cerr << ports[i] << ": the scan did not end" << std::endl;
            continue;
        }
        const std::string errors = scan.readAllStandardError().toStdString();
        if (scan.exitCode() != kExitDone && scan.exitCode() != kExitNoReply) {
            std::cerr << ports[i] << ": " << errors;
            continue;
        }
        const auto result = nlohmann::json::parse(scan.readAllStandardOutput().toStdString());
        for (const auto& controller : result.at("found")) {
            found.push_back({{"port", ports[i]}, {"address", controller.at("address")}});
            if (!options.json)
                std::cout << ports[i] << ' ' << controller.at("address").get<int>() << std::endl;
        }
        for (const auto& controller : result.at("garbled"))
            std::cerr << ports[i] << ": " << garbledNote(controller.at("address").get<int>())
                      << std::endl;
    }
    if (options.json)
        std::cout << nlohmann::json{{"command", "find"}, {"found", found}}.dump() << std::endl;
    return found.empty() ? kExitNoReply : kExitDone;
}

} // namespace

void addWindowOption(CLI::App& command, int& windowMs)
{
    command
        .add_option("--reply-window", windowMs,
                    "Milliseconds to wait for each address's reply. The default is the line's "
                    "own: the request's 8 bytes at 9600 baud (8.3 ms), a controller's turnaround "
                    "of up to 20 ms, the reply's first 6 bytes (6.3 ms), a USB adapter's "
                    "16 ms latency timer and a few ms for a busy PC")
        ->check(CLI::Range(5, 5000))
        ->capture_default_str();
}

bool atMostOneController(SerialLink& link, const std::string& port, int windowMs)
{
    std::cerr << "scanning " << port << " for controllers first (--one)" << std::endl;
    catchInterrupt();
    const ScanResult result =
        scanLine(link, 1, kLastAddress, windowMs, {}, [] { return interrupted(); });
    std::size_t controllers = 0;
    std::string addresses;
    for (const ScanFinding& finding : result.findings) {
        // A garbled answer is two controllers or more at one address.
        controllers += finding.kind == ScanAnswer::Kind::Garbled ? 2 : 1;
        addresses += " " + std::to_string(finding.address);
    }
    if (controllers <= 1 && !result.stopped)
        return true;
    if (controllers > 1)
        std::cerr << "more than one controller answers on " << port << " (at" << addresses
                  << "): the settings go to address 0, every one of them would take them; "
                     "connect one controller at a time"
                  << std::endl;
    return false;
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
    cmd->callback([scan, &exitCode] { exitCode = runScan(*scan); });

    auto find = std::make_shared<FindOptions>();
    cmd = app.add_subcommand(
        "find", "Scan every serial port the system lists, all at once; print PORT ADDRESS");
    addWindowOption(*cmd, find->windowMs);
    cmd->add_flag("--json", find->json, "One JSON object with what answered on stdout");
    cmd->callback([find, &exitCode] { exitCode = runFind(*find); });
}

} // namespace tarnellcd::cli
