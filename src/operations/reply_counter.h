#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tarnellcd {

// How much of `received` is (the start of) the echo of `sent`: what came
// back counts as the echo only while it matches what was sent, byte for
// byte, from the first byte on.
std::size_t echoLength(std::span<const std::uint8_t> sent, std::span<const std::uint8_t> received);

// Counts the reply bytes of a settings write, leaving out an exact echo of
// what was sent at the start of what came back: adapters that echo their own
// transmissions would otherwise pass the "at least 6 bytes" rule with no
// controller on the line.
class ReplyCounter {
  public:
    explicit ReplyCounter(std::vector<std::uint8_t> sent) : m_sent(std::move(sent)) {}

    void add(std::span<const std::uint8_t> received);

    // Bytes that are not the echo.
    std::size_t replyBytes() const;
    // Those bytes themselves.
    std::span<const std::uint8_t> reply() const;
    // Something came back, and all of it is (the start of) the echo.
    bool onlyEcho() const;
    const std::vector<std::uint8_t>& received() const { return m_received; }

  private:
    std::size_t echoLength() const { return tarnellcd::echoLength(m_sent, m_received); }

    std::vector<std::uint8_t> m_sent;
    std::vector<std::uint8_t> m_received;
};

} // namespace tarnellcd
