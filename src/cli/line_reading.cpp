/*
 * Turns bytes typed as hex or heard on a serial port into printed lines, one for a frame or for a
 * run that was none. Both commands push their bytes through a LinePrinter, whose FrameReader cuts
 * them up and calls back into the two sinks that print. Bytes may come in pieces over several
 * feed() calls, and flush() must follow the last one, or a tail the reader still holds would go
 * unprinted.
 */
#include "cli/line_reading.h"

#include "language/translate.h"

#include "cli/exit_codes.h"
#include "cli/interrupt.h"
#include "cli/open_port.h"
#include "link/serial_link.h"
#include "protocol/frame_log.h"
#include "protocol/frame_meaning.h"
#include "protocol/frame_reader.h"
#include "protocol/hex.h"

#include <CLI/CLI.hpp>
#include <QLocale>
#include <QTime>

#include <iostream>
#include <memory>
#include <stdexcept>

namespace tarnellcd::cli {
namespace {

// The longest frame (48 bytes) takes 50 ms at 9600 baud: a longer silence
// ends whatever was not a frame.
constexpr double kQuietMs = 60;
// One wait lasts about this long at most, so Ctrl-C is noticed soon and a silence is acted on at
// the first empty wait past kQuietMs, roughly 60 to 80 ms after the last bytes.
constexpr int kPollMs = 20;

// Prints what is read off the line, a line a frame: "HEX  meaning", after
// the time of day when listening; or with --json one log line a frame.
class LinePrinter {
  public:
    LinePrinter(bool json, bool withTime)
        : m_json(json), m_withTime(withTime),
          m_separator(QLocale::system().decimalPoint().toStdString())
    {
    }

    void feed(std::span<const std::uint8_t> bytes)
    {
        m_reader.feed(bytes, frameSink(), dropSink());
    }

    void flush() { m_reader.flush(frameSink(), dropSink()); }

  private:
    FrameReader::Sink frameSink()
    {
        return [this](const FrameReader::Frame& frame) {
            if (frame.crcOk)
                print(frame.bytes, frameMeaning(frame.bytes, m_separator), true);
        };
    }

    FrameReader::Dropped dropSink()
    {
        return [this](std::span<const std::uint8_t> run) { printNoFrame(run); };
    }

    void printNoFrame(std::span<const std::uint8_t> run)
    {
        print(run, tr_(kNoFrameMeaning.data()), false);
    }

    void print(std::span<const std::uint8_t> bytes, const std::string& meaning, bool frame)
    {
        if (m_json) {
            // bytes[1] is read for frames alone: nothing here promises that a dropped run has two
            // bytes.
            const std::string kind = frame ? std::string(frameKindName(bytes[1])) : "no_frame";
            // endl flushes, so a program reading the pipe gets each frame as it is heard.
            std::cout << frameLogLine(monotonicMs(), "rx", bytes, kind, frame) << std::endl;
            return;
        }
        if (m_withTime)
            std::cout << QTime::currentTime().toString("HH:mm:ss.zzz").toStdString() << "  ";
        std::cout << toHex(bytes) << "  " << meaning << std::endl;
    }

    bool m_json;
    bool m_withTime;
    std::string m_separator;
    FrameReader m_reader;
};

struct DecodeOptions {
    std::vector<std::string> hex;
    bool json = false;
};

int runDecode(const DecodeOptions& options)
{
    LinePrinter printer(options.json, false);
    // The arguments feed one reader with no flush between them, so a frame may be split over
    // several: 00 7F 01 typed without quotes comes as three arguments and is read as one run. A
    // bad argument throws after frames completed by earlier ones may already be printed.
    for (const std::string& text : options.hex) {
        const auto bytes = fromHex(text);
        if (!bytes)
            throw std::invalid_argument(
                fill(tr_("'{1}' is not hex bytes (\"00 7F 01\", \"007F01\")"), {text}));
        printer.feed(*bytes);
    }
    printer.flush();
    return kExitDone;
}

struct MonitorOptions {
    std::string port;
    bool json = false;
};

int runMonitor(const MonitorOptions& options)
{
    // Set before the port opens, so a Ctrl-C during opening is flagged too; the loop is then
    // skipped and the port closed as usual.
    catchInterrupt();
    StderrStatus status;
    SerialLink link;
    if (!openOrExplain(link, options.port, status))
        return kExitPort;
    std::cerr << fill(tr_("listening on {1}, sending nothing (Ctrl-C ends)"), {options.port})
              << std::endl;
    LinePrinter printer(options.json, true);
    double lastBytes = monotonicMs();
    while (!interrupted() && link.isOpen()) {
        if (link.waitForBytes(kPollMs)) {
            printer.feed(link.readAll());
            lastBytes = monotonicMs();
        } else if (monotonicMs() - lastBytes > kQuietMs) {
            // lastBytes stays as it is, so flush() is called again at each empty wait until new
            // bytes come.
            printer.flush();
        }
    }
    // Comes before the port is looked at, so bytes heard just before an adapter was unplugged are
    // still printed.
    printer.flush();
    if (!link.isOpen()) {
        sayPortWentAway(options.port);
        return kExitPort;
    }
    link.close();
    return kExitDone;
}

} // namespace

void addLineReadingCommands(CLI::App& app, int& exitCode)
{
    auto decode = std::make_shared<DecodeOptions>();
    CLI::App* cmd = app.add_subcommand(
        "decode",
        tr_("Say what the bytes of frames mean, as monitor would (a line copied from a log)"));
    cmd->add_option("HEX", decode->hex,
                    tr_("Bytes in hex: \"00 7F 01 4B 50 D2 66 D8\", or 007F01..."))
        ->required();
    cmd->add_flag("--json", decode->json, tr_("One JSON line a frame, in the --log format"));
    // exitCode is held by reference, so the caller's variable must outlive app.parse().
    cmd->callback([decode, &exitCode] { exitCode = runDecode(*decode); });

    auto monitor = std::make_shared<MonitorOptions>();
    cmd = app.add_subcommand(
        "monitor", tr_("Listen to a line without sending, and say what each frame means"));
    cmd->add_option("--port", monitor->port, tr_("Serial port to listen on"))->required();
    cmd->add_flag("--json", monitor->json, tr_("One JSON line a frame, in the --log format"));
    cmd->callback([monitor, &exitCode] { exitCode = runMonitor(*monitor); });
}

} // namespace tarnellcd::cli
