#include "cli/scan_report.h"

#include "cli/console.h"
#include "operations/scan_answer.h"
#include "protocol/command_frame.h"
#include "protocol/hex.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <sstream>

namespace tarnellcd::cli {
namespace {

nlohmann::json findingJson(const ScanFinding& finding)
{
    nlohmann::json entry{
        {"address", finding.address},
        {"answer", toHex(finding.bytes)},
        {"form", replyForm(finding.address, replyRequestTo(finding.address), finding.bytes)},
        {"confirmed", finding.confirmed}};
    if (finding.replyMs)
        entry["reply_ms"] = static_cast<int>(*finding.replyMs + 0.5);
    return entry;
}

std::string addressList(const std::vector<std::uint8_t>& addresses)
{
    std::string list;
    for (const std::uint8_t address : addresses)
        list += (list.empty() ? "" : " ") + std::to_string(address);
    return list;
}

} // namespace

void printScanNotes(const ScanResult& result)
{
    for (const ScanFinding& finding : result.findings) {
        if (finding.kind == ScanFinding::Kind::Garbled)
            std::cerr << garbledNote(finding.address) << std::endl;
        else if (finding.kind == ScanFinding::Kind::Short)
            std::cerr << "address " << static_cast<int>(finding.address) << ": only "
                      << finding.bytes.size() << " bytes came back, fewer than the " << kReplyBytes
                      << " the window's check needs" << std::endl;
    }
    if (!result.unexplained.empty())
        std::cerr << "bytes came in the window of " << addressList(result.unexplained)
                  << " that did not come again when asked: a late reply from an earlier "
                     "address, or another sender"
                  << std::endl;
    if (result.windowWanted)
        std::cerr << "bytes came after their reply window: the window may be too short for a "
                     "controller here; --reply-window "
                  << *result.windowWanted << " would catch it" << std::endl;
}

std::string garbledNote(int address)
{
    return "address " + std::to_string(address) + ": garbled answer, two controllers may share it";
}

std::string busyNote(const std::string& port)
{
    return "the line on " + port + " is busy: another sender never left it quiet for " +
           std::to_string(kQuietLineMs) + " ms within " + std::to_string(kBusyLineLimitMs / 1000) +
           " s (a master polling its controllers?); disconnect it and scan again";
}

void printScan(const std::string& port, int windowMs, bool json, const ScanResult& result,
               double elapsedMs)
{
    nlohmann::json found = nlohmann::json::array();
    nlohmann::json garbled = nlohmann::json::array();
    nlohmann::json shortAnswers = nlohmann::json::array();
    for (const ScanFinding& finding : result.findings) {
        switch (finding.kind) {
        case ScanFinding::Kind::Reply:
            found.push_back(findingJson(finding));
            if (!json)
                std::cout << static_cast<int>(finding.address) << std::endl;
            break;
        case ScanFinding::Kind::Garbled:
            garbled.push_back(findingJson(finding));
            break;
        case ScanFinding::Kind::Short:
            shortAnswers.push_back(findingJson(finding));
            break;
        }
    }
    printScanNotes(result);
    if (json)
        std::cout << nlohmann::json{{"command", "scan"},
                                    {"port", port},
                                    {"found", found},
                                    {"garbled", garbled},
                                    {"short", shortAnswers},
                                    {"unexplained", result.unexplained},
                                    {"echo", result.echo},
                                    {"busy", result.busy},
                                    {"reply_window_ms", windowMs},
                                    {"stopped", result.stopped},
                                    {"port_lost", result.portLost},
                                    {"elapsed_ms", static_cast<long>(elapsedMs)}}
                         .dump()
                  << std::endl;
}

ProgressLine::ProgressLine() : m_shown(stderrIsTerminal()) {}

void ProgressLine::draw(const ScanProgress& progress)
{
    if (!m_shown)
        return;
    std::ostringstream line;
    line << (progress.checking ? "asking again " : "scanning ") << progress.address << " ("
         << progress.done << "/" << progress.total << "): " << progress.found << " found, "
         << static_cast<int>(progress.leftMs / 1000 + 0.999) << " s left";
    const std::string text = line.str();
    // Spaces over what a longer line before left.
    std::cerr << '\r' << text << std::string(m_width > text.size() ? m_width - text.size() : 0, ' ')
              << std::flush;
    m_width = text.size();
}

void ProgressLine::clear()
{
    if (m_shown && m_width > 0)
        std::cerr << '\r' << std::string(m_width, ' ') << '\r' << std::flush;
    m_width = 0;
}

} // namespace tarnellcd::cli
