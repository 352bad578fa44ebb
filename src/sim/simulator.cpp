#include "sim/simulator.h"

#include "protocol/frame_log.h"
#include "sim/line_settings.h"
#include "sim/screen.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

namespace tarnellcd::sim {

Simulator::Simulator(const SimOptions& options, int lineFd, std::FILE* log, std::FILE* screen)
    : m_options(options), m_line(lineFd), m_log(log), m_screen(screen),
      m_controller(options.state, options.rules)
{
}

void Simulator::run(const std::atomic<bool>& stop)
{
    while (!stop) {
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
    if (m_replies.empty())
        return kIdleMs;
    const double wait = m_replies.front().atMs - monotonicMs();
    return std::clamp(static_cast<int>(std::ceil(wait)), 0, kIdleMs);
}

void Simulator::receive(std::span<const std::uint8_t> bytes)
{
    m_received += bytes.size();
    if (m_options.echo)
        send({bytes.begin(), bytes.end()});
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
    const Reaction reaction = m_controller.apply(frame.bytes);
    if (reaction == Reaction::ReplyDue)
        m_replies.push_back({monotonicMs() + m_options.replyDelayMs, m_controller.reply()});
    if (m_options.show && reaction == Reaction::DisplayChanged)
        drawDisplay(m_screen, m_controller.state());
    if (m_options.show && reaction == Reaction::SettingsChanged)
        drawSettings(m_screen, m_controller.state());
}

void Simulator::sendDueReplies()
{
    while (!m_replies.empty() && m_replies.front().atMs <= monotonicMs()) {
        send(m_replies.front().bytes);
        std::fprintf(m_log, "%s\n",
                     frameLogLine(monotonicMs(), "tx", m_replies.front().bytes).c_str());
        std::fflush(m_log);
        m_replies.pop_front();
    }
}

void Simulator::send(const std::vector<std::uint8_t>& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_line, bytes.data() + done, bytes.size() - done);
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
