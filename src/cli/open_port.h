#pragma once

#include "link/serial_link.h"
#include "link/status_sink.h"

#include <string>

namespace tarnellcd::cli {

// The link's status texts ("Port otwarty"), for people, on stderr.
struct StderrStatus : StatusSink {
    void showStatus(const std::string& text) override;
};

// Opens `port`; when it does not open, says why on stderr (missing, busy,
// permission; for a network line, what the server did) and returns false.
bool openOrExplain(SerialLink& link, const std::string& port, StatusSink& status);

// What follows on an open link: a scan's reply windows, or a write's
// countdown.
enum class LineUse { Scan, Write };

// Says on stderr what a network line's round trip means for `use`: always
// when it is past what the windows and the countdown allow for, and with
// `verbose` what it is (or that a raw port's is unknown). Nothing for a
// serial port.
void sayRoundTrip(const SerialLink& link, LineUse use, bool verbose);

// Says on stderr that `port` went away while it was in use.
void sayPortWentAway(const std::string& port);

} // namespace tarnellcd::cli
