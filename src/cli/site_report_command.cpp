#include "cli/site_report_command.h"

#include "language/translate.h"

#include "cli/exit_codes.h"
#include "cli/site_files.h"
#include "settings/path_text.h"
#include "site/journal_file.h"
#include "site/site_report.h"

#include <fstream>
#include <iostream>
#include <stdexcept>

namespace tarnellcd::cli {

int runReport(const ReportCommand& command)
{
    int exitCode = kExitDone;
    const SitePlan plan = checkedPlan(command.plan, exitCode);
    if (!plan.clean())
        return exitCode;
    const JournalFile file(journalPath(command.plan, command.journal));
    const Journal journal = file.read();
    if (const std::string damaged = damagedLinesText(file.path(), journal); !damaged.empty())
        std::cerr << damaged << '\n';
    const SiteRecord record{utf8FromPath(pathFromUtf8(command.plan).stem()), journalTime(), &plan,
                            journal.entries};
    std::ofstream out(pathFromUtf8(command.html), std::ios::binary);
    out << siteRecordHtml(record);
    if (!out.flush())
        throw std::invalid_argument(fill(tr_("cannot write {1}"), {command.html}));
    std::cout << command.html << std::endl;
    return kExitDone;
}

} // namespace tarnellcd::cli
