/*
 * Runs one fuzz input through three readers in turn: as a journal, as a line map and as a site
 * plan. Journals and line maps are checked by writing out what was read and reading it again. A
 * plan without faults goes further: each row's frames are built and compared with the row. Input
 * that a reader refuses with its own error type ends that check normally, while a broken property
 * goes to broken(), which does not return.
 */
#include "fuzz_input.h"
#include "harnesses.h"
#include "protocol/cp1250.h"
#include "protocol/device_settings.h"
#include "protocol/errors.h"
#include "protocol/field_rules.h"
#include "protocol/frame_reader.h"
#include "protocol/text_frame.h"
#include "site/csv_table.h"
#include "site/journal.h"
#include "site/line_map.h"
#include "site/line_ports.h"
#include "site/plan_text.h"
#include "site/site_plan.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

namespace tarnellcd::fuzz {
namespace {

// Whether the line's reader takes `frame` as one whole frame with a good
// checksum.
bool sealed(std::span<const std::uint8_t> frame)
{
    FrameReader reader;
    std::vector<FrameReader::Frame> read;
    reader.feed(frame, [&read](const FrameReader::Frame& one) { read.push_back(one); });
    // Comparing the bytes as well as the count rules out a shorter frame recognised somewhere
    // inside the given one.
    return read.size() == 1 && read[0].crcOk && std::ranges::equal(read[0].bytes, frame);
}

// The frames commissioning sends for a clean row: they build, go where the
// row says and carry its display lines as they read.
void buildRowFrames(const PlanRow& row)
{
    try {
        const CommandFrame timing = addressTimingFrame(row.settings, ".");
        const CommandFrame lock = lockConfirmFrame(row.settings, ".");
        const CommandFrame request = replyRequestFrame(row.settings);
        if (!sealed(timing) || !sealed(lock) || !sealed(request))
            broken("a clean row's settings frame with a wrong checksum");
        if (timing[0] != kBroadcastAddress || lock[0] != kBroadcastAddress)
            broken("a clean row's settings frame not sent to every controller");
        const FieldRule& address = kFieldRules[static_cast<std::size_t>(Field::Address)];
        // Byte 2 of the timing frame holds the address being assigned, and the request must
        // already go to that address. Both ends of the rule's range are allowed.
        if (request[0] != timing[2] || request[0] < address.min || request[0] > address.max)
            broken("a clean row asked at an address other than the one it gives");
        for (int pair = 1; pair <= 2; ++pair) {
            const auto first = static_cast<std::size_t>(2 * (pair - 1));
            const TextFrame text = displayTextFrame(row.settings.text(Field::Address), pair,
                                                    row.lines[first], row.lines[first + 1]);
            if (!sealed(text) || text[0] != request[0] || text[5] != pair)
                broken("a clean row's display frame not to its controller's pair");
            for (std::size_t line = 0; line < 2; ++line) {
                // The length is checked after encoding because CP1250 uses one byte per character,
                // while a letter such as ż takes two in UTF-8.
                std::string expected = encodeCp1250(row.lines[first + line]);
                if (expected.size() > kDisplayLineLength)
                    broken("a clean row with a display line over 20 characters");
                // Only pads, since a longer line has already stopped the run: "Brama" gets 15
                // spaces after it.
                expected.resize(kDisplayLineLength, ' ');
                const std::string sent(text.begin() + 6 + 20 * static_cast<long>(line),
                                       text.begin() + 26 + 20 * static_cast<long>(line));
                if (sent != expected)
                    broken("a clean row's display line not sent as it reads");
                // Without the cast, CP1250 letters from 0x80 up would be negative where char is
                // signed and would count as control characters.
                if (std::ranges::any_of(sent, [](char c) {
                        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
                    }))
                    broken("a clean row's display line with a control character");
            }
        }
    } catch (const ConversionError&) {
        broken("a clean row whose frames do not build");
    }
}

// The same bytes as the lines of a journal: every entry read writes back
// as the line it reads from, and an entry appended after whatever came
// before (a line cut short included) reads back whole.
void readAsJournal(std::string_view bytes)
{
    const std::string header = journalHeader();
    for (const JournalEntry& entry : readJournal(header + std::string(bytes)).entries) {
        const std::string line = journalLine(entry);
        // The count is tested first, so back() is never called on an empty line.
        if (std::ranges::count(line, '\n') != 1 || line.back() != '\n')
            broken("a journal entry written as more than one line");
        const Journal again = readJournal(header + line);
        // Entries are compared by their written lines, here and for the appended entry below.
        if (again.entries.size() != 1 || journalLine(again.entries[0]) != line)
            broken("a journal entry that does not read back as written");
    }
    JournalEntry next;
    next.time = "2026-12-15 08:00:00";
    next.row = 2;
    next.address = 3;
    next.name = "=Brama";
    next.verdict = "OK";
    next.sent = true;
    next.displaySent = true;
    std::string journal = header + std::string(bytes);
    // Input cut off in mid-line would otherwise run together with the appended entry.
    if (journal.back() != '\n')
        journal += '\n';
    journal += journalLine(next);
    const Journal read = readJournal(journal);
    // Only the last entry is compared, because the bytes before it may give any number of entries.
    if (read.entries.empty() || journalLine(read.entries.back()) != journalLine(next))
        broken("an entry appended after a damaged line lost");
}

// The same bytes as a line map: refused in words, or a map that writes
// and reads back as itself, with a port for every line.
void readAsLineMap(std::string_view bytes)
{
    LineMap map;
    try {
        map = readLineMap(bytes);
    } catch (const LineMapError& error) {
        if (std::string_view(error.what()).empty())
            broken("a line map refused with no text");
        return;
    }
    const std::string text = lineMapText(map);
    // A second try block, because the same error now means a failure: the text comes from
    // lineMapText, not from the input.
    try {
        if (readLineMap(text) != map || !isLineMap(text))
            broken("a line map that does not read back as written");
    } catch (const LineMapError&) {
        broken("a line map written that does not read");
    }
    for (const auto& line : map.lines)
        if (line.second.port.empty())
            broken("a line map's line without a port");
    // The result is dropped and port names pass through unchanged; the call only has to return
    // without crashing or throwing.
    samePortFault(map, [](const std::string& port) { return port; });
}

} // namespace

int sitePlan(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!isUtf8(decodePlan(bytes).utf8))
        broken("a plan's text read as malformed UTF-8");
    // These two run before the plan is read, since a CsvError below leaves the function.
    readAsJournal(bytes);
    readAsLineMap(bytes);
    SitePlan plan;
    try {
        plan = readPlan(bytes);
    } catch (const CsvError&) {
        return 0;
    }
    // Checked before the clean() test, so that plans with faults have their texts checked too.
    for (const auto* said : {&plan.faults, &plan.warnings})
        for (const PlanFault& fault : *said)
            if (faultText(fault).empty())
                broken("a fault or warning with no text");
    if (!plan.clean())
        return 0;
    for (const PlanRow& row : plan.rows) {
        if (rowSettingsText(row).empty())
            broken("a clean row with no settings text");
        buildRowFrames(row);
    }
    return 0;
}

} // namespace tarnellcd::fuzz
