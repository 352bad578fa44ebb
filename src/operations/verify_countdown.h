#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tarnellcd {

// The reply countdown, with no timer and no port: each tick is given the
// number of received bytes waiting and says what to show and whether the
// countdown is over.
class VerifyCountdown {
  public:
    static constexpr unsigned kStart = 10;
    static constexpr std::size_t kReplyBytes = 6;

    enum class Verdict { Pending, Verified, Failed };

    struct Step {
        std::optional<std::string> countdownText; // "10" ... "1"
        Verdict verdict = Verdict::Pending;       // Verified: show "OK!"
    };

    explicit VerifyCountdown(unsigned remaining = 0) : m_remaining(remaining) {}

    // At 0: Failed. Otherwise shows the count, counts down, and is Verified
    // when at least 6 bytes wait.
    Step tick(std::size_t waitingBytes);

    unsigned remaining() const { return m_remaining; }

  private:
    unsigned m_remaining;
};

} // namespace tarnellcd
