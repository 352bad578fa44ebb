#pragma once

#include "site/journal.h"
#include "site/row_state.h"
#include "site/site_plan.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnellcd {

// A plan's row as the site window lists it: where the journal leaves it,
// in words, and its values as the plan has them.
struct RowView {
    std::size_t index = 0; // into the plan's rows
    RowState state = RowState::ToDo;
    // "do zrobienia", "rozpoczęty i nieukończony", "OK 2026-12-15 08:00:00",
    // the failure as the journal words it, "pominięty", "zmieniony w planie
    // po uruchomieniu", "błąd w planie".
    std::string stateText;
    std::string addressText; // the address as the plan has it, a faulty one too
    // What the row sends besides its address ("bramka 7,5 s, alarm 8,0 s,
    // ..."); empty when its values do not convert.
    std::string settingsText;
    bool faulty = false; // the plan names a fault of this row: nothing is sent from it
};

// Each row of `plan`, in its order, by `journal`; a plan with faults too.
// Never throws.
std::vector<RowView> rowViews(const SitePlan& plan, const std::vector<JournalEntry>& journal);

// A row's state in words.
std::string rowStateText(const RowStatus& status);

// The first row not done, where a run over the rows begins; nullopt when
// every row is done.
std::optional<std::size_t> nextRowToDo(const std::vector<RowView>& rows);

} // namespace tarnellcd
