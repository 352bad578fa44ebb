#include "operations/site_run.h"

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
    for (const PlanRow& row : plan.rows)
        if (row.row == options.row)
            return {&row};
    throw std::invalid_argument(
        fill(tr_("the plan has no row {1}"), {std::to_string(options.row)}));
}

JournalEntry entryFor(const PlanRow& row, const std::string& port)
{
    JournalEntry entry;
    entry.port = port;
    entry.row = row.row;
    entry.name = row.name;
    entry.address = addressByte(row.settings);
    entry.settings = rowSettingsText(row);
    entry.lines = row.lines;
    return entry;
}

// An entry before anything goes on the line; `nothingSent` said when it
// cannot be written.
void writeAhead(JournalFile& journal, const JournalEntry& entry, const std::string& nothingSent)
{
    try {
        journal.append(entry);
    } catch (const JournalError& error) {
        throw JournalError(std::string(error.what()) + nothingSent);
    }
}

void writeOutcome(JournalFile& journal, const JournalEntry& entry)
{
    try {
        journal.append(entry);
    } catch (const JournalError& error) {
        throw JournalError(std::string(error.what()) + "; wiersz " + std::to_string(entry.row) +
                           ": " + entry.verdict +
                           (entry.sent ? ", ustawienia poszły do portu" : ", nic nie wysłano") +
                           ", a dziennik tego nie zapisał");
    }
}

// The journal held for the run, and what it holds.
std::pair<std::unique_ptr<JournalLock>, Journal> takeJournal(JournalFile& journal,
                                                             const std::string& holder)
{
    try {
        auto lock = std::make_unique<JournalLock>(journal.path(), holder);
        journal.checkHeader();
        return {std::move(lock), journal.read()};
    } catch (const JournalError& error) {
        throw JournalError(std::string(error.what()) + "; nic nie zostało wysłane");
    }
}

// What the row's outcome makes of the run.
std::optional<SiteRunEnd> endAfter(const CommissionResult& result, SiteRunFront& front)
{
    if (result.verdict == Verdict::Stopped)
        return SiteRunEnd{SiteRunEnd::Kind::Stopped, result.verdict};
    if (result.verdict != Verdict::Done)
        return SiteRunEnd{SiteRunEnd::Kind::RowFailed, result.verdict};
    if (front.stopRequested()) // during the write, which was let finish
        return SiteRunEnd{SiteRunEnd::Kind::Stopped, Verdict::Stopped};
    return std::nullopt;
}

// Around the work on the line: the front's stop armed, and let go once the
// row's outcome is on the disk, however the row ends.
class LineWork {
  public:
    explicit LineWork(SiteRunFront& front) : m_front(front) { m_front.lineWorkBegins(); }
    ~LineWork() { m_front.lineWorkEnds(); }
    LineWork(const LineWork&) = delete;
    LineWork& operator=(const LineWork&) = delete;

  private:
    SiteRunFront& m_front;
};

// One row after another, each on a port opened for it.
struct RowRun {
    JournalFile& journal;
    const SiteRunOptions& options;
    SiteRunFront& front;
    CommissionOptions commission;

    void skip(const PlanRow& row)
    {
        JournalEntry entry = entryFor(row, options.port);
        entry.time = journalTime();
        entry.verdict = std::string(kJournalSkipped);
        writeAhead(journal, entry, "; nic nie zostało wysłane");
        front.rowEnded(row, entry);
    }

    std::optional<SiteRunEnd> setUp(const PlanRow& row, bool ownAddressFirst)
    {
        SerialLink link;
        if (!front.open(link, options.port))
            return SiteRunEnd{SiteRunEnd::Kind::Port};
        JournalEntry entry = entryFor(row, options.port);
        entry.time = journalTime();
        entry.verdict = std::string(kJournalStarted);
        writeAhead(journal, entry, "; nic nie zostało wysłane");
        commission.windowMs = options.windowMs.value_or(lineReplyWindowMs(link));
        commission.ownAddressFirst = ownAddressFirst;
        const LineWork work(front);
        // A plan saved during the search (some 14 s of it) keeps the row's
        // settings back too: they are the old plan's.
        bool planChanged = false;
        const CommissionWatch watch{
            [this](auto frame) { front.sent(frame); }, [this] { return front.stopRequested(); },
            [this, &planChanged] {
                planChanged = !planStillOnDisk();
                return !planChanged && front.beginSending();
            },
            [this](CommissionStep step, int ticksLeft) { front.step(step, ticksLeft); },
            [this](const ScanProgress& progress) { front.searchProgress(progress); }};
        const CommissionResult result = commissionRow(link, row, commission, front.status(), watch);
        link.close();
        entry.time = journalTime();
        entry.verdict = planChanged ? std::string(kPlanChangedVerdict)
                                    : verdictText(result, row, front.stoppedVerdict());
        if (result.seenBefore)
            entry.seenBefore = std::to_string(*result.seenBefore);
        entry.reply = toHex(result.reply);
        entry.sent = result.sent;
        entry.displaySent = result.displaySent;
        entry.displayCut = result.displayCut;
        writeOutcome(journal, entry);
        front.siteAsked(result);
        front.rowEnded(row, entry);
        if (planChanged)
            return SiteRunEnd{SiteRunEnd::Kind::PlanChanged};
        return endAfter(result, front);
    }

    bool planStillOnDisk() const { return !options.planOnDisk || options.planOnDisk(); }

    // A factory address taken since the run began serves the rows from
    // `toDo` on, unless a row of them may not follow it (factoryAddressFault
    // by the journal as it stands now): then the search stays as it was for
    // the rest of the run, and the front is told why, once.
    void takeFactoryAddress(const SitePlan& plan, std::vector<const PlanRow*> toDo)
    {
        const std::optional<int> taken = front.factoryAddressTaken();
        if (!taken || taken == commission.factoryAddress || taken == refusedFactory)
            return;
        if (const auto fault = factoryAddressFault(plan, journal.read().entries, toDo, *taken)) {
            refusedFactory = taken;
            front.warn("adres fabryczny " + std::to_string(*taken) +
                       " nie przyjęty: " + faultText(*fault));
            return;
        }
        commission.factoryAddress = taken;
    }

    std::optional<int> refusedFactory;
};

} // namespace

std::string verdictText(const CommissionResult& result, const PlanRow& row,
                        const std::string& stopped)
{
    if (result.verdict == Verdict::Stopped)
        return stopped;
    if (result.verdict == Verdict::Another) {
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

    RowRun run{
        journal, options, front,
        CommissionOptions{0, options.factoryAddress, siteAddresses(plan, read.entries), false},
        std::nullopt};
    for (auto next = rows.begin(); next != rows.end(); ++next) {
        const PlanRow* row = *next;
        if (!run.planStillOnDisk())
            return {SiteRunEnd::Kind::PlanChanged};
        const Answer answer = options.row != 0 ? Answer::Go : front.ask(*row);
        if (answer == Answer::End)
            return {front.stopRequested() ? SiteRunEnd::Kind::Stopped : SiteRunEnd::Kind::Ended};
        if (!run.planStillOnDisk())
            return {SiteRunEnd::Kind::PlanChanged};
        if (answer == Answer::Skip) {
            run.skip(*row);
            continue;
        }
        run.takeFactoryAddress(plan, {next, rows.end()});
        const bool named = options.row != 0;
        if (const auto end =
                run.setUp(*row, mayAnswerAtItsAddress(rowStatus(*row, read.entries).state, named)))
            return *end;
    }
    return {SiteRunEnd::Kind::AllDone};
}

} // namespace tarnellcd
