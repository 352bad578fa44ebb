/*
 * Times requests and replies on one link by a monotonic clock, waiting in short slices so that a
 * stop is noticed soon. The asking methods send first, which stamps m_askedAt, then loop over
 * listen, which stores bytes with their time since that stamp; they differ in when they end.
 * Sending and hearing both move m_lastActivity, from which waitQuiet measures silence.
 */
#include "operations/line_listener.h"

#include "protocol/frame_log.h"

#include <algorithm>
#include <cmath>

namespace tarnellcd {
namespace {

// How long a wait goes before it looks at the stop again.
constexpr double kSliceMs = 50;
// A request's 8 bytes take 8.3 ms on a 9600-baud line.
constexpr double kRequestOnLineMs = 9;

// Rounded up, so 0.3 ms left waits 1 ms instead of 0; a deadline already past gives 0.
int sliceUntil(double until)
{
    return static_cast<int>(std::ceil(std::clamp(until - monotonicMs(), 0.0, kSliceMs)));
}

} // namespace

LineListener::LineListener(SerialLink& link, std::function<bool()> stop)
    : m_link(link), m_stop(std::move(stop)), m_lastActivity(monotonicMs())
{
}

bool LineListener::send(std::span<const std::uint8_t> request)
{
    m_askedAt = monotonicMs();
    // Set 9 ms ahead, so that silence counts from the request's end on the line.
    m_lastActivity = m_askedAt + kRequestOnLineMs;
    return !stopped() && m_link.write(request);
}

// A slice without bytes still returns true; the caller's own deadline ends the loop.
bool LineListener::listen(Heard& heard, double until)
{
    if (stopped() || !m_link.isOpen())
        return false;
    if (m_link.waitForBytes(sliceUntil(until))) {
        m_lastActivity = monotonicMs();
        heard.add(m_link.readAll(), m_lastActivity - m_askedAt);
    }
    return m_link.isOpen();
}

std::optional<Heard> LineListener::ask(std::span<const std::uint8_t> request, int windowMs,
                                       std::vector<std::uint8_t>& outside)
{
    // Emptied before sending, so that a late reply to an earlier request is not counted in this
    // window.
    const auto before = m_link.readAll();
    outside.insert(outside.end(), before.begin(), before.end());
    if (!send(request))
        return std::nullopt;
    Heard heard;
    const double end = m_askedAt + windowMs;
    while (monotonicMs() < end)
        if (!listen(heard, end))
            return std::nullopt;
    return heard;
}

std::optional<Heard> LineListener::askAndListen(std::span<const std::uint8_t> request, int limitMs,
                                                int gapMs, std::size_t skip)
{
    if (!send(request))
        return std::nullopt;
    Heard heard;
    const double end = m_askedAt + limitMs;
    for (double now = monotonicMs(); now < end; now = monotonicMs()) {
        // With `skip` 8, an 8-byte echo alone leaves the full limit running; the ninth byte starts
        // the gap rule.
        const bool answered = heard.bytes.size() > skip;
        if (answered && now - m_askedAt - heard.atMs.back() >= gapMs)
            break;
        const double until = answered ? m_askedAt + heard.atMs.back() + gapMs : end;
        if (!listen(heard, std::min(until, end)))
            return std::nullopt;
    }
    return heard;
}

std::optional<Heard> LineListener::askForAnswer(std::span<const std::uint8_t> request, int windowMs,
                                                int gapMs, int limitMs)
{
    if (!send(request))
        return std::nullopt;
    Heard heard;
    const double end = m_askedAt + limitMs;
    for (double now = monotonicMs(); now < end; now = monotonicMs()) {
        const bool answered = answerAfterEcho(request, heard.bytes).size() >= kReplyBytes;
        // A whole answer replaces the window's deadline, even past it: last byte at 45 ms and a
        // gap of 20 end at 65, though the window was 50. A shorter answer keeps the window.
        const double until =
            answered ? m_askedAt + heard.atMs.back() + gapMs : m_askedAt + windowMs;
        if (now >= until)
            break;
        if (!listen(heard, std::min(until, end)))
            return std::nullopt;
    }
    return heard;
}

bool LineListener::hear(int ms, std::vector<std::uint8_t>& into)
{
    Heard heard;
    const double end = monotonicMs() + ms;
    while (monotonicMs() < end)
        if (!listen(heard, end))
            return false;
    // Reached only after the full time; an early end leaves `into` as it was.
    into.insert(into.end(), heard.bytes.begin(), heard.bytes.end());
    return true;
}

LineListener::Quiet LineListener::waitQuiet(int quietMs, int limitMs)
{
    const double start = monotonicMs();
    for (;;) {
        if (stopped())
            return Quiet::Stopped;
        if (!m_link.isOpen())
            return Quiet::Lost;
        // Bytes already waiting count as heard now, however quiet it was.
        if (m_link.waitForBytes(sliceUntil(m_lastActivity + quietMs))) {
            m_link.readAll();
            m_lastActivity = monotonicMs();
        } else if (m_link.isOpen() && monotonicMs() - m_lastActivity >= quietMs) {
            // The link is looked at again because a port lost during the wait is silent too.
            return Quiet::Yes;
        }
        // Checked after the silence, so a line that falls quiet just at the limit still gives Yes.
        if (monotonicMs() - start >= limitMs)
            return Quiet::Busy;
    }
}

} // namespace tarnellcd
