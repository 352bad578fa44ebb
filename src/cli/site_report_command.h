#pragma once

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tarnellcd::cli {

struct ReportCommand {
    std::string plan;
    std::string journal;
    std::string html;
    std::string pdf;
    int copies = 1;
    std::vector<std::string> lines; // a record of these lines only; empty: the whole plan
    // Given: kept beside the plan (PLAN-obiekt.ini) in place of what it held.
    std::optional<std::string> siteName, siteAddress, installer, technician, client, notes;
};

// The options that give the site's details.
void addDetailsOptions(CLI::App& command, ReportCommand& report);

// Whether the arguments may ask for a PDF, `site report` (which needs a
// QGuiApplication made before they are parsed).
bool asksForPdf(int argc, char** argv);

// `site report`: the record of the plan and its journal written as PDF,
// HTML or both (neither named: both beside the plan under the record's
// number), with the details given kept beside the plan; a draft said on
// stderr. The exit code. Throws SiteDetailsError (a details file that
// cannot be read: nothing written) and UserError.
int runReport(const ReportCommand& command);

} // namespace tarnellcd::cli
