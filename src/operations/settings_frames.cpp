/*
 * Sends a settings write through one helper that stops at a refused frame and shows each accepted
 * one to the observer.
 */
#include "operations/settings_frames.h"

#include "operations/status_texts.h"

namespace tarnellcd {
namespace {

constexpr int kFramePauseMs = 100;

bool writeFrame(SerialLink& link, const CommandFrame& frame, const SentObserver& sent)
{
    if (!link.write(frame))
        return false;
    // The default observer is empty, and calling an empty std::function throws.
    if (sent)
        sent(frame);
    return true;
}

} // namespace

bool sendSettingsFrames(SerialLink& link, StatusSink& status, const DeviceSettings& settings,
                        std::string_view separator, const SentObserver& sent)
{
    if (!writeFrame(link, addressTimingFrame(settings, separator), sent))
        return false;
    link.pause(kFramePauseMs);
    // Built only now, so a field that fails to convert here throws with the first frame already on
    // the line.
    const CommandFrame lockConfirm = lockConfirmFrame(settings, separator);
    link.pause(kFramePauseMs);
    if (!writeFrame(link, lockConfirm, sent))
        return false;
    link.pause(kFramePauseMs);
    status.showStatus(kConfigurationSentStatus);
    return writeFrame(link, replyRequestFrame(settings), sent);
}

} // namespace tarnellcd
