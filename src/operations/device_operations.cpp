#include "operations/device_operations.h"

#include "operations/status_texts.h"
#include "protocol/errors.h"

namespace tarnellcd {

bool DeviceOperations::portHeldByCountdown(const std::string& port) const
{
    // A link that let its vanished port go holds nothing: the adapter
    // plugged back in opens again before the countdown ends.
    return m_counting && m_link.isOpen() && m_link.name() == port;
}

void DeviceOperations::endCountdown()
{
    m_timer.stop();
    m_link.close();
    m_counting = false;
}

void DeviceOperations::writeSettings(const std::string& port, const DeviceSettings& settings,
                                     std::string_view separator)
{
    if (portHeldByCountdown(port)) {
        // The countdown holds this port exclusively: the open fails and the
        // countdown runs on untouched.
        m_status.showStatus(kPortOpenFailedStatus);
        return;
    }
    if (m_counting)
        endCountdown(); // a write on another port replaces the running one
    if (!m_link.open(port, m_status))
        return;
    std::vector<std::uint8_t> sent;
    const auto keep = [&sent](std::span<const std::uint8_t> frame) {
        sent.insert(sent.end(), frame.begin(), frame.end());
    };
    try {
        if (!sendSettingsFrames(m_link, m_status, settings, separator, keep)) {
            m_link.close();
            m_status.showStatus(kWriteFailedStatus);
            return;
        }
    } catch (const ConversionError&) {
        m_link.close(); // nothing else would release it
        throw;
    }
    m_reply = ReplyCounter(std::move(sent));
    m_countdown = VerifyCountdown(VerifyCountdown::kStart);
    m_counting = true;
    m_timer.start();
}

void DeviceOperations::tick()
{
    if (!m_counting)
        return;
    // What waits is taken in to tell the echo from the reply; the reply's
    // content is not examined.
    m_reply.add(m_link.readAll());
    const VerifyCountdown::Step step = m_countdown.tick(m_reply.replyBytes());
    if (step.countdownText)
        m_status.showStatus(*step.countdownText);
    if (step.verdict == VerifyCountdown::Verdict::Verified) {
        m_status.showStatus(kVerifiedStatus);
        endCountdown();
    } else if (step.verdict == VerifyCountdown::Verdict::Failed) {
        m_status.showStatus(kVerifyFailedStatus);
        endCountdown();
    }
}

void DeviceOperations::sendPair(const std::string& port, const std::string& addressText, int pair,
                                const std::string& firstLine, const std::string& secondLine)
{
    if (portHeldByCountdown(port)) {
        m_status.showStatus(kPortOpenFailedStatus);
        return;
    }
    SerialLink link;
    if (!link.open(port, m_status))
        return;
    // A bad address throws from here; the link closes as it goes out of scope.
    const TextFrame frame = displayTextFrame(addressText, pair, firstLine, secondLine);
    if (!link.write(frame)) {
        link.close();
        m_status.showStatus(kWriteFailedStatus);
        return;
    }
    m_status.showStatus(kTextSentStatus);
    link.close();
}

} // namespace tarnellcd
