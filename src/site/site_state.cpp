/*
 * Decides what may be done with an opened plan and answers each event with SiteOrders for the
 * caller to carry out; files are read through m_read. open loads the plan, its journal and its
 * line map, and the other steps build on that. A run or a single row goes through choose, then
 * begin, then answer, while line() holds what is going on and so which steps are allowed.
 * m_planBytes is the plan as loaded and m_disk the file as last read; when they differ, work is
 * refused until the plan is read again.
 */
#include "site/site_state.h"
#include "site/site_state_hands.h"

#include "settings/path_text.h"
#include "site/csv_table.h"
#include "site/journal_file.h"
#include "site/plan_text.h"

#include <algorithm>
#include <utility>

namespace tarnellcd {
namespace {

using site_state::busyOnTheLine;
using site_state::handOf;

constexpr const char* kFirstOpen = "Najpierw otwórz plan obiektu (Ctrl+O).";
constexpr const char* kRereadHow = "(Plik → Wczytaj ponownie, Ctrl+R)";

std::string openedWords(const std::filesystem::path& path, const SitePlan& plan)
{
    return utf8FromPath(path.filename()) + ": odczytany jako " + encodingName(plan.encoding) +
           ", wierszy: " + std::to_string(plan.rows.size()) +
           (plan.clean() ? ""
                         : "; błędów: " + std::to_string(plan.faults.size()) +
                               " — nic nie zostanie wysłane");
}

// Does not pass on readPlan's exception, so open always gets a plan to show. The fault put in
// below makes clean() false, which blocks runs and records. The bytes are decoded once more
// because the encoding is still wanted for openedWords.
SitePlan planOf(const std::string& bytes)
{
    try {
        return readPlan(bytes);
    } catch (const std::exception& error) {
        // Text that is no table: a plan of one fault, shown like any other.
        SitePlan plan;
        plan.encoding = decodePlan(bytes).encoding;
        plan.faults.push_back({0, "", error.what()});
        return plan;
    }
}

// "18:31" for a time of `today`, else "2026-12-15 18:31".
std::string doneAt(const std::string& time, const std::string& today)
{
    // Sixteen characters reach to the minutes: "2026-12-15 18:31:07" gives "2026-12-15 18:31". The
    // first 10 are the date, and what follows position 11 is "18:31". A shorter time is returned
    // as it is.
    const std::string minutes = time.substr(0, 16);
    if (minutes.size() == 16 && today.substr(0, 10) == minutes.substr(0, 10))
        return minutes.substr(11);
    return minutes;
}

} // namespace

SiteState::SiteState(FileReader read, std::function<std::string()> now)
    : m_read(std::move(read)), m_now(std::move(now))
{
}

std::filesystem::path SiteState::journalPath() const
{
    return hasPlan() ? journalBeside(m_path) : std::filesystem::path();
}

// Judges by m_disk as last read and does not touch the disk; diskStillPlan refreshes it first. A
// missing or unreadable file counts as stale, and so does a difference of one byte.
bool SiteState::stale() const
{
    return hasPlan() && !(m_disk.kind == FileBytes::Kind::Read && m_disk.bytes == m_planBytes);
}

std::string SiteState::diskNote() const
{
    if (!stale())
        return {};
    if (m_disk.kind == FileBytes::Kind::Missing)
        return "Planu „" + utf8FromPath(m_path.filename()) +
               "” nie ma już na dysku: nic nie zostanie wysłane, dopóki go nie wczytasz " +
               kRereadHow + ".";
    return std::string("Plan na dysku różni się od wczytanego: nic nie zostanie wysłane, dopóki "
                       "nie wczytasz go ponownie ") +
           kRereadHow + ".";
}

std::string SiteState::offerQuestion() const
{
    return "Plan „" + utf8FromPath(m_path.filename()) +
           "” zmienił się na dysku. Wczytać go ponownie?";
}

std::function<bool()> SiteState::planOnDiskCheck() const
{
    return stillHolds(m_read, m_path, m_planBytes);
}

// Turns a spreadsheet row number into a position in m_plan.rows; the two differ because header and
// blank rows are not kept. With rows 2, 3 and 5, planRow 5 gives 1-based third place, index 2, and
// planRow 4 gives nullopt.
std::optional<std::size_t> SiteState::indexOfRow(int planRow) const
{
    for (std::size_t index = 0; index < m_plan.rows.size(); ++index)
        if (m_plan.rows[index].row == planRow)
            return index;
    return std::nullopt;
}

// The first obstacle found is the one told; nullopt means a run may start. It relies on m_disk
// being fresh, which refusal sees to.
std::optional<std::string> SiteState::whyNotRun() const
{
    if (!hasPlan())
        return kFirstOpen;
    if (hand().hand != Hand::Idle)
        return "Najpierw niech skończy się praca na linii albo pytanie o sterownik.";
    if (stale())
        return diskNote();
    if (!m_plan.clean())
        return "W planie są błędy (lista nad tabelą): nic nie zostanie wysłane.";
    if (const std::string note = lineNote(); !note.empty())
        return note;
    return std::nullopt;
}

std::optional<std::string> SiteState::whyNotRecord() const
{
    if (!hasPlan())
        return kFirstOpen;
    // Looser than whyNotRun: a record needs no idle line, only one where no work is going on, and
    // lineNote does not hold it back.
    if (busyOnTheLine(hand().hand))
        return "Protokół dopiero po zakończeniu pracy na linii.";
    if (stale())
        return std::string("Plan na dysku różni się od wczytanego: protokół byłby z planu, którego "
                           "nie ma już na dysku; wczytaj go ponownie ") +
               kRereadHow + ".";
    if (!m_plan.clean())
        return "W planie są błędy (lista nad tabelą): protokołu nie będzie.";
    return std::nullopt;
}

std::optional<SiteOrders> SiteState::refusal(bool record)
{
    // Compared now: a network folder may have said nothing of a save.
    diskStillPlan();
    const auto why = record ? whyNotRecord() : whyNotRun();
    if (!why)
        return std::nullopt;
    SiteOrders orders;
    orders.say = *why;
    // The reread is offered along with the refusal only when the line is free for this action;
    // otherwise the person just gets the reason.
    const bool free = record ? !busyOnTheLine(hand().hand) : hand().hand == Hand::Idle;
    orders.offer = free && offerDue();
    return orders;
}

// Without a plan nothing is read and the answer is true, so callers that need a plan must check
// hasPlan themselves.
bool SiteState::diskStillPlan()
{
    if (hasPlan())
        m_disk = m_read(m_path);
    return !stale();
}

// m_declined keeps the very file contents the person said no to. The same contents are not offered
// again, but a further save differs from them and is.
bool SiteState::offerDue() const { return stale() && (!m_declined || *m_declined != m_disk); }

// Rebuilds all that derives from the journal, so m_path and m_plan must be set before. A missing
// journal is normal: no entries and no note. The rows are built before the audits, and an
// unreadable journal overwrites their state text last, or rowViews would undo it.
void SiteState::takeJournal(FileBytes bytes)
{
    const std::filesystem::path path = journalPath();
    m_journalBytes = std::move(bytes);
    m_journal.clear();
    m_journalNote.clear();
    switch (m_journalBytes.kind) {
    case FileBytes::Kind::Missing:
        break;
    case FileBytes::Kind::Unreadable:
        m_journalNote =
            "nie można odczytać dziennika " + utf8FromPath(path) + ": " + m_journalBytes.why;
        break;
    case FileBytes::Kind::Read: {
        const Journal journal = tarnellcd::readJournal(m_journalBytes.bytes);
        m_journal = journal.entries;
        m_journalNote = damagedLinesText(path, journal);
        break;
    }
    }
    m_rows = rowViews(m_plan, m_journal);
    // The last audit as the journal keeps it: the same after a restart as
    // the moment it ended.
    m_audit.reset();
    // Searched from the end, since later entries are the newer ones; row 0 marks an audit, as plan
    // rows have their own numbers.
    const auto audit = std::find_if(m_journal.rbegin(), m_journal.rend(),
                                    [](const JournalEntry& entry) { return entry.row == 0; });
    if (audit != m_journal.rend())
        m_audit = auditFromEntry(m_plan, *audit);
    takeLineAudits();
    if (m_journalBytes.kind == FileBytes::Kind::Unreadable)
        // What the rows stand at is not known: said, never guessed.
        for (RowView& view : m_rows)
            if (!view.faulty)
                view.stateText = "dziennik nieczytelny";
}

std::string SiteState::auditLegend() const
{
    if (m_plan.hasLines())
        return linesAuditLegend();
    if (!m_audit)
        return {};
    // True when some row's address has no line in the audit. A faulty view is passed over before
    // its index is used to reach into m_plan.rows.
    const bool unnamed = std::any_of(m_rows.begin(), m_rows.end(), [&](const RowView& view) {
        return !view.faulty &&
               std::none_of(
                   m_audit->lines.begin(), m_audit->lines.end(), [&](const AuditLine& line) {
                       return line.address == addressByte(m_plan.rows[view.index].settings);
                   });
    });
    return tarnellcd::auditLegend(*m_audit, unnamed);
}

std::string SiteState::rowWords(std::size_t index) const
{
    return "wiersz " + std::to_string(m_plan.rows[index].row);
}

// Refuses unless the line is idle, and changes no member until the file has been read, so a failed
// open leaves the former plan in place. remember, if given, becomes true only on success.
SiteOrders SiteState::open(const std::filesystem::path& path, bool* remember)
{
    if (remember)
        *remember = false;
    SiteOrders orders;
    if (hand().hand != Hand::Idle) {
        orders.say = "Najpierw niech skończy się praca na linii.";
        return orders;
    }
    const FileBytes file = m_read(path);
    if (file.kind != FileBytes::Kind::Read) {
        orders.say = file.kind == FileBytes::Kind::Missing
                         ? "Nie ma planu " + utf8FromPath(path)
                         : "Nie można odczytać planu " + utf8FromPath(path) + ": " + file.why;
        return orders;
    }
    m_path = path;
    m_planBytes = file.bytes;
    m_disk = file;
    // Answers and pending wishes belonged to the former plan or its former contents, so they are
    // dropped before the new one is parsed.
    m_declined.reset();
    m_rereadWhenEnded = false;
    m_runAfterReread = false;
    m_lastEnded.reset();
    m_lastEndedRow.reset();
    m_plan = planOf(file.bytes);
    readJournal();
    takeLineMap(m_read(lineMapPath()));
    if (remember)
        *remember = true;
    orders.shownAnew = true;
    orders.portsAnew = true;
    orders.say = openedWords(m_path, m_plan);
    orders.select = nextRowToDo(m_rows).value_or(0);
    return orders;
}

// Leaves row empty when refused, with the reason in orders. Otherwise row is set, run tells a run
// from a single row, and a filled confirm must be agreed to before begin.
RunChoice SiteState::choose(std::optional<std::size_t> selected, bool redo)
{
    RunChoice choice;
    if (auto refused = refusal(false)) {
        choice.orders = *refused;
        return choice;
    }
    const auto next = nextRowToDo(m_rows);
    const std::size_t index = selected && *selected < m_rows.size() ? *selected : next.value_or(0);
    choice.row = index;
    // With row index 4 next to do, choosing 4 starts a run from there, while choosing 6, or 4 with
    // redo, means that row alone.
    if (!redo && next && index == *next) {
        choice.run = true; // each row not done, from this one on, asked before each
        return choice;
    }
    const PlanRow& row = m_plan.rows[index];
    if (m_rows[index].state == RowState::Done) {
        const RowStatus status = rowStatus(row, m_journal);
        choice.confirm = "Wiersz " + std::to_string(row.row) + " (adres " +
                         m_rows[index].addressText + ") jest już zrobiony (OK " +
                         doneAt(status.last->time, m_now()) +
                         "). Ustawić jeszcze raz nowy sterownik z tym adresem?";
    }
    return choice;
}

SiteOrders SiteState::askFor(std::size_t index, bool run)
{
    line().hand = Hand::Asking;
    line().row = index;
    line().run = run;
    SiteOrders orders;
    orders.showPanel = index;
    orders.select = index;
    return orders;
}

SiteOrders SiteState::begin(const RunChoice& choice)
{
    if (!choice.row)
        return choice.orders;
    // Asked again: a confirmation takes its time, and the disk may change.
    RunChoice now = choose(choice.row, !choice.run);
    if (!now.row)
        return now.orders;
    m_lastEnded.reset();
    if (choice.run) {
        line() = handOf(Hand::Between, std::nullopt, true);
        SiteOrders orders;
        orders.startRun = true;
        return orders;
    }
    return askFor(*choice.row, false);
}

SiteOrders SiteState::declined()
{
    SiteOrders orders;
    orders.say = "Nic nie wysłano.";
    orders.select = nextRowToDo(m_rows);
    return orders;
}

SiteOrders SiteState::answer(RowAnswer answer)
{
    SiteOrders orders;
    // A late or repeated answer, when no question is open, yields empty orders and changes
    // nothing.
    if (hand().hand != Hand::Asking)
        return orders;
    if (m_placesRun) {
        if (answer == RowAnswer::Go)
            return placesGo({});
        // Zakończ ends the run; Pomiń has no place here.
        if (answer == RowAnswer::Skip)
            return orders;
        orders.answerWorker = RowAnswer::End;
        line() = handOf(Hand::Stopping, std::nullopt, true);
        return orders;
    }
    const std::size_t index = *hand().row;
    const bool run = hand().run;
    // The last look at the disk before a row is sent. If the plan changed, the question stays
    // open, and clearing m_declined brings the offer back even if it was turned down before.
    if (answer == RowAnswer::Go && !diskStillPlan()) {
        // The plan the person corrected meanwhile is offered before its row.
        m_declined.reset();
        orders.offer = true;
        return orders;
    }
    orders.hidePanel = true;
    switch (answer) {
    case RowAnswer::Go:
        line() = handOf(Hand::Working, index, run);
        // The row before it, and what it ended with, are no longer the news.
        orders.say = "W pracy: " + rowWords(index) + ", " + rowName(m_plan.rows[index]) + ".";
        // In a run the worker is waiting for this answer; a row alone has no worker yet and must
        // be started.
        if (run)
            orders.answerWorker = RowAnswer::Go;
        else
            orders.startRowAlone = index;
        break;
    case RowAnswer::Skip:
    case RowAnswer::End:
        // Within a run, Skip goes on to the next question and End stops the run. For a row alone
        // both just free the line.
        if (run) {
            orders.answerWorker = answer;
            line() = handOf(answer == RowAnswer::Skip ? Hand::Between : Hand::Stopping,
                            std::nullopt, true);
        } else {
            line() = LineHand{};
            orders.say = answer == RowAnswer::Skip ? "Nic nie wysłano." : "Zakończono.";
        }
        break;
    }
    return orders;
}

// What follows depends on the line: a question in a run ends the run first, a question about a
// single row is dropped, and during work the wish is only noted in m_rereadWhenEnded. Only a line
// left idle is reread at once.
SiteOrders SiteState::offerAnswered(bool reread)
{
    SiteOrders orders;
    const LineHand was = hand();
    if (!reread)
        m_declined = m_disk;
    if (was.hand == Hand::Asking) {
        orders.hidePanel = true;
        if (was.run) {
            // The run ends before its next row; read once it has.
            orders.answerWorker = RowAnswer::End;
            line() = handOf(Hand::Stopping, std::nullopt, true);
            m_rereadWhenEnded = reread;
            orders.say = diskNote();
            return orders;
        }
        line() = LineHand{};
    } else if (was.hand != Hand::Idle) {
        m_rereadWhenEnded = reread;
        return orders;
    }
    if (!reread) {
        m_runAfterReread = false;
        orders.say = diskNote();
        return orders;
    }
    // Taken out before open is called, because open clears the flag.
    if (std::exchange(m_runAfterReread, false))
        return readAndRun();
    SiteOrders read = open(m_path);
    read.hidePanel = orders.hidePanel;
    return read;
}

SiteOrders SiteState::readAndRun()
{
    SiteOrders read = open(m_path);
    read.hidePanel = true;
    // A plan that failed to open, has faults or has no row left to do is only shown; no run
    // starts.
    if (read.shownAnew && m_plan.clean() && nextRowToDo(m_rows)) {
        const SiteOrders run = begin(choose(std::nullopt, false));
        // Only these orders are carried over, so the selection and redraw that open asked for
        // survive.
        read.startRun = run.startRun;
        read.offer = run.offer;
        if (!run.say.empty())
            read.say = run.say;
    }
    return read;
}

SiteOrders SiteState::planFileEvent()
{
    SiteOrders orders;
    if (!hasPlan() || diskStillPlan())
        return orders;
    // During the work the offer waits for its next question or its end.
    if ((hand().hand == Hand::Idle || hand().hand == Hand::Asking) && offerDue())
        orders.offer = true;
    return orders;
}

SiteOrders SiteState::journalEvent()
{
    SiteOrders orders;
    if (!hasPlan())
        return orders;
    // Compared with the journal as last taken, so an event without a change rebuilds nothing. The
    // selection moves only when idle, so as not to leave the row being worked on.
    FileBytes now = m_read(journalPath());
    if (now == m_journalBytes)
        return orders;
    takeJournal(std::move(now));
    if (hand().hand == Hand::Idle)
        orders.select = nextRowToDo(m_rows);
    return orders;
}

SiteOrders SiteState::chooseAudit()
{
    if (auto refused = refusal(false))
        return *refused;
    SiteOrders orders;
    // Set before the caller starts the audit, so a run or another audit asked for meanwhile is
    // refused.
    line() = handOf(Hand::Auditing);
    orders.startAudit = true;
    return orders;
}

SiteOrders SiteState::chooseRecord()
{
    if (auto refused = refusal(true))
        return *refused;
    // Making a record leaves line() as it is, since it sends nothing to the controllers.
    SiteOrders orders;
    orders.makeRecord = true;
    return orders;
}

} // namespace tarnellcd
