#pragma once

#include "operations/line_scan.h"
#include "operations/site_places.h"
#include "operations/site_run.h"
#include "site/site_audit.h"
#include "site/site_state.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tarnellcd {

// How the work on the line ended, for the window.
struct WorkOutcome {
    WorkEnd end;
    std::string error; // Failed: for the error box; AuditStopped, Port: what the step shows
};

// What the work off the window's thread tells the window; each call comes
// on the window's thread, in the order the work made them.
struct LineWorkEvents {
    std::function<void(const PlanRow&)> ask; // the run asks for the row's controller
    std::function<void(const std::string&)> step;
    std::function<void(const PlanRow&, const JournalEntry&)> rowEnded;
    std::function<void(const std::string&)> warn;
    std::function<void(const ScanProgress&)> progress;       // the audit's
    std::function<void(const ScanProgress&)> searchProgress; // a row's search for its controller
    std::function<void(const WorkOutcome&)> ended;
    // The audit of every line at once: the progress of the place at that
    // index of those given.
    std::function<void(std::size_t place, const ScanProgress&)> lineProgress;
    // A run over several places: the round asked (each seat a place and its
    // plan row's number), a place's step, its row's outcome, its stop.
    std::function<void(const std::vector<std::pair<std::size_t, int>>&)> placesAsk;
    std::function<void(std::size_t place, const std::string&)> placeStep;
    std::function<void(std::size_t place, int planRow, const JournalEntry&)> placeRowEnded;
    std::function<void(std::size_t place, WorkEnd::Kind)> placeStopped;
};

// One piece of work on the line at a time, on a thread of its own, so that
// the window paints and answers while the line is slow: a run over the
// plan's rows (runSite), or an audit of the whole line. Each takes its own
// copy of the plan.
class LineWork {
  public:
    LineWork(QObject* window, LineWorkEvents events);
    ~LineWork(); // stops the work and waits for it (a row's frames finish)
    LineWork(const LineWork&) = delete;
    LineWork& operator=(const LineWork&) = delete;

    bool busy() const { return m_thread != nullptr; }
    void run(SitePlan plan, const std::filesystem::path& journal, SiteRunOptions options);
    // The audit's entry is written only while `planOnDisk` says the plan's
    // file still holds the plan audited against.
    void audit(SitePlan plan, const std::filesystem::path& journal, const std::string& port,
               const std::string& holder, std::function<bool()> planOnDisk);
    // Every line of `places` scanned at once, each on its own link, and each
    // line's audit against its rows written to the journal with its line;
    // a line whose port fails is said alone (LineAudited::trouble).
    void auditLines(SitePlan plan, const std::filesystem::path& journal,
                    std::vector<LinePlace> places, const std::string& holder,
                    std::function<bool()> planOnDisk);
    // Every place of `options` at once, round by round (runPlaces).
    void runPlaces(SitePlan plan, const std::filesystem::path& journal, PlacesRunOptions options);
    // The person's answer to ask(), or to a round (`leftOut`: the places
    // left out of it).
    void answer(RowAnswer answer, std::set<std::size_t> leftOut = {});
    std::set<std::size_t> leftOut();
    // Stops the work: the search ends with nothing sent (the journal's
    // verdict `verdict`), or, once the row's settings began, the row
    // finishes first; which, decided at once, is returned.
    StopReach stop(const std::string& verdict);
    // Joins the thread once ended() has come.
    void reap();

    // Called on the work's thread.
    void post(std::function<void()> call); // queued to the window
    RowAnswer waitForAnswer();
    bool stopRequested() const { return m_stop; }
    // The row's settings are about to go out: false when a stop came first.
    bool beginSending();
    void rowOnTheLine();  // a row's work on the line begins
    void rowOffTheLine(); // the row's outcome is on the disk
    std::string stoppedVerdict();
    // The factory address the person took during the work, for its next rows.
    void takeFactoryAddress(int address) { m_factoryTaken = address; }
    std::optional<int> factoryAddressTaken() const
    {
        const int taken = m_factoryTaken;
        return taken ? std::optional(taken) : std::nullopt;
    }
    const LineWorkEvents& events() const { return m_events; }

  private:
    void start(std::function<void()> work);

    QObject* m_window; // outlives the work: the destructor waits for it
    LineWorkEvents m_events;
    // A QThread, not a bare one: the serial port's notifiers need it.
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_factoryTaken{0};
    std::mutex m_mutex;
    std::condition_variable m_answered;
    std::optional<RowAnswer> m_answer;
    std::set<std::size_t> m_leftOut;
    bool m_rowOnLine = false; // a row's work on the line has begun, its outcome not on the disk
    bool m_sending = false;   // and its settings have begun
    std::string m_stoppedVerdict;
};

} // namespace tarnellcd
