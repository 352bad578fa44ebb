/*
 * Turns the plan's rows and the journal into what a list of rows shows. rowViews makes one view
 * per row, taking the state from rowStatus and its wording from rowStateText. It keeps the plan's
 * order, so the position nextRowToDo finds among those views is also the row's index in the plan.
 */
#include "site/row_view.h"

#include "protocol/errors.h"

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
    // Failed has an empty text in the table, so it is passed over here and shown by the journal's
    // own verdict below.
    for (const StateWords& words : kStateWords)
        if (words.state == status.state && *words.text)
            return words.text;
    return status.last ? status.last->verdict : std::string();
}

std::vector<RowView> rowViews(const SitePlan& plan, const std::vector<JournalEntry>& journal)
{
    std::vector<RowView> views;
    views.reserve(plan.rows.size());
    for (std::size_t index = 0; index < plan.rows.size(); ++index) {
        const PlanRow& row = plan.rows[index];
        RowView view;
        view.index = index;
        view.addressText = row.settings.text(Field::Address);
        view.faulty = std::any_of(plan.faults.begin(), plan.faults.end(),
                                  [&row](const PlanFault& fault) { return fault.row == row.row; });
        // Caught inside the loop, so a value that cannot be turned into settings marks its own row
        // and the others still get their views.
        try {
            const std::string all = rowSettingsText(row);
            // Drops everything up to the first comma and space: "A, B, C" gives "B, C", and a text
            // without them stays whole.
            const auto comma = all.find(", ");
            view.settingsText = comma == std::string::npos ? all : all.substr(comma + 2);
            if (!view.faulty) {
                const RowStatus status = rowStatus(row, journal);
                view.state = status.state;
                view.stateText = rowStateText(status);
            }
        } catch (const UserError&) {
            view.faulty = true; // a value with no frame, which the plan's faults name
        }
        // Its address may be another row's, or none: no entry is its own.
        if (view.faulty)
            view.stateText = "błąd w planie";
        views.push_back(std::move(view));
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
