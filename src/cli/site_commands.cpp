/*
 * Declares the `site` command and its subcommands to CLI11 and ties each to the function that does
 * its work. Each subcommand has its own options object, which the parser fills and the callback
 * then reads. `template` and `check` are carried out here; `commission`, `audit`, `report` and
 * `verify` pass their options to a run function and store the number it returns in the caller's
 * exitCode. `check` goes through its tests in turn and prints the plan only when all have passed.
 */
#include "cli/site_commands.h"

#include "language/translate.h"

#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/scan_commands.h"
#include "cli/site_audit_command.h"
#include "cli/site_commission.h"
#include "cli/site_files.h"
#include "cli/site_report_command.h"
#include "cli/site_verify_command.h"
#include "link/port_description.h"
#include "settings/path_text.h"
#include "settings/profile_file.h"
#include "site/line_ports.h"
#include "site/row_state.h"
#include "site/site_plan.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tarnellcd::cli {
namespace {

// What the parser fills in for `check`. Without --factory-address the optional stays empty and the
// test of the rows' order is skipped.
struct CheckCommand {
    std::string plan;
    std::optional<int> factoryAddress;
};

// Writes a row as two lines of output: its settings, then its display lines side by side, each in
// quotes so that spaces at either end can be seen. The indent goes before both, which keeps them
// together under a line's name.
void printRow(const PlanRow& row, const std::string& indent)
{
    std::cout << indent
              << fill(tr_("row {1}: {2}: {3}"),
                      {std::to_string(row.row), rowName(row), rowSettingsText(row)})
              << '\n'
              << indent << "  " << tr_("display:");
    for (const std::string& line : row.lines)
        std::cout << fill(tr_(" \"{1}\""), {line});
    std::cout << '\n';
}

// A plan of several lines is printed a line at a time, each line's rows
// under its name, as each line is commissioned apart.
void printPlan(const SitePlan& plan)
{
    // A plan without lines is printed flat, in the order of its rows, with no heading.
    if (!plan.hasLines()) {
        for (const PlanRow& row : plan.rows)
            printRow(row, "");
        return;
    }
    for (const std::string& line : plan.lines()) {
        std::cout << lineText(line) << ":\n";
        // The whole plan is gone through again for each line, so rows need not be grouped in the
        // file: with rows of lines A, B, A, the first and third are printed under A and the second
        // under B.
        for (const PlanRow& row : plan.rows)
            if (row.line == line)
                printRow(row, "  ");
    }
}

// The line map beside the plan, where there is one, against the plan:
// each fault said; false when there was any. Throws LineMapError for a map
// that cannot be read.
bool lineMapServes(const SitePlan& plan, const std::string& planPath)
{
    const std::filesystem::path path = lineMapBeside(pathFromUtf8(planPath));
    const std::optional<LineMap> map = readLineMapFile(path);
    // The map is optional, so having none counts as no fault. A map that is there but unreadable
    // leaves by exception and does not reach this test.
    if (!map)
        return true;
    // The lambda gives lineMapFaults a lookup from a port's name to its device, made from the
    // ports this system describes. It works on devices because two different port names may lead
    // to the same adapter.
    const std::vector<std::string> faults = lineMapFaults(plan, *map, [](const std::string& port) {
        return adapterDevice(port, describeSystemPorts);
    });
    // All the faults are printed, each with the map's path in front, so that the user can mend the
    // map in one go.
    for (const std::string& fault : faults)
        std::cerr << utf8FromPath(path) << ": " << fault << '\n';
    return faults.empty();
}

// The plan and its journal, as every command past check takes them.
void addPlanOptions(CLI::App& command, std::string& plan, std::string& journal)
{
    // The strings are bound by reference and written during parsing, so they must live at least
    // until then; the callers pass members of objects held by shared_ptr.
    command.add_option("PLAN", plan, tr_("The plan (CSV)"))->required();
    command.add_option("--journal", journal,
                       tr_("The journal (CSV; default: beside the plan, PLAN-dziennik.csv)"));
}

} // namespace

// Only sets the parser up: nothing is read or sent until the application parses its arguments and
// CLI11 calls the chosen callback. By then this function has returned, so the callbacks hold their
// options by shared_ptr, which keeps them alive. exitCode is held by reference and must outlive
// the parse. A callback that meets no fault may leave it untouched, so the caller has to give it a
// starting value.
void addSiteCommands(CLI::App& app, int& exitCode)
{
    CLI::App* site = app.add_subcommand(
        "site", tr_("A whole site from a plan: a spreadsheet's CSV, one controller a row"));
    // `site` alone does nothing, so CLI11 reports an error unless a subcommand follows.
    site->require_subcommand(1);

    // Shared between the option, which writes the name through a reference, and the callback,
    // whose copy of the pointer keeps the string alive.
    auto templateOut = std::make_shared<std::string>();
    CLI::App* makeTemplate = site->add_subcommand(
        "template",
        tr_("Print a plan's header and one example row (with a byte order mark when not "
            "on a terminal, so that a spreadsheet reads it as UTF-8)"));
    makeTemplate->add_option("--out", *templateOut,
                             tr_("Write it into FILE instead (with the mark), without the shell; "
                                 "never over a file that exists"));
    makeTemplate->callback([templateOut] {
        // No --out means stdout. The mark is left off on a terminal, where it would be of no use
        // to a person reading.
        if (templateOut->empty()) {
            std::cout << planTemplate(!stdoutIsTerminal());
            return;
        }
        // A plan filled in already is never written over.
        std::error_code ignored;
        // The overload with an error code does not throw. When the lookup itself fails it returns
        // false, and the trouble then shows when the file is opened or written.
        if (std::filesystem::exists(pathFromUtf8(*templateOut), ignored))
            throw std::invalid_argument(fill(
                tr_("file {1} exists already: give another name or remove it"), {*templateOut}));
        // Binary mode keeps the template's bytes as they are; in text mode Windows would turn each
        // line feed into two characters.
        std::ofstream out(pathFromUtf8(*templateOut), std::ios::binary);
        out << planTemplate(true);
        // One test covers opening, writing and flushing, because a stream that has failed once
        // stays failed. Without the flush, a full disk might show only when the destructor closes
        // the file, where nobody would hear of it.
        if (!out.flush())
            throw FileWriteError(pathFromUtf8(*templateOut));
        // The name goes to stdout only after the write has succeeded, so a script can take it as
        // the file to use.
        std::cout << *templateOut << std::endl;
    });

    auto checked = std::make_shared<CheckCommand>();
    CLI::App* check = site->add_subcommand(
        "check", tr_("Read a plan, say which encoding it was read in, check every value as the "
                     "window does, warn of what a spreadsheet may have done to a display line, and "
                     "print what each row would send; exit 2 with every fault named by its row and "
                     "column (and its line, in a plan of several lines). With the line map beside "
                     "the plan (PLAN-linie.ini), also refuse a line of the plan it gives no port "
                     "and two lines on one device"));
    // Given without dashes, as a positional argument, and required: CLI11 ends with an error of
    // its own before the callback runs.
    check->add_option("PLAN", checked->plan, tr_("The plan (CSV)"))->required();
    check
        ->add_option("--factory-address", checked->factoryAddress,
                     tr_("The factory address commission will be given: a row of the plan at it "
                         "must come last"))
        ->check(CLI::Range(1, kLastAddress));
    // The tests run from the plan itself to what depends on it: first the values, then the line
    // map, then the factory address. Each failure returns before printPlan, so a printed plan
    // means that all of them passed.
    check->callback([checked, &exitCode] {
        const SitePlan plan = checkedPlan(checked->plan, exitCode);
        if (!plan.clean())
            return;
        // lineMapServes has printed the faults already, so only the exit code is left to set.
        if (!lineMapServes(plan, checked->plan)) {
            exitCode = kExitBadInput;
            return;
        }
        if (checked->factoryAddress) {
            // `check` has no --journal option, so both calls are given an empty value in the
            // journal's place and the rows are judged from the plan alone.
            if (const auto fault =
                    factoryAddressFault(plan, {}, rowsToDo(plan, {}), *checked->factoryAddress)) {
                std::cerr << faultText(plan, *fault) << '\n';
                exitCode = kExitBadInput;
                return;
            }
        }
        printPlan(plan);
    });

    auto options = std::make_shared<CommissionCommand>();
    CLI::App* commission = site->add_subcommand(
        "commission",
        tr_("Set up the plan's controllers one at a time: for each row not done yet, ask for that "
            "controller alone on the line (Enter: go on, s: skip, q: end); ask the factory address "
            "twice, every address of the plan and the journal (each for as long as the row's "
            "controller took to answer, at least 15 ms and at most the reply window, the line "
            "heard throughout so that a slower answer is caught too; the run says before its first "
            "row how long that may take), and stop the row when another answers; write the row's "
            "settings as \"Zapisz\" does, send its display lines and ask "
            "the new address twice. Each step goes into the journal before the next (exit 5 and "
            "nothing sent when it cannot be written); Ctrl-C lets the row being written finish and "
            "ends with 130. Two controllers answering alike (in step) cannot be told from one: "
            "connect one controller at a time"));
    addPlanOptions(*commission, options->plan, options->journal);
    // The values are kept as typed. Whether they are bare ports or LINE=PORT pairs is settled
    // later in sitePorts, which has the plan to compare them with.
    commission
        ->add_option("--port", options->ports,
                     tr_("Serial port of the line; given again for more ports, a bench of "
                         "adapters: each takes the next row to do, every place loaded and "
                         "worked at once, round by round. For a plan with a linia column, "
                         "LINE=PORT for each line to work (kept in PLAN-linie.ini for the next "
                         "run; none given: every line kept there), each line a place taking its "
                         "own rows; two lines on one device are refused"))
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // Using --row together with several places is refused in runCommission and not here, as the
    // parser cannot tell how many places there are before the plan is read.
    commission->add_option(
        "--row", options->row,
        tr_("Set up this row alone (its number in the spreadsheet), without asking"));
    // The range is checked during parsing, so an address outside 1 to kLastAddress is refused
    // before the plan is opened or a port is touched.
    commission
        ->add_option(
            "--factory-address", options->factoryAddress,
            tr_("Where a controller fresh from the factory answers: asked first, the whole "
                "line scanned (about 14 s) only when nothing answers there; a row of the "
                "plan at it must be the last to do, and once its controller is set up no "
                "other row is done"))
        ->check(CLI::Range(1, kLastAddress));
    addWindowOption(*commission, options->windowMs);
    commission->add_option("--log", options->logPath,
                           tr_("Append one JSON line per frame or chunk to FILE"));
    commission->add_flag("-v,--verbose", options->verbose, tr_("The same lines on stderr"));
    // The number runCommission returns is the command's whole outcome; its messages have been
    // printed by then.
    commission->callback([options, &exitCode] { exitCode = runCommission(*options); });

    auto audit = std::make_shared<AuditCommand>();
    CLI::App* auditCommand = site->add_subcommand(
        "audit", tr_("Scan the line once its controllers are wired together and compare it with "
                     "the plan: exit 0 only when every planned address answers, alone, and no "
                     "other; 3 otherwise. The journal records it"));
    addPlanOptions(*auditCommand, audit->plan, audit->journal);
    // A vector option in CLI11 would otherwise take all the values that follow it, and `--port
    // COM3 plan.csv` would swallow the plan. expected(1) limits each --port to one value, and
    // TakeAll gathers the values of repeated ones.
    auditCommand
        ->add_option("--port", audit->ports,
                     tr_("Serial port of the line; for a plan with a linia column, LINE=PORT for "
                         "each line (kept in PLAN-linie.ini; none given: every line kept there): "
                         "every line scanned at once, each line's verdict apart"))
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    addWindowOption(*auditCommand, audit->windowMs);
    // runAudit gets the parsed options by const reference, so nothing it does changes what the
    // parser stored.
    auditCommand->callback([audit, &exitCode] { exitCode = runAudit(*audit); });

    auto report = std::make_shared<ReportCommand>();
    CLI::App* reportCommand = site->add_subcommand(
        "report",
        tr_("Write the handover record in Polish for the client to sign, as an A4 PDF and an "
            "HTML page for the screen (by default both beside the plan, "
            "PLAN-protokół-NUMBER.pdf and .html). Page one: the site's details, the outcome "
            "(controllers set up of how many, each row not set up named, the last audit's "
            "verdict), the SHA-256 of the plan and of the journal it was made from; then each "
            "controller with the settings and display lines the journal says were sent, every "
            "attempt, and signature blocks for the installer and the client. For a plan with a "
            "linia column the controllers go line by line, each line's last audit with its own "
            "verdict. The number "
            "(the date and a count kept in PLAN-protokoly.ini) advances only when the plan, "
            "the journal or the site's details changed, past any number a record file beside "
            "the plan has; a record file already there is never written over. "
            "Without a journal, a row set up, an audit after the last one, or either party, "
            "every page says \"PROJEKT — nie do podpisu\" (exit 0, why said on stderr). "
            "\"OK\" means the controller answered at its new address; nothing reads its "
            "settings back"));
    addPlanOptions(*reportCommand, report->plan, report->journal);
    reportCommand->add_option("--pdf", report->pdf,
                              tr_("The PDF to write (alone: no HTML page beside it)"));
    reportCommand->add_option("--html", report->html,
                              tr_("The HTML page to write (alone: no PDF beside it)"));
    reportCommand->add_option("--copies", report->copies,
                              tr_("2: one copy for each party in the PDF, each page saying "
                                  "whose (default 1)"));
    // Takes one name each time it is given, by the same pair of settings as --port, so that a PLAN
    // after it is still read as the plan.
    reportCommand
        ->add_option("--line", report->lines,
                     tr_("For a plan with a linia column: a record of this line only (given "
                         "again: of these lines), for a handover of part of a site; its page one "
                         "names the lines it covers and says the others are left out, its files' "
                         "names carry them"))
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // Adds the options for the site's details to the same ReportCommand, so this must come before
    // parsing, as with the other options here.
    addDetailsOptions(*reportCommand, *report);
    reportCommand->callback([report, &exitCode] { exitCode = runReport(*report); });

    auto verify = std::make_shared<VerifyCommand>();
    CLI::App* verifyCommand = site->add_subcommand(
        "verify",
        tr_("Say whether a record was made from the plan and the journal beside it: the "
            "plan's SHA-256, and that of the journal's first bytes as long as it was then (a "
            "journal only grows: entries added since are listed, line by line where the plan has "
            "lines); of a record of some lines (site report --line), the rows of those lines in "
            "place of the plan's bytes. Exit 0 \"zgodny\", 7 "
            "\"niezgodny\" naming the file. It shows an edit made by accident or later; it "
            "cannot show a forger who rewrites the paper and both files alike (no key signs "
            "them)"));
    addPlanOptions(*verifyCommand, verify->plan, verify->journal);
    verifyCommand->add_option("--record", verify->record,
                              tr_("The record's PDF or HTML page, which carries its code"));
    verifyCommand->add_option("--code", verify->code,
                              tr_("The code at the foot of the record's pages, as typed from "
                                  "the paper"));
    // As with the other run functions, exitCode is overwritten whatever the result, here with the
    // verdict on the record.
    verifyCommand->callback([verify, &exitCode] { exitCode = runVerify(*verify); });
}

} // namespace tarnellcd::cli
