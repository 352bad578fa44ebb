/*
 * Works out from the journal how far each row of the plan has got, and from that which rows are
 * left and which addresses may be in use. Journal entries are tied to a row by address, not by row
 * number, so moving a row in the spreadsheet keeps its history. rowStatus is the base: rowsToDo
 * keeps the rows it does not call Done, and that list is what factoryAddressFault expects. The
 * results point into the plan and the journal passed in, so both must outlive them unchanged.
 */
#include "site/row_state.h"

#include <algorithm>

namespace tarnellcd {

bool sentAsPlanned(const PlanRow& row, const JournalEntry& entry)
{
    // Compares the settings as text, so the journal's wording has to match rowSettingsText
    // exactly.
    return entry.settings == rowSettingsText(row) && entry.lines == row.lines;
}

RowStatus rowStatus(const PlanRow& row, const std::vector<JournalEntry>& journal)
{
    RowStatus status;
    const int address = addressByte(row.settings);
    bool unknownSince = false; // an entry that does not tell, since the last one that did
    for (const JournalEntry& entry : journal) {
        if (entry.row == 0 || entry.address != address)
            continue;
        status.last = &entry;
        // An entry that cannot tell whether its settings went out does not count as sent here; it
        // raises unknownSince below instead.
        if (entry.sent && entry.sentKnown)
            status.sent = &entry;
        if (entry.displaySent)
            status.displaySent = &entry;
        // An entry known to have sent nothing changes neither way: after sent, unknown, not sent,
        // the flag is still true, because the unknown one may have overwritten what `sent` shows.
        if (!entry.sentKnown)
            unknownSince = true;
        else if (entry.sent)
            unknownSince = false;
    }
    if (!status.last)
        return status;
    status.moreMayHaveGone = unknownSince || status.last->verdict == kJournalStarted;
    const std::string& verdict = status.last->verdict;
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
    // The plan goes second so that its row numbers win. If the journal sent 17 for row 4 and the
    // plan now gives that row 18, both addresses stay in the map.
    for (const PlanRow& row : plan.rows)
        addresses[addressByte(row.settings)] = row.row;
    return addresses;
}

std::optional<PlanFault> factoryAddressFault(const SitePlan& plan,
                                             const std::vector<const PlanRow*>& toDo,
                                             int factoryAddress)
{
    const auto atFactory =
        std::find_if(plan.rows.begin(), plan.rows.end(), [&](const PlanRow& row) {
            return addressByte(row.settings) == factoryAddress;
        });
    if (atFactory == plan.rows.end() || toDo.empty() || toDo.back() == &*atFactory)
        return std::nullopt;
    return PlanFault{atFactory->row, "",
                     "adres " + std::to_string(factoryAddress) +
                         " to adres fabryczny: sterownika z tym adresem nie da się odróżnić od "
                         "następnego nowego, więc ten wiersz musi być ostatnim do zrobienia: "
                         "przenieś go na koniec planu, a gdy jest już zrobiony, uruchamiaj bez "
                         "--factory-address"};
}

} // namespace tarnellcd
