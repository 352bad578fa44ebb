#include "cli/site_commands.h"

#include "cli/cli_report.h"
#include "cli/console.h"
#include "cli/exit_codes.h"
#include "cli/interrupt.h"
#include "cli/open_port.h"
#include "cli/scan_commands.h"
#include "cli/scan_report.h"
#include "operations/commission.h"
#include "protocol/hex.h"
#include "settings/path_text.h"
#include "site/journal.h"
#include "site/site_audit.h"
#include "site/site_plan.h"
#include "site/site_report.h"

#include <CLI/CLI.hpp>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace tarnellcd::cli {
namespace {

std::string fileBytes(const std::string& path)
{
    std::ifstream in(pathFromUtf8(path), std::ios::binary);
    if (!in)
        throw std::invalid_argument("nie można odczytać planu " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The plan, or every fault of it on stderr and exit 2: nothing is sent
// from a plan that does not check clean.
SitePlan checkedPlan(const std::string& path, int& exitCode)
{
    SitePlan plan = readPlan(fileBytes(path));
    for (const PlanFault& fault : plan.faults)
        std::cerr << faultText(fault) << '\n';
    if (!plan.clean()) {
        std::cerr << path << ": błędów w planie: " << plan.faults.size()
                  << "; nic nie zostało wysłane\n";
        exitCode = kExitBadInput;
    }
    return plan;
}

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

struct CommissionCommand {
    std::string plan;
    std::string port;
    std::string journal; // empty: beside the plan
    int row = 0;         // 0: every row not done, asking before each
    std::optional<int> factoryAddress;
    int windowMs = kDefaultReplyWindowMs;
    std::string logPath;
    bool verbose = false;
};

using Verdict = CommissionResult::Verdict;

struct VerdictSaid {
    Verdict verdict;
    const char* journal; // the journal's word for it
    int exitCode;
};

constexpr VerdictSaid kVerdicts[] = {
    {Verdict::Done, "OK", kExitDone},
    {Verdict::NoController, "brak sterownika na linii", kExitNoReply},
    {Verdict::Several, "więcej niż jeden sterownik na linii", kExitSeveral},
    {Verdict::NoReply, "brak odpowiedzi pod nowym adresem", kExitNoReply},
    {Verdict::Port, "port nie przyjął danych albo linia zajęta", kExitPort},
    {Verdict::Stopped, "przerwano (Ctrl+C)", kExitStopped},
};

const VerdictSaid& said(Verdict verdict)
{
    for (const VerdictSaid& entry : kVerdicts)
        if (entry.verdict == verdict)
            return entry;
    return kVerdicts[0];
}

// Beside the plan unless named: plan.csv keeps its journal in
// plan-dziennik.csv.
std::filesystem::path journalPath(const std::string& planPath, const std::string& named)
{
    if (!named.empty())
        return pathFromUtf8(named);
    const std::filesystem::path plan = pathFromUtf8(planPath);
    std::filesystem::path journal = plan.stem(); // in the system's own form, Polish letters kept
    journal += "-dziennik.csv";
    return plan.parent_path() / journal;
}

std::string localTime()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    std::ostringstream text;
    text << std::put_time(&local, "%Y-%m-%d %H:%M:%S");
    return text.str();
}

void record(const std::filesystem::path& path, const JournalEntry& entry)
{
    const bool fresh = !std::filesystem::exists(path) || std::filesystem::file_size(path) == 0;
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (fresh)
        out << journalHeader();
    out << journalLine(entry);
    if (!out.flush())
        throw std::invalid_argument("nie można zapisać dziennika " + utf8FromPath(path));
}

JournalEntry entryFor(const CommissionCommand& command, const PlanRow& row)
{
    JournalEntry entry{
        localTime(),          command.port, row.row, row.name, {}, addressByte(row.settings),
        rowSettingsText(row), row.lines,    {},      {}};
    return entry;
}

// The rows to set up now: the one asked for, or those the journal does not
// record as done with the plan's address.
std::vector<const PlanRow*> rowsToDo(const SitePlan& plan, const CommissionCommand& command,
                                     const std::filesystem::path& journal)
{
    std::vector<const PlanRow*> rows;
    if (command.row != 0) {
        for (const PlanRow& row : plan.rows)
            if (row.row == command.row)
                rows.push_back(&row);
        if (rows.empty())
            throw std::invalid_argument("w planie nie ma wiersza " + std::to_string(command.row));
        return rows;
    }
    std::ifstream in(journal, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto done = doneRows(text);
    for (const PlanRow& row : plan.rows)
        if (!done.count({row.row, addressByte(row.settings)}))
            rows.push_back(&row);
    return rows;
}

enum class Answer { Go, Skip, End };

Answer ask(const PlanRow& row)
{
    std::cerr << "Podłącz sam sterownik: " << rowName(row) << " (adres "
              << static_cast<int>(addressByte(row.settings))
              << "). Enter: dalej, s: pomiń, q: koniec" << std::endl;
    std::string answer;
    if (!std::getline(std::cin, answer) || answer == "q")
        return Answer::End;
    return answer == "s" ? Answer::Skip : Answer::Go;
}

int runCommission(const CommissionCommand& command)
{
    int exitCode = kExitDone;
    const SitePlan plan = checkedPlan(command.plan, exitCode);
    if (!plan.clean())
        return exitCode;
    const std::filesystem::path journal = journalPath(command.plan, command.journal);
    const std::vector<const PlanRow*> rows = rowsToDo(plan, command, journal);
    if (rows.empty()) {
        std::cerr << "każdy wiersz planu jest już zrobiony (" << utf8FromPath(journal) << ")\n";
        return kExitDone;
    }
    // stdout holds each row's outcome, so the status texts go to stderr.
    CliReport report(true, command.logPath, command.verbose);
    SerialLink link;
    if (!openOrExplain(link, command.port, report))
        return kExitPort;
    const CommissionOptions options{command.windowMs, command.factoryAddress};
    for (const PlanRow* row : rows) {
        JournalEntry entry = entryFor(command, *row);
        const Answer answer = command.row != 0 ? Answer::Go : ask(*row);
        if (answer == Answer::End)
            break;
        if (answer == Answer::Skip) {
            entry.verdict = "pominięty";
            record(journal, entry);
            continue;
        }
        catchInterrupt();
        const CommissionResult result = commissionRow(
            link, *row, options, report, [&report](auto frame) { report.logSent(frame); },
            interrupted);
        releaseInterrupt();
        if (result.seenBefore)
            entry.seenBefore = std::to_string(*result.seenBefore);
        entry.verdict = said(result.verdict).journal;
        entry.reply = toHex(result.reply);
        record(journal, entry);
        std::cout << "wiersz " << row->row << ": " << rowName(*row) << ": " << entry.verdict
                  << std::endl;
        exitCode = said(result.verdict).exitCode;
        if (result.verdict != Verdict::Done)
            break;
    }
    link.close();
    return exitCode;
}

struct AuditCommand {
    std::string plan;
    std::string port;
    std::string journal;
    int windowMs = kDefaultReplyWindowMs;
};

std::vector<HeardAddress> heardAddresses(const ScanResult& scan)
{
    std::vector<HeardAddress> heard;
    for (const ScanFinding& finding : scan.findings)
        if (finding.kind != ScanFinding::Kind::Short)
            heard.push_back({finding.address, finding.kind == ScanFinding::Kind::Garbled});
    return heard;
}

void printAudit(const SiteAudit& audit)
{
    std::cout << "adres  wiersz  nazwa: stan\n";
    for (const AuditLine& line : audit.lines)
        std::cout << std::setw(5) << line.address << "  " << std::setw(6)
                  << (line.row ? std::to_string(line.row->row) : "-") << "  "
                  << (line.row ? rowName(*line.row) : "-") << ": " << stateText(line.state) << '\n';
    std::cout << "linia " << auditSummary(audit) << std::endl;
}

int runAudit(const AuditCommand& command)
{
    int exitCode = kExitDone;
    const SitePlan plan = checkedPlan(command.plan, exitCode);
    if (!plan.clean())
        return exitCode;
    CliReport report(true, {}, false);
    SerialLink link;
    if (!openOrExplain(link, command.port, report))
        return kExitPort;
    catchInterrupt();
    ProgressLine progress;
    const ScanResult scan = scanLine(
        link, 1, kLastAddress, command.windowMs,
        [&progress](const ScanProgress& step) { progress.draw(step); }, interrupted);
    progress.clear();
    link.close();
    printScanNotes(scan);
    if (scan.stopped) {
        std::cerr << "audyt przerwany (Ctrl+C)" << std::endl;
        return kExitStopped;
    }
    if (scan.busy || scan.portLost) {
        std::cerr << (scan.busy ? busyNote(command.port) : "port " + command.port + " zniknął")
                  << std::endl;
        return kExitPort;
    }
    const SiteAudit audit = auditPlan(plan, heardAddresses(scan));
    printAudit(audit);
    JournalEntry entry;
    entry.time = localTime();
    entry.port = command.port;
    entry.name = "audyt linii";
    entry.verdict = auditSummary(audit);
    record(journalPath(command.plan, command.journal), entry);
    return audit.matches() ? kExitDone : kExitNoReply;
}

struct ReportCommand {
    std::string plan;
    std::string journal;
    std::string html;
};

int runReport(const ReportCommand& command)
{
    int exitCode = kExitDone;
    const SitePlan plan = checkedPlan(command.plan, exitCode);
    if (!plan.clean())
        return exitCode;
    std::ifstream in(journalPath(command.plan, command.journal), std::ios::binary);
    const std::string journal{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const SiteRecord record{utf8FromPath(pathFromUtf8(command.plan).stem()), localTime(), &plan,
                            readJournal(journal)};
    std::ofstream out(pathFromUtf8(command.html), std::ios::binary);
    out << siteRecordHtml(record);
    if (!out.flush())
        throw std::invalid_argument("nie można zapisać " + command.html);
    std::cout << command.html << std::endl;
    return kExitDone;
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
