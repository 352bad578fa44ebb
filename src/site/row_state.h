#pragma once

#include "site/journal.h"
#include "site/site_plan.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarnellcd {

// Where a plan's row stands by its journal.
enum class RowState {
    ToDo,    // no entry yet
    Started, // its last entry is a start without an end: the run was cut off
    Done,    // its last entry is OK, and what it sent is what the plan says now
    Changed, // OK, but the plan has changed since: to do again
    Failed,  // its last entry says what went wrong
    Skipped, // the technician skipped it
};

struct RowStatus {
    RowState state = RowState::ToDo;
    const JournalEntry* last = nullptr;        // the row's last entry
    const JournalEntry* sent = nullptr;        // the last entry whose settings went out
    const JournalEntry* displaySent = nullptr; // ... and whose display lines did
    // A later entry may have sent more than these tell: a run cut off, or
    // an entry of a journal begun before the "wysłano" column.
    bool moreMayHaveGone = false;
};

// A row's entries are those of its line and address (row 0 is the line's
// audit).
RowStatus rowStatus(const PlanRow& row, const std::vector<JournalEntry>& journal);

// Whether what `entry` records as sent is what `row` would send now.
bool sentAsPlanned(const PlanRow& row, const JournalEntry& entry);

// The rows to set up, in the plan's order: every row not Done.
std::vector<const PlanRow*> rowsToDo(const SitePlan& plan,
                                     const std::vector<JournalEntry>& journal);

// Whether the row's own controller may already answer at its address: the
// row is done again on purpose (`named`), a run was cut off during it, or
// the plan changed after it was done.
bool mayAnswerAtItsAddress(RowState state, bool named);

// Every address a controller of this site may hold: the plan's, and those
// the journal records as sent, each with the spreadsheet row it belongs to
// (the plan's where both have it).
// This form takes every line as one: right only for a plan of one line.
std::map<int, int> siteAddresses(const SitePlan& plan, const std::vector<JournalEntry>& journal);
// The same for one of the plan's lines: its rows, and its entries.
std::map<int, int> siteAddresses(const SitePlan& plan, const std::vector<JournalEntry>& journal,
                                 const std::string& line);

// A controller fresh from the factory answers at `factoryAddress`. Once
// the plan's row at that address has gone out by `journal` (set up, or
// begun and cut off), the next fresh controller cannot be told from that
// row's, so no other row of `toDo` (the rows to set up now, in order) may
// be; before that, the row may be set up only after every other row of
// `toDo`. Each line is its own bus, so a row at that address holds back only
// the rows of its own line. The fault, naming that row and the reason, when
// either is broken.
std::optional<PlanFault> factoryAddressFault(const SitePlan& plan,
                                             const std::vector<JournalEntry>& journal,
                                             const std::vector<const PlanRow*>& toDo,
                                             int factoryAddress);

} // namespace tarnellcd
