#include "site/row_view.h"

#include <algorithm>

namespace tarnellcd {
namespace {

struct StateWords {
    RowState state;
    const char* text; // empty: the last entry's verdict
};

constexpr StateWords kStateWords[] = {
    {RowState::ToDo, "do zrobienia"},
    {RowState::Started, "rozpoczęty i nieukończony"},
    {RowState::Done, ""},
    {RowState::Changed, "zmieniony w planie po uruchomieniu"},
    {RowState::Failed, ""},
    {RowState::Skipped, "pominięty"},
};

} // namespace

std::string rowStateText(const RowStatus& status)
{
    if (status.state == RowState::Done && status.last)
        return status.last->verdict + " " + status.last->time;
    for (const StateWords& words : kStateWords)
        if (words.state == status.state && *words.text)
            return words.text;
    return status.last ? status.last->verdict : std::string();
}

std::vector<RowView> rowViews(const SitePlan& plan, const std::vector<JournalEntry>& journal)
{
    std::vector<RowView> views;
    views.reserve(plan.rows.size());
    for (const PlanRow& row : plan.rows) {
        const RowStatus status = rowStatus(row, journal);
        views.push_back({&row, status.state, rowStateText(status)});
    }
    return views;
}

std::optional<std::size_t> nextRowToDo(const std::vector<RowView>& rows)
{
    const auto next = std::ranges::find_if(
        rows, [](const RowView& view) { return view.state != RowState::Done; });
    if (next == rows.end())
        return std::nullopt;
    return static_cast<std::size_t>(next - rows.begin());
}

} // namespace tarnellcd
