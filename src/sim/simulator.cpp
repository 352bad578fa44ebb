#include "sim/simulator.h"

#include "protocol/frame_log.h"
#include "sim/line_settings.h"
#include "sim/screen.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

namespace tarnellcd::sim {
namespace {

// A byte on a 9600-baud line: start bit, 8 data bits, stop bit.
constexpr double kByteMs = 10.0 * 1000.0 / 9600.0;

} // namespace

Simulator::Simulator(const SimOptions& options, int lineFd, std::FILE* log, std::FILE* screen)
    : m_options(options), m_line(lineFd), m_log(log), m_screen(screen),
      m_controllers(options.addresses, options.state, options.rules, options.seed.value_or(0),
                    options.inStep ? Turnaround::InStep : Turnaround::Drawn)
{
}

void Simulator::run(const std::atomic<bool>& stop, std::atomic<bool>& play, std::atomic<bool>& swap)
{
    while (!stop) {
        if (swap.exchange(false)) {
            m_controllers = ControllerLine({m_options.addresses.front()}, m_options.state,
                                           m_options.rules, m_options.seed.value_or(0));
            m_replies.clear();
            std::fprintf(m_log, "%s\n", frameLogLine(monotonicMs(), "swap", {}, "fresh").c_str());
            std::fflush(m_log);
        }
        const bool playDue = m_options.playEveryMs > 0 && monotonicMs() >= m_nextPlayMs;
        if (playDue)
            m_nextPlayMs = monotonicMs() + m_options.playEveryMs;
        if ((play.exchange(false) || playDue) && !m_options.play.empty())
            sendLogged(m_options.play);
        if (m_options.vanishAfter && m_received >= *m_options.vanishAfter)
            return;
        pollfd fd{m_line, POLLIN, 0};
        const int ready = ::poll(&fd, 1, pollTimeoutMs());
        if (ready > 0 && (fd.revents & POLLIN)) {
            std::uint8_t buffer[512];
            std::size_t room = sizeof buffer;
            if (m_options.vanishAfter)
                room = std::min(room, *m_options.vanishAfter - m_received);
            const ssize_t n = ::read(m_line, buffer, room);
            if (n > 0)
                receive({buffer, static_cast<std::size_t>(n)});
        }
        sendDueReplies();
    }
}

int Simulator::pollTimeoutMs() const
{
    // Wake for the next reply; otherwise now and then to see the stop flag.
    constexpr int kIdleMs = 100;
    double next = monotonicMs() + kIdleMs;
    if (!m_replies.empty())
        next = std::min(next, m_replies.front().atMs);
    if (m_options.playEveryMs > 0)
        next = std::min(next, m_nextPlayMs);
    return std::clamp(static_cast<int>(std::ceil(next - monotonicMs())), 0, kIdleMs);
}

void Simulator::receive(std::span<const std::uint8_t> bytes)
{
    m_received += bytes.size();
    if (m_options.echo)
        sendLogged({bytes.begin(), bytes.end()}, "echo");
    m_reader.feed(bytes, [this](const FrameReader::Frame& frame) { onFrame(frame); });
}

void Simulator::onFrame(const FrameReader::Frame& frame)
{
    std::string line =
        frameLogLine(monotonicMs(), "rx", frame.bytes, frameKindName(frame.bytes[1]), frame.crcOk);
    // The line as the program has it while its frame arrives: a wrong speed
    // or a flow control left on shows here, though a pty carries bytes anyway.
    if (const auto settings = readLineSettings(m_line))
        line.insert(line.size() - 1, ",\"line\":" + lineSettingsJson(*settings));
    std::fprintf(m_log, "%s\n", line.c_str());
    std::fflush(m_log);
    if (!frame.crcOk)
        return;
    const ControllerLine::Outcome outcome = m_controllers.apply(frame.bytes);
    if (outcome.settingsChanged)
        m_settling = m_options.settleMs > 0;
    if (!outcome.answer.empty()) {
        // On a wire the request's last byte lands its length in byte times
        // after the first; the pty hands it over at once.
        const double heard = m_options.wire ? kByteMs * static_cast<double>(frame.bytes.size()) : 0;
        const int settle = std::exchange(m_settling, false) ? m_options.settleMs : 0;
        const auto slower = m_options.slowerBy.find(frame.bytes.front());
        const int late = slower == m_options.slowerBy.end() ? 0 : slower->second;
        // A slower controller's reply may fall due after one asked later.
        const DueReply due{monotonicMs() + heard + m_options.replyDelayMs + settle + late,
                           outcome.answer};
        m_replies.insert(std::ranges::upper_bound(m_replies, due.atMs, {}, &DueReply::atMs), due);
    }
    const ControllerState& shown = m_controllers.controllers().front().state();
    if (m_options.show && outcome.displayChanged)
        drawDisplay(m_screen, shown);
    if (m_options.show && outcome.settingsChanged)
        drawSettings(m_screen, shown);
}

void Simulator::sendDueReplies()
{
    while (!m_replies.empty() && m_replies.front().atMs <= monotonicMs()) {
        sendLogged(m_replies.front().bytes);
        m_replies.pop_front();
    }
}

void Simulator::sendLogged(const std::vector<std::uint8_t>& bytes, std::string_view kind)
{
    send(bytes);
    std::fprintf(m_log, "%s\n", frameLogLine(monotonicMs(), "tx", bytes, kind).c_str());
    std::fflush(m_log);
}

void Simulator::send(const std::vector<std::uint8_t>& bytes)
{
    // With --wire each byte leaves at its time on a 9600-baud line, so that
    // a reader sees a reply arrive over milliseconds, as from an adapter.
    const auto start = std::chrono::steady_clock::now();
    const std::size_t chunk = m_options.wire ? 1 : bytes.size();
    std::size_t done = 0;
    while (done < bytes.size()) {
        if (m_options.wire)
            std::this_thread::sleep_until(start + std::chrono::duration<double, std::milli>(
                                                      kByteMs * static_cast<double>(done)));
        const ssize_t n =
            ::write(m_line, bytes.data() + done, std::min(chunk, bytes.size() - done));
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd fd{m_line, POLLOUT, 0};
            ::poll(&fd, 1, 100);
        } else if (!(n < 0 && errno == EINTR)) {
            return; // the line is gone: nothing to answer to
        }
    }
}

} // namespace tarnellcd::sim
