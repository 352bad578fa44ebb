#pragma once

#include "link/serial_link.h"
#include "operations/reply_counter.h"

#include <cstdint>
#include <functional>
#include <span>

namespace tarnellcd {

using ReceivedObserver = std::function<void(std::span<const std::uint8_t>)>;

// The window's countdown: ten ticks of 100 ms.
inline constexpr int kCountdownMs = 1000;
inline constexpr int kCountdownTickMs = 100;

// Hears the countdown's ticks left (10, 9, … 1), each as its tick begins.
using TickObserver = std::function<void(int ticksLeft)>;

// Waits on an open link, up to `limitMs`, for what the countdown calls a
// reply: at least 6 bytes besides the echo. Answers as soon as they have
// come; `received` sees each chunk, `tick` each tick begun. True when they
// came.
bool waitForReply(SerialLink& link, ReplyCounter& counter, int limitMs,
                  const ReceivedObserver& received = {}, const TickObserver& tick = {});

} // namespace tarnellcd
