#pragma once

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace tarnellcd::cli {

struct ReportCommand {
    std::string plan;
    std::string journal;
    std::string html;
    std::string pdf;
    // Given: kept beside the plan (PLAN-obiekt.ini) in place of what it held.
    std::optional<std::string> siteName, siteAddress, installer, technician, client, notes;
};

// The options that give the site's details.
void addDetailsOptions(CLI::App& command, ReportCommand& report);

// Whether the arguments ask for a PDF (which needs a QGuiApplication made
// before they are parsed).
bool asksForPdf(int argc, char** argv);

// `site report`: the details beside the plan updated by the options given,
// then the record written as HTML, PDF or both; the exit code. Throws
// SiteDetailsError (a details file that cannot be read: nothing written)
// and FileWriteError.
int runReport(const ReportCommand& command);

} // namespace tarnellcd::cli
