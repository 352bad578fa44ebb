#pragma once

#include "operations/line_scan.h"
#include "operations/site_run.h"
#include "site/site_audit.h"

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

// What the work off the window's thread tells the window; each call comes
// on the window's thread, in the order the work made them.
struct LineWorkEvents {
    std::function<void(const PlanRow&)> ask; // show the panel for the row
    std::function<void(const std::string&)> step;
    std::function<void(const PlanRow&, const JournalEntry&)> rowEnded;
    std::function<void(const std::string&)> warn;
    std::function<void(const ScanProgress&)> progress;
    // The work has ended: the run's end, or the audit's; `error` when it
    // ended on a fault, for the error box.
    std::function<void(const std::optional<SiteRunEnd>&, const std::optional<SiteAudit>&,
                       const std::string& error)>
        ended;
};

// One piece of work on the line at a time, on a thread of its own, so that
// the window paints and answers while the line is slow: a run over the
// plan's rows (runSite), or an audit of the whole line. The plan and the
// journal's path are the caller's and stay put until the work has ended.
class LineWork {
  public:
    LineWork(QObject* window, LineWorkEvents events);
    ~LineWork(); // stops the work and waits for it (a row's frames finish)
    LineWork(const LineWork&) = delete;
    LineWork& operator=(const LineWork&) = delete;

    bool busy() const { return m_thread != nullptr; }
    void run(const SitePlan& plan, const std::filesystem::path& journal, SiteRunOptions options);
    void audit(const SitePlan& plan, const std::filesystem::path& journal, const std::string& port,
               const std::string& holder);
    // The person's answer to ask().
    void answer(SiteRunFront::Answer answer);
    // As Ctrl-C in the console: the search ends with nothing sent; once the
    // settings went out, the row finishes first.
    void stop();
    // Joins the thread once ended() has come.
    void reap();

    // Called on the work's thread: queued to the window.
    void post(std::function<void()> call);
    SiteRunFront::Answer waitForAnswer();
    bool stopRequested() const { return m_stop; }
    const LineWorkEvents& events() const { return m_events; }

  private:
    void start(std::function<void()> work);

    QObject* m_window; // outlives the work: the destructor waits for it
    LineWorkEvents m_events;
    // A QThread, not a bare one: the serial port's notifiers need it.
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_answered;
    std::optional<SiteRunFront::Answer> m_answer;
};

} // namespace tarnellcd
