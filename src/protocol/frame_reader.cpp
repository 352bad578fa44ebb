/*
 * Cuts a byte stream into frames by trying positions in one buffer as a frame start. Bytes that
 * start none move to a second list, which is handed on before the next valid frame, when a run is
 * full or at a flush. Both persist between calls, so a frame may arrive split over several feeds.
 */
#include "protocol/frame_reader.h"

#include "protocol/crc16.h"
#include "protocol/frame_log.h"

namespace tarnellcd {

void FrameReader::feed(std::span<const std::uint8_t> bytes, const Sink& sink,
                       const Dropped& dropped)
{
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    std::size_t start = 0;
    const auto giveUpOne = [&] {
        m_dropped.push_back(m_buffer[start++]);
        if (m_dropped.size() >= kLongestRun)
            handOnDropped(dropped);
    };
    while (m_buffer.size() - start >= 2) {
        const std::uint8_t* candidate = m_buffer.data() + start;
        const std::size_t length = frameLengthForCode(candidate[1]);
        if (length == 0) {
            giveUpOne(); // not a frame start: resynchronise
            continue;
        }
        if (m_buffer.size() - start < length)
            break; // wait for the rest
        const std::uint16_t crc = Crc16(candidate, static_cast<std::uint8_t>(length - 2));
        const bool crcOk =
            candidate[length - 2] == (crc >> 8) && candidate[length - 1] == (crc & 0xFF);
        if (crcOk)
            handOnDropped(dropped);
        sink(Frame{{candidate, candidate + length}, crcOk});
        if (crcOk)
            start += length;
        else
            giveUpOne();
    }
    // Erasing once, after the loop, keeps the pointers into the buffer valid while candidates are
    // examined.
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(start));
}

void FrameReader::flush(const Sink& sink, const Dropped& dropped)
{
    while (!m_buffer.empty()) {
        m_dropped.push_back(m_buffer.front());
        if (m_dropped.size() >= kLongestRun)
            handOnDropped(dropped);
        // feed appends to m_buffer, so the remainder is taken out first. Each pass loses at least
        // one byte, which ends the loop.
        std::vector<std::uint8_t> rest(m_buffer.begin() + 1, m_buffer.end());
        m_buffer.clear();
        feed(rest, sink, dropped);
    }
    handOnDropped(dropped);
}

void FrameReader::handOnDropped(const Dropped& dropped)
{
    if (!m_dropped.empty() && dropped)
        dropped(m_dropped);
    m_dropped.clear();
}

} // namespace tarnellcd
