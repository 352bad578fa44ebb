/*
 * Feeds chunks from the link into the counter until it holds a reply, the time is up or the link
 * closes; the counter keeps a partial answer too.
 */
#include "operations/reply_wait.h"

#include "operations/verify_countdown.h"
#include "protocol/frame_log.h"

namespace tarnellcd {

bool waitForReply(SerialLink& link, ReplyCounter& counter, int limitMs,
                  const ReceivedObserver& received)
{
    const double deadline = monotonicMs() + limitMs;
    while (counter.replyBytes() < VerifyCountdown::kReplyBytes && link.isOpen()) {
        const double left = deadline - monotonicMs();
        if (left <= 0)
            break;
        // The cast cuts fractions off: 0.4 ms left would wait 0 ms, and the loop would spin.
        if (link.waitForBytes(static_cast<int>(left) + 1)) {
            const auto chunk = link.readAll();
            if (received)
                received(chunk);
            counter.add(chunk);
        }
    }
    return counter.replyBytes() >= VerifyCountdown::kReplyBytes;
}

} // namespace tarnellcd
