#pragma once

#include "link/serial_link.h"
#include "operations/reply_counter.h"
#include "operations/settings_frames.h"
#include "operations/tick_timer.h"
#include "operations/verify_countdown.h"
#include "protocol/device_settings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarnellcd {

// The window's two operations on the controller, reporting to the status
// line. A conversion failure closes the port the operation opened and is
// thrown on (ConversionError) for the error report.
class DeviceOperations {
  public:
    DeviceOperations(StatusSink& status, TickTimer& timer) : m_status(status), m_timer(timer) {}

    // Opens `port`, sends the three settings frames and starts the reply
    // countdown on the timer; the port stays open until the countdown ends.
    // A write while a countdown holds the same port fails to open; on
    // another port, or on one the countdown's link has let go, it ends that
    // countdown (no verdict) and starts its own.
    void writeSettings(const std::string& port, const DeviceSettings& settings,
                       std::string_view separator);

    // One timer tick of the countdown: "10" ... "1", then "OK!" once 6 reply
    // bytes have come, or "Blad weryfikacji" on the eleventh tick; closes the
    // port and stops the timer at the end. Does nothing when no countdown
    // runs. An exact echo of the frames sent, which many RS-485 adapters
    // hand back, is not a reply.
    void tick();

    // Sends one pair of display lines (pair 1: lines 1 and 2; pair 2: lines
    // 3 and 4; UTF-8 text) to the device at `addressText`, on a link of its
    // own that it closes before returning.
    void sendPair(const std::string& port, const std::string& addressText, int pair,
                  const std::string& firstLine, const std::string& secondLine);

    bool counting() const { return m_counting; }

  private:
    bool portHeldByCountdown(const std::string& port) const;
    void endCountdown();

    StatusSink& m_status;
    TickTimer& m_timer;
    SerialLink m_link; // held by a settings write until its countdown ends
    VerifyCountdown m_countdown;
    ReplyCounter m_reply{{}}; // what came back during the countdown
    bool m_counting = false;
};

} // namespace tarnellcd
