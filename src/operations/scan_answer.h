#pragma once

#include "operations/verify_countdown.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tarnellcd {

// What came back after one request, each byte with the moment it was read.
// Nothing here assumes what a controller's reply looks like: the window's
// rule asks only for at least 6 bytes.
struct Heard {
    std::vector<std::uint8_t> bytes;
    std::vector<double> atMs; // for each byte, ms after the request went out

    void add(std::span<const std::uint8_t> chunk, double atMs);
};

// The least a reply is: what the window's own check asks of a controller.
inline constexpr std::size_t kReplyBytes = VerifyCountdown::kReplyBytes;

// Whether the line gives each request back, as an adapter with its echo on
// does. An echoing adapter echoes every request, answered or not, so most
// windows begin with their request on such a line and few on any other: a
// controller may answer with a copy of the request, and a late reply may
// come in front of an echo. Decided by the majority of at least
// kWindowsToTell windows, or at once when no window began with its request.
class EchoEvidence {
  public:
    static constexpr std::size_t kWindowsToTell = 8;
    enum class Echo { Unknown, Yes, No };

    void add(std::span<const std::uint8_t> request, std::span<const std::uint8_t> heard);
    Echo echo() const;
    // What to go by while it is unknown: an echo, so that no adapter's echo
    // is ever taken for a controller.
    bool echoes() const { return echo() != Echo::No; }

  private:
    std::size_t m_withEcho = 0;
    std::size_t m_without = 0;
};

// `heard` without the echo of `request` at its start, where the line echoes.
// A window may end inside the echo: what there is of it is left out.
std::span<const std::uint8_t> replyPart(std::span<const std::uint8_t> request,
                                        std::span<const std::uint8_t> heard, bool echoes);

// `heard` without `request` at its start when it begins with all of it (an
// echo, or a controller answering with a copy: the caller cannot tell), all
// of `heard` otherwise.
std::span<const std::uint8_t> answerAfterEcho(std::span<const std::uint8_t> request,
                                              std::span<const std::uint8_t> heard);

// When the n-th byte (from 1) of the reply came, in ms after the request;
// nullopt when fewer came.
std::optional<double> replyByteAt(const Heard& heard, std::span<const std::uint8_t> request,
                                  bool echoes, std::size_t n);

// The shape of a reply, for people and logs, never a condition:
// "reply_frame" (the address, 0x04, four bytes, a good Crc16),
// "request_copy" (the request itself), or "other".
std::string_view replyForm(std::uint8_t address, std::span<const std::uint8_t> request,
                           std::span<const std::uint8_t> reply);

} // namespace tarnellcd
