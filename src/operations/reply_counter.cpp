#include "operations/reply_counter.h"

#include <algorithm>

namespace tarnellcd {

void ReplyCounter::add(std::span<const std::uint8_t> received)
{
    m_received.insert(m_received.end(), received.begin(), received.end());
}

std::size_t ReplyCounter::echoLength() const
{
    // The echo counts only while what came back matches what was sent, byte
    // for byte, from the first byte on.
    const std::size_t n = std::min(m_sent.size(), m_received.size());
    if (n == 0 ||
        !std::equal(m_received.begin(), m_received.begin() + static_cast<long>(n), m_sent.begin()))
        return 0;
    return n;
}

std::size_t ReplyCounter::replyBytes() const { return m_received.size() - echoLength(); }

std::span<const std::uint8_t> ReplyCounter::reply() const
{
    return std::span<const std::uint8_t>(m_received).subspan(echoLength());
}

bool ReplyCounter::onlyEcho() const
{
    return !m_received.empty() && echoLength() == m_received.size();
}

} // namespace tarnellcd
