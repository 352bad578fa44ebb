/*
 * Checks plans whose controllers sit on several bus lines, where a row is known by its line and
 * address together. A table of plan texts goes through readPlan first, and the distinct lines,
 * each row's line and the faults are compared. The later tests put journal entries beside a plan
 * and check that row status, audits, the site record and the factory address rule keep to one
 * line. The last one reads journals under older headers, whose entries must come back unchanged.
 */
#include "site/journal.h"
#include "site/record_content.h"
#include "site/row_state.h"
#include "site/site_audit.h"
#include "site/site_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnellcd {
namespace {

// The plan goes to faultText along with the fault. In a plan of several lines a repeated address
// is told with its line's name first, "linia A: wiersz 4", and in a plan of one line without it.
std::vector<std::string> faultLines(const SitePlan& plan)
{
    std::vector<std::string> lines;
    for (const PlanFault& fault : plan.faults)
        lines.push_back(faultText(plan, fault));
    return lines;
}

std::vector<std::string> rowLines(const SitePlan& plan)
{
    std::vector<std::string> lines;
    for (const PlanRow& row : plan.rows)
        lines.push_back(row.line);
    return lines;
}

// One plan text and what must be read from it. The lines field has each name once, in order of
// first appearance, while rowLines has one entry per row: rows on A, blank, Budynek B and A give
// three lines and four row lines. A blank cell is the unnamed line and counts as a line like the
// others.
struct LinedPlan {
    const char* name;
    std::string text;
    std::vector<std::string> lines;    // SitePlan::lines()
    std::vector<std::string> rowLines; // each row's, in order
    std::vector<std::string> faults;
};

// Builds names at the length limit. The letter "ż" takes two bytes in UTF-8, so twenty of them are
// 40 bytes and still have to pass: the limit of 20 counts characters, not bytes.
std::string repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Row numbers in the messages count the header as row 1. A repeated address is a fault only within
// its line: 3 on A and on B passes, but a second 3 on A is a fault at the later row, naming the
// row that had it first. A name that is too long or has control characters is a fault too, yet it
// still stands in lines and rowLines as written.
const LinedPlan kLinedPlans[] = {
    {"no_column", "nazwa;adres\nBrama;3\nFurtka;4\n", {""}, {"", ""}, {}},
    {"column_with_blanks_trimmed",
     "adres;linia\n3; A \n4;\n5;Budynek B\n6;A\n",
     {"A", "", "Budynek B"},
     {"A", "", "Budynek B", "A"},
     {}},
    {"english_header", "address;Line\n3;A\n", {"A"}, {"A"}, {}},
    {"same_address_on_two_lines", "adres;linia\n3;A\n3;B\n", {"A", "B"}, {"A", "B"}, {}},
    {"same_address_twice_on_one_line",
     "nazwa;adres;linia\nBrama;3;A\nFurtka;3;B\nSzlaban;3;A\n",
     {"A", "B"},
     {"A", "B", "A"},
     {"linia A: wiersz 4, kolumna B (adres): adres 3 ma już wiersz 2 (Brama) na linii A"}},
    {"twice_on_the_unnamed_line_of_a_plan_with_lines",
     "adres;linia\n3;A\n4;\n4;\n",
     {"A", ""},
     {"A", "", ""},
     {"linia bez nazwy: wiersz 4, kolumna A (adres): adres 4 ma już wiersz 3 (wiersz 3) na "
      "linii bez nazwy"}},
    // The column there and blank: one line, said as ever.
    {"twice_in_a_plan_of_one_line",
     "nazwa;adres;linia\nBrama;3;\nFurtka;3;\n",
     {""},
     {"", ""},
     {"wiersz 3, kolumna B (adres): adres 3 ma już wiersz 2 (Brama)"}},
    {"twenty_polish_letters_fit",
     "adres;linia\n3;" + repeated("ż", 20) + "\n",
     {repeated("ż", 20)},
     {repeated("ż", 20)},
     {}},
    {"name_too_long",
     "adres;linia\n3;Budynek B, klatka 12345\n4;A\n",
     {"Budynek B, klatka 12345", "A"},
     {"Budynek B, klatka 12345", "A"},
     {"wiersz 2, kolumna B (linia): nazwa linii ma 23 znaki, a może mieć najwyżej 20"}},
    {"control_characters",
     "adres;linia\n3;\"A\nB\"\n4;A\tB\n",
     {"A\nB", "A\tB"},
     {"A\nB", "A\tB"},
     {"wiersz 2, kolumna B (linia): znak sterujący (np. koniec wiersza albo tabulator) w nazwie "
      "linii",
      "wiersz 3, kolumna B (linia): znak sterujący (np. koniec wiersza albo tabulator) w nazwie "
      "linii"}},
};

class PlanLines : public testing::TestWithParam<LinedPlan> {};

TEST_P(PlanLines, AreReadAndAddressesAreUniquePerLine)
{
    // Rows and lines are compared for the faulty plans as well, because readPlan lists faults in
    // the plan and keeps the rows it read.
    const SitePlan plan = readPlan(GetParam().text);
    EXPECT_EQ(plan.lines(), GetParam().lines);
    EXPECT_EQ(rowLines(plan), GetParam().rowLines);
    EXPECT_EQ(faultLines(plan), GetParam().faults);
}

// The case's name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Plans, PlanLines, testing::ValuesIn(kLinedPlans),
                         [](const auto& info) { return std::string(info.param.name); });

// Makes the entry that a fully programmed row leaves in the journal, with address, settings,
// display texts and line all taken from the row itself. Tests that need a failed attempt change
// the returned copy.
JournalEntry doneAt(const PlanRow& row)
{
    JournalEntry entry;
    entry.time = "2027-01-04 08:00:00";
    entry.row = row.row;
    entry.address = addressByte(row.settings);
    entry.settings = rowSettingsText(row);
    entry.lines = row.lines;
    entry.verdict = std::string(kJournalDone);
    entry.sent = entry.displaySent = true;
    entry.line = row.line;
    return entry;
}

// One address on two lines is two controllers: an entry of one line says
// nothing of the other's row.
TEST(PlanLinesInTheJournal, ARowIsToldByItsLineAndAddress)
{
    const SitePlan plan = readPlan("adres;linia\n3;A\n3;B\n");
    ASSERT_TRUE(plan.clean());
    const std::vector<JournalEntry> journal{doneAt(plan.rows[0])};
    EXPECT_EQ(rowStatus(plan.rows[0], journal).state, RowState::Done);
    EXPECT_EQ(rowStatus(plan.rows[1], journal).state, RowState::ToDo);
    // rowsToDo gives pointers into plan.rows, so this checks that it is the very row of line B and
    // not one that merely has the same address.
    EXPECT_EQ(rowsToDo(plan, journal), std::vector<const PlanRow*>{&plan.rows[1]});
    EXPECT_EQ(siteAddresses(plan, journal, "B"), (std::map<int, int>{{3, 3}}));
}

// A line's audit is held to that line's rows, and read back from the
// journal against them: address 3 of line A says nothing of line B's.
TEST(PlanLinesInTheJournal, AnAuditIsOfOneLine)
{
    const SitePlan plan = readPlan("adres;linia\n3;A\n4;B\n3;B\n");
    ASSERT_TRUE(plan.clean());
    // The same single answer is judged twice: it is all that line A plans, while line B also plans
    // 4, which is then missing.
    const std::vector<HeardAddress> heard{{3, false}};
    EXPECT_EQ(auditSummary(auditPlan(plan, heard, "A")), "zgodna z planem");
    EXPECT_EQ(auditSummary(auditPlan(plan, heard, "B")), "niezgodna z planem: nie odpowiada 4");
    JournalEntry entry;
    // auditFromEntry takes no line of its own, so the entry has to carry it. Without it, address 3
    // would fit two rows of this plan.
    entry.line = "B";
    entry.settings = answeredText(auditPlan(plan, heard, "B"));
    entry.verdict = auditSummary(auditPlan(plan, heard, "B"));
    const SiteAudit read = auditFromEntry(plan, entry);
    // The lines come by address and not in plan order: 3 stands in the last row of the plan and 4
    // in the row before it.
    ASSERT_EQ(read.lines.size(), 2U);
    EXPECT_EQ(read.lines[0].row, &plan.rows[2]) << "address 3 of line B, not of line A";
    EXPECT_EQ(read.lines[1].row, &plan.rows[1]);
}

// The record shows each controller the attempts of its own line only.
TEST(PlanLinesInTheJournal, TheRecordKeepsEachLinesAttemptsToItsRow)
{
    const SitePlan plan = readPlan("nazwa;adres;linia\nBrama;3;A\nFurtka;3;B\n");
    ASSERT_TRUE(plan.clean());
    JournalEntry failed = doneAt(plan.rows[1]);
    failed.time = "2027-01-04 08:05:00";
    failed.verdict = "brak odpowiedzi pod nowym adresem";
    failed.displaySent = false;
    const SiteRecord record{
        "plan", "2027-01-04 09:00:00", &plan, {doneAt(plan.rows[0]), failed}, {}, {}};
    const RecordContent content = recordContent(record);
    ASSERT_EQ(content.rows.size(), 2U);
    // Joins all the values in a row's cell 5, where the attempts' verdicts are looked for, into
    // one string. The at() calls throw if the record has fewer rows or cells, which fails the test
    // instead of reading past the end.
    const auto verdictOf = [&content](std::size_t row) {
        std::string said;
        for (const RecordLine& line : content.rows.at(row).at(5))
            for (const std::string& value : line.values)
                said += value + " ";
        return said;
    };
    EXPECT_EQ(verdictOf(0).find("brak odpowiedzi"), std::string::npos) << verdictOf(0);
    EXPECT_NE(verdictOf(1).find("brak odpowiedzi"), std::string::npos) << verdictOf(1);
    // Both directions are checked: the failure on line B stays out of the first row, and the OK
    // from line A stays out of the second.
    EXPECT_EQ(verdictOf(1).find("OK"), std::string::npos) << verdictOf(1);
}

// A row at the factory address must come last among the rows of its own
// line only: a fresh controller on another bus is no trouble to it.
TEST(PlanLinesInTheJournal, TheFactoryAddressHoldsBackOnlyItsOwnLine)
{
    // In the second case row 4 is at address 1 on line B while row 5, also on B, is still to come,
    // so row 4 is the fault. In the other two no row of the same line follows a row at address 1.
    const struct {
        const char* name;
        std::string plan;
        int faultRow; // 0: none
    } cases[] = {
        {"last_on_each_line", "adres;linia\n5;A\n1;A\n1;B\n", 0},
        {"last_on_a_but_not_on_b", "adres;linia\n5;A\n1;A\n1;B\n7;B\n", 4},
        {"alone_on_its_line_before_another_line", "adres;linia\n1;B\n5;A\n1;A\n", 0},
    };
    for (const auto& c : cases) {
        const SitePlan plan = readPlan(c.plan);
        ASSERT_TRUE(plan.clean()) << c.name;
        // The journal is empty, so every row is still to do. No fault comes back as an empty
        // result, which is compared as row 0.
        const auto fault = factoryAddressFault(plan, {}, rowsToDo(plan, {}), 1);
        EXPECT_EQ(fault ? fault->row : 0, c.faultRow)
            << c.name << ": " << (fault ? fault->message : "");
    }
}

// Entries of a journal begun before the "linia" column, or before the
// "wysłano" one, read as the plan's one line and are written back to the
// byte; an entry of a line appended under any of those headers reads back
// with its line.
TEST(PlanLinesInTheJournal, OldJournalsReadAsBeforeAndNewEntriesKeepTheirLine)
{
    // From the examples' journal, begun before the "linia" column.
    const std::string before =
        "czas;port;wiersz;nazwa;adres przed;adres;ustawienia;linia1;linia2;linia3;linia4;wynik;"
        "odpowiedź;wysłano\n";
    // An attempt begun, the same row finished, and an audit, which stands at row 0 and address 0.
    // Each string keeps its newline because journalLine must give back exactly these bytes.
    const std::vector<std::string> oldLines{
        "2026-12-14 09:12:38;/dev/ttyUSB0;2;Brama wjazdowa;;3;adres 3, bramka 7,5 s, alarm 8,0 "
        "s, opóźnienie 210, zamek 1,0 s, potwierdzenie 0->1;Witamy;Brama wjazdowa;Proszę "
        "czekać;;rozpoczęty;;nie\n",
        "2026-12-14 09:12:40;/dev/ttyUSB0;2;Brama wjazdowa;1;3;adres 3, bramka 7,5 s, alarm 8,0 "
        "s, opóźnienie 210, zamek 1,0 s, potwierdzenie 0->1;Witamy;Brama wjazdowa;Proszę "
        "czekać;;OK;03 04 4B 50 D2 0A BA 3A;ustawienia i wyświetlacz\n",
        "2026-12-14 09:40:02;/dev/ttyUSB0;0;audyt linii;;0;odpowiadają: 3 17;;;;;niezgodna z "
        "planem: nie odpowiada 246;;nie\n",
    };
    std::string old = before;
    for (const std::string& line : oldLines)
        old += line;
    ASSERT_TRUE(takesOurLines(old));
    const Journal read = readJournal(old);
    ASSERT_EQ(read.entries.size(), oldLines.size());
    EXPECT_EQ(read.damagedLines, std::vector<int>{});
    for (std::size_t i = 0; i < oldLines.size(); ++i) {
        EXPECT_EQ(read.entries[i].line, "") << i;
        EXPECT_EQ(journalLine(read.entries[i]), oldLines[i]) << i;
    }

    // The finished entry is used because its display was sent: the check of displaySent below then
    // shows that the added line cell does not disturb the sent cell before it.
    JournalEntry lined = read.entries[1];
    lined.line = "Budynek B";
    JournalEntry odd = lined;
    // A semicolon and quotes in the name would break the row apart unless the cell is quoted on
    // writing and unquoted on reading.
    odd.line = "-B;\"x\"";
    // The cut takes the newline away with the last column, so it is put back.
    const std::string older = before.substr(0, before.rfind(";wysłano")) + "\n";
    const struct {
        const char* name;
        std::string header;
    } headers[] = {
        {"ours", journalHeader()},
        {"before_the_line", before},
        {"before_sent_too", older},
    };
    for (const auto& h : headers) {
        // Under the two older headers some rows have more cells than the header names: oldLines[1]
        // has 14 and a row with a line has 15, against 13 columns in the oldest. None of them may
        // be counted as damaged.
        const std::string bytes = h.header + oldLines[1] + journalLine(lined) + journalLine(odd) +
                                  journalLine(read.entries[1]);
        EXPECT_TRUE(takesOurLines(bytes)) << h.name;
        const Journal again = readJournal(bytes);
        EXPECT_EQ(again.damagedLines, std::vector<int>{}) << h.name;
        ASSERT_EQ(again.entries.size(), 4U) << h.name;
        const std::vector<std::string> lines{again.entries[0].line, again.entries[1].line,
                                             again.entries[2].line, again.entries[3].line};
        EXPECT_EQ(lines, (std::vector<std::string>{"", "Budynek B", "-B;\"x\"", ""})) << h.name;
        EXPECT_TRUE(again.entries[1].displaySent) << h.name << ": the sent cell still read";
    }
    // The new header: the old one and the line's column after it.
    EXPECT_EQ(journalHeader(), "\xEF\xBB\xBF" + before.substr(0, before.size() - 1) + ";linia\n");
}

} // namespace
} // namespace tarnellcd
