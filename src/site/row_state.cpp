/*
 * Works out where each plan row stands by replaying the journal against it, and from that which
 * rows are left to set up and which addresses may be in use. rowStatus is the base: rowsToDo keeps
 * the rows it does not call Done, and the factory address check weighs its result against the list
 * of rows to do. Nothing is kept between calls. The pointers handed back lead into the plan and
 * journal passed in, which must outlive them unmodified.
 */
#include "site/row_state.h"

#include <algorithm>
#include <iterator>

namespace tarnellcd {

bool sentAsPlanned(const PlanRow& row, const JournalEntry& entry)
{
    return entry.settings == rowSettingsText(row) && entry.lines == row.lines;
}

RowStatus rowStatus(const PlanRow& row, const std::vector<JournalEntry>& journal)
{
    RowStatus status;
    const int address = addressByte(row.settings);
    bool unknownSince = false; // an entry that does not tell, since the last one that did
    for (const JournalEntry& entry : journal) {
        // The entry's row number only rules out 0, so a row moved within the spreadsheet keeps its
        // history, while one given a new address no longer matches its old entries.
        if (entry.row == 0 || entry.address != address || entry.line != row.line)
            continue;
        status.last = &entry;
        if (entry.sent && entry.sentKnown)
            status.sent = &entry;
        if (entry.displaySent)
            status.displaySent = &entry;
        // An entry known to have sent nothing takes neither branch and leaves an earlier doubt
        // standing; only a later known sending, its display not cut, clears it.
        if (!entry.sentKnown || entry.displayCut)
            unknownSince = true;
        else if (entry.sent)
            unknownSince = false;
    }
    if (!status.last)
        return status;
    status.moreMayHaveGone = unknownSince || status.last->verdict == kJournalStarted;
    const std::string& verdict = status.last->verdict;
    // Any verdict but the three known ones means Failed; only an OK entry is then compared with
    // the plan, to tell Done from Changed.
    if (verdict == kJournalStarted)
        status.state = RowState::Started;
    else if (verdict == kJournalSkipped)
        status.state = RowState::Skipped;
    else if (verdict != kJournalDone)
        status.state = RowState::Failed;
    else
        status.state = sentAsPlanned(row, *status.last) ? RowState::Done : RowState::Changed;
    return status;
}

std::vector<const PlanRow*> rowsToDo(const SitePlan& plan, const std::vector<JournalEntry>& journal)
{
    std::vector<const PlanRow*> rows;
    for (const PlanRow& row : plan.rows)
        if (rowStatus(row, journal).state != RowState::Done)
            rows.push_back(&row);
    return rows;
}

bool mayAnswerAtItsAddress(RowState state, bool named)
{
    return named || state == RowState::Started || state == RowState::Changed;
}

std::map<int, int> siteAddresses(const SitePlan& plan, const std::vector<JournalEntry>& journal)
{
    std::map<int, int> addresses;
    for (const JournalEntry& entry : journal)
        if (entry.row != 0 && entry.sent)
            addresses[entry.address] = entry.row;
    // The plan goes second so that it overwrites the journal. If address 5 was sent for row 3, and
    // the plan now has row 3 at 9 and row 7 at 5, address 5 belongs to row 7; without row 7 it
    // stays with row 3.
    for (const PlanRow& row : plan.rows)
        addresses[addressByte(row.settings)] = row.row;
    return addresses;
}

std::map<int, int> siteAddresses(const SitePlan& plan, const std::vector<JournalEntry>& journal,
                                 const std::string& line)
{
    std::map<int, int> addresses;
    for (const JournalEntry& entry : journal)
        if (entry.row != 0 && entry.sent && entry.line == line)
            addresses[entry.address] = entry.row;
    for (const PlanRow& row : plan.rows)
        if (row.line == line)
            addresses[addressByte(row.settings)] = row.row;
    return addresses;
}

namespace {

// The fault of one row at the factory address, against the rows of its
// own line to do: a fresh controller on another line is told apart by its
// bus.
std::optional<PlanFault> factoryRowFault(const PlanRow* factoryRow,
                                         const std::vector<JournalEntry>& journal,
                                         const std::vector<const PlanRow*>& allToDo,
                                         int factoryAddress)
{
    std::vector<const PlanRow*> toDo;
    std::copy_if(allToDo.begin(), allToDo.end(), std::back_inserter(toDo),
                 [&](const PlanRow* row) { return row->line == factoryRow->line; });
    if (toDo.empty())
        return std::nullopt;
    // Rows are told apart by pointer, so the list must point into the same plan's rows, as the one
    // from rowsToDo does.
    const bool othersToDo = std::any_of(toDo.begin(), toDo.end(),
                                        [&](const PlanRow* row) { return row != factoryRow; });
    const RowStatus status = rowStatus(*factoryRow, journal);
    const std::string address = std::to_string(factoryAddress);
    if (othersToDo && (status.sent || status.moreMayHaveGone)) {
        const bool done = status.state == RowState::Done || status.state == RowState::Changed;
        const std::string how = done ? "jest już ustawiony pod tym adresem"
                                : status.state == RowState::Started
                                    ? "mógł już dostać ten adres (wiersz rozpoczęty i nieukończony)"
                                    : "mógł już dostać ten adres (jego ustawienia poszły)";
        return PlanFault{factoryRow->row, "",
                         "adres " + address + " to adres fabryczny, a sterownik tego wiersza (" +
                             rowName(*factoryRow) + ") " + how +
                             ": nowego sterownika nie da się od niego odróżnić"};
    }
    // A factory row that is not in the list, or is last in it, passes. With rows 4, 5 and 6 to do
    // and row 5 at the factory address, row 6 would come after it, which is a fault.
    const auto at = std::find(toDo.begin(), toDo.end(), factoryRow);
    if (at == toDo.end() || at + 1 == toDo.end())
        return std::nullopt;
    return PlanFault{factoryRow->row, "",
                     "adres " + address +
                         " to adres fabryczny: gdy ten wiersz będzie zrobiony, następnego "
                         "nowego sterownika nie da się od niego odróżnić, więc musi być "
                         "ostatnim do zrobienia: przenieś go na koniec planu"};
}

} // namespace

std::optional<PlanFault> factoryAddressFault(const SitePlan& plan,
                                             const std::vector<JournalEntry>& journal,
                                             const std::vector<const PlanRow*>& toDo,
                                             int factoryAddress)
{
    for (const PlanRow& row : plan.rows)
        if (addressByte(row.settings) == factoryAddress)
            if (auto fault = factoryRowFault(&row, journal, toDo, factoryAddress))
                return fault;
    return std::nullopt;
}

} // namespace tarnellcd
