#pragma once

#include "link/serial_link.h"

#include <functional>
#include <optional>
#include <vector>

namespace tarnellcd {

// An address asked before a broadcast, and whose it is.
struct SweepAsk {
    int address;
    int row;   // the plan's row at that address; 0: none, the factory address
    int times; // the factory address twice, as where a fresh controller was looked for
};

struct SweepResult {
    enum class Outcome {
        Silent,   // nothing at any address answered
        Answered, // a controller answered at `address`
        // Bytes came that no address asked again accounts for: a sender
        // the sweep cannot name, or an answer slower still; not silent.
        Unexplained,
        Stopped, // stopped on request
        Port,    // the port refused a request, went away, or the line stayed busy
    };
    Outcome outcome = Outcome::Silent;
    int address = 0;
    int row = 0;
    int windowMs = 0; // each ask's own window
    int asked = 0;    // requests of the sweep itself, those asked again left out
};

// The shortest window an ask may have: its request's 8 bytes and a 6-byte
// reply crossing a 9600-baud line (14.6 ms).
inline constexpr int kSweepFloorMs = 15;
// A controller of the site may turn round a little slower than the one
// measured, and a busy PC wakes up a few ms late.
inline constexpr int kSweepMarginMs = 5;

// The window each ask of a sweep waits: `answerMs`, when the first byte of
// a controller's answer came on this line (the row's own, just found), and
// the margin, never under kSweepFloorMs nor over `listenMs` (the line's
// whole reply window); `listenMs` when nothing was measured.
int sweepWindowMs(std::optional<double> answerMs, int listenMs);

// Asks each of `asks` on `link` (open), one request after the other, each
// with a window of sweepWindowMs. The line is heard without a break from
// the first request to `listenMs` after the last, so any answer that comes
// within `listenMs` of its request is heard, in its own window or a later
// one. Whatever is heard stops the asking: each address asked within the
// countdown's second before it is asked again, from the nearest back, each
// with time for an answer twice as late (a slower controller's answer comes
// some windows late), and the first that answers is the result; when none
// does, Unexplained.
// `echoes`: the line gives each request back (learnt from the row's own
// search), so a window's copy of its request is the echo; on any other line
// it is a controller answering with a copy, as many do.
SweepResult sweepAddresses(SerialLink& link, const std::vector<SweepAsk>& asks, int windowMs,
                           int listenMs, bool echoes, const std::function<bool()>& stop);

} // namespace tarnellcd
