#include "cli/site_report_command.h"

#include "cli/exit_codes.h"
#include "cli/site_files.h"
#include "record_pdf/record_pdf.h"
#include "settings/path_text.h"
#include "site/journal_file.h"
#include "site/site_details.h"
#include "site/site_report.h"

#include <CLI/CLI.hpp>

#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>

namespace tarnellcd::cli {
namespace {

struct DetailsOption {
    const char* name;
    const char* help;
    std::optional<std::string> ReportCommand::*given;
    std::string SiteDetails::*kept;
};

constexpr DetailsOption kDetailsOptions[] = {
    {"--site-name", "The site's name, the record's title (default: the plan's file name)",
     &ReportCommand::siteName, &SiteDetails::name},
    {"--site-address", "The site's address", &ReportCommand::siteAddress, &SiteDetails::address},
    {"--installer", "The installer's firm", &ReportCommand::installer, &SiteDetails::installer},
    {"--technician", "Who commissioned the controllers", &ReportCommand::technician,
     &SiteDetails::person},
    {"--client", "Who takes the site over and signs", &ReportCommand::client, &SiteDetails::client},
    {"--notes", "Notes for the record (line breaks kept)", &ReportCommand::notes,
     &SiteDetails::notes},
};

// The kept details with the options given in place; written back when
// they changed. A file that cannot be read throws before anything is
// written, so it is never replaced.
SiteDetails keptDetails(const ReportCommand& command)
{
    const std::filesystem::path path = detailsBeside(pathFromUtf8(command.plan));
    const std::optional<SiteDetails> kept = readSiteDetails(path);
    SiteDetails details = kept.value_or(SiteDetails{});
    for (const DetailsOption& option : kDetailsOptions)
        if (const auto& given = command.*option.given)
            details.*option.kept = *given;
    if (details != kept.value_or(SiteDetails{})) {
        writeSiteDetails(path, details);
        std::cerr << "dane obiektu zapisane w " << utf8FromPath(path) << '\n';
    }
    return details;
}

void writeHtml(const std::string& path, const SiteRecord& record)
{
    std::ofstream out(pathFromUtf8(path), std::ios::binary);
    out << siteRecordHtml(record);
    if (!out.flush())
        throw std::invalid_argument("nie można zapisać " + path);
    std::cout << path << std::endl;
}

} // namespace

void addDetailsOptions(CLI::App& command, ReportCommand& report)
{
    for (const DetailsOption& option : kDetailsOptions)
        command.add_option(option.name, report.*option.given,
                           std::string(option.help) +
                               "; kept beside the plan (PLAN-obiekt.ini) for the next record");
}

bool asksForPdf(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--pdf") == 0 || std::strncmp(argv[i], "--pdf=", 6) == 0)
            return true;
    return false;
}

int runReport(const ReportCommand& command)
{
    if (command.html.empty() && command.pdf.empty())
        throw std::invalid_argument("site report: podaj --pdf OUT, --html OUT albo oba");
    int exitCode = kExitDone;
    const SitePlan plan = checkedPlan(command.plan, exitCode);
    if (!plan.clean())
        return exitCode;
    const SiteDetails details = keptDetails(command);
    const JournalFile file(journalPath(command.plan, command.journal));
    const Journal journal = file.read();
    if (const std::string damaged = damagedLinesText(file.path(), journal); !damaged.empty())
        std::cerr << damaged << '\n';
    const SiteRecord record{utf8FromPath(pathFromUtf8(command.plan).stem()), journalTime(), &plan,
                            journal.entries, details};
    if (!command.html.empty())
        writeHtml(command.html, record);
    if (!command.pdf.empty()) {
        writeRecordPdf(recordContent(record), pathFromUtf8(command.pdf));
        std::cout << command.pdf << std::endl;
    }
    return kExitDone;
}

} // namespace tarnellcd::cli
