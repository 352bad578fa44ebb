#pragma once

#include "site/journal.h"
#include "site/row_state.h"
#include "site/site_plan.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnellcd {

// A plan's row as the site window lists it: where the journal leaves it,
// in words.
struct RowView {
    const PlanRow* row = nullptr;
    RowState state = RowState::ToDo;
    // "do zrobienia", "rozpoczęty i nieukończony", "OK 2026-12-15 08:00:00",
    // the failure as the journal words it, "pominięty", "zmieniony w planie
    // po uruchomieniu".
    std::string stateText;
};

// Each row of `plan`, in its order, by `journal`.
std::vector<RowView> rowViews(const SitePlan& plan, const std::vector<JournalEntry>& journal);

// A row's state in words.
std::string rowStateText(const RowStatus& status);

// The first row not done, where a run over the rows begins; nullopt when
// every row is done.
std::optional<std::size_t> nextRowToDo(const std::vector<RowView>& rows);

} // namespace tarnellcd
