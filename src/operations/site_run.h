#pragma once

#include "link/serial_link.h"
#include "link/status_sink.h"
#include "operations/commission.h"
#include "site/journal_file.h"
#include "site/row_answer.h"
#include "site/site_plan.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarnellcd {

// What the journal says of a row whose settings were kept back because
// the plan's file changed on the disk during its search.
inline constexpr std::string_view kPlanChangedVerdict =
    "plan zmienił się na dysku: nic nie wysłano";

struct SiteRunOptions {
    std::string port;
    int row = 0; // 0: every row not done, asking before each; else that row alone, at once
    std::optional<int> factoryAddress;
    std::optional<int> windowMs; // the scan's reply window; default: 55 ms and the round trip
    std::string holder;          // who runs, for a second run the journal's lock refuses
    // Whether the plan's file still holds the bytes the plan was read from:
    // asked before each row is asked for, again before it is set up or
    // skipped, and as the last thing before its settings go out; false ends
    // the run (PlanChanged) with nothing more sent. Empty: not asked.
    std::function<bool()> planOnDisk;
};

// What a front end does for a run over a plan's rows: asks the person,
// opens the port, shows what happens. The port is closed while the person
// is asked, and opened again for each row (an adapter plugged in again is
// found).
class SiteRunFront {
  public:
    using Answer = RowAnswer;
    virtual ~SiteRunFront() = default;
    // Whether to set up `row` now, with its controller alone on the line.
    virtual Answer ask(const PlanRow& row) = 0;
    // Opens `port` on `link`; when it does not open, says why and returns false.
    virtual bool open(SerialLink& link, const std::string& port) = 0;
    virtual StatusSink& status() = 0;
    virtual void sent(std::span<const std::uint8_t> frame) = 0;
    // Around the work on the line: a stop asked for within it ends the
    // search with nothing sent, or, once the settings went out, the run
    // after the row's frames have finished and are recorded.
    virtual void lineWorkBegins() {}
    virtual void lineWorkEnds() {}
    virtual bool stopRequested() = 0;
    // Asked once a row's controller is found, the last thing before its
    // settings go out: false keeps them back (a stop asked for) and the row
    // ends stopped with nothing sent.
    virtual bool beginSending() { return !stopRequested(); }
    // What the journal says of a row stopped before anything went out.
    virtual std::string stoppedVerdict() const { return "przerwano (Ctrl+C)"; }
    // Where the row's setting up has got to; nothing by default.
    virtual void step(CommissionStep /*step*/, int /*ticksLeft*/) {}
    // The search for the row's controller, address by address; nothing by default.
    virtual void searchProgress(const ScanProgress& /*progress*/) {}
    // A factory address the person took during the run (the address at
    // which a whole line's search found the row before), for the rows after
    // the one just asked for; none by default.
    virtual std::optional<int> factoryAddressTaken() { return std::nullopt; }
    // How the site's other addresses were asked for the row just set up
    // (CommissionResult's sweepAsked and sweepWindowMs), before its outcome
    // is told; nothing by default.
    virtual void siteAsked(const CommissionResult& /*result*/) {}
    virtual void rowEnded(const PlanRow& row, const JournalEntry& entry) = 0;
    virtual void warn(const std::string& text) = 0;
};

struct SiteRunEnd {
    enum class Kind {
        AllDone,     // every row asked for is done
        NothingToDo, // the journal records every row as done
        Ended,       // the person ended the run
        RowFailed,   // a row went wrong: `verdict` says how
        Stopped,     // stopped on request
        Port,        // the port did not open
        PlanChanged, // the plan's file changed on the disk since it was read
    };
    Kind kind = Kind::AllDone;
    CommissionResult::Verdict verdict = CommissionResult::Verdict::Done;
};

// What the journal says of a row's outcome: "OK", "brak sterownika na
// linii", "pod adresem 3 odpowiada sterownik wiersza 2: odłącz go", ...;
// `stopped` for a row stopped before anything went out.
std::string verdictText(const CommissionResult& result, const PlanRow& row,
                        const std::string& stopped);

// Holds the journal's lock (JournalLock) from start to end, and sets up
// the plan's rows (checked clean) one controller at a time, each
// by commissionRow, writing ahead into `journal`: a start entry before
// anything goes on the line for a row, its outcome once it ends, each on
// the disk before the next step. Which rows, and how each is looked for,
// follows the journal (rowStatus). Throws JournalError when another run
// holds the journal or it cannot be written (saying whether the row's settings went out), and
// std::invalid_argument, nothing sent, for a row the plan lacks or when the
// plan's row at the factory address forbids the rows asked for
// (factoryAddressFault).
SiteRunEnd runSite(const SitePlan& plan, JournalFile& journal, const SiteRunOptions& options,
                   SiteRunFront& front);

} // namespace tarnellcd
