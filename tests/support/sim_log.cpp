/*
 * Reads the simulator's JSON log back as frames and answers the tests' questions from it: what was
 * received, when, under which line settings, and whether a swap took place. log() opens and parses
 * the file afresh at each call, so its callers see what has been written by then. lineFaults()
 * works on a log already read.
 */
#include "sim_process.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace tarnellcd::test {

std::vector<LoggedFrame> SimProcess::log() const
{
    std::vector<LoggedFrame> frames;
    std::ifstream in(m_logPath);
    for (std::string line; std::getline(in, line);) {
        // A line still being written has no end yet: read it next time.
        if (in.eof())
            break;
        // A finished line that is not valid JSON throws here instead of being skipped.
        const auto json = nlohmann::json::parse(line);
        // at() throws where a key is missing; value() falls back, so an entry without "crc_ok"
        // counts as good.
        LoggedFrame frame{json.at("t_ms").get<double>(),     json.at("dir").get<std::string>(),
                          json.at("hex").get<std::string>(), json.value("kind", std::string()),
                          json.value("crc_ok", true),        std::nullopt};
        if (json.contains("line")) {
            const auto& seen = json.at("line");
            frame.line = LoggedLine{seen.at("baud").get<long>(), seen.at("stop_bits").get<int>(),
                                    seen.at("rtscts").get<bool>(), seen.at("ixon").get<bool>(),
                                    seen.at("ixoff").get<bool>()};
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

std::string lineFaults(const std::vector<LoggedFrame>& log)
{
    std::string faults;
    for (const LoggedFrame& frame : log) {
        if (frame.direction != "rx")
            continue;
        const auto note = [&](const std::string& what) {
            // Five characters are the frame's first two bytes, as in "01 10...: 19200 baud; ".
            faults += frame.hex.substr(0, 5) + "...: " + what + "; ";
        };
        if (!frame.line) {
            note("no line settings logged");
            continue;
        }
        const LoggedLine& line = *frame.line;
        if (line.baud != 9600)
            note(std::to_string(line.baud) + " baud");
        if (line.stopBits != 1)
            note(std::to_string(line.stopBits) + " stop bits");
        if (line.rtsCts)
            note("RTS/CTS flow control on");
        if (line.ixon || line.ixoff)
            note("XON/XOFF flow control on");
    }
    return faults;
}

bool SimProcess::swap()
{
    const auto swaps = [this] {
        const auto entries = log();
        return std::count_if(entries.begin(), entries.end(),
                             [](const LoggedFrame& entry) { return entry.direction == "swap"; });
    };
    // Counted before the signal goes out, so that an earlier swap's entry is not taken for this
    // one's.
    const auto before = swaps();
    sendSwapSignal();
    // 250 looks, 20 ms apart; the time spent reading the log comes on top.
    for (int waited = 0; waited < 5000; waited += 20) {
        if (swaps() > before)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::vector<double> SimProcess::receivedAt() const
{
    std::vector<double> at;
    for (const LoggedFrame& frame : log())
        if (frame.direction == "rx")
            at.push_back(frame.tMs);
    return at;
}

std::vector<std::string> SimProcess::received() const
{
    std::vector<std::string> hex;
    for (const LoggedFrame& frame : log())
        if (frame.direction == "rx")
            hex.push_back(frame.hex);
    return hex;
}

} // namespace tarnellcd::test
