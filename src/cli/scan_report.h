#pragma once

#include "operations/line_scan.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tarnellcd::cli {

// What a scan found: the answering addresses on stdout, one a line, or one
// JSON object with --json; everything for people on stderr.
void printScan(const std::string& port, int windowMs, bool json, const ScanResult& result,
               double elapsedMs);

// What a scan found that people should hear of: garbled and short
// answers, bytes no address accounts for, a window too short; one a line.
std::vector<std::string> scanNotes(const ScanResult& result);

// The notes on stderr alone.
void printScanNotes(const ScanResult& result);

// Said on stderr of a line that another sender keeps talking on.
std::string busyNote(const std::string& port);

// Said of a scan that heard no controller's byte between `from` and `to`
// (an adapter's echo aside): the status line's "Port otwarty" alone would
// leave that unsaid.
std::string nothingAnsweredNote(int from, int to);

// What a garbled answer says of its address.
std::string garbledNote(int address);

// The scan's progress on stderr when a person watches it, redrawn in place
// with a carriage return alone: a Windows console that takes no escape
// codes shows it as well.
class ProgressLine {
  public:
    ProgressLine();
    void draw(const ScanProgress& progress);
    // Any text in the progress line's place (several lines' progress at once).
    void drawText(const std::string& text);
    void clear();

  private:
    bool m_shown;
    std::size_t m_width = 0;
};

} // namespace tarnellcd::cli
