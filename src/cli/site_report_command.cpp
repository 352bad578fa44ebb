#include "cli/site_report_command.h"

#include "language/translate.h"

#include "cli/exit_codes.h"
#include "cli/site_files.h"
#include "record_pdf/record_pdf.h"
#include "settings/files_together.h"
#include "settings/path_text.h"
#include "settings/profile_file.h"
#include "site/file_bytes.h"
#include "site/journal_file.h"
#include "site/record_outputs.h"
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
    {"--site-name", N_("The site's name, the record's title (default: the plan's file name)"),
     &ReportCommand::siteName, &SiteDetails::name},
    {"--site-address", N_("The site's address"), &ReportCommand::siteAddress,
     &SiteDetails::address},
    {"--installer", N_("The installer's firm"), &ReportCommand::installer, &SiteDetails::installer},
    {"--technician", N_("Who commissioned the controllers"), &ReportCommand::technician,
     &SiteDetails::person},
    {"--client", N_("Who takes the site over and signs"), &ReportCommand::client,
     &SiteDetails::client},
    {"--notes", N_("Notes for the record (line breaks kept)"), &ReportCommand::notes,
     &SiteDetails::notes},
};

// The kept details with the options given in place, and whether they
// differ from what is kept (then they are written with the record). A file
// that cannot be read throws before anything is written, so it is never
// replaced.
std::pair<SiteDetails, bool> givenDetails(const ReportCommand& command)
{
    const std::filesystem::path path = detailsBeside(pathFromUtf8(command.plan));
    const std::optional<SiteDetails> kept = readSiteDetails(path);
    SiteDetails details = kept.value_or(SiteDetails{});
    for (const DetailsOption& option : kDetailsOptions)
        if (const auto& given = command.*option.given)
            details.*option.kept = *given;
    return {details, details != kept.value_or(SiteDetails{})};
}

} // namespace

void addDetailsOptions(CLI::App& command, ReportCommand& report)
{
    for (const DetailsOption& option : kDetailsOptions)
        command.add_option(
            option.name, report.*option.given,
            fill(tr_("{1}; kept beside the plan (PLAN-obiekt.ini) for the next record"),
                 {tr_(option.help)}));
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
        throw std::invalid_argument(tr_("site report: give --pdf OUT, --html OUT or both"));
    int exitCode = kExitDone;
    const SitePlan plan = checkedPlan(command.plan, exitCode);
    if (!plan.clean())
        return exitCode;
    const JournalFile file(journalPath(command.plan, command.journal));
    // Before anything is written: a record over the plan, a file kept
    // beside it or a file of the person's own would lose it.
    std::vector<std::filesystem::path> outputs;
    for (const std::string& output : {command.pdf, command.html})
        if (!output.empty())
            outputs.push_back(pathFromUtf8(output));
    if (const auto refused =
            recordOutputRefusal(outputs, pathFromUtf8(command.plan), file.path(), readFileBytes))
        throw std::invalid_argument(*refused);
    const Journal journal = file.read();
    if (const std::string damaged = damagedLinesText(file.path(), journal); !damaged.empty())
        std::cerr << damaged << '\n';
    const auto [details, detailsChanged] = givenDetails(command);
    const SiteRecord record{utf8FromPath(pathFromUtf8(command.plan).stem()), journalTime(), &plan,
                            journal.entries, details};
    // Every file made before any is written: a record that cannot be laid
    // out, or a file that cannot be written, leaves the folder as it was.
    std::vector<WholeFile> files;
    if (!command.pdf.empty())
        files.push_back({pathFromUtf8(command.pdf), recordPdf(recordContent(record))});
    if (!command.html.empty())
        files.push_back({pathFromUtf8(command.html), siteRecordHtml(record)});
    const std::filesystem::path detailsPath = detailsBeside(pathFromUtf8(command.plan));
    if (detailsChanged)
        files.push_back({detailsPath, siteDetailsText(details)});
    try {
        writeFilesTogether(files);
    } catch (const FilesNotWritten& error) {
        // As the page: a record that cannot be written is the output named wrong.
        std::string left;
        for (const std::filesystem::path& path : error.notPutBack())
            left += (left.empty() ? "" : ", ") + utf8FromPath(path);
        throw std::invalid_argument(
            left.empty()
                ? fill(tr_("cannot write {1}; nothing written"), {utf8FromPath(error.path())})
                : fill(tr_("cannot write {1}; these could not be put back as they were: "
                           "{2}"),
                       {utf8FromPath(error.path()), left}));
    }
    for (const std::string& output : {command.html, command.pdf})
        if (!output.empty())
            std::cout << output << std::endl;
    if (detailsChanged)
        std::cerr << fill(tr_("the site's details saved in {1}"), {utf8FromPath(detailsPath)})
                  << '\n';
    return kExitDone;
}

} // namespace tarnellcd::cli
