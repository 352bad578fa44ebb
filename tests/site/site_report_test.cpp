#include "site/site_report.h"

#include <gtest/gtest.h>

namespace tarnellcd {
namespace {

std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t found = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

JournalEntry sentEntry(const PlanRow& row)
{
    JournalEntry entry;
    entry.row = row.row;
    entry.address = addressByte(row.settings);
    entry.settings = rowSettingsText(row);
    entry.lines = row.lines;
    entry.time = "2026-12-15 08:00:00";
    entry.verdict = "OK";
    entry.sent = true;
    entry.displaySent = true;
    return entry;
}

// Whatever a plan or a journal holds stays text on the page.
TEST(SiteRecord, EscapesEverythingThePlanAndTheJournalHold)
{
    const SitePlan plan = readPlan("nazwa;adres;linia1\n<script>x</script> & 'y';3;a<b>\"c\"\n");
    JournalEntry entry = sentEntry(plan.rows.at(0));
    entry.time = "<i>";
    entry.verdict = "<img src=x>";
    const std::string html = siteRecordHtml({"<Obiekt & Co>", "dziś", &plan, {entry}, {}, {}});
    for (const char* markup : {"<script>", "<b>", "<i>", "<img", "<Obiekt"})
        EXPECT_EQ(html.find(markup), std::string::npos) << markup << " reached the page";
    EXPECT_NE(html.find("&lt;script&gt;x&lt;/script&gt; &amp; &#39;y&#39;"), std::string::npos);
    EXPECT_NE(html.find("a&lt;b&gt;&quot;c&quot;"), std::string::npos);
    EXPECT_NE(html.find("&lt;Obiekt &amp; Co&gt;"), std::string::npos);
}

// The record shows what went out, never the plan's values in its place: a
// plan edited after its row was done is marked, and a row never written
// says nothing was sent.
TEST(SiteRecord, ShowsWhatTheJournalSaysWasSent)
{
    const SitePlan sent = readPlan("nazwa;adres;bramka;linia1\nBrama;3;7,5;Witamy\nFurtka;17;2;\n");
    const SitePlan now =
        readPlan("nazwa;adres;bramka;linia1\nBrama;3;9;Dzień dobry\nFurtka;17;2;\n");
    const std::string html =
        siteRecordHtml({"plan", "dziś", &now, {sentEntry(sent.rows.at(0))}, {}, {}});
    EXPECT_NE(html.find("bramka 7,5 s"), std::string::npos) << html;
    EXPECT_NE(html.find("Witamy"), std::string::npos);
    EXPECT_EQ(html.find("bramka 9,0 s"), std::string::npos) << "the plan's new value, never sent";
    EXPECT_EQ(html.find("Dzień dobry"), std::string::npos);
    EXPECT_NE(html.find("zmieniony w planie po uruchomieniu"), std::string::npos);
    EXPECT_NE(html.find("nie uruchomiono"), std::string::npos) << "row 3 was never written";
    EXPECT_NE(html.find("Nie jest to odczyt ustawień"), std::string::npos) << "what OK means";
    // No reply at the new address: the settings went, the display did not.
    JournalEntry noReply = sentEntry(now.rows.at(0));
    noReply.verdict = "brak odpowiedzi pod nowym adresem";
    noReply.displaySent = false;
    const std::string unanswered = siteRecordHtml({"plan", "dziś", &now, {noReply}, {}, {}});
    EXPECT_NE(unanswered.find("bramka 9,0 s"), std::string::npos) << unanswered;
    EXPECT_EQ(unanswered.find("Dzień dobry"), std::string::npos) << "a display never sent";
    // A run cut off, or an older journal's entry that does not say what
    // went out: said, not taken for "nothing".
    JournalEntry started = sentEntry(now.rows.at(1));
    started.verdict = "rozpoczęty";
    started.sent = started.displaySent = false;
    JournalEntry older = sentEntry(now.rows.at(0));
    older.verdict = "port nie przyjął danych albo linia zajęta";
    older.displaySent = false;
    older.sentKnown = false;
    const std::string untold = siteRecordHtml({"plan", "dziś", &now, {older, started}, {}, {}});
    EXPECT_EQ(count(untold, "później mogło pójść więcej"), 4U) << untold;
    EXPECT_EQ(untold.find("nie wysłano"), std::string::npos) << untold;
}

} // namespace
} // namespace tarnellcd
