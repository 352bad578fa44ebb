#pragma once

#include "operations/line_scan.h"

#include <optional>
#include <string>

namespace tarnellcd::cli {

struct CommissionCommand {
    std::string plan;
    std::string port;
    std::string journal; // empty: beside the plan
    int row = 0;         // 0: every row not done, asking before each
    std::optional<int> factoryAddress;
    std::optional<int> windowMs;
    std::string logPath;
    bool verbose = false;
};

// `site commission`: each row not done yet, or the one asked for, set up on
// the one controller on the line; the exit code.
int runCommission(const CommissionCommand& command);

} // namespace tarnellcd::cli
