/*
 * Sets up a plan's rows one after another, either those still to do or a single named row. A
 * missing row or a factory address fault is thrown before the writer exists. One RowRun then
 * serves the whole loop, which asks about the plan's file on both sides of the person's answer and
 * skips or sets up the row. The first end that setting up a row returns is the end of the run.
 */
#include "operations/site_run.h"

#include "operations/row_run.h"

#include "language/translate.h"

#include "protocol/hex.h"
#include "site/row_state.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

namespace tarnellcd {
namespace {

using Verdict = CommissionResult::Verdict;
using Answer = SiteRunFront::Answer;

struct VerdictText {
    Verdict verdict;
    const char* text;
};

// Only verdicts whose words need no address or row; verdictText handles Stopped, Another and
// Differ before it looks here.
constexpr VerdictText kVerdictTexts[] = {
    {Verdict::Done, "OK"},
    {Verdict::NoController, "brak sterownika na linii"},
    {Verdict::Several, "więcej niż jeden sterownik na linii"},
    {Verdict::NoReply, "brak odpowiedzi pod nowym adresem"},
    {Verdict::Port, "port nie przyjął danych albo linia zajęta"},
};

std::vector<const PlanRow*> rowsAskedFor(const SitePlan& plan, const Journal& journal,
                                         const SiteRunOptions& options)
{
    if (options.row == 0)
        return rowsToDo(plan, journal.entries);
    // A named row is returned whatever the journal says of it, so a finished row can be done
    // again. The pointers lead into plan, which must outlive them.
    for (const PlanRow& row : plan.rows)
        if (row.row == options.row)
            return {&row};
    throw std::invalid_argument(
        fill(tr_("the plan has no row {1}"), {std::to_string(options.row)}));
}

} // namespace

std::string verdictText(const CommissionResult& result, const PlanRow& row,
                        const std::string& stopped)
{
    if (result.verdict == Verdict::Stopped)
        return stopped;
    if (result.verdict == Verdict::Another) {
        // Row 0 stands for no row of the plan: the answer came at the factory address.
        if (result.anotherRow == 0)
            return "pod adresem fabrycznym " + std::to_string(result.anotherAddress) +
                   " odpowiada jeszcze jeden sterownik: odłącz go";
        if (result.anotherRow == row.row)
            return "pod adresem " + std::to_string(result.anotherAddress) +
                   " odpowiada już sterownik tego wiersza: odłącz go albo zrób wiersz jeszcze "
                   "raz (--row " +
                   std::to_string(row.row) + ")";
        return "pod adresem " + std::to_string(result.anotherAddress) +
               " odpowiada sterownik wiersza " + std::to_string(result.anotherRow) + ": odłącz go";
    }
    if (result.verdict == Verdict::Differ)
        return "odpowiedzi różne: możliwe dwa sterowniki pod adresem " +
               std::to_string(addressByte(row.settings));
    for (const VerdictText& known : kVerdictTexts)
        if (known.verdict == result.verdict)
            return known.text;
    return {};
}

SiteRunEnd runSite(const SitePlan& plan, JournalFile& journal, const SiteRunOptions& options,
                   SiteRunFront& front)
{
    const auto [lock, read] = takeJournal(journal, options.holder);
    if (const std::string damaged = damagedLinesText(journal.path(), read); !damaged.empty())
        front.warn(damaged);
    const std::vector<const PlanRow*> rows = rowsAskedFor(plan, read, options);
    if (rows.empty())
        return {SiteRunEnd::Kind::NothingToDo};
    if (options.factoryAddress) {
        if (const auto fault =
                factoryAddressFault(plan, read.entries, rows, *options.factoryAddress))
            throw std::invalid_argument(faultText(*fault) + "; nic nie zostało wysłane");
    }

    JournalWriter writer(journal);
    RowRun run{
        writer, options, front,
        CommissionOptions{0, options.factoryAddress, siteAddresses(plan, read.entries), false},
        std::nullopt};
    for (auto next = rows.begin(); next != rows.end(); ++next) {
        const PlanRow* row = *next;
        if (!run.planStillOnDisk())
            return {SiteRunEnd::Kind::PlanChanged};
        // A named row is not asked about, so it can be neither skipped nor ended here.
        const Answer answer = options.row != 0 ? Answer::Go : front.ask(*row);
        if (answer == Answer::End)
            return {front.stopRequested() ? SiteRunEnd::Kind::Stopped : SiteRunEnd::Kind::Ended};
        // The person may have taken long to answer, so the file is asked about again before a skip
        // is recorded or a row set up.
        if (!run.planStillOnDisk())
            return {SiteRunEnd::Kind::PlanChanged};
        if (answer == Answer::Skip) {
            run.skip(*row);
            continue;
        }
        // Comes after the question, during which the person may take a factory address; the rows
        // from this one on go with it.
        run.takeFactoryAddress(plan, {next, rows.end()});
        const bool named = options.row != 0;
        // read is the journal as it was before the first row, which is enough as the loop comes to
        // each row once. No end returned means the run goes on to the next row.
        if (const auto end =
                run.setUp(*row, mayAnswerAtItsAddress(rowStatus(*row, read.entries).state, named)))
            return *end;
    }
    return {SiteRunEnd::Kind::AllDone};
}

} // namespace tarnellcd
