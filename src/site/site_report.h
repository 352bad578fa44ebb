#pragma once

#include "site/journal.h"
#include "site/site_plan.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarnellcd {

// What the record to hand over at the end of a job holds.
struct SiteRecord {
    std::string site; // the plan's name
    std::string date; // when the record was made
    const SitePlan* plan = nullptr;
    std::vector<JournalEntry> journal;
};

// Text as HTML shows it: every character that markup gives meaning to is
// escaped, so whatever a plan holds stays text.
std::string htmlEscaped(std::string_view text);

// The record as one HTML page in Polish, printable on A4: the site, the
// date, each controller with the settings and display lines the journal
// says were sent (a row whose plan changed since is marked), its last
// verdict and its time, what "OK" means, and the last audit of the line.
std::string siteRecordHtml(const SiteRecord& record);

} // namespace tarnellcd
