#pragma once

#include "operations/line_scan.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnellcd::cli {

struct AuditCommand {
    std::string plan;
    std::vector<std::string> ports; // one, or LINE=PORT for each of a plan's lines
    std::string journal;
    std::optional<int> windowMs;
};

// `site audit`: the line scanned and compared with the plan; the exit code.
int runAudit(const AuditCommand& command);

} // namespace tarnellcd::cli
