#pragma once

#include "link/serial_link.h"
#include "operations/scan_answer.h"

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

// An address that answered, in address order.
struct ScanFinding {
    std::uint8_t address = 0;
    ScanAnswer::Kind kind = ScanAnswer::Kind::Reply; // Reply or Garbled
    std::vector<std::uint8_t> bytes;
};

struct ScanResult {
    std::vector<ScanFinding> findings;
    // Bytes came outside every window (late replies): the window that would
    // have caught them, in ms.
    std::optional<int> windowWanted;
    bool stopped = false;  // stopped on request before the last address
    bool portLost = false; // the port refused a request or went away
};

struct ScanProgress {
    int address = 0;
    int done = 0;
    int total = 0;
    std::size_t found = 0;
    double leftMs = 0;
};

// Asks each address from `from` to `to` for a reply on `link` (open), one
// request at a time, each with its own window of `windowMs`; then asks every
// address that answered once more on a quiet line, and keeps it only if it
// answers again. `progress` hears of each address; `stop` is asked before
// each request, and a stopped scan keeps what it found, unconfirmed.
ScanResult scanLine(SerialLink& link, int from, int to, int windowMs,
                    const std::function<void(const ScanProgress&)>& progress = {},
                    const std::function<bool()>& stop = {});

} // namespace tarnellcd
