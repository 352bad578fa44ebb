/*
 * Checks how the addresses heard on a bus line are compared with a site plan, and how the result
 * is worded for the summary, the legend and the journal. Most tests read a small plan from text,
 * give auditPlan the heard addresses, and compare what comes out as text. The round trip goes
 * through a JournalEntry: answeredText fills its settings, auditSummary its verdict, and
 * auditFromEntry rebuilds the audit from those texts and the plan. Audit lines point into
 * plan.rows, so the plan has to outlive the audit.
 */
#include "site/site_audit.h"

#include <gtest/gtest.h>

namespace tarnellcd {
namespace {

TEST(SiteAudit, NamesEveryAddressThatDiffersFromThePlan)
{
    const SitePlan plan = readPlan("nazwa;adres\nBrama;3\nFurtka;17\n");
    // The flag is true for a garbled answer. 3 is planned but garbled, 5 is clear but not planned
    // and 17 is silent, so each kind of difference occurs once and the audit has three lines for a
    // plan of two rows.
    const SiteAudit audit = auditPlan(plan, {{3, true}, {5, false}});
    EXPECT_FALSE(audit.matches());
    EXPECT_EQ(auditSummary(audit),
              "niezgodna z planem: nie odpowiada 17; zniekształcone 3; spoza planu 5");
    ASSERT_EQ(audit.lines.size(), 3U);
    EXPECT_EQ(audit.lines[0].row, &plan.rows[0]) << "a garbled planned address keeps its row";

    const SiteAudit asPlanned = auditPlan(plan, {{3, false}, {17, false}});
    EXPECT_TRUE(asPlanned.matches());
    EXPECT_EQ(auditSummary(asPlanned), "zgodna z planem");
}

// Turns an audit into text so that two audits compare by content. The row is null for an address
// outside the plan, and such a line ends after its state.
std::vector<std::string> linesOf(const SiteAudit& audit)
{
    std::vector<std::string> lines;
    for (const AuditLine& line : audit.lines)
        lines.push_back(std::to_string(line.address) + " " + stateText(line.state) +
                        (line.row ? " " + line.row->name : ""));
    return lines;
}

// What the journal keeps of an audit gives it back whole, after a restart.
TEST(SiteAudit, ReadsBackFromItsJournalEntry)
{
    const SitePlan plan = readPlan("nazwa;adres\nBrama;3\nFurtka;17\nSzlaban;246\n");
    // All as planned; then 3 garbled, 17 silent and 5 unplanned; then a line on which nothing
    // answers.
    const std::vector<std::vector<HeardAddress>> heards = {
        {{3, false}, {17, false}, {246, false}},
        {{3, true}, {5, false}, {246, false}},
        {},
    };
    for (const auto& heard : heards) {
        const SiteAudit audit = auditPlan(plan, heard);
        JournalEntry entry;
        entry.time = "2027-01-03 18:40:00";
        entry.settings = answeredText(audit);
        entry.verdict = auditSummary(audit);
        const SiteAudit read = auditFromEntry(plan, entry);
        EXPECT_EQ(linesOf(read), linesOf(audit)) << entry.settings << " | " << entry.verdict;
        EXPECT_EQ(read.time, entry.time);
    }
    EXPECT_EQ(answeredText(auditPlan(plan, {})), "odpowiadają: żaden");
}

// The legend says what each mark means, names what answered outside the
// plan, garbled or not, and why a row may have no mark.
TEST(SiteAudit, HasALegendForItsMarks)
{
    const SitePlan plan = readPlan("nazwa;adres\nBrama;3\nFurtka;17\n");
    SiteAudit audit = auditPlan(plan, {{3, false}, {5, true}, {9, false}});
    audit.time = "2027-01-03 18:40:00";
    EXPECT_EQ(auditLegend(audit, false),
              "Audyt linii 2027-01-03 18:40:00: odpowiada — sterownik odpowiedział pod swoim "
              "adresem z planu; nie odpowiada — pod tym adresem z planu nic nie odpowiedziało; "
              "zniekształcona — odpowiedź pod tym adresem przyszła zniekształcona: dwa sterowniki "
              "pod jednym adresem?; spoza planu — odpowiada adres, którego nie ma w planie: 9. "
              "Zniekształcone odpowiedzi spoza planu: 5.");
    // The flag alone adds the sentence about empty fields: the full text above, made with false,
    // has none.
    EXPECT_NE(auditLegend(auditPlan(plan, {}), true).find(" Puste pole: "), std::string::npos);
    EXPECT_NE(auditLegend(auditPlan(plan, {}), false).find("żaden adres spoza planu"),
              std::string::npos);
}

// An entry made before the answering were listed tells only what differed;
// a row added to the plan since is told nothing of.
TEST(SiteAudit, SaysNothingOfWhatItsEntryDoesNotName)
{
    const SitePlan plan = readPlan("nazwa;adres\nBrama;3\nFurtka;17\nNowa;40\n");
    JournalEntry old;
    old.verdict = "niezgodna z planem: nie odpowiada 17; spoza planu 5";
    EXPECT_EQ(
        linesOf(auditFromEntry(plan, old)),
        (std::vector<std::string>{"5 odpowiada, a nie ma go w planie", "17 nie odpowiada Furtka"}));
    JournalEntry matched;
    // The settings name 3 and 17, so both get lines. Nowa's 40 stands in neither text and gets
    // none, instead of being told as silent.
    matched.settings = "odpowiadają: 3 17";
    matched.verdict = "zgodna z planem";
    EXPECT_EQ(linesOf(auditFromEntry(plan, matched)),
              (std::vector<std::string>{"3 odpowiada Brama", "17 odpowiada Furtka"}));
}

} // namespace
} // namespace tarnellcd
