/*
 * Runs one piece of slow serial line work at a time on its own thread and reports back to the
 * window. The runs and audits each hand their work to start, which reaps the previous thread,
 * clears the shared state and begins a new one. Steps and results travel to the window's thread
 * through post, with ended as the last word. In the other direction, answer and stop set fields
 * under m_mutex and wake a work that is blocked in waitForAnswer. The front classes fit the run
 * interfaces onto these two paths.
 */
#include "site_window/line_work.h"

#include "link/port_trouble.h"
#include "link/serial_link.h"
#include "operations/line_audit.h"
#include "operations/lines_scan.h"
#include "site/journal_file.h"

#include <QMetaObject>

#include <exception>
#include <memory>

namespace tarnellcd {
namespace {

struct EndKind {
    SiteRunEnd::Kind run;
    WorkEnd::Kind work;
};

constexpr EndKind kEndKinds[] = {
    {SiteRunEnd::Kind::AllDone, WorkEnd::Kind::AllDone},
    {SiteRunEnd::Kind::NothingToDo, WorkEnd::Kind::NothingToDo},
    {SiteRunEnd::Kind::Ended, WorkEnd::Kind::Ended},
    {SiteRunEnd::Kind::RowFailed, WorkEnd::Kind::RowFailed},
    {SiteRunEnd::Kind::Stopped, WorkEnd::Kind::Stopped},
    {SiteRunEnd::Kind::Port, WorkEnd::Kind::Port},
    {SiteRunEnd::Kind::PlanChanged, WorkEnd::Kind::PlanChanged},
};

// A kind with no row in kEndKinds comes out as Failed, so a new SiteRunEnd kind needs its row
// there to be told apart.
WorkEnd::Kind workEndOf(SiteRunEnd::Kind kind)
{
    for (const EndKind& known : kEndKinds)
        if (known.run == kind)
            return known.work;
    return WorkEnd::Kind::Failed;
}

struct StepWords {
    CommissionStep step;
    std::string text;
};

// Countdown's text ends in a space because step appends the ticks left to it: with 5 left the
// window shows "odliczanie 5".
const StepWords kStepWords[] = {
    {CommissionStep::Searching, "szukam sterownika"},
    {CommissionStep::Writing, "zapis ustawień"},
    {CommissionStep::Countdown, "odliczanie "},
    {CommissionStep::Display, "wyświetlacz"},
    {CommissionStep::Checking, "sprawdzenie pod nowym adresem"},
};

// Why `port` did not open, in the console's words.
std::string openFailureText(const SerialLink& link, const std::string& port)
{
    return "Nie można otworzyć portu: " + explainOpenFailure(link, port);
}

// The status texts of the work, as steps in the window.
class StepSink : public StatusSink {
  public:
    explicit StepSink(LineWork& work) : m_work(work) {}
    void showStatus(const std::string& text) override
    {
        // The sink is gone by the time the window takes the text: only the
        // work, which outlives it, is taken along.
        m_work.post([work = &m_work, text] { work->events().step(text); });
    }

  private:
    LineWork& m_work;
};

// What an open says while lines open at once: nothing, its failure is
// said by the line's own verdict.
class QuietSink : public StatusSink {
  public:
    void showStatus(const std::string&) override {}
};

// What kept a scanned line from its audit; empty when nothing did.
std::string scanTrouble(const LineScanned& scanned, const std::string& opening,
                        const std::string& port)
{
    // The order matters: a line that did not open has no scan to judge, so its opening failure
    // comes before the scan's flags.
    if (!scanned.opened)
        return opening;
    if (scanned.scan.busy)
        return "linia zajęta: ktoś inny nadaje na porcie " + port;
    if (scanned.scan.portLost)
        return "port " + port + " zniknął";
    return {};
}

// The window's side of a run over the rows, on the work's thread.
class WindowFront : public SiteRunFront {
  public:
    explicit WindowFront(LineWork& work) : m_work(work), m_steps(work) {}

    // Queues the question to the window, then blocks the work's thread until answer or stop is
    // called. The row is captured by copy, since the window reads it later on another thread.
    Answer ask(const PlanRow& row) override
    {
        m_work.post([work = &m_work, row] { work->events().ask(row); });
        return m_work.waitForAnswer();
    }

    bool open(SerialLink& link, const std::string& port) override
    {
        m_steps.showStatus("otwieram port " + port);
        if (link.open(port, m_steps))
            return true;
        m_steps.showStatus(openFailureText(link, port));
        return false;
    }

    StatusSink& status() override { return m_steps; }
    void sent(std::span<const std::uint8_t>) override {}
    void step(CommissionStep step, int ticksLeft) override
    {
        for (const StepWords& words : kStepWords)
            if (words.step == step)
                m_steps.showStatus(step == CommissionStep::Countdown
                                       ? words.text + std::to_string(ticksLeft)
                                       : std::string(words.text));
    }
    void searchProgress(const ScanProgress& progress) override
    {
        m_work.post([work = &m_work, progress] { work->events().searchProgress(progress); });
    }
    bool stopRequested() override { return m_work.stopRequested(); }
    std::optional<int> factoryAddressTaken() override { return m_work.factoryAddressTaken(); }
    // This call and the two below move the flags that decide what stop returns: a row is on the
    // line from lineWorkBegins to lineWorkEnds, and is past holding back once beginSending has
    // returned true.
    bool beginSending() override { return m_work.beginSending(); }
    void lineWorkBegins() override { m_work.rowOnTheLine(); }
    void lineWorkEnds() override { m_work.rowOffTheLine(); }
    std::string stoppedVerdict() const override { return m_work.stoppedVerdict(); }

    void rowEnded(const PlanRow& row, const JournalEntry& entry) override
    {
        m_work.post([work = &m_work, row, entry] { work->events().rowEnded(row, entry); });
    }

    void warn(const std::string& text) override
    {
        m_work.post([work = &m_work, text] { work->events().warn(text); });
    }

  private:
    LineWork& m_work;
    StepSink m_steps;
};

// One place's row, on that place's thread: its texts go to its own row of
// the places' panel.
class PlaceFront : public SiteRunFront, private StatusSink {
  public:
    PlaceFront(LineWork& work, std::size_t place) : m_work(work), m_place(place) {}

    Answer ask(const PlanRow&) override { return Answer::Go; } // the round asked
    bool open(SerialLink& link, const std::string& port) override
    {
        showStatus("otwieram port " + port);
        if (link.open(port, *this))
            return true;
        showStatus(openFailureText(link, port));
        return false;
    }
    StatusSink& status() override { return *this; }
    void sent(std::span<const std::uint8_t>) override {}
    void step(CommissionStep step, int ticksLeft) override
    {
        for (const StepWords& words : kStepWords)
            if (words.step == step)
                showStatus(step == CommissionStep::Countdown
                               ? words.text + std::to_string(ticksLeft)
                               : std::string(words.text));
    }
    bool stopRequested() override { return m_work.stopRequested(); }
    std::string stoppedVerdict() const override { return m_work.stoppedVerdict(); }
    void rowEnded(const PlanRow& row, const JournalEntry& entry) override
    {
        m_work.post([work = &m_work, place = m_place, planRow = row.row, entry] {
            work->events().placeRowEnded(place, planRow, entry);
        });
    }
    void warn(const std::string& text) override
    {
        m_work.post([work = &m_work, text] { work->events().warn(text); });
    }

  private:
    // The front passes itself to link.open as the sink, so the texts of the opening land in this
    // place's row just as the steps do.
    void showStatus(const std::string& text) override
    {
        m_work.post(
            [work = &m_work, place = m_place, text] { work->events().placeStep(place, text); });
    }

    LineWork& m_work;
    std::size_t m_place;
};

// The window's side of a run over several places.
class WindowPlaces : public PlacesFront {
  public:
    // Makes the fronts ahead of the run and keeps them behind pointers, so the references that
    // place returns stay valid throughout. A front's index is its place's index.
    WindowPlaces(LineWork& work, std::size_t places) : m_work(work)
    {
        for (std::size_t at = 0; at < places; ++at)
            m_fronts.push_back(std::make_unique<PlaceFront>(work, at));
    }

    // Asks once for all seats and blocks for the answer. Seats at places 0 and 2 with rows 5 and 8
    // reach the window as (0, 5) and (2, 8). Anything but Go, a stop included, gives nullopt; Go
    // gives the places left out, which answer stored before waking this thread.
    std::optional<std::set<std::size_t>> round(const std::vector<PlaceSeat>& seats) override
    {
        std::vector<std::pair<std::size_t, int>> asked;
        for (const PlaceSeat& seat : seats)
            asked.emplace_back(seat.place, seat.row->row);
        m_work.post([work = &m_work, asked] { work->events().placesAsk(asked); });
        if (m_work.waitForAnswer() != RowAnswer::Go)
            return std::nullopt;
        return m_work.leftOut();
    }
    SiteRunFront& place(std::size_t place) override { return *m_fronts.at(place); }
    // Only RowFailed and Port are passed on for a single place; how the run ended as a whole comes
    // through ended.
    void placeEnded(std::size_t place, const SiteRunEnd& end) override
    {
        if (end.kind != SiteRunEnd::Kind::RowFailed && end.kind != SiteRunEnd::Kind::Port)
            return;
        m_work.post([work = &m_work, place, kind = workEndOf(end.kind)] {
            work->events().placeStopped(place, kind);
        });
    }
    void warn(const std::string& text) override
    {
        m_work.post([work = &m_work, text] { work->events().warn(text); });
    }

  private:
    LineWork& m_work;
    std::vector<std::unique_ptr<PlaceFront>> m_fronts;
};

} // namespace

LineWork::LineWork(QObject* window, LineWorkEvents events)
    : m_window(window), m_events(std::move(events))
{
}

// The stop comes first, so that a work waiting for an answer wakes up; reap alone could wait
// without end. kStoppedByClose becomes the verdict only when no stop came earlier.
LineWork::~LineWork()
{
    stop(kStoppedByClose);
    reap();
}

// The call runs later from the window's event loop, and the work does not wait for it. Whatever it
// needs from the work's locals must be captured by value, as they may be gone by then.
void LineWork::post(std::function<void()> call)
{
    QMetaObject::invokeMethod(m_window, std::move(call), Qt::QueuedConnection);
}

// A stop wins over an answer: with Go stored and m_stop set, the result is End. The answer is
// cleared once read, so the next question waits for a new one. One given before the wait begins is
// not lost, as the condition is checked before sleeping.
RowAnswer LineWork::waitForAnswer()
{
    std::unique_lock lock(m_mutex);
    m_answered.wait(lock, [this] { return m_answer.has_value() || m_stop; });
    const RowAnswer answer = m_stop ? RowAnswer::End : m_answer.value_or(RowAnswer::End);
    m_answer.reset();
    return answer;
}

void LineWork::answer(RowAnswer answer, std::set<std::size_t> leftOut)
{
    {
        const std::lock_guard lock(m_mutex);
        m_answer = answer;
        m_leftOut = std::move(leftOut);
    }
    m_answered.notify_all();
}

// Sets m_stop and reads the row's flags under one lock, so beginSending cannot slip in between.
// With no row on the line the result is NoRowOnLine, before beginSending it is KeptBack, and after
// it RowFinishes. A repeated stop works out the reach afresh but keeps the first verdict.
StopReach LineWork::stop(const std::string& verdict)
{
    StopReach reach = StopReach::NoRowOnLine;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_stop)
            m_stoppedVerdict = verdict;
        m_stop = true;
        if (m_rowOnLine)
            reach = m_sending ? StopReach::RowFinishes : StopReach::KeptBack;
    }
    m_answered.notify_all();
    return reach;
}

std::set<std::size_t> LineWork::leftOut()
{
    const std::lock_guard lock(m_mutex);
    return m_leftOut;
}

// Call this right before the step that cannot be taken back, and honour a false: stop may already
// have told its caller KeptBack. The audits use it the same way, ahead of their journal entries.
bool LineWork::beginSending()
{
    // Under the lock a stop sees: it keeps the settings back, or it is told
    // that the row finishes.
    const std::lock_guard lock(m_mutex);
    if (m_stop)
        return false;
    m_sending = true;
    return true;
}

// Clears m_sending too, so a new row starts in the part a stop can still hold back. The audits
// call this once and have no matching rowOffTheLine; start resets the flags for the next work.
void LineWork::rowOnTheLine()
{
    const std::lock_guard lock(m_mutex);
    m_rowOnLine = true;
    m_sending = false;
}

void LineWork::rowOffTheLine()
{
    const std::lock_guard lock(m_mutex);
    m_rowOnLine = false;
    m_sending = false;
}

std::string LineWork::stoppedVerdict()
{
    const std::lock_guard lock(m_mutex);
    return m_stoppedVerdict;
}

// Blocks the caller until the thread's function has returned. busy looks only at the pointer, so
// it stays true for a finished thread until this runs.
void LineWork::reap()
{
    if (!m_thread)
        return;
    m_thread->wait();
    m_thread.reset();
}

// The fields are reset after reap and before the new thread starts, while no work can touch them,
// so no lock is taken. Resetting them before reap could wipe out a stop the old work had not yet
// seen.
void LineWork::start(std::function<void()> work)
{
    reap();
    m_stop = false;
    m_factoryTaken = 0;
    m_answer.reset();
    m_rowOnLine = false;
    m_sending = false;
    m_stoppedVerdict.clear();
    m_thread.reset(QThread::create([this, work = std::move(work)] {
        try {
            work();
        } catch (const std::exception& error) {
            // An exception leaving the thread's function would end the program, so it becomes an
            // ended event with its text. The audit's own runtime_errors take this path as well.
            post([this, text = std::string(error.what())] {
                m_events.ended({{WorkEnd::Kind::Failed, std::nullopt}, text});
            });
        }
    }));
    m_thread->start();
}

void LineWork::run(SitePlan plan, const std::filesystem::path& journal, SiteRunOptions options)
{
    start([this, plan = std::move(plan), journal, options = std::move(options)] {
        JournalFile file(journal);
        WindowFront front(*this);
        const SiteRunEnd end = runSite(plan, file, options, front);
        post([this, end] { m_events.ended({{workEndOf(end.kind), std::nullopt}, {}}); });
    });
}

// The order is lock, scan, plan check, beginSending, append: each way out before the append leaves
// the entry unwritten. Port trouble is thrown and ends as Failed through start, while a stop or a
// changed plan posts its own kind and returns. An empty planOnDisk skips the plan check.
void LineWork::audit(SitePlan plan, const std::filesystem::path& journal, const std::string& port,
                     const std::string& holder, std::function<bool()> planOnDisk)
{
    start([this, plan = std::move(plan), journal, port, holder,
           planOnDisk = std::move(planOnDisk)] {
        // The lock first: a journal that cannot take the audit is said
        // before the scan, not after it.
        JournalFile file(journal);
        const JournalLock lock(file.path(), holder);
        file.checkHeader();
        rowOnTheLine(); // a stop is told whether the audit's entry is on its way
        StepSink steps(*this);
        SerialLink link;
        if (!link.open(port, steps))
            throw std::runtime_error(openFailureText(link, port));
        // Covers addresses 1 to kLastAddress. The stop flag goes in as a function, so the scan can
        // see a stop midway; it then comes back with stopped set.
        const ScanResult scan = scanLine(
            link, 1, kLastAddress, lineReplyWindowMs(link),
            [this](const ScanProgress& step) { post([this, step] { m_events.progress(step); }); },
            [this] { return m_stop.load(); });
        link.close();
        if (scan.stopped) {
            post([this] {
                m_events.ended({{WorkEnd::Kind::AuditStopped, std::nullopt}, "audyt przerwany"});
            });
            return;
        }
        if (scan.busy || scan.portLost)
            throw std::runtime_error(scan.busy ? "linia zajęta: ktoś inny nadaje na porcie " + port
                                               : "port " + port + " zniknął");
        // The line is measured against the plan as read: a plan saved since
        // is another, and no audit of it goes into the journal.
        if (planOnDisk && !planOnDisk()) {
            post([this] {
                m_events.ended({{WorkEnd::Kind::PlanChanged, std::nullopt},
                                "plan zmienił się na dysku w trakcie sprawdzania: audytu nie "
                                "zapisano"});
            });
            return;
        }
        // A stop that came after the scan still keeps the audit out.
        if (!beginSending()) {
            post([this] {
                m_events.ended({{WorkEnd::Kind::AuditStopped, std::nullopt}, "audyt przerwany"});
            });
            return;
        }
        SiteAudit audit = auditPlan(plan, heardAddresses(scan));
        file.append(auditEntry(audit, port));
        // The rows are this work's copy of the plan, gone once it is reaped.
        for (AuditLine& line : audit.lines)
            line.row = nullptr;
        post([this, audit] { m_events.ended({{WorkEnd::Kind::Audited, audit}, {}}); });
    });
}

void LineWork::runPlaces(SitePlan plan, const std::filesystem::path& journal,
                         PlacesRunOptions options)
{
    start([this, plan = std::move(plan), journal, options = std::move(options)] {
        JournalFile file(journal);
        WindowPlaces front(*this, options.places.size());
        // Qualified, because inside the class the bare name finds this member function and not the
        // free one.
        const PlacesRunEnd end = tarnellcd::runPlaces(plan, file, options, front);
        post([this, kind = workEndOf(end.kind)] { m_events.ended({{kind, std::nullopt}, {}}); });
    });
}

// Scans the lines at once, then audits them one after another on this thread, so a single thread
// appends to the journal. A stop or a changed plan drops the whole set before the first entry.
// Unlike in audit, a port's trouble is not thrown but kept with its line, and the other lines go
// on.
void LineWork::auditLines(SitePlan plan, const std::filesystem::path& journal,
                          std::vector<LinePlace> places, const std::string& holder,
                          std::function<bool()> planOnDisk)
{
    start([this, plan = std::move(plan), journal, places = std::move(places), holder,
           planOnDisk = std::move(planOnDisk)] {
        JournalFile file(journal);
        const JournalLock lock(file.path(), holder);
        file.checkHeader();
        rowOnTheLine();
        std::vector<LineToScan> lines;
        for (const LinePlace& place : places)
            lines.push_back({place.port, place.windowMs});
        // Each slot written by its own line's thread alone.
        std::vector<std::string> opening(places.size());
        // scans, opening and places share one index. opening has its full size beforehand, since
        // growing it while the lines' threads write would move the strings under them.
        const std::vector<LineScanned> scans = scanLinesAtOnce(
            lines, {[&opening](SerialLink& link, std::size_t at, const std::string& port) {
                        QuietSink quiet;
                        if (link.open(port, quiet))
                            return true;
                        opening[at] = openFailureText(link, port);
                        return false;
                    },
                    [this](std::size_t at, const ScanProgress& step) {
                        post([this, at, step] { m_events.lineProgress(at, step); });
                    },
                    [this] { return m_stop.load(); }});
        const auto ended = [this](WorkEnd::Kind kind, std::string text) {
            post([this, kind, text] { m_events.ended({{kind, std::nullopt}, text}); });
        };
        // Looks at the shared flag and not at each scan, so a stop drops the results of lines
        // already scanned as well.
        if (m_stop)
            return ended(WorkEnd::Kind::AuditStopped, "audyt przerwany");
        if (planOnDisk && !planOnDisk())
            return ended(WorkEnd::Kind::PlanChanged,
                         "plan zmienił się na dysku w trakcie sprawdzania: audytu nie zapisano");
        if (!beginSending())
            return ended(WorkEnd::Kind::AuditStopped, "audyt przerwany");
        WorkEnd end{WorkEnd::Kind::Audited, std::nullopt};
        // The stop flag is no longer read from here on, so a late stop does not cut the set short.
        // With three places and the second busy, the journal gets two entries and the window three
        // results, the second with its trouble and no audit.
        for (std::size_t at = 0; at < places.size(); ++at) {
            LineAudited line{places[at].line, places[at].port};
            line.trouble = scanTrouble(scans[at], opening[at], places[at].port);
            if (line.trouble.empty()) {
                SiteAudit audit = auditPlan(plan, heardAddresses(scans[at].scan), places[at].line);
                file.append(auditEntry(audit, places[at].port, places[at].line));
                // The rows are the work's copy of the plan, gone once it ends.
                for (AuditLine& heard : audit.lines)
                    heard.row = nullptr;
                line.audit = std::move(audit);
            }
            end.lines.push_back(std::move(line));
        }
        post([this, end] { m_events.ended({end, {}}); });
    });
}

} // namespace tarnellcd
