#pragma once

#include "operations/line_scan.h"

#include <cstddef>
#include <string>

namespace tarnellcd::cli {

// What a scan found: the answering addresses on stdout, one a line, or one
// JSON object with --json; everything for people on stderr.
void printScan(const std::string& port, int windowMs, bool json, const ScanResult& result,
               double elapsedMs);

// What a scan found that people should hear of, on stderr alone: garbled
// and short answers, bytes no address accounts for, a window too short.
void printScanNotes(const ScanResult& result);

// Said on stderr of a line that another sender keeps talking on.
std::string busyNote(const std::string& port);

// Said of a scan that heard not a byte between `from` and `to`: the
// status line's "Port otwarty" alone would leave that unsaid.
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
    void clear();

  private:
    bool m_shown;
    std::size_t m_width = 0;
};

} // namespace tarnellcd::cli
