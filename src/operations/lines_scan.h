#pragma once

#include "link/serial_link.h"
#include "operations/line_scan.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarnellcd {

// One line of several scanned at once.
struct LineToScan {
    std::string port;
    std::optional<int> windowMs; // nullopt: the line's own (lineReplyWindowMs)
};

struct LineScanned {
    bool opened = false; // false: the opener said why, nothing was asked
    ScanResult scan;
};

struct LinesScanWatch {
    // Opens `port` on `link` on the line's own thread; false (having said
    // why) when it does not open.
    std::function<bool(SerialLink& link, std::size_t line, const std::string& port)> open;
    // Each line's progress, from that line's thread.
    std::function<void(std::size_t line, const ScanProgress& progress)> progress;
    std::function<bool()> stop; // asked by every line's thread
};

// Scans every address of each line (scanLine, 1 to kLastAddress) at once,
// each on its own link and thread, and returns when all have ended, in the
// order given. Each line's window is its own: a network line's round trip
// counts only there.
std::vector<LineScanned> scanLinesAtOnce(const std::vector<LineToScan>& lines,
                                         const LinesScanWatch& watch);

} // namespace tarnellcd
