#pragma once

#include "link/serial_link.h"
#include "operations/line_scan.h"
#include "operations/settings_frames.h"
#include "site/site_plan.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tarnellcd {

struct CommissionOptions {
    int windowMs = kDefaultReplyWindowMs; // the scan's reply window
    // Where a controller fresh from the factory answers: asked first, the
    // whole line scanned only when nothing answers there.
    std::optional<int> factoryAddress;
    // Every other address a controller of the site may hold, with its
    // spreadsheet row: each must stay silent, since the write goes to
    // every controller on the line.
    std::map<int, int> siteAddresses;
    // The row's own controller may answer at the row's address (the row is
    // done again): asked there first, and taken when it answers.
    bool ownAddressFirst = false;
};

struct CommissionResult {
    enum class Verdict {
        Done,         // written, answering at its new address alike twice
        NoController, // nothing answered on the line; nothing sent
        Several,      // more than one controller answers; nothing sent
        Another,      // a controller answers at another row's address; nothing sent
        NoReply,      // written, but no reply at the new address
        Differ,       // written, and the new address answers twice, differently
        Port,         // the port refused the bytes or the line stayed busy
        Stopped,      // stopped on request, before anything was sent
    };
    Verdict verdict = Verdict::Done;
    std::optional<int> seenBefore; // where the one controller answered first
    int anotherAddress = 0;        // Another: where, and whose row
    int anotherRow = 0;
    bool sent = false;               // the settings frames were handed to the port (all or some)
    bool displaySent = false;        // and the display lines after them, whole
    bool displayCut = false;         // the display's frames began and the port failed among them
    std::vector<std::uint8_t> reply; // the last reply's bytes, the echo left out
    // How the site's other addresses were asked: each ask's window and the
    // requests sent (0: none asked), and when the row's controller answered.
    int sweepWindowMs = 0;
    int sweepAsked = 0;
    std::optional<double> answerMs;
};

// Where a row's setting up has got to, for people watching it.
enum class CommissionStep {
    Searching, // looking for the one controller
    Writing,   // its settings going out
    Countdown, // waiting for its reply, the ticks left given
    Display,   // its display lines going out
    Checking,  // asking its new address again
};
using StepObserver = std::function<void(CommissionStep step, int ticksLeft)>;

// What a row's setting up tells and asks as it goes; each may be empty.
struct CommissionWatch {
    SentObserver sent; // each frame as it goes out
    // Asked during the search: true ends it with nothing sent.
    std::function<bool()> stop;
    // Asked once, the last thing before the settings go out: false keeps
    // them back and the row ends Stopped with nothing sent; once it has
    // said true, nothing stops the row's frames. Empty: `stop` is asked.
    std::function<bool()> beginSending;
    StepObserver step; // each step as it begins
    // The search for the controller, address by address.
    std::function<void(const ScanProgress&)> searchProgress;
};

// The search's progress for people: "szukam sterownika: adres 17 z 246,
// zostało ok. 12 s" over the whole line; a single address asked again,
// "szukam sterownika pod adresem 1".
std::string searchProgressText(const ScanProgress& progress);

// Sets up the one controller on the line (open on `link`) by a plan's row:
// finds one controller (at the row's own address when it may be there, the
// factory address, or by a scan of the line), asks every other address of
// the site and refuses when any answers, writes the row's settings as
// "Zapisz" does (its three frames and pauses, the countdown's rule at the
// new address), sends both pairs of display lines to the new address, and
// asks it twice more.
CommissionResult commissionRow(SerialLink& link, const PlanRow& row,
                               const CommissionOptions& options, StatusSink& status,
                               const CommissionWatch& watch = {});

} // namespace tarnellcd
