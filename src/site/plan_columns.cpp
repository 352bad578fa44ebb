/*
 * Turns the header of a plan's column into a PlanColumn, and a column into its display line. The
 * header is folded once by foldHeader and then compared whole with a table of folded aliases, so
 * spelling variants are handled by the folding and synonyms by the table.
 */
#include "site/plan_columns.h"

#include "site/plan_text.h"

namespace tarnellcd {
namespace {

// `folded` must already be in foldHeader's output form: an alias with a capital, a space or a
// Polish letter would never match.
struct ColumnAlias {
    std::string_view folded;
    PlanColumn column;
};

// Folded as foldHeader folds: the template's names, the window's labels,
// the English names.
constexpr ColumnAlias kAliases[] = {
    {"nazwa", PlanColumn::Name},
    {"name", PlanColumn::Name},
    {"adres", PlanColumn::Address},
    {"adresurzadzenia", PlanColumn::Address},
    {"address", PlanColumn::Address},
    {"bramka", PlanColumn::Gate},
    {"timeoutbramki", PlanColumn::Gate},
    {"gate", PlanColumn::Gate},
    {"alarm", PlanColumn::Alarm},
    {"czastrwaniaalarmu", PlanColumn::Alarm},
    {"opoznienie", PlanColumn::Delay},
    {"opoznienietransmisji", PlanColumn::Delay},
    {"delay", PlanColumn::Delay},
    {"zamek", PlanColumn::Lock},
    {"czasotwarciazamka", PlanColumn::Lock},
    {"lock", PlanColumn::Lock},
    {"potwierdzenie", PlanColumn::Confirm},
    {"typpotwierdzenia", PlanColumn::Confirm},
    {"confirm", PlanColumn::Confirm},
    {"linia1", PlanColumn::Line1},
    {"line1", PlanColumn::Line1},
    {"linia2", PlanColumn::Line2},
    {"line2", PlanColumn::Line2},
    {"linia3", PlanColumn::Line3},
    {"line3", PlanColumn::Line3},
    {"linia4", PlanColumn::Line4},
    {"line4", PlanColumn::Line4},
    {"linia", PlanColumn::SiteLine},
    {"line", PlanColumn::SiteLine},
    {"liniars485", PlanColumn::SiteLine},
};

} // namespace

std::optional<PlanColumn> columnNamed(std::string_view header)
{
    const std::string folded = foldHeader(header);
    for (const ColumnAlias& alias : kAliases)
        if (alias.folded == folded)
            return alias.column;
    return std::nullopt;
}

int displayLineOf(PlanColumn column)
{
    // Relies on Line1 to Line4 being consecutive in PlanColumn: Line3 gives 9 - 7 = 2, while
    // Confirm gives -1 and SiteLine 4, both outside the range.
    const int line = static_cast<int>(column) - static_cast<int>(PlanColumn::Line1);
    return line >= 0 && line < 4 ? line : -1;
}

} // namespace tarnellcd
