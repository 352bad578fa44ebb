/*
 * Checks what a site's record says, given a plan, a journal of attempts and the site's details.
 * Journal entries are built from the plan itself, so they agree with it unless a test alters them;
 * a SiteRecord then ties plan, journal and details together and recordContent turns it into an
 * account for page one and a table with a row for each plan row. That content is flattened to
 * plain text and searched for phrases. The reasons that make a record a draft come from
 * draftReasons and are compared exactly, order included.
 */
#include "site/record_content.h"

#include <gtest/gtest.h>

namespace tarnellcd {
namespace {

// Rows are numbered as in the file, where the header is row 1: Brama is row 2 with address 3,
// Furtka wschodnia row 3 with address 17. Records hold a pointer to this plan, so it has to
// outlive them.
const SitePlan kPlan = readPlan("nazwa;adres;bramka\nBrama;3;7,5\nFurtka wschodnia;17;2\n");
const SiteDetails kBoth{"Osiedle", "ul. Polna 1", "Instal", "Jan", "Wspólnota", ""};

// Makes the journal entry an attempt would leave. Row 0 stands for an audit of the whole line,
// other rows are plan rows counted from 2.
JournalEntry entry(int row, const std::string& time, const std::string& verdict)
{
    JournalEntry e;
    e.row = row;
    e.time = "2027-01-03 " + time + ":00";
    e.verdict = verdict;
    // A verdict of started or skipped means that no frames went out; any other verdict, a failure
    // included, counts as sent.
    e.sent = verdict != "rozpoczęty" && verdict != "pominięty";
    e.displaySent = verdict == "OK";
    // An audit has no plan row behind it, so it must return before the lookup below.
    if (row == 0) {
        e.settings = "odpowiadają: 3 17";
        return e;
    }
    // Row 2 is element 0. A row outside the plan makes at() throw instead of yielding a wrong
    // entry.
    const PlanRow& planned = kPlan.rows.at(std::size_t(row - 2));
    e.address = addressByte(planned.settings);
    // Taken from the plan, so the entry matches it. An entry whose settings differ from the plan's
    // is reported as changed since.
    e.settings = rowSettingsText(planned);
    e.lines = planned.lines;
    return e;
}

// Puts a space after each value and "| " after each line, so the lines {a, b} and {c} become "a b
// | c | ". Expected texts compared whole therefore end in "| ".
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

std::string cellText(const RecordCell& cell) { return text(cell); }

// Page one's account of a table of journals: the counts, each row not set
// up named with its plan row, the audit's verdict with the row of each
// address missing, and the draft's mark exactly where it may not be signed.
TEST(RecordOutcome, CountsNamesAndMarksADraft)
{
    // Still an OK, but with a gate time of 9,0 s where the plan has 2 for this row, so it must not
    // count as set up.
    JournalEntry changed = entry(3, "18:36", "OK");
    changed.settings = "adres 17, bramka 9,0 s";
    // The verdict gives only the address, 17; the account has to find plan row 3 and its name from
    // the plan.
    const JournalEntry missing17 = [] {
        JournalEntry audit = entry(0, "18:50", "niezgodna z planem: nie odpowiada 17");
        audit.settings = "odpowiadają: 3";
        return audit;
    }();
    // The latest attempt decides: Brama, OK at 18:31 and failed at 18:45, leaves 1 of 2. A failed
    // audit leads to reservations, not to a draft, but an audit at 18:33 before an OK at 18:35
    // does not cover that OK. An empty journal gives one reason, without adding that nothing was
    // set up or audited. "Jan" alone is enough for an installer.
    const struct {
        const char* name;
        std::vector<JournalEntry> journal;
        SiteDetails details;
        std::vector<std::string> said; // each in page one's account
        std::vector<std::string> reasons;
    } cases[] = {
        {"all_done_then_audited",
         {entry(2, "18:31", "OK"), entry(3, "18:35", "OK"), entry(0, "18:40", "zgodna z planem")},
         kBoth,
         {"Uruchomiono 2 z 2 sterowników.",
          "Sprawdzenie linii 3 stycznia 2027, 18:40: zgodna z planem."},
         {}},
        {"audited_before_the_last_ok",
         {entry(2, "18:31", "OK"), entry(0, "18:33", "zgodna z planem"), entry(3, "18:35", "OK")},
         kBoth,
         {"Uruchomiono 2 z 2"},
         {"linii nie sprawdzono po ostatnim uruchomieniu"}},
        {"replaced_then_failed",
         {entry(2, "18:31", "OK"), entry(3, "18:32", "OK"),
          entry(2, "18:45", "brak odpowiedzi pod nowym adresem"), missing17},
         kBoth,
         {"Uruchomiono 1 z 2 sterowników.", "Nieudane: 1 (wiersz planu 2, Brama).",
          "niezgodna z planem — nie odpowiada adres 17 (wiersz planu 3, Furtka wschodnia).",
          "z zastrzeżeniami"},
         {}},
        {"skipped_and_changed_since",
         {entry(2, "18:31", "pominięty"), changed, entry(0, "18:40", "zgodna z planem")},
         kBoth,
         {"Uruchomiono 0 z 2", "Nie uruchomiono: 1 (wiersz planu 2, Brama).",
          "Zmienione w planie po uruchomieniu (do uruchomienia ponownie): 1 (wiersz planu 3, "
          "Furtka wschodnia)."},
         {"żaden sterownik nie został uruchomiony"}},
        {"no_journal",
         {},
         kBoth,
         {"Uruchomiono 0 z 2", "Linii nie sprawdzono."},
         {"dziennik uruchomienia nie ma wpisów"}},
        {"never_audited_no_client",
         {entry(2, "18:31", "OK"), entry(3, "18:35", "OK")},
         SiteDetails{"Osiedle", "", "", "Jan", "", ""},
         {"Linii nie sprawdzono."},
         {"linii nie sprawdzono", "nie podano odbiorcy"}},
        {"no_installer_at_all",
         {entry(2, "18:31", "OK"), entry(3, "18:35", "OK"), entry(0, "18:40", "zgodna z planem")},
         SiteDetails{"Osiedle", "", "", "", "Wspólnota", ""},
         {},
         {"nie podano instalatora"}},
    };
    for (const auto& c : cases) {
        const SiteRecord record{"plan", "2027-01-03 19:00:00", &kPlan, c.journal, c.details, {}};
        const RecordContent content = recordContent(record);
        const std::string outcome = text(content.outcome);
        for (const std::string& said : c.said)
            EXPECT_NE(outcome.find(said), std::string::npos) << c.name << ": " << outcome;
        EXPECT_EQ(draftReasons(record), c.reasons) << c.name;
        // The mark, the heading in the account and the list of reasons must agree: either all are
        // there or none is.
        EXPECT_EQ(content.draftMark.empty(), c.reasons.empty()) << c.name;
        EXPECT_EQ(outcome.find("PROJEKT — nie do podpisu:") == std::string::npos, c.reasons.empty())
            << c.name << ": " << outcome;
    }
}

// Every attempt of a row is in its cell; a row set up again after an OK is
// said to be, with both times; the settings in two lines, the delay with
// its unit, the address left to its column.
TEST(RecordRow, ShowsEveryAttemptAndTheSettingsInTwoLines)
{
    // Four entries but three attempts, as the start at 19:10 and the OK at 19:12 are one.
    const std::vector<JournalEntry> journal = {
        entry(2, "18:31", "brak odpowiedzi pod nowym adresem"), entry(2, "18:35", "OK"),
        entry(2, "19:10", "rozpoczęty"), entry(2, "19:12", "OK")};
    const SiteRecord record{"plan", "2027-01-03 19:30:00", &kPlan, journal, kBoth, {}};
    const RecordContent content = recordContent(record);
    // Table rows follow the plan from 0, so this is plan row 2. In a row, cell 3 holds the
    // settings, cell 4 the display and cell 5 the attempts.
    const std::vector<RecordCell>& row = content.rows.at(0);
    EXPECT_EQ(cellText(row.at(3)),
              "bramka 7,5 s, alarm 8,0 s, zamek 1,0 s, | opóźnienie 210 j., potwierdzenie 0->1 | ");
    const std::string verdict = cellText(row.at(5));
    EXPECT_NE(verdict.find("3 próby: 18:31 brak odpowiedzi pod nowym adresem; 18:35 OK; 19:12 OK"),
              std::string::npos)
        << verdict;
    EXPECT_NE(verdict.find("uruchomiony ponownie po OK (wymiana sterownika albo powtórzenie): "
                           "OK 18:35, 19:12"),
              std::string::npos)
        << verdict;
    // A plan row without any journal entry still gets its place in the table.
    EXPECT_EQ(cellText(content.rows.at(1).at(5)), "nie uruchomiono | ");
    // A start the run never ended, then another: the one cut off is an
    // attempt of its own (it may have sent frames).
    const SiteRecord restarted{
        "plan",
        "2027-01-03 19:30:00",
        &kPlan,
        {entry(3, "08:00", "rozpoczęty"), entry(3, "09:12", "rozpoczęty"), entry(3, "09:13", "OK")},
        kBoth,
        {}};
    // The start at 08:00 meets another start and counts as cut off; the one at 09:12 ends in the
    // OK at 09:13. That makes two attempts from three entries.
    const std::string again = cellText(recordContent(restarted).rows.at(1).at(5));
    EXPECT_NE(again.find("2 próby: 08:00 przerwany w trakcie; 09:13 OK"), std::string::npos)
        << again;
    // A display cut off among its frames: said of the display alone.
    JournalEntry cut = entry(3, "18:40", "port nie przyjął danych");
    // Set by hand, since entry() derives only the sent flags from the verdict.
    cut.displayCut = true;
    const SiteRecord cutRecord{"plan", "2027-01-03 19:30:00", &kPlan, {cut}, kBoth, {}};
    const std::vector<RecordCell> cutRow = recordContent(cutRecord).rows.at(1);
    EXPECT_NE(cellText(cutRow.at(4))
                  .find("zapis tekstów przerwany: wyświetlacz może pokazywać "
                        "tylko ich część"),
              std::string::npos)
        << cellText(cutRow.at(4));
    // The settings cell must stay free of any remark about the display.
    EXPECT_EQ(cellText(cutRow.at(3)).find("później"), std::string::npos) << cellText(cutRow.at(3));
}

} // namespace
} // namespace tarnellcd
