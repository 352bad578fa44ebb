#pragma once

#include "cli/site_audit_command.h"
#include "operations/site_places.h"
#include "site/site_plan.h"

#include <string>
#include <vector>

namespace tarnellcd::cli {

// `site audit` of several lines of a plan at once, each on its own port and
// thread, each line's verdict apart and in the journal with its line; the
// exit code (0 every line as planned, 3 any not, 4 any port failed).
int runLinesAudit(const AuditCommand& command, const SitePlan& plan, std::string planBytes,
                  const std::vector<SitePlace>& places);

} // namespace tarnellcd::cli
