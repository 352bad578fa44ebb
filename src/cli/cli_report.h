#pragma once

#include "link/status_sink.h"

#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnellcd::cli {

// Where a device command reports: the window's status texts (stdout, or
// stderr when stdout carries JSON), and the wire log (--log FILE, or -v to
// stderr) in the simulator's line format.
class CliReport : public StatusSink {
  public:
    CliReport(bool json, const std::string& logPath, bool verbose);

    void showStatus(const std::string& text) override;
    void logSent(std::span<const std::uint8_t> frame);
    void logReceived(std::span<const std::uint8_t> chunk);
    // A message for people, on stderr.
    void problem(const std::string& text);

    const std::vector<std::string>& framesSent() const { return m_framesSent; }

  private:
    void log(const std::string& line);

    bool m_json;
    bool m_verbose;
    std::ofstream m_logFile;
    std::vector<std::string> m_framesSent; // hex
};

} // namespace tarnellcd::cli
