#include "cli/site_commands.h"

#include "cli/console.h"
#include "cli/scan_commands.h"
#include "cli/site_audit_command.h"
#include "cli/site_commission.h"
#include "cli/site_files.h"
#include "cli/site_report_command.h"
#include "site/site_plan.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

namespace tarnellcd::cli {
namespace {

void printPlan(const SitePlan& plan)
{
    for (const PlanRow& row : plan.rows) {
        std::cout << "wiersz " << row.row << ": " << rowName(row) << ": " << rowSettingsText(row)
                  << "\n  wyświetlacz:";
        for (const std::string& line : row.lines)
            std::cout << " „" << line << "”";
        std::cout << '\n';
    }
}

// The plan and its journal, as every command past check takes them.
void addPlanOptions(CLI::App& command, std::string& plan, std::string& journal)
{
    command.add_option("PLAN", plan, "The plan (CSV)")->required();
    command.add_option("--journal", journal,
                       "The journal (CSV; default: beside the plan, PLAN-dziennik.csv)");
}

} // namespace

void addSiteCommands(CLI::App& app, int& exitCode)
{
    CLI::App* site = app.add_subcommand(
        "site", "A whole site from a plan: a spreadsheet's CSV, one controller a row");
    site->require_subcommand(1);

    site->add_subcommand("template",
                         "Print a plan's header and one example row (with a byte order mark "
                         "when not on a terminal, so that a spreadsheet reads it as UTF-8)")
        ->callback([] { std::cout << planTemplate(!stdoutIsTerminal()); });

    CLI::App* check = site->add_subcommand(
        "check", "Read a plan, check every value as the window does, and print what each row "
                 "would send; exit 2 with every fault named by its row and column");
    auto path = std::make_shared<std::string>();
    check->add_option("PLAN", *path, "The plan (CSV)")->required();
    check->callback([path, &exitCode] {
        const SitePlan plan = checkedPlan(*path, exitCode);
        if (plan.clean())
            printPlan(plan);
    });

    auto options = std::make_shared<CommissionCommand>();
    CLI::App* commission = site->add_subcommand(
        "commission",
        "Set up the plan's controllers one at a time: for each row not done yet, ask for that "
        "controller alone on the line (Enter: go on, s: skip, q: end), make sure exactly one "
        "answers, write the row's settings as \"Zapisz\" does, send its display lines and ask "
        "its new address once more; each attempt goes into the journal");
    addPlanOptions(*commission, options->plan, options->journal);
    commission->add_option("--port", options->port, "Serial port of the line")->required();
    commission->add_option("--row", options->row,
                           "Set up this row alone (its number in the spreadsheet), without asking");
    commission
        ->add_option("--factory-address", options->factoryAddress,
                     "Where a controller fresh from the factory answers: asked first, the whole "
                     "line scanned (about 14 s) only when nothing answers there")
        ->check(CLI::Range(1, kLastAddress));
    addWindowOption(*commission, options->windowMs);
    commission->add_option("--log", options->logPath,
                           "Append one JSON line per frame or chunk to FILE");
    commission->add_flag("-v,--verbose", options->verbose, "The same lines on stderr");
    commission->callback([options, &exitCode] { exitCode = runCommission(*options); });

    auto audit = std::make_shared<AuditCommand>();
    CLI::App* auditCommand = site->add_subcommand(
        "audit", "Scan the line once its controllers are wired together and compare it with "
                 "the plan: exit 0 only when every planned address answers, alone, and no "
                 "other; 3 otherwise. The journal records it");
    addPlanOptions(*auditCommand, audit->plan, audit->journal);
    auditCommand->add_option("--port", audit->port, "Serial port of the line")->required();
    addWindowOption(*auditCommand, audit->windowMs);
    auditCommand->callback([audit, &exitCode] { exitCode = runAudit(*audit); });

    auto report = std::make_shared<ReportCommand>();
    CLI::App* reportCommand = site->add_subcommand(
        "report", "Write the record to hand over, an HTML page in Polish printable on A4: each "
                  "controller with its settings, display lines, last verdict and time, and "
                  "the last audit of the line");
    addPlanOptions(*reportCommand, report->plan, report->journal);
    reportCommand->add_option("--html", report->html, "The page to write")->required();
    reportCommand->callback([report, &exitCode] { exitCode = runReport(*report); });
}

} // namespace tarnellcd::cli
