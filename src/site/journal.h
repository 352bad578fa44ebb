#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tarnellcd {

// One step of a plan's row, as the journal keeps it: a line of CSV that a
// spreadsheet opens. A row's entries are told by its line and address,
// which are unique in a plan and what its controller holds; the row number
// is only where the spreadsheet had it then.
struct JournalEntry {
    std::string time; // local, "2026-12-14 21:56:12", when the step ended
    std::string port;
    int row = 0;
    std::string name;
    std::string seenBefore; // the address it answered at before; empty: none
    int address = 0;        // the plan's address for it
    std::string settings;   // rowSettingsText
    std::array<std::string, 4> lines;
    std::string verdict;      // kJournalDone, kJournalStarted, ... or what went wrong
    std::string reply;        // hex
    bool sent = false;        // the settings frames were handed to the port
    bool displaySent = false; // and the display lines after them
    // The display's frames began and the port failed among them: some of
    // them may have gone, so the display may show part of the lines.
    bool displayCut = false;
    // false: a journal begun before the "wysłano" column, whose verdict
    // does not tell; `sent` is then assumed, `displaySent` not
    bool sentKnown = true;
    // The plan's RS-485 line the step was on; empty: the plan's one line, and
    // every entry of a journal begun before the "linia" column.
    std::string line{};
};

inline constexpr std::string_view kJournalDone = "OK";
// Written before anything goes on the line for a row; the row's last entry
// when the run was cut off during it.
inline constexpr std::string_view kJournalStarted = "rozpoczęty";
inline constexpr std::string_view kJournalSkipped = "pominięty";

// The first line of a new journal: a byte order mark (so that a spreadsheet
// reads UTF-8) and the header.
std::string journalHeader();

// One entry as one CSV line, cells quoted where they need it. A cell that a
// spreadsheet would take for a formula (one beginning with '=', '+', '-',
// '@', a tab or a carriage return), or one beginning with an apostrophe,
// gets an apostrophe before it, which readJournal takes off again; a line
// break inside a cell becomes a space, so that every entry is one line. The
// "linia" cell, the last, is left out for an entry of no line.
std::string journalLine(const JournalEntry& entry);

// A journal as read: its entries in the order they were made (an audit of
// the line is an entry of row 0, address 0), and the lines (numbered from
// 1, the header's) that hold no entry: cut short by a power cut or a full
// disk, or edited into something else (an address outside 1-246
// included). Those are left out, never guessed at.
struct Journal {
    std::vector<JournalEntry> entries;
    std::vector<int> damagedLines;
};

// Whether `bytes` (a journal's, not empty) begin with a header this
// program's lines fit under: its own, or that of a journal begun before the
// "linia" column or before the "wysłano" column. A journal a spreadsheet
// has saved again in its own way is read, but not written to.
bool takesOurLines(std::string_view bytes);

Journal readJournal(std::string_view bytes);

// Now, local, as entries take it: "2026-12-14 21:56:12".
std::string journalTime();

} // namespace tarnellcd
