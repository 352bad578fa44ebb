#include "cli/find_command.h"

#include "language/translate.h"

#include "cli/exit_codes.h"
#include "cli/interrupt.h"
#include "cli/scan_commands.h"
#include "cli/scan_report.h"
#include "link/port_list.h"
#include "protocol/frame_log.h"
#include "protocol/hex.h"

#include <CLI/CLI.hpp>
#include <QCoreApplication>
#include <QProcess>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tarnellcd::cli {
namespace {

// After Ctrl-C a scan ends within a window; past this it is ended.
constexpr int kStopGraceMs = 3000;

struct FindOptions {
    std::vector<std::string> ports;
    std::optional<int> windowMs;
    bool json = false;
};

// What one port's scan gave.
struct PortScan {
    std::string port;
    std::unique_ptr<QProcess> process;
    std::vector<int> found;
    std::string failure;   // why the port gave no answer, for people
    bool cutShort = false; // the line went away during the scan: `found` is what came before
    // Every address was asked and no controller gave a byte: not garbled,
    // short or stray bytes, which are said as notes, nor a scan stopped
    // halfway.
    bool heardNothing = false;
};

std::unique_ptr<QProcess> startScan(const std::string& port, std::optional<int> windowMs)
{
    auto scan = std::make_unique<QProcess>();
    QStringList args{"scan", "--port", QString::fromStdString(port), "--json"};
    // Unless given, each scan takes its own line's window.
    if (windowMs)
        args << "--reply-window" << QString::number(*windowMs);
    scan->start(QCoreApplication::applicationFilePath(), args);
    return scan;
}

// The last line a scan printed, without the line end.
std::string lastLine(const std::string& text)
{
    const auto end = text.find_last_not_of("\r\n");
    if (end == std::string::npos)
        return {};
    const auto start = text.find_last_of('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start + 1));
}

// Reads one finished scan: its exit status, its JSON, its notes.
void readScan(PortScan& scan)
{
    QProcess& process = *scan.process;
    if (process.error() == QProcess::FailedToStart) {
        scan.failure =
            fill(tr_("the scan could not start: {1}"), {process.errorString().toStdString()});
        return;
    }
    const std::string errors = process.readAllStandardError().toStdString();
    const std::string reason = lastLine(errors);
    if (process.exitStatus() != QProcess::NormalExit) {
        scan.failure = reason.empty() ? std::string(tr_("the scan crashed"))
                                      : fill(tr_("the scan crashed: {1}"), {reason});
        return;
    }
    const int code = process.exitCode();
    const std::string out = lastLine(process.readAllStandardOutput().toStdString());
    // A line lost during its scan still says what answered before.
    const auto result = nlohmann::json::parse(out, nullptr, false);
    scan.cutShort = code == kExitPort && result.is_object() && result.value("port_lost", false);
    if (code != kExitDone && code != kExitNoReply && !scan.cutShort) {
        scan.failure = reason.empty()
                           ? fill(tr_("the scan ended with exit code {1}"), {std::to_string(code)})
                           : reason;
        return;
    }
    if (result.is_discarded()) {
        scan.failure = tr_("the scan's answer could not be read (not JSON)");
        return;
    }
    if (scan.cutShort)
        scan.failure = tr_("the line went away during the scan (the server hung up, or the "
                           "network broke): what answered before it is listed");
    try {
        for (const auto& controller : result.at("found"))
            scan.found.push_back(controller.at("address").get<int>());
        // What the scan said of its line, said here by the line's name.
        ScanResult heard;
        for (const auto& [key, kind] : {std::pair{"garbled", ScanFinding::Kind::Garbled},
                                        std::pair{"short", ScanFinding::Kind::Short}})
            for (const auto& answer : result.at(key))
                heard.findings.push_back({answer.at("address").get<std::uint8_t>(), kind,
                                          fromHex(answer.at("answer").get<std::string>())
                                              .value_or(std::vector<std::uint8_t>{}),
                                          true, std::nullopt});
        heard.unexplained = result.at("unexplained").get<std::vector<std::uint8_t>>();
        for (const std::string& note : scanNotes(heard))
            std::cerr << scan.port << ": " << note << std::endl;
        scan.heardNothing = scan.found.empty() && heard.findings.empty() &&
                            heard.unexplained.empty() && !result.at("stopped").get<bool>();
    } catch (const nlohmann::json::exception& e) {
        scan.failure = fill(tr_("the scan's answer could not be read ({1})"), {e.what()});
    }
}

// Waits for every scan, up to `limitMs` in all; Ctrl-C (which each scan
// hears as well) gives them a moment to say what they found. A scan still
// running then is ended, so that no port stays held.
void awaitScans(std::vector<PortScan>& scans, int limitMs)
{
    const double start = monotonicMs();
    double stopAt = start + limitMs;
    for (PortScan& scan : scans) {
        while (!scan.process->waitForFinished(100)) {
            if (scan.process->state() == QProcess::NotRunning)
                break;
            if (interrupted() && stopAt > monotonicMs() + kStopGraceMs)
                stopAt = monotonicMs() + kStopGraceMs;
            if (monotonicMs() >= stopAt) {
                scan.process->kill();
                scan.process->waitForFinished(kStopGraceMs);
                scan.failure = interrupted() ? tr_("stopped") : tr_("the scan did not end: ended");
                break;
            }
        }
        if (scan.failure.empty())
            readScan(scan);
    }
}

int runFind(const FindOptions& options)
{
    catchInterrupt();
    const std::vector<std::string> ports =
        options.ports.empty() ? systemPortNames() : options.ports;
    if (ports.empty()) {
        std::cerr << tr_("the system lists no serial ports") << std::endl;
        return kExitNoReply;
    }
    std::vector<PortScan> scans;
    for (const std::string& port : ports)
        scans.push_back({port, startScan(port, options.windowMs), {}, {}});
    // A scan's own bound: every address's window, and time to ask again
    // the controllers it finds and to start.
    awaitScans(scans, kLastAddress * options.windowMs.value_or(kLongestDefaultWindowMs) + 120000);
    nlohmann::json found = nlohmann::json::array();
    nlohmann::json failed = nlohmann::json::array();
    for (const PortScan& scan : scans) {
        for (const int address : scan.found) {
            found.push_back({{"port", scan.port}, {"address", address}});
            if (!options.json)
                std::cout << scan.port << ' ' << address << std::endl;
        }
        if (!scan.failure.empty()) {
            failed.push_back({{"port", scan.port}, {"reason", scan.failure}});
            std::cerr << scan.port << ": " << scan.failure << std::endl;
        } else if (scan.heardNothing)
            std::cerr << scan.port << ": " << nothingAnsweredNote(1, kLastAddress) << std::endl;
    }
    if (options.json)
        std::cout
            << nlohmann::json{{"command", "find"}, {"found", found}, {"failed", failed}}.dump()
            << std::endl;
    // A line lost halfway may have had more to find.
    if (std::ranges::any_of(scans, &PortScan::cutShort))
        return kExitPort;
    if (!found.empty())
        return kExitDone;
    return failed.empty() ? kExitNoReply : kExitPort;
}

} // namespace

void addFindCommand(CLI::App& app, int& exitCode)
{
    auto find = std::make_shared<FindOptions>();
    CLI::App* cmd = app.add_subcommand(
        "find", tr_("Scan several lines at once, each by a scan of its own; print PORT ADDRESS. "
                    "Exit 4 when a line went away during its scan (what answered before is "
                    "printed), else 0 when a controller answered (ports that could not be scanned "
                    "are named on stderr), else 4 when a port could not be scanned, else 3"));
    cmd->add_option("--port", find->ports,
                    tr_("A line to scan; give it once for each (default: every port the system "
                        "lists)"));
    addWindowOption(*cmd, find->windowMs);
    cmd->add_flag("--json", find->json, tr_("One JSON object with what answered on stdout"));
    cmd->callback([find, &exitCode] { exitCode = runFind(*find); });
}

} // namespace tarnellcd::cli
