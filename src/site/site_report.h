#pragma once

#include "site/record_content.h"

#include <string>
#include <string_view>

namespace tarnellcd {

// Text as HTML shows it: every character that markup gives meaning to is
// escaped, so whatever a plan holds stays text.
std::string htmlEscaped(std::string_view text);

// The record (recordContent) as one HTML page for the screen, naming the
// PDF as the paper to sign; printable on A4 all the same: page numbers and
// the code at the foot of each printed page, values kept whole on a line,
// every column within the page's width, one sans-serif family throughout.
std::string siteRecordHtml(const SiteRecord& record, int copies = 1);

} // namespace tarnellcd
