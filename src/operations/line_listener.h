#pragma once

#include "link/serial_link.h"
#include "operations/scan_answer.h"

#include <functional>
#include <optional>
#include <span>

namespace tarnellcd {

// Asks and listens on an open link with a clock. Every wait has a limit,
// and each looks at `stop` at least every 50 ms.
class LineListener {
  public:
    LineListener(SerialLink& link, std::function<bool()> stop);

    // Sends `request` and gathers what comes in the next `windowMs`; nullopt
    // when the port refused it, went away or a stop came. What waited before
    // the request goes to `outside` (bytes that came in no window).
    std::optional<Heard> ask(std::span<const std::uint8_t> request, int windowMs,
                             std::vector<std::uint8_t>& outside);

    // Sends `request` and listens up to `limitMs`, but only until the line
    // has been quiet for `gapMs` after bytes other than the first `skip`
    // (an echo) came.
    std::optional<Heard> askAndListen(std::span<const std::uint8_t> request, int limitMs, int gapMs,
                                      std::size_t skip);

    // Sends `request` and listens for its answer (answerAfterEcho) until
    // the answer has kReplyBytes and the line has then been quiet for
    // `gapMs`, or `windowMs` passed with fewer; never past `limitMs`.
    std::optional<Heard> askForAnswer(std::span<const std::uint8_t> request, int windowMs,
                                      int gapMs, int limitMs);

    // Listens `ms` without asking, adding what comes to `into`; false when
    // the link went away or a stop came.
    bool hear(int ms, std::vector<std::uint8_t>& into);

    enum class Quiet { Yes, Busy, Stopped, Lost };
    // Waits up to `limitMs` until nothing has been on the line for
    // `quietMs` (the listener's own requests and what it heard count, from
    // its making on); what comes meanwhile is dropped.
    Quiet waitQuiet(int quietMs, int limitMs);

    bool stopped() const { return m_stop && m_stop(); }
    // When the last request went out (monotonicMs).
    double askedAt() const { return m_askedAt; }

  private:
    bool send(std::span<const std::uint8_t> request);
    // Waits up to `ms` (in slices that look at the stop) for bytes and adds
    // them to `heard`; false when stopped or the link went away.
    bool listen(Heard& heard, double until);

    SerialLink& m_link;
    std::function<bool()> m_stop;
    double m_askedAt = 0;
    double m_lastActivity; // a byte read, or a request on the line
};

} // namespace tarnellcd
