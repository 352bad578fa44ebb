#pragma once

#include "operations/commission.h"
#include "operations/site_run.h"
#include "site/journal_file.h"

#include "operations/line_scan.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnellcd::cli {

struct CommissionCommand {
    std::string plan;
    std::string port;               // the one port, or the first of several
    std::vector<std::string> ports; // as given: several make places worked at once
    std::string journal;            // empty: beside the plan
    int row = 0;                    // 0: every row not done, asking before each
    std::optional<int> factoryAddress;
    std::optional<int> windowMs;
    std::string logPath;
    bool verbose = false;
};

// `site commission`: each row not done yet, or the one asked for, set up on
// the one controller on the line; the exit code.
int runCommission(const CommissionCommand& command);

// Says on stderr how a run ended where its rows have not said it (nothing
// to do, stopped, the plan changed), and gives its exit code.
int endOfRun(const SiteRunEnd& end, const std::string& planPath, const JournalFile& journal);

// The exit code of a row's outcome.
int verdictExitCode(CommissionResult::Verdict verdict);

} // namespace tarnellcd::cli
