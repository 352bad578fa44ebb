#pragma once

#include "link/serial_link.h"
#include "protocol/field_rules.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tarnellcd {

// The reply window the scan waits after each request, from the line: the
// request's 8 bytes cross the wire (8.3 ms at 9600 baud), the controller
// turns round (up to 20 ms), the first 6 bytes of its reply cross back
// (6.3 ms), and a USB adapter holds received bytes for its latency timer
// (16 ms on the common chips) before the PC sees them: 50.6 ms, and a few
// ms for a busy PC to hand the request on and wake up: 55 ms.
inline constexpr int kDefaultReplyWindowMs = 55;

// A network line's round trip counts into each reply window up to this
// much. A longer one leaves replies to come windows late, where asking
// again finds them; and it eats into the countdown's second, after which
// the window's write says "Blad weryfikacji" though the settings went out.
inline constexpr int kRoundTripCapMs = 500;

// The reply window a line calls for: kDefaultReplyWindowMs, and a network
// line's round trip up to kRoundTripCapMs (none where it is unknown).
int lineReplyWindowMs(const SerialLink& link);

// How much later than that window a reply may come on `link`: on a raw
// network line, whose round trip is unknown, up to the countdown's second;
// past the cap, what is past it; else nothing.
int lineLatenessMs(const SerialLink& link);

// The last address a controller can have, as the address field takes it.
inline constexpr int kLastAddress =
    static_cast<int>(kFieldRules[static_cast<std::size_t>(Field::Address)].max);

// An address that answered its own request, in address order.
struct ScanFinding {
    enum class Kind {
        Reply,   // at least 6 bytes, the same each time asked
        Garbled, // at least 6 bytes that differed from one asking to the next,
                 // as two controllers answering at once leave them
        Short,   // fewer than 6 bytes: "Blad weryfikacji" in the window
    };
    std::uint8_t address = 0;
    Kind kind = Kind::Reply;
    std::vector<std::uint8_t> bytes; // the answer, an adapter's echo left out
    bool confirmed = true;           // false: heard once, the scan stopped first
    // When its 6th byte came, ms after the request, as asked with time to
    // spare; nullopt when unconfirmed or short.
    std::optional<double> replyMs;
};

struct ScanResult {
    std::vector<ScanFinding> findings;
    bool echo = false; // the line gives each request back (an adapter's echo)
    // Replies came after their window: the window that would take them in
    // the first time, in ms.
    std::optional<int> windowWanted;
    // Addresses whose window held bytes that did not come again when asked
    // and that no controller asked again accounts for: a late reply from
    // further back, or another sender.
    std::vector<std::uint8_t> unexplained;
    bool stopped = false;  // stopped on request; findings so far, some unconfirmed
    bool portLost = false; // the port refused a request or went away
    bool busy = false;     // another sender never left the line quiet
};

struct ScanProgress {
    int address = 0;
    int done = 0;
    int total = 0;
    std::size_t found = 0;
    double leftMs = 0;
    bool checking = false; // asking again those that answered
};

// How quiet the line must be before a request (ms), and how long the scan
// waits for that before it calls the line busy.
inline constexpr int kQuietLineMs = 60;
inline constexpr int kBusyLineLimitMs = 3000;
// How long the line must stay quiet after a reply before it counts as
// ended: a USB adapter hands on received bytes at least every 16 ms while
// they come, and a busy PC takes a few ms more.
inline constexpr int kReplyEndGapMs = 25;

// Asks each address from `from` to `to` for a reply on `link` (open), one
// request at a time, each with its own window of `windowMs`, and counts an
// address by the window's rule: at least 6 bytes besides the echo, whatever
// they hold. Whether the line echoes is learnt from the windows (and, for a
// short range, from a few addresses past it). Every address whose window
// held bytes is then asked again on a quiet line with the countdown's
// second to answer, and so is the address before it when those bytes do
// not come again: a late reply is never the next address's. `progress`
// hears of each step; `stop` ends the scan with what it found so far.
ScanResult scanLine(SerialLink& link, int from, int to, int windowMs,
                    const std::function<void(const ScanProgress&)>& progress = {},
                    const std::function<bool()>& stop = {});

// How many controllers a scan heard: a garbled answer is two or more at one
// address, a short one none.
std::size_t controllerCount(const ScanResult& result);

// Waits for the line to go quiet for `quietMs`, up to kBusyLineLimitMs,
// dropping what comes; false when it did not.
bool drainLine(SerialLink& link, const std::function<bool()>& stop = {},
               int quietMs = kQuietLineMs);

} // namespace tarnellcd
