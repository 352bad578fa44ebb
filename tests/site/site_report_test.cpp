#include "site/site_report.h"

#include <gtest/gtest.h>

namespace tarnellcd {
namespace {

// Whatever a plan or a journal holds stays text on the page.
TEST(SiteRecord, EscapesEverythingThePlanAndTheJournalHold)
{
    const SitePlan plan = readPlan("nazwa;adres;linia1\n<script>x</script> & 'y';3;a<b>\"c\"\n");
    JournalEntry entry;
    entry.row = 2;
    entry.time = "<i>";
    entry.verdict = "<img src=x>";
    const std::string html = siteRecordHtml({"<Obiekt & Co>", "dziś", &plan, {entry}});
    for (const char* markup : {"<script>", "<b>", "<i>", "<img", "<Obiekt"})
        EXPECT_EQ(html.find(markup), std::string::npos) << markup << " reached the page";
    EXPECT_NE(html.find("&lt;script&gt;x&lt;/script&gt; &amp; &#39;y&#39;"), std::string::npos);
    EXPECT_NE(html.find("a&lt;b&gt;&quot;c&quot;"), std::string::npos);
    EXPECT_NE(html.find("&lt;Obiekt &amp; Co&gt;"), std::string::npos);
}

} // namespace
} // namespace tarnellcd
