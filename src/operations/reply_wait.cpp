/*
 * Blocks on the link in slices, feeding what arrives to the caller's ReplyCounter, until that has
 * enough bytes, the time is up or the link closes. Bytes already in the counter count too.
 */
#include "operations/reply_wait.h"

#include "operations/verify_countdown.h"
#include "protocol/frame_log.h"

#include <algorithm>

namespace tarnellcd {

bool waitForReply(SerialLink& link, ReplyCounter& counter, int limitMs,
                  const ReceivedObserver& received, const TickObserver& tick)
{
    const double start = monotonicMs();
    const double deadline = start + limitMs;
    int ticksSaid = 0;
    while (counter.replyBytes() < VerifyCountdown::kReplyBytes && link.isOpen()) {
        const double now = monotonicMs();
        const double left = deadline - now;
        if (left <= 0)
            break;
        double waitMs = left;
        if (tick) {
            // The tick begun by now, and a wait no longer than to the next.
            const int begun = static_cast<int>((now - start) / kCountdownTickMs);
            // Woken at 230 ms of 1000 with one tick said, begun is 2: it says 8, leaves out the
            // missed 9 and waits until 300 ms.
            if (begun >= ticksSaid) {
                ticksSaid = begun + 1;
                tick(std::max(1, limitMs / kCountdownTickMs - begun));
            }
            waitMs = std::min(left, start + ticksSaid * kCountdownTickMs - now);
        }
        // The cast cuts fractions off; without the 1 added, a last 0.4 ms would be a wait of 0 and
        // the loop would spin.
        if (link.waitForBytes(static_cast<int>(waitMs) + 1)) {
            const auto chunk = link.readAll();
            if (received)
                received(chunk);
            counter.add(chunk);
        }
    }
    return counter.replyBytes() >= VerifyCountdown::kReplyBytes;
}

} // namespace tarnellcd
