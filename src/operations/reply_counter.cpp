/*
 * Splits the bytes a link gives back into the echo of what was sent and the reply after it. The
 * split is worked out afresh from all bytes so far, so chunks may be cut anywhere.
 */
#include "operations/reply_counter.h"

#include <algorithm>

namespace tarnellcd {

void ReplyCounter::add(std::span<const std::uint8_t> received)
{
    m_received.insert(m_received.end(), received.begin(), received.end());
}

std::size_t echoLength(std::span<const std::uint8_t> sent, std::span<const std::uint8_t> received)
{
    // One mismatch in the shared length gives 0, not the matching part: sent 01 04 05, received 01
    // 04 07 counts three reply bytes.
    const std::size_t n = std::min(sent.size(), received.size());
    return std::equal(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(n),
                      sent.begin())
               ? n
               : 0;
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
