#pragma once

#include "link/serial_link.h"
#include "link/status_sink.h"

#include <string>

namespace tarnellcd::cli {

// Opens `port`; when it does not open, says why on stderr (missing, busy,
// permission) and returns false.
bool openOrExplain(SerialLink& link, const std::string& port, StatusSink& status);

} // namespace tarnellcd::cli
