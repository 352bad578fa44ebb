#pragma once

#include "link/serial_link.h"
#include "operations/line_scan.h"

#include <functional>
#include <optional>
#include <vector>

namespace tarnellcd {

// Whether exactly one controller is on a line, as a write to address 0
// must know before it goes out: every controller on the line takes it.
struct OneControllerSearch {
    enum class Outcome {
        One,      // one answered; the line is quiet again
        None,     // nothing answered; the line is quiet again
        Several,  // more than one, or a garbled answer (two at one address)
        Stopped,  // stopped on request
        Busy,     // another sender kept the line from going quiet
        PortLost, // the port refused a request or went away
    };
    Outcome outcome = Outcome::None;
    ScanResult scan;            // what the scan heard, for its notes
    std::optional<int> address; // the one's (One)
    // When the one's answer came, ms after its request: its first byte's
    // (the later of two asks), or, found by a scan, its 6th byte's.
    std::optional<double> answerMs;
    // Whether the line gives each request back: the one's answers came after
    // a copy of their request, or the scan's windows said so.
    bool echoes = false;
};

// Scans the line on `link` (open) with reply windows of `windowMs`: the
// addresses `askFirst` alone when given, in turn (each asked twice, and
// scanned only when its answers are not plainly one controller's), the
// whole line when nothing answers at any or none is given. Then lets what
// is still on its way go by, so that a late reply is not taken for the
// write's.
OneControllerSearch findOneController(SerialLink& link, int windowMs,
                                      const std::vector<int>& askFirst = {},
                                      const std::function<void(const ScanProgress&)>& progress = {},
                                      const std::function<bool()>& stop = {});

} // namespace tarnellcd
