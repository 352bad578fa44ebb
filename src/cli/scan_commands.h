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

// The --reply-window option of scan, find, write --one and site.
void addWindowOption(CLI::App& command, std::optional<int>& windowMs);

// The reply window a scan on `link` (open) waits: the one given, or the
// line's own (kDefaultReplyWindowMs, and a network line's round trip).
int replyWindow(std::optional<int> given, const SerialLink& link);

// What find waits for a scan of a network line whose window is its own.
inline constexpr int kLongestDefaultWindowMs = 1000;

} // namespace tarnellcd::cli
