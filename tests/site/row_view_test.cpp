#include "site/row_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnellcd {
namespace {

const std::string kPlan = "nazwa;adres;bramka;linia1\n"
                          "Brama;3;7,5;Witamy\n"
                          "Furtka;17;2;Furtka\n";

JournalEntry entryFor(const PlanRow& row, std::string verdict, std::string time)
{
    JournalEntry entry;
    entry.time = std::move(time);
    entry.row = row.row;
    entry.address = addressByte(row.settings);
    entry.settings = rowSettingsText(row);
    entry.lines = row.lines;
    entry.verdict = std::move(verdict);
    entry.sent = entry.verdict == kJournalDone;
    entry.displaySent = entry.sent;
    return entry;
}

// The journal's text as the run writes it, then `tail` as the disk kept it.
std::vector<JournalEntry> journalOf(const std::vector<JournalEntry>& entries,
                                    const std::string& tail = "")
{
    std::string text = journalHeader();
    for (const JournalEntry& entry : entries)
        text += journalLine(entry);
    return readJournal(text + tail).entries;
}

// The first row's state in words, and the row a run begins at, for each
// journal the first row may have.
TEST(RowView, SaysWhereEachRowStandsByItsJournal)
{
    const SitePlan plan = readPlan(kPlan);
    ASSERT_TRUE(plan.clean());
    const PlanRow& brama = plan.rows[0];
    const JournalEntry started = entryFor(brama, "rozpoczęty", "2026-12-15 08:00:00");
    const JournalEntry done = entryFor(brama, "OK", "2026-12-15 08:00:09");
    JournalEntry changed = done;
    changed.lines[0] = "Dzień dobry";
    // What the disk kept of the OK line when the power went: cut short.
    const std::string okLine = journalLine(done);
    const std::string cut = okLine.substr(0, okLine.size() / 2);
    const struct {
        const char* name;
        std::vector<JournalEntry> journal;
        std::string text;
        std::optional<std::size_t> next;
    } cases[] = {
        {"no_entry", journalOf({}), "do zrobienia", 0},
        {"done", journalOf({started, done}), "OK 2026-12-15 08:00:09", 1},
        {"failed",
         journalOf({started, entryFor(brama, "brak sterownika na linii", "2026-12-15 08:01:00")}),
         "brak sterownika na linii", 0},
        {"skipped", journalOf({entryFor(brama, "pominięty", "2026-12-15 08:02:00")}), "pominięty",
         0},
        {"changed_in_the_plan", journalOf({started, changed}), "zmieniony w planie po uruchomieniu",
         0},
        {"cut_off_during_the_row", journalOf({done, started}), "rozpoczęty i nieukończony", 0},
        {"its_last_line_cut_short", journalOf({started}, cut), "rozpoczęty i nieukończony", 0},
    };
    for (const auto& c : cases) {
        const auto views = rowViews(plan, c.journal);
        ASSERT_EQ(views.size(), 2U) << c.name;
        EXPECT_EQ(views[0].index, 0U) << c.name;
        EXPECT_EQ(views[0].stateText, c.text) << c.name;
        EXPECT_EQ(views[1].stateText, "do zrobienia") << c.name;
        EXPECT_EQ(nextRowToDo(views), c.next) << c.name;
    }
}

// A plan with the faults the window lists is shown, never thrown on: each
// cell as the plan has it, the faulty rows' state said, no frame made up.
TEST(RowView, RowsWithFaultsShowAsTyped)
{
    const SitePlan plan = readPlan("nazwa;adres;bramka\n"
                                   "Brama;3;7,5\n"
                                   "Furtka;;5\n"
                                   "Furtka 2;4;x\n"
                                   "Szlaban;300;5\n"
                                   "Szlaban 2;44;5\n");
    ASSERT_FALSE(plan.clean());
    // A journal with the address 300 would have as its low byte.
    const auto views = rowViews(plan, journalOf({entryFor(plan.rows[4], "OK", "t")}));
    ASSERT_EQ(views.size(), 5U);
    const struct {
        const char* address;
        bool faulty;
        const char* state;
        bool settings;
    } expected[] = {
        {"3", false, "do zrobienia", true},  {"", true, "błąd w planie", false},
        {"4", true, "błąd w planie", false}, {"300", true, "błąd w planie", true},
        {"44", false, "OK t", true},
    };
    for (std::size_t i = 0; i < views.size(); ++i) {
        EXPECT_EQ(views[i].addressText, expected[i].address) << i;
        EXPECT_EQ(views[i].faulty, expected[i].faulty) << i;
        EXPECT_EQ(views[i].stateText, expected[i].state) << i;
        EXPECT_EQ(!views[i].settingsText.empty(), expected[i].settings) << i;
    }
    EXPECT_EQ(views[0].settingsText.rfind("bramka 7,5 s", 0), 0U) << views[0].settingsText;
}

TEST(RowView, NoRowIsNextOnceEveryRowIsDone)
{
    const SitePlan plan = readPlan(kPlan);
    ASSERT_TRUE(plan.clean());
    const auto views = rowViews(
        plan, journalOf({entryFor(plan.rows[0], "OK", "t1"), entryFor(plan.rows[1], "OK", "t2")}));
    EXPECT_EQ(nextRowToDo(views), std::nullopt);
}

} // namespace
} // namespace tarnellcd
