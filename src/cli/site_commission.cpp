#include "cli/site_commission.h"

#include "cli/cli_report.h"
#include "cli/exit_codes.h"
#include "cli/interrupt.h"
#include "cli/open_port.h"
#include "cli/scan_commands.h"
#include "cli/site_files.h"
#include "operations/commission.h"
#include "protocol/hex.h"
#include "settings/path_text.h"

#include <iostream>
#include <stdexcept>
#include <vector>

namespace tarnellcd::cli {
namespace {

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
    const auto done = doneRows(journalBytes(journal));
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

} // namespace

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
    const CommissionOptions options{replyWindow(command.windowMs, link), command.factoryAddress};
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

} // namespace tarnellcd::cli
