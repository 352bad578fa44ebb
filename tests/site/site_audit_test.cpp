/*
 * Checks that comparing a plan's addresses with those heard on the line names the silent, garbled
 * and unplanned ones, and that an audit without differences matches.
 */
#include "site/site_audit.h"

#include <gtest/gtest.h>

namespace tarnellcd {
namespace {

TEST(SiteAudit, NamesEveryAddressThatDiffersFromThePlan)
{
    const SitePlan plan = readPlan("nazwa;adres\nBrama;3\nFurtka;17\n");
    // True marks a garbled answer: 3 is garbled, 17 silent and 5 unplanned, hence three lines.
    const SiteAudit audit = auditPlan(plan, {{3, true}, {5, false}});
    EXPECT_FALSE(audit.matches());
    EXPECT_EQ(auditSummary(audit),
              "niezgodna z planem: nie odpowiada 17; zniekształcone 3; spoza planu 5");
    ASSERT_EQ(audit.lines.size(), 3U);
    // The row is a pointer into plan.rows, so the plan must outlive the audit.
    EXPECT_EQ(audit.lines[0].row, &plan.rows[0]) << "a garbled planned address keeps its row";

    const SiteAudit asPlanned = auditPlan(plan, {{3, false}, {17, false}});
    EXPECT_TRUE(asPlanned.matches());
    EXPECT_EQ(auditSummary(asPlanned), "zgodna z planem");
}

} // namespace
} // namespace tarnellcd
