/*
 * Routes a command's status texts, messages and wire log to their streams, flushing each line as
 * it is written. The log file is opened on construction and a bad path throws, so a command that
 * builds its report first fails before touching the port.
 */
#include "cli/cli_report.h"

#include "language/translate.h"

#include "protocol/frame_log.h"
#include "protocol/hex.h"
#include "settings/path_text.h"

#include <iostream>
#include <stdexcept>

namespace tarnellcd::cli {

CliReport::CliReport(bool json, const std::string& logPath, bool verbose)
    : m_json(json), m_verbose(verbose)
{
    if (!logPath.empty()) {
        m_logFile.open(pathFromUtf8(logPath), std::ios::app);
        if (!m_logFile)
            throw std::invalid_argument(fill(tr_("--log: cannot write to {1}"), {logPath}));
    }
}

void CliReport::showStatus(const std::string& text)
{
    (m_json ? std::cerr : std::cout) << text << std::endl;
}

void CliReport::problem(const std::string& text) { std::cerr << text << std::endl; }

void CliReport::log(const std::string& line)
{
    if (m_logFile.is_open())
        m_logFile << line << std::endl;
    if (m_verbose)
        std::cerr << line << std::endl;
}

void CliReport::logSent(std::span<const std::uint8_t> frame)
{
    // Kept whether or not a log is on, for the commands' JSON. The frame needs two bytes or more,
    // as frame[1] picks its name.
    m_framesSent.push_back(toHex(frame));
    log(frameLogLine(monotonicMs(), "tx", frame, frameKindName(frame[1]), true));
}

void CliReport::logReceived(std::span<const std::uint8_t> chunk)
{
    log(frameLogLine(monotonicMs(), "rx", chunk));
}

} // namespace tarnellcd::cli
