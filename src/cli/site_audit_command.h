#pragma once

#include "operations/line_scan.h"

#include <optional>
#include <string>

namespace tarnellcd::cli {

struct AuditCommand {
    std::string plan;
    std::string port;
    std::string journal;
    std::optional<int> windowMs;
};

// `site audit`: the line scanned and compared with the plan; the exit code.
int runAudit(const AuditCommand& command);

} // namespace tarnellcd::cli
