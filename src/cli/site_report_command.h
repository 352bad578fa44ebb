#pragma once

#include <string>

namespace tarnellcd::cli {

struct ReportCommand {
    std::string plan;
    std::string journal;
    std::string html;
};

// `site report`: the record to hand over, written as HTML; the exit code.
int runReport(const ReportCommand& command);

} // namespace tarnellcd::cli
