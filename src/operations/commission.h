#pragma once

#include "link/serial_link.h"
#include "operations/line_scan.h"
#include "operations/settings_frames.h"
#include "site/site_plan.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tarnellcd {

struct CommissionOptions {
    int windowMs = kDefaultReplyWindowMs; // the scan's reply window
    // Where a controller fresh from the factory answers: asked first, the
    // whole line scanned only when nothing answers there.
    std::optional<int> factoryAddress;
};

struct CommissionResult {
    enum class Verdict {
        Done,         // one controller, written, answering at its new address
        NoController, // nothing answered on the line; nothing sent
        Several,      // more than one controller answers; nothing sent
        NoReply,      // written, but no reply at the new address
        Port,         // the port refused the bytes or the line stayed busy
        Stopped,      // stopped on request
    };
    Verdict verdict = Verdict::Done;
    std::optional<int> seenBefore;   // where the one controller answered first
    std::vector<std::uint8_t> reply; // the last reply's bytes, the echo left out
};

// Sets up the one controller on the line (open on `link`) by a plan's row:
// makes sure exactly one answers (at the factory address, or by a scan of
// the line), writes the row's settings as "Zapisz" does (its three frames
// and pauses, the countdown's rule at the new address), sends both pairs of
// display lines to the new address, and asks it once more. `sent` sees each
// frame as it goes out; `stop` ends the search with nothing sent.
CommissionResult commissionRow(SerialLink& link, const PlanRow& row,
                               const CommissionOptions& options, StatusSink& status,
                               const SentObserver& sent = {},
                               const std::function<bool()>& stop = {});

} // namespace tarnellcd
