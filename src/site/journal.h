#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnellcd {

// One attempt at a plan's row, as the journal keeps it: a line of CSV that
// a spreadsheet opens.
struct JournalEntry {
    std::string time; // local, "2026-12-14 21:56:12"
    std::string port;
    int row = 0;
    std::string name;
    std::string seenBefore; // the address it answered at before; empty: none
    int address = 0;        // the plan's address for it
    std::string settings;   // rowSettingsText
    std::array<std::string, 4> lines;
    std::string verdict; // kJournalDone, or what went wrong
    std::string reply;   // hex
};

inline constexpr std::string_view kJournalDone = "OK";

// The first line of a new journal: a byte order mark (so that a spreadsheet
// reads UTF-8) and the header.
std::string journalHeader();

// One entry as a CSV line, cells quoted where they need it.
std::string journalLine(const JournalEntry& entry);

// A journal's entries, in the order they were made. An audit of the line is
// an entry of row 0.
std::vector<JournalEntry> readJournal(std::string_view journal);

// The rows a journal's bytes record as done, each with the address it was
// given: a row is done when its last entry says so.
std::set<std::pair<int, int>> doneRows(std::string_view journal);

} // namespace tarnellcd
