// The record of a plan with lines: its rows line by line, each line's own
// audit, a record of some lines only, and what proves such a record.
#include "site/journal.h"
#include "site/record_content.h"
#include "site/record_identity.h"
#include "site/sha256.h"

#include <gtest/gtest.h>

namespace tarnellcd {
namespace {

// Line A's rows around line B's, as a spreadsheet may hold them.
const std::string kPlanText = "nazwa;adres;bramka;linia\nBrama;3;7,5;A\nFurtka;3;7,5;Budynek "
                              "B\nSzlaban;4;7,5;A\n";
const SitePlan kPlan = readPlan(kPlanText);
const SiteDetails kBoth{"Osiedle", "ul. Polna 1", "Instal", "Jan", "Wspólnota", ""};
const std::string kB = "Budynek B";

// A row's entry as a run journals it, on the row's own line and port.
JournalEntry rowEntry(int row, const std::string& time, const std::string& verdict = "OK")
{
    const PlanRow& planned = kPlan.rows.at(std::size_t(row - 2));
    JournalEntry e;
    e.row = row;
    e.time = "2027-01-03 " + time + ":00";
    e.port = planned.line == "A" ? "COM3" : "COM4";
    e.verdict = verdict;
    e.sent = e.displaySent = verdict == "OK";
    e.address = addressByte(planned.settings);
    e.settings = rowSettingsText(planned);
    e.lines = planned.lines;
    e.line = planned.line;
    return e;
}

// An audit of one line: `answered` the addresses that did.
JournalEntry audit(const std::string& line, const std::string& time, const std::string& answered,
                   const std::string& verdict = "zgodna z planem")
{
    JournalEntry e;
    e.time = "2027-01-03 " + time + ":00";
    e.port = line == "A" ? "COM3" : "COM4";
    e.settings = "odpowiadają: " + answered;
    e.verdict = verdict;
    e.line = line;
    return e;
}

std::string text(const std::vector<RecordLine>& lines)
{
    std::string said;
    for (const RecordLine& line : lines) {
        for (const std::string& value : line.values)
            said += value + " ";
        said += "| ";
    }
    return said;
}

// Each table row's plan row (its first cell), and the line headings.
std::vector<std::string> rowNumbers(const RecordContent& content)
{
    std::vector<std::string> rows;
    for (const auto& row : content.rows)
        rows.push_back(row.at(0).at(0).values.at(0));
    return rows;
}

std::vector<std::pair<std::string, std::size_t>> groups(const RecordContent& content)
{
    std::vector<std::pair<std::string, std::size_t>> out;
    for (const RecordGroup& group : content.groups)
        out.emplace_back(group.heading, group.firstRow);
    return out;
}

// The rows go line by line in the order the plan first names its lines,
// each line's heading before its first row; a record of some lines holds
// only theirs; a plan of one line has no headings, its rows as they come.
TEST(RecordByLine, GroupsTheRowsUnderEachLine)
{
    const SitePlan oneLine = readPlan("nazwa;adres\nBrama;3\nFurtka;17\n");
    const struct {
        const char* name;
        const SitePlan* plan;
        std::vector<std::string> lines;
        std::vector<std::string> rows;
        std::vector<std::pair<std::string, std::size_t>> groups;
    } cases[] = {
        {"whole", &kPlan, {}, {"2", "4", "3"}, {{"linia A", 0}, {"linia Budynek B", 2}}},
        {"line_b_only", &kPlan, {kB}, {"3"}, {{"linia Budynek B", 0}}},
        {"both_chosen_out_of_order",
         &kPlan,
         {kB, "A"},
         {"2", "4", "3"},
         {{"linia A", 0}, {"linia Budynek B", 2}}},
        {"one_line_plan", &oneLine, {}, {"2", "3"}, {}},
    };
    for (const auto& c : cases) {
        SiteRecord record{"plan", "2027-01-03 19:00:00", c.plan, {}, kBoth, {}};
        record.lines = c.lines;
        const RecordContent content = recordContent(record);
        EXPECT_EQ(rowNumbers(content), c.rows) << c.name;
        EXPECT_EQ(groups(content), c.groups) << c.name;
    }
}

// Page one gives each line's last audit, the one its entry's line names,
// with its own verdict and differences; a line set up and not audited
// after makes a draft, another line's audit never stands for it; a line
// nothing was set up on is said unchecked without making a draft.
TEST(RecordByLine, AuditsEachLineApart)
{
    const struct {
        const char* name;
        std::vector<JournalEntry> journal;
        std::vector<std::string> said; // in page one's account, in this order
        std::vector<std::string> reasons;
    } cases[] = {
        {"each_line_its_verdict",
         {rowEntry(2, "18:31"), rowEntry(4, "18:32"), rowEntry(3, "18:33"),
          audit("A", "18:40", "3 4"),
          audit(kB, "18:41", "", "niezgodna z planem: nie odpowiada 3")},
         {"Uruchomiono 3 z 3 sterowników.",
          "Sprawdzenie linii A 3 stycznia 2027, 18:40: zgodna z planem.",
          "Sprawdzenie linii Budynek B 3 stycznia 2027, 18:41: niezgodna z planem — nie odpowiada "
          "adres 3 (wiersz planu 3, Furtka).",
          "z zastrzeżeniami"},
         {}},
        {"the_last_audit_of_each_line",
         {rowEntry(2, "18:31"), rowEntry(4, "18:32"), rowEntry(3, "18:33"),
          audit("A", "18:34", "3", "niezgodna z planem: nie odpowiada 4"), audit(kB, "18:35", "3"),
          audit("A", "18:40", "3 4")},
         {"Sprawdzenie linii A 3 stycznia 2027, 18:40: zgodna z planem.",
          "Sprawdzenie linii Budynek B 3 stycznia 2027, 18:35: zgodna z planem."},
         {}},
        {"another_lines_audit_is_not_this_ones",
         {rowEntry(2, "18:31"), audit("A", "18:33", "3"), rowEntry(4, "18:35"),
          rowEntry(3, "18:36"), audit(kB, "18:40", "3")},
         {"Sprawdzenie linii A 3 stycznia 2027, 18:33:",
          "Sprawdzenie linii Budynek B 3 stycznia 2027, 18:40: zgodna z planem."},
         {"linii A nie sprawdzono po ostatnim uruchomieniu"}},
        {"a_line_set_up_never_audited",
         {rowEntry(2, "18:31"), rowEntry(3, "18:32"), audit("A", "18:40", "3")},
         {"Linii Budynek B nie sprawdzono."},
         {"linii Budynek B nie sprawdzono"}},
        {"a_line_not_begun",
         {rowEntry(2, "18:31"), rowEntry(4, "18:32"), audit("A", "18:40", "3 4")},
         {"Uruchomiono 2 z 3 sterowników.", "Nie uruchomiono: 1 (wiersz planu 3, Furtka).",
          "Sprawdzenie linii A", "Linii Budynek B nie sprawdzono.", "z zastrzeżeniami"},
         {}},
    };
    for (const auto& c : cases) {
        const SiteRecord record{"plan", "2027-01-03 19:00:00", &kPlan, c.journal, kBoth, {}};
        const RecordContent content = recordContent(record);
        const std::string outcome = text(content.outcome);
        std::size_t at = 0;
        for (const std::string& said : c.said) {
            const std::size_t found = outcome.find(said, at);
            EXPECT_NE(found, std::string::npos) << c.name << ": " << said << "\n" << outcome;
            at = found == std::string::npos ? at : found;
        }
        EXPECT_EQ(draftReasons(record), c.reasons) << c.name;
    }
}

// A record of line B alone: its page one says what it covers and that
// line A is left out; its counts, audit, ports and draft are line B's; the
// plan's hash it names is of line B's rows.
TEST(RecordByLine, ARecordOfSomeLinesHoldsOnlyTheirs)
{
    // Line A set up and never audited: no draft for a record of line B.
    const std::vector<JournalEntry> journal = {rowEntry(2, "18:31"), rowEntry(3, "18:33"),
                                               audit(kB, "18:40", "3")};
    SiteRecord record{"plan", "2027-01-03 19:00:00", &kPlan, journal, kBoth, RecordProof{}};
    record.proof->planFile = "plan.csv";
    record.proof->planSha256 = sha256Hex(planLinesText(kPlan, {kB}));
    record.lines = {kB};
    const RecordContent content = recordContent(record);
    ASSERT_FALSE(content.facts.empty());
    EXPECT_EQ(content.facts.back().label, "Zakres");
    EXPECT_EQ(text({content.facts.back().value}),
              "Protokół obejmuje tylko: linia Budynek B. Pozostałe linie planu (linia A) nie są "
              "w tym protokole. | ");
    const std::string outcome = text(content.outcome);
    EXPECT_EQ(outcome, "Uruchomiono 1 z 1 sterownika. | Sprawdzenie linii Budynek B 3 stycznia "
                       "2027, 18:40: zgodna z planem. | ");
    EXPECT_EQ(draftReasons(record), std::vector<std::string>{});
    const std::string small = text(content.smallPrint);
    EXPECT_NE(small.find("port: COM4."), std::string::npos) << small;
    EXPECT_NE(small.find("Plan: plik plan.csv, wiersze: linia Budynek B."), std::string::npos)
        << small;
    // The whole plan's record of the same journal: line A's missing audit.
    record.lines.clear();
    EXPECT_EQ(draftReasons(record), std::vector<std::string>{"linii A nie sprawdzono"});
    EXPECT_TRUE(recordContent(record).facts.back().label != "Zakres");
}

// A record of some lines holds to their rows: another line's rows edited
// leave it whole; its own edited, or its line renamed, do not. Its code
// carries its lines' tag, and its files' names its lines, made safe.
TEST(RecordByLine, ItsProofIsOfItsLines)
{
    const std::string journal =
        journalHeader() + "2027-01-03 18:33:00;COM4;3;Furtka;1;3;adres 3;;;;;OK;03 04;ustawienia "
                          "i wyświetlacz;Budynek B\n";
    const std::vector<std::string> chosen = {kB};
    const RecordCode code{"2027-01-03-1", journal.size(),
                          sha256Hex(planLinesText(kPlan, chosen)).substr(0, 16),
                          sha256Hex(journal).substr(0, 16), linesTag(chosen)};
    ASSERT_EQ(parseRecordCode(recordCodeText(code))->lines, code.lines);
    const auto check = [&](const std::string& plan) {
        return checkRecord(code, plan, journal, std::nullopt);
    };
    const struct {
        const char* name;
        std::string plan;
        bool holds;
        std::string said; // how the text begins
    } cases[] = {
        {"as_made", kPlanText, true, "zgodny (protokół obejmuje tylko: linia Budynek B)"},
        {"another_lines_row_edited",
         "nazwa;adres;bramka;linia\nBrama;3;9;A\nFurtka;3;7,5;Budynek B\nSzlaban;4;7,5;A\n", true,
         "zgodny"},
        {"its_row_edited",
         "nazwa;adres;bramka;linia\nBrama;3;7,5;A\nFurtka;3;9;Budynek B\nSzlaban;4;7,5;A\n", false,
         "niezgodny: wiersze linia Budynek B w planie plan.csv nie są tymi, z których sporządzono "
         "protokół"},
        {"its_row_moved",
         "nazwa;adres;bramka;linia\nBrama;3;7,5;A\nSzlaban;4;7,5;A\nFurtka;3;7,5;Budynek B\n",
         false, "niezgodny: wiersze"},
        {"its_line_renamed",
         "nazwa;adres;bramka;linia\nBrama;3;7,5;A\nFurtka;3;7,5;B\nSzlaban;4;7,5;A\n", false,
         "niezgodny: plan plan.csv nie ma linii, dla których"},
    };
    for (const auto& c : cases) {
        const RecordCheck checked = check(c.plan);
        EXPECT_EQ(holds(checked), c.holds) << c.name;
        const std::string said = recordCheckText(checked, "plan.csv", "plan-dziennik.csv");
        EXPECT_EQ(said.substr(0, c.said.size()), c.said) << c.name << ": " << said;
    }
    // A whole record's code is of the plan's bytes, any row edited.
    const RecordCode whole{"2027-01-03-1", journal.size(), sha256Hex(kPlanText).substr(0, 16),
                           sha256Hex(journal).substr(0, 16)};
    EXPECT_TRUE(holds(checkRecord(whole, kPlanText, journal, std::nullopt)));
    EXPECT_FALSE(holds(checkRecord(whole, cases[1].plan, journal, std::nullopt)));

    const struct {
        std::vector<std::string> lines;
        std::string name;
    } names[] = {
        {{}, "plan-protokół-2027-01-03-1.pdf"},
        {{"A"}, "plan-protokół-2027-01-03-1-linia-A.pdf"},
        {{"A", "Budynek B"}, "plan-protokół-2027-01-03-1-linie-A-Budynek_B.pdf"},
        {{"../..", "C:\\x"}, "plan-protokół-2027-01-03-1-linie-_____-C__x.pdf"},
        {{"Łąka 1/ż"}, "plan-protokół-2027-01-03-1-linia-__ka_1__.pdf"},
    };
    for (const auto& n : names) {
        EXPECT_EQ(recordFileName("plan.csv", "2027-01-03-1", ".pdf", n.lines), n.name);
        EXPECT_EQ(recordCountInName(n.name, "plan.csv"), 1) << n.name;
    }
}

// verify says the entries added since line by line; a record of some
// lines lists its own lines' and only counts the others'.
TEST(RecordByLine, VerifySaysWhatWasAddedLineByLine)
{
    RecordCheck check;
    check.planMatches = check.journalMatches = true;
    check.number = RecordCheck::Number::Issued;
    check.planLines = {"A", kB};
    check.added = {rowEntry(2, "18:50"), audit("A", "18:55", "3 4")};
    EXPECT_EQ(recordCheckText(check, "plan.csv", "d.csv"),
              "zgodny; dopisano potem 2 wpisy:\n"
              "  linia A: 2 wpisy:\n"
              "    2027-01-03 18:50:00, wiersz planu 2: OK\n"
              "    2027-01-03 18:55:00, sprawdzenie linii: zgodna z planem\n"
              "  linia Budynek B: nic nie dopisano");
    check.lines = {kB};
    check.added.push_back(rowEntry(3, "18:58"));
    EXPECT_EQ(recordCheckText(check, "plan.csv", "d.csv"),
              "zgodny (protokół obejmuje tylko: linia Budynek B); dopisano potem 3 wpisy:\n"
              "  linia Budynek B: 1 wpis:\n"
              "    2027-01-03 18:58:00, wiersz planu 3: OK\n"
              "  innych linii: 2 wpisy (protokół ich nie obejmuje)");
}

} // namespace
} // namespace tarnellcd
