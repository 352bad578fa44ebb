/*
 * Makes the site's record from the plan, its journal and the details kept beside the plan. One
 * table, kDetailsOptions, ties each details option to its field in the command and in SiteDetails;
 * addDetailsOptions registers from it and givenDetails merges by it. runReport checks the plan
 * first, fills a RecordRequest, leaves the making to makeSiteRecord and then tells what came of
 * it. Paths of written files go to stdout and the remarks to stderr, so a script can read the
 * paths alone.
 */
#include "cli/site_report_command.h"

#include "language/translate.h"

#include "cli/exit_codes.h"
#include "cli/site_files.h"
#include "record_pdf/record_maker.h"
#include "settings/path_text.h"
#include "site/journal_file.h"
#include "site/site_details.h"

#include <CLI/CLI.hpp>

#include <cstring>
#include <iostream>
#include <stdexcept>

namespace tarnellcd::cli {
namespace {

// The two member pointers say where an option's value arrives and which detail it replaces, so a
// new detail needs one more row in the table and no new branch.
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
    // Nothing kept yet starts from empty details.
    const std::optional<SiteDetails> kept = readSiteDetails(path);
    SiteDetails details = kept.value_or(SiteDetails{});
    // The test is whether the option has a value, not whether its text is non-empty: an option
    // left out keeps the stored detail, and an empty value would blank it.
    for (const DetailsOption& option : kDetailsOptions)
        if (const auto& given = command.*option.given)
            details.*option.kept = *given;
    // Compared by content, so giving the same client again does not count as a change. With
    // nothing kept and no option given both sides are empty, and it is false too.
    return {details, details != kept.value_or(SiteDetails{})};
}

} // namespace

void addDetailsOptions(CLI::App& command, ReportCommand& report)
{
    // The parser writes through these references when it parses, so report has to live until then.
    // The help is marked with N_ in the table and translated here, when the options are added.
    for (const DetailsOption& option : kDetailsOptions)
        command.add_option(
            option.name, report.*option.given,
            fill(tr_("{1}; kept beside the plan (PLAN-obiekt.ini) for the next record"),
                 {tr_(option.help)}));
}

// Looks at the raw arguments, before or without any parsing: true when one of them, in any
// position after the program's name, is exactly "report".
bool asksForPdf(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "report") == 0)
            return true;
    return false;
}

int runReport(const ReportCommand& command)
{
    if (command.copies != 1 && command.copies != 2)
        throw std::invalid_argument(tr_("site report: --copies is 1 or 2"));
    int exitCode = kExitDone;
    const SitePlan plan = checkedPlan(command.plan, exitCode);
    if (!plan.clean())
        return exitCode;
    const auto [details, detailsChanged] = givenDetails(command);
    // Filled by position, so the order here must follow the fields of RecordRequest. The empty
    // values stand until a path or a list is set below.
    RecordRequest request{pathFromUtf8(command.plan),
                          journalPath(command.plan, command.journal),
                          details,
                          detailsChanged,
                          std::nullopt,
                          std::nullopt,
                          command.copies,
                          journalTime()};
    request.lines = command.lines;
    if (!command.pdf.empty())
        request.pdf = pathFromUtf8(command.pdf);
    if (!command.html.empty())
        request.html = pathFromUtf8(command.html);
    MadeRecord made;
    // Only FilesNotWritten is turned into an argument error; other exceptions pass through as they
    // are. made is declared outside so the reports below can use it.
    try {
        made = makeSiteRecord(request);
    } catch (const FilesNotWritten& error) {
        // As the page: a record that cannot be written is the output named wrong.
        throw std::invalid_argument(recordNotWrittenText(error));
    }
    // damagedLinesText takes a Journal, so an otherwise empty one carries the damaged lines over
    // from the made record. An empty text means there is nothing to say.
    Journal damaged;
    damaged.damagedLines = made.damagedJournalLines;
    if (const std::string text = damagedLinesText(request.journal, damaged); !text.empty())
        std::cerr << text << '\n';
    if (made.journalTailLeftOut)
        std::cerr << fill(tr_("{1}: its last line has no line end (still being written, or cut "
                              "short): left out of the record"),
                          {utf8FromPath(request.journal)})
                  << '\n';
    for (const std::filesystem::path& output : made.written)
        std::cout << utf8FromPath(output) << std::endl;
    // When the number did not advance, the record has the number it had before, and the message
    // says so, lest it be taken for a new one.
    std::cerr << fill(made.numberAdvanced ? tr_("record number {1}")
                                          : tr_("record number {1} again: the plan, the journal "
                                                "and the site's details are as they were for it"),
                      {made.number})
              << '\n';
    for (const std::filesystem::path& kept : made.keptAsTheyWere)
        std::cerr << fill(tr_("{1}: this record, made before, left as it is"), {utf8FromPath(kept)})
                  << '\n';
    if (detailsChanged)
        std::cerr << fill(tr_("the site's details saved in {1}"),
                          {utf8FromPath(detailsBeside(request.plan))})
                  << '\n';
    // Reasons are joined with "; ", so two of them read "first; second".
    if (!made.draftReasons.empty()) {
        std::string why;
        for (const std::string& reason : made.draftReasons)
            why += (why.empty() ? "" : "; ") + reason;
        std::cerr << fill(tr_("a draft, not to be signed (every page says so): {1}"), {why})
                  << '\n';
    }
    // A draft, damaged journal lines or a left-out tail are told above but do not change the exit
    // code.
    return kExitDone;
}

} // namespace tarnellcd::cli
