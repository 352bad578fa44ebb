/*
 * Advances a reply countdown one step per tick, judging the reply by its byte count alone.
 */
#include "operations/verify_countdown.h"

namespace tarnellcd {

VerifyCountdown::Step VerifyCountdown::tick(std::size_t waitingBytes)
{
    // Tested first, so bytes arriving after "1" was shown no longer count.
    if (m_remaining == 0)
        return {std::nullopt, Verdict::Failed};
    Step step{std::to_string(m_remaining), Verdict::Pending};
    --m_remaining;
    if (waitingBytes >= kReplyBytes)
        step.verdict = Verdict::Verified;
    return step;
}

} // namespace tarnellcd
