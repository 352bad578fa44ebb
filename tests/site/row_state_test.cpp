#include "site/row_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnellcd {
namespace {

const std::string kPlan = "nazwa;adres;bramka;linia1\n"
                          "Brama;3;7,5;Witamy\n"
                          "Furtka;17;2;Furtka\n"
                          "Szlaban;1;25;\n";

// An entry for `row` of `plan` as the run writes it: what the row sends.
JournalEntry entryFor(const PlanRow& row, std::string verdict)
{
    JournalEntry entry;
    entry.time = "2026-12-15 08:00:00";
    entry.row = row.row;
    entry.address = addressByte(row.settings);
    entry.settings = rowSettingsText(row);
    entry.lines = row.lines;
    entry.verdict = std::move(verdict);
    entry.sent = entry.verdict == kJournalDone;
    entry.displaySent = entry.sent;
    return entry;
}

// A row stands where its last entry of its address leaves it; an entry
// whose settings or lines differ from the plan now is no longer done.
TEST(RowState, FollowsTheRowsLastEntryByItsAddress)
{
    const SitePlan plan = readPlan(kPlan);
    ASSERT_TRUE(plan.clean());
    const PlanRow& brama = plan.rows[0];
    JournalEntry otherGate = entryFor(brama, "OK");
    otherGate.settings = "adres 3, bramka 9,0 s";
    JournalEntry otherLine = entryFor(brama, "OK");
    otherLine.lines[0] = "Dzień dobry";
    JournalEntry movedRow = entryFor(brama, "OK");
    movedRow.row = 7; // the spreadsheet was sorted since: the address holds
    struct Case {
        const char* name;
        std::vector<JournalEntry> journal;
        RowState state;
    };
    const std::vector<Case> cases{
        {"no_entry", {}, RowState::ToDo},
        {"done", {entryFor(brama, "rozpoczęty"), entryFor(brama, "OK")}, RowState::Done},
        {"cut_off_after_its_start",
         {entryFor(brama, "OK"), entryFor(brama, "rozpoczęty")},
         RowState::Started},
        {"failed",
         {entryFor(brama, "rozpoczęty"), entryFor(brama, "brak sterownika na linii")},
         RowState::Failed},
        {"skipped", {entryFor(brama, "pominięty")}, RowState::Skipped},
        {"gate_changed_in_the_plan", {otherGate}, RowState::Changed},
        {"display_changed_in_the_plan", {otherLine}, RowState::Changed},
        {"rows_sorted_since", {movedRow}, RowState::Done},
        {"another_rows_entry", {entryFor(plan.rows[1], "OK")}, RowState::ToDo},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(rowStatus(brama, c.journal).state), static_cast<int>(c.state))
            << c.name;
    const auto toDo = rowsToDo(plan, {entryFor(brama, "OK"), entryFor(plan.rows[2], "OK")});
    ASSERT_EQ(toDo.size(), 1U);
    EXPECT_EQ(toDo[0], &plan.rows[1]);
}

// The record and the run go by what was sent, never by the plan's values.
TEST(RowState, TheLastSentEntryIsKeptAcrossLaterAttempts)
{
    const SitePlan plan = readPlan(kPlan);
    const PlanRow& brama = plan.rows[0];
    const std::vector<JournalEntry> journal{entryFor(brama, "OK"), entryFor(brama, "rozpoczęty"),
                                            entryFor(brama, "brak sterownika na linii")};
    const RowStatus status = rowStatus(brama, journal);
    EXPECT_EQ(status.last, &journal[2]);
    EXPECT_EQ(status.sent, &journal[0]);
}

TEST(RowState, TheSitesAddressesAreThePlansAndThoseTheJournalSent)
{
    const SitePlan plan = readPlan(kPlan);
    JournalEntry earlier = entryFor(plan.rows[0], "OK");
    earlier.address = 5; // row 2 once had address 5
    JournalEntry notSent = entryFor(plan.rows[0], "brak sterownika na linii");
    notSent.address = 9;
    const std::map<int, int> expected{{1, 4}, {3, 2}, {5, 2}, {17, 3}};
    EXPECT_EQ(siteAddresses(plan, {earlier, notSent}), expected);
}

// The plan's row at the factory address (Szlaban, address 1, the last of
// the plan): any other row is refused once it has gone out, and before
// that only when it would be set up before another row.
TEST(RowState, TheRowAtTheFactoryAddressMayNotBeFollowed)
{
    const SitePlan plan = readPlan(kPlan);
    const PlanRow& brama = plan.rows[0];
    const PlanRow& szlaban = plan.rows[2];
    JournalEntry started = entryFor(szlaban, std::string(kJournalStarted));
    JournalEntry noReply = entryFor(szlaban, "brak odpowiedzi pod nowym adresem");
    noReply.sent = true; // written, then no answer: it may hold address 1
    JournalEntry none = entryFor(szlaban, "brak sterownika na linii");
    const std::vector<const PlanRow*> all{&plan.rows[0], &plan.rows[1], &szlaban};
    const std::vector<const PlanRow*> bramaAlone{&brama};
    const std::vector<const PlanRow*> szlabanAlone{&szlaban};
    const std::vector<const PlanRow*> szlabanFirst{&szlaban, &brama};
    const struct {
        const char* name;
        std::vector<JournalEntry> journal;
        std::vector<const PlanRow*> toDo;
        int factory;
        const char* fault; // a word of the fault's text; nullptr: none
    } cases[] = {
        {"last_of_the_run", {}, all, 1, nullptr},
        {"no_row_at_the_factory_address", {}, all, 9, nullptr},
        {"another_row_alone_before_it", {}, bramaAlone, 1, nullptr},
        {"its_own_row_again", {entryFor(szlaban, "OK")}, szlabanAlone, 1, nullptr},
        {"not_found_before", {none}, bramaAlone, 1, nullptr},
        {"first_of_two", {}, szlabanFirst, 1, "przenieś go na koniec planu"},
        {"set_up_then_another", {entryFor(szlaban, "OK")}, bramaAlone, 1, "jest już ustawiony"},
        {"cut_off_then_another", {started}, bramaAlone, 1, "(wiersz rozpoczęty i nieukończony)"},
        {"written_unanswered_then_another", {noReply}, bramaAlone, 1, "(jego ustawienia poszły)"},
        {"not_last_at_3", {}, all, 3, "przenieś go na koniec planu"},
    };
    for (const auto& c : cases) {
        const auto fault = factoryAddressFault(plan, c.journal, c.toDo, c.factory);
        if (!c.fault) {
            EXPECT_FALSE(fault) << c.name << ": " << faultText(*fault);
            continue;
        }
        ASSERT_TRUE(fault) << c.name;
        EXPECT_NE(faultText(*fault).find(c.fault), std::string::npos)
            << c.name << ": " << faultText(*fault);
        EXPECT_EQ(fault->row, c.factory == 1 ? szlaban.row : brama.row) << c.name;
    }
}

} // namespace
} // namespace tarnellcd
