#pragma once

#include "link/serial_link.h"
#include "operations/line_scan.h"

#include <string>

namespace CLI {
class App;
}

namespace tarnellcd::cli {

// `scan` (one line's addresses) and `find` (every port's).
void addScanCommands(CLI::App& app, int& exitCode);

// Before a settings write that must reach one controller (write --one): scans
// the line on `link`, open, with a reply window of `windowMs`. False, with
// the addresses said on stderr, when more than one controller answers (or
// the scan was stopped).
bool atMostOneController(SerialLink& link, const std::string& port, int windowMs);

// The --reply-window option of scan, find and write --one.
void addWindowOption(CLI::App& command, int& windowMs);

} // namespace tarnellcd::cli
