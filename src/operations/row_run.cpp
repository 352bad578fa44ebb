/*
 * Takes one plan row at a time through the journal, the port and the front. A row that is set up
 * leaves two entries, one before commissionRow runs and one with its outcome, so a run cut off
 * between them still shows which row was begun. The front hears of a row's end only after its
 * entry is written. Journal failures leave as JournalError, with words added on what had gone out
 * by then.
 */
#include "operations/row_run.h"

#include "protocol/hex.h"
#include "site/row_state.h"

namespace tarnellcd {
namespace {

using Verdict = CommissionResult::Verdict;

// An entry before anything goes on the line; `nothingSent` said when it
// cannot be written.
void writeAhead(JournalWriter& journal, const JournalEntry& entry, const std::string& nothingSent)
{
    try {
        journal.append(entry);
    } catch (const JournalError& error) {
        throw JournalError(std::string(error.what()) + nothingSent);
    }
}

// When this append fails the outcome is on no disk, so the error text itself carries the row, its
// verdict and whether the settings went out.
void writeOutcome(JournalWriter& journal, const JournalEntry& entry)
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

// What the row's outcome makes of the run.
std::optional<SiteRunEnd> endAfter(const CommissionResult& result, SiteRunFront& front)
{
    // A stop is told apart first, as it is not Done either and would otherwise count as a failed
    // row.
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

} // namespace

void JournalWriter::append(const JournalEntry& entry)
{
    // Appends and reads share the mutex, so a read never meets a half-written entry of another
    // worker using this writer.
    const std::lock_guard lock(m_mutex);
    m_file.append(entry);
}

Journal JournalWriter::read() const
{
    const std::lock_guard lock(m_mutex);
    return m_file.read();
}

// Fills in only what the plan and the port tell; time, verdict and the results are the caller's to
// set.
JournalEntry entryFor(const PlanRow& row, const std::string& port)
{
    JournalEntry entry;
    entry.port = port;
    entry.row = row.row;
    entry.name = row.name;
    entry.address = addressByte(row.settings);
    entry.settings = rowSettingsText(row);
    entry.lines = row.lines;
    entry.line = row.line;
    return entry;
}

std::pair<std::unique_ptr<JournalLock>, Journal> takeJournal(JournalFile& journal,
                                                             const std::string& holder)
{
    try {
        // The lock comes before the check and the read, so that what is read is what the run goes
        // on from. The caller owns it and must keep it while the run writes.
        auto lock = std::make_unique<JournalLock>(journal.path(), holder);
        journal.checkHeader();
        return {std::move(lock), journal.read()};
    } catch (const JournalError& error) {
        throw JournalError(std::string(error.what()) + "; nic nie zostało wysłane");
    }
}

void RowRun::skip(const PlanRow& row)
{
    JournalEntry entry = entryFor(row, options.port);
    entry.time = journalTime();
    entry.verdict = std::string(kJournalSkipped);
    writeAhead(journal, entry, "; nic nie zostało wysłane");
    front.rowEnded(row, entry);
}

std::optional<SiteRunEnd> RowRun::setUp(const PlanRow& row, bool ownAddressFirst)
{
    SerialLink link;
    // A port that does not open ends the run before the journal is touched, so the row gets no
    // entry.
    if (!front.open(link, options.port))
        return SiteRunEnd{SiteRunEnd::Kind::Port};
    JournalEntry entry = entryFor(row, options.port);
    entry.time = journalTime();
    entry.verdict = std::string(kJournalStarted);
    writeAhead(journal, entry, "; nic nie zostało wysłane");
    // These two are set afresh for each row, the window only now because it may depend on the open
    // link; the factory address in `commission` carries over from row to row.
    commission.windowMs = options.windowMs.value_or(lineReplyWindowMs(link));
    commission.ownAddressFirst = ownAddressFirst;
    // Begun only after the started entry is written: if that throws, the front's stop was never
    // armed.
    const LineWork work(front);
    // A plan saved during the search (some 14 s of it) keeps the row's
    // settings back too: they are the old plan's.
    bool planChanged = false;
    const CommissionWatch watch{
        [this](auto frame) { front.sent(frame); }, [this] { return front.stopRequested(); },
        [this, &planChanged] {
            // The hook gives false both for a changed plan and for a front that refuses, so the
            // flag keeps the reason for the verdict and the run's end below. With a changed plan,
            // beginSending is not asked at all.
            planChanged = !planStillOnDisk();
            return !planChanged && front.beginSending();
        },
        [this](CommissionStep step, int ticksLeft) { front.step(step, ticksLeft); },
        [this](const ScanProgress& progress) { front.searchProgress(progress); }};
    const CommissionResult result = commissionRow(link, row, commission, front.status(), watch);
    link.close();
    // The same entry is used again for the outcome, with a new time and verdict over the started
    // ones.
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
    // Comes before endAfter, which sees only the result and would take this for a stop or a failed
    // row.
    if (planChanged)
        return SiteRunEnd{SiteRunEnd::Kind::PlanChanged};
    return endAfter(result, front);
}

void RowRun::takeFactoryAddress(const SitePlan& plan, std::vector<const PlanRow*> toDo)
{
    const std::optional<int> taken = front.factoryAddressTaken();
    // Passes over an address in use or just refused before the journal is read. With 5 in use and
    // 7 refused, another 7 ends here without a second warning, while 9 goes on to the check.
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

} // namespace tarnellcd
