/*
 * Registers the write, text and ports subcommands and carries them out. The parser fills a
 * command's options, then its callback runs the command; write and text hand their exit code back
 * through a reference. Both resolve the values and the port, open the link, send frames while
 * CliReport records each one, close the link and print the JSON last if asked. Only write can scan
 * the line first, waits for a reply and can save the values; text is done once the port has taken
 * the bytes.
 */
#include "cli/device_commands.h"

#include "cli/cli_report.h"
#include "cli/exit_codes.h"
#include "cli/open_port.h"
#include "cli/scan_commands.h"
#include "cli/settings_location.h"
#include "cli/value_options.h"
#include "language/translate.h"
#include "link/port_description.h"
#include "link/port_list.h"
#include "link/serial_link.h"
#include "operations/display_frames.h"
#include "operations/reply_counter.h"
#include "operations/reply_wait.h"
#include "operations/settings_frames.h"
#include "operations/status_texts.h"
#include "protocol/frame_log.h"
#include "protocol/hex.h"
#include "settings/settings_file.h"

#include <CLI/CLI.hpp>
#include <QLocale>
#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>

namespace tarnellcd::cli {
namespace {

// Shared by write and text, but addWriteCommand alone offers --one, its scan window and --save, so
// under text these keep their defaults.
struct CommonOptions {
    ValueOptions values;
    bool one = false;            // write: refuse when more than one controller answers
    std::optional<int> windowMs; // for the scan of --one
    bool json = false;
    std::string logPath;
    bool verbose = false;
};

void addCommonOptions(CLI::App& command, CommonOptions& options, bool allValues)
{
    addValueOptions(command, options.values, allValues);
    command.add_flag("--json", options.json, tr_("One JSON object with the outcome on stdout"));
    command.add_option("--log", options.logPath,
                       tr_("Append one JSON line per frame or chunk to FILE"));
    command.add_flag("-v,--verbose", options.verbose, tr_("The same lines on stderr"));
}

// The verdict goes into the JSON and tells apart cases that share an exit code: "echo only" and
// plain silence both end with 3, a lost port and a refused write both with 4.
struct WriteOutcome {
    std::string verdict;
    int exitCode = kExitDone;
};

// Waits for the reply like the window's countdown, but answers as soon as
// six bytes (the echo left out) have come. A port lost meanwhile is a port
// fault (4), not the controller's silence (3).
WriteOutcome awaitReply(SerialLink& link, ReplyCounter& counter, CliReport& report)
{
    if (waitForReply(link, counter, kCountdownMs,
                     [&report](auto chunk) { report.logReceived(chunk); })) {
        report.showStatus(kVerifiedStatus);
        return {kVerifiedStatus, kExitDone};
    }
    report.showStatus(kVerifyFailedStatus);
    // Asked before the echo check: the echo may have come back before the port was lost, and the
    // loss is then the fault to report.
    if (!link.isOpen()) {
        // Not the controller's silence: nothing could have come.
        sayPortWentAway(link.name());
        return {"port lost", kExitPort};
    }
    if (counter.onlyEcho()) {
        report.problem(tr_("received only the echo of the frames sent: check the adapter's echo "
                           "setting and the wiring"));
        return {"echo only", kExitNoReply};
    }
    // Left here are silence and a reply too short to count, with the port still open.
    return {kVerifyFailedStatus, kExitNoReply};
}

// Saved with the decimal separator the window reads with on this machine.
void saveUsedValues(const SettingsPlace& place, DeviceSettings settings, const std::string& port)
{
    // The values arrive with a point as separator, as runWrite sends them with ".". On a machine
    // whose locale uses a comma, "7.5" is saved as "7,5", while "8" has no point and stays as it
    // is. The settings are a copy, so the caller's texts do not change.
    const std::string separator = QLocale::system().decimalPoint().toStdString();
    for (const Field field : {Field::GateTimeout, Field::AlarmTime, Field::OpenTime}) {
        std::string& text = settings.text(field);
        if (const auto point = text.find('.'); point != std::string::npos)
            text.replace(point, 1, separator);
    }
    DeviceSettingsTexts texts(settings);
    SettingsFile file(place);
    file.saveValues(texts, separator);
    file.savePort(port);
}

int runWrite(const CommonOptions& options)
{
    const SettingsPlace place = settingsLocation(options.values.settings);
    std::string port;
    const DeviceSettings settings = resolveValues(options.values, place, port, true);
    CliReport report(options.json, options.logPath, options.verbose);
    // Taken before the port is opened, so elapsed_ms also covers the opening and the scan of
    // --one, not just the wait for the reply.
    const double start = monotonicMs();
    SerialLink link;
    if (!openOrExplain(link, port, report))
        return kExitPort;
    sayRoundTrip(link, LineUse::Write, options.verbose);
    // Must stay ahead of sendSettingsFrames: a refusal returns here with nothing sent and nothing
    // saved. The scan uses the link already open, so the port is not opened twice.
    if (options.one)
        if (const auto refused =
                checkOneController(link, port, replyWindow(options.windowMs, link)))
            return *refused;
    // Gathers the bytes of all frames in the order sent. The counter is made from them after
    // sending, so that it can tell the adapter's echo from the controller's own bytes.
    std::vector<std::uint8_t> sent;
    const bool written = sendSettingsFrames(link, report, settings, ".", [&](auto frame) {
        sent.insert(sent.end(), frame.begin(), frame.end());
        report.logSent(frame);
    });
    // Stands as the result unless every frame was written; only then is a reply awaited.
    WriteOutcome outcome{kWriteFailedStatus, kExitPort};
    ReplyCounter counter(sent);
    if (written) {
        outcome = awaitReply(link, counter, report);
    } else {
        report.showStatus(kWriteFailedStatus);
        report.problem(fill(tr_("port {1} refused the bytes (adapter unplugged?)"), {port}));
    }
    link.close();
    // Does not look at the outcome: the values and port are saved even when no reply came or the
    // port refused the bytes.
    if (options.values.save)
        saveUsedValues(place, settings, port);
    if (options.json) {
        nlohmann::json out{{"command", "write"},
                           {"port", port},
                           {"frames_sent", report.framesSent()},
                           {"verdict", outcome.verdict},
                           {"received", toHex(counter.received())},
                           {"reply_bytes", counter.replyBytes()},
                           {"elapsed_ms", static_cast<long>(monotonicMs() - start)}};
        std::cout << out.dump() << std::endl;
    }
    return outcome.exitCode;
}

struct TextOptions {
    CommonOptions common;
    int pair = 0;
    bool allLines = false;
    std::vector<std::string> lines;
};

int runText(const TextOptions& options)
{
    const SettingsPlace place = settingsLocation(options.common.values.settings);
    std::string port;
    // Only the address is used from these settings; the display lines come from the command line.
    const DeviceSettings settings = resolveValues(options.common.values, place, port, false);
    CliReport report(options.common.json, options.common.logPath, options.common.verbose);
    SerialLink link;
    if (!openOrExplain(link, port, report))
        return kExitPort;
    // --pair N sends one pair; --lines sends pair 1, then pair 2.
    const int firstPair = options.pair != 0 ? options.pair : 1;
    // No reply is awaited, so kExitDone means that the port took the bytes, not that a controller
    // showed the text.
    int exitCode = kExitDone;
    if (!sendDisplayPairs(link, settings.text(Field::Address), firstPair, options.lines,
                          [&report](auto frame) {
                              // Runs for each frame, so the status text can appear more than once
                              // in a run.
                              report.logSent(frame);
                              report.showStatus(kTextSentStatus);
                          })) {
        report.showStatus(kWriteFailedStatus);
        report.problem(fill(tr_("port {1} refused the bytes (adapter unplugged?)"), {port}));
        exitCode = kExitPort;
    }
    link.close();
    if (options.common.json)
        std::cout << nlohmann::json{{"command", "text"},
                                    {"port", port},
                                    {"frames_sent", report.framesSent()},
                                    {"verdict",
                                     exitCode == kExitDone ? kTextSentStatus : kWriteFailedStatus}}
                         .dump()
                  << std::endl;
    return exitCode;
}

void addWriteCommand(CLI::App& app, int& exitCode)
{
    // Held by a shared pointer because the parser writes into these fields, and the callback reads
    // them, after this function has returned. The callback's copy of the pointer keeps them alive.
    auto options = std::make_shared<CommonOptions>();
    CLI::App* cmd = app.add_subcommand(
        "write", tr_("Send the settings like the window's \"Zapisz\" and wait for the reply"));
    addCommonOptions(*cmd, *options, true);
    cmd->add_flag("--save", options->values.save,
                  tr_("Write the values and the port used to the settings file"));
    cmd->add_flag("--one", options->one,
                  tr_("Scan the line first and send nothing (exit 6) when more than one controller "
                      "answers: the settings go to address 0, so every controller takes them. "
                      "Ctrl-C during the scan stops it with nothing sent (exit 130)"));
    addWindowOption(*cmd, options->windowMs);
    cmd->callback([options, &exitCode] { exitCode = runWrite(*options); });
}

void addTextCommand(CLI::App& app, int& exitCode)
{
    auto options = std::make_shared<TextOptions>();
    CLI::App* cmd =
        app.add_subcommand("text", tr_("Send display lines like the window's \"Wyślij\""));
    addCommonOptions(*cmd, options->common, false);
    // Only 1 and 2 are accepted, so a pair of 0 can only mean that --pair was not given, which
    // runText relies on.
    auto* pair =
        cmd->add_option("--pair", options->pair, tr_("1: display lines 1 and 2, 2: lines 3 and 4"))
            ->check(CLI::IsMember({1, 2}));
    auto* lines =
        cmd->add_flag("--lines", options->allLines, tr_("Four LINE arguments: the whole display"));
    pair->excludes(lines);
    cmd->add_option("LINE", options->lines, tr_("Display lines (UTF-8), two or four"));
    cmd->callback([options, &exitCode, pair] {
        // The parser cannot tie the number of lines to the flag chosen, so it is checked here,
        // before a port is opened. With --pair 2 and three lines, two are wanted and three given,
        // so the command is refused as a usage error.
        const std::size_t wanted = options->allLines ? 4 : 2;
        if ((pair->count() == 0 && !options->allLines) || options->lines.size() != wanted)
            throw CLI::ValidationError("text",
                                       tr_("give --pair 1|2 with two lines, or --lines with four"));
        exitCode = runText(*options);
    });
}

void addPortsCommand(CLI::App& app)
{
    CLI::App* cmd = app.add_subcommand("ports", tr_("List the system's serial ports, one a line"));
    auto describe = std::make_shared<bool>(false);
    cmd->add_flag("--describe", *describe,
                  tr_("Each with what tells identical adapters apart, as the site window offers "
                      "it: its /dev/serial/by-id link, or the system's name for it with its "
                      "serial number or where it is plugged in"));
    // Takes no exit code: an empty list prints nothing and is not a failure.
    cmd->callback([describe] {
        if (!*describe) {
            for (const std::string& name : systemPortNames())
                std::cout << name << '\n';
            return;
        }
        for (const PortDescription& port : describeSystemPorts())
            std::cout << portLabel(port) << '\n';
    });
}

} // namespace

// The callbacks keep a reference to exitCode, so it must outlive the parsing of app. Each callback
// runs only if its subcommand was given; ports leaves exitCode as the caller set it.
void addDeviceCommands(CLI::App& app, int& exitCode)
{
    addPortsCommand(app);
    addWriteCommand(app, exitCode);
    addTextCommand(app, exitCode);
}

} // namespace tarnellcd::cli
