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

// Says on stderr that `port` went away while it was in use.
void sayPortWentAway(const std::string& port);

} // namespace tarnellcd::cli
