/*
 * Walks the lines two at a time and writes each pair as one frame, ending at the first refused
 * write.
 */
#include "operations/display_frames.h"

#include "protocol/device_settings.h"

namespace tarnellcd {

bool sendDisplayPairs(SerialLink& link, std::string_view address, int firstPair,
                      std::span<const std::string> lines, const SentObserver& sent)
{
    // An odd last line is not sent: five lines give two pairs.
    for (std::size_t first = 0; first + 1 < lines.size(); first += 2) {
        if (first > 0)
            link.pause(kDisplayPairPauseMs);
        const int pair = firstPair + static_cast<int>(first / 2);
        const TextFrame frame = displayTextFrame(address, pair, lines[first], lines[first + 1]);
        if (!link.write(frame))
            return false;
        if (sent)
            sent(frame);
    }
    return true;
}

} // namespace tarnellcd
