/*
 * Turns a finished scan into output and draws its progress while it runs. printScan sorts the
 * findings by kind and sends addresses, or one JSON object, to stdout; the sentences for people
 * come from scanNotes and go to stderr, so that a program reading stdout is not disturbed by them.
 * The functions that return a note build the translated text and leave printing it to their
 * callers. ProgressLine remembers the width of its last text from one call to the next, so a
 * caller should clear it before writing anything else to stderr.
 */
#include "cli/scan_report.h"

#include "language/translate.h"

#include "cli/console.h"
#include "operations/scan_answer.h"
#include "protocol/command_frame.h"
#include "protocol/hex.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <sstream>

namespace tarnellcd::cli {
namespace {

// nlohmann reads a braced list of pairs that each begin with a string as an object, so the entry
// becomes one JSON object. Its form is worked out from three things: the address, the request
// replyRequestTo gives for that address, and the bytes that came back.
nlohmann::json findingJson(const ScanFinding& finding)
{
    nlohmann::json entry{
        {"address", finding.address},
        {"answer", toHex(finding.bytes)},
        {"form", replyForm(finding.address, replyRequestTo(finding.address), finding.bytes)},
        {"confirmed", finding.confirmed}};
    // The key is left out when there is no time to give, so a reader of the JSON must not count on
    // it. Adding 0.5 before the cast rounds to the nearest millisecond: 14.6 becomes 15.1 and then
    // 15, 14.4 becomes 14.9 and then 14.
    if (finding.replyMs)
        entry["reply_ms"] = static_cast<int>(*finding.replyMs + 0.5);
    return entry;
}

std::string addressList(const std::vector<std::uint8_t>& addresses)
{
    std::string list;
    // The space goes in front of each address but the first, so 3, 17 and 42 give "3 17 42".
    // to_string widens the byte to int, which makes it a number and not a character.
    for (const std::uint8_t address : addresses)
        list += (list.empty() ? "" : " ") + std::to_string(address);
    return list;
}

} // namespace

std::vector<std::string> scanNotes(const ScanResult& result)
{
    std::vector<std::string> notes;
    // A finding of kind Reply matches neither branch and gives no note. The notes keep the order
    // of the findings, and the two about the scan as a whole come last.
    for (const ScanFinding& finding : result.findings) {
        if (finding.kind == ScanFinding::Kind::Garbled)
            notes.push_back(garbledNote(finding.address));
        else if (finding.kind == ScanFinding::Kind::Short)
            notes.push_back(
                fill(trn_("address {1}: only {2} byte came back, fewer than the {3} the "
                          "window's check needs",
                          "address {1}: only {2} bytes came back, fewer than the {3} the "
                          "window's check needs",
                          finding.bytes.size()),
                     {std::to_string(finding.address), std::to_string(finding.bytes.size()),
                      std::to_string(kReplyBytes)}));
    }
    if (!result.unexplained.empty())
        notes.push_back(fill(tr_("bytes came in the window of {1} that did not come again when "
                                 "asked: a late reply from an earlier address, or another sender"),
                             {addressList(result.unexplained)}));
    if (result.windowWanted)
        notes.push_back(fill(tr_("bytes came after their reply window: the window may be too short "
                                 "for a controller here; --reply-window {1} would catch it"),
                             {std::to_string(*result.windowWanted)}));
    return notes;
}

void printScanNotes(const ScanResult& result)
{
    for (const std::string& note : scanNotes(result))
        std::cerr << note << std::endl;
}

std::string garbledNote(int address)
{
    return fill(tr_("address {1}: garbled answer, two controllers may share it"),
                {std::to_string(address)});
}

std::string nothingAnsweredNote(int from, int to)
{
    if (from == to)
        return fill(tr_("nothing answered at address {1}"), {std::to_string(from)});
    return fill(tr_("nothing answered at addresses {1}–{2}"),
                {std::to_string(from), std::to_string(to)});
}

std::string busyNote(const std::string& port)
{
    return fill(tr_("the line on {1} is busy: another sender never left it quiet for {2} ms "
                    "within {3} s (a master polling its controllers?); disconnect it and scan "
                    "again"),
                {port, std::to_string(kQuietLineMs), std::to_string(kBusyLineLimitMs / 1000)});
}

void printScan(const std::string& port, int windowMs, bool json, const ScanResult& result,
               double elapsedMs)
{
    nlohmann::json found = nlohmann::json::array();
    nlohmann::json garbled = nlohmann::json::array();
    nlohmann::json shortAnswers = nlohmann::json::array();
    for (const ScanFinding& finding : result.findings) {
        // Garbled and Short answers reach stdout in the JSON object alone. In plain mode they are
        // left to the notes on stderr, so the address list holds nothing but proper replies.
        switch (finding.kind) {
        case ScanFinding::Kind::Reply:
            found.push_back(findingJson(finding));
            // With --json the bare addresses must stay off stdout, or the output would no longer
            // parse as one object.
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
    // Printed in both modes, since stderr does not mix with the JSON on stdout.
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
    // The time left is rounded up to whole seconds: 1200 ms gives 1.2 + 0.999 = 2.199, shown as 2,
    // while 0 ms gives 0.999, shown as 0.
    line << fill(progress.checking ? tr_("asking again {1} ({2}/{3}): {4} found, {5} s left")
                                   : tr_("scanning {1} ({2}/{3}): {4} found, {5} s left"),
                 {std::to_string(progress.address), std::to_string(progress.done),
                  std::to_string(progress.total), std::to_string(progress.found),
                  std::to_string(static_cast<int>(progress.leftMs / 1000 + 0.999))});
    drawText(line.str());
}

void ProgressLine::drawText(const std::string& text)
{
    if (!m_shown)
        return;
    // Spaces over what a longer line before left.
    std::cerr << '\r' << text << std::string(m_width > text.size() ? m_width - text.size() : 0, ' ')
              << std::flush;
    // Kept for the next redraw: after 40 bytes of text, a new text of 36 is followed by 4 spaces.
    // The width is counted in bytes, not in screen columns.
    m_width = text.size();
}

void ProgressLine::clear()
{
    // Blanks out the old text and returns the cursor to the start. With nothing drawn since the
    // last clear, nothing is written.
    if (m_shown && m_width > 0)
        std::cerr << '\r' << std::string(m_width, ' ') << '\r' << std::flush;
    m_width = 0;
}

} // namespace tarnellcd::cli
