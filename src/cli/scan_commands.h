#pragma once

#include "link/serial_link.h"
#include "operations/line_scan.h"

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace tarnellcd::cli {

// `scan` (one line's addresses) and `find` (every port's).
void addScanCommands(CLI::App& app, int& exitCode);

// Before a settings write that must reach one controller (write --one): scans
// the line on `link`, open, with a reply window of `windowMs`, and lets the
// line go quiet. nullopt when the write may go ahead; otherwise the exit
// code, said on stderr: more than one controller answers (kExitSeveral),
// Ctrl-C (kExitStopped), a busy line or a port gone (kExitPort).
std::optional<int> checkOneController(SerialLink& link, const std::string& port, int windowMs);

// The --reply-window option of scan, find and write --one.
void addWindowOption(CLI::App& command, int& windowMs);

} // namespace tarnellcd::cli
