/*
 * Collects bytes in m_buffer across calls and walks them with start, handing each candidate frame
 * to the sink on the way.
 */
#include "sim/frame_reader.h"

#include "protocol/crc16.h"
#include "protocol/frame_log.h"

namespace tarnellcd::sim {

void FrameReader::feed(std::span<const std::uint8_t> bytes, const Sink& sink)
{
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
    std::size_t start = 0;
    // The length comes from the second byte, so one byte alone decides nothing.
    while (m_buffer.size() - start >= 2) {
        const std::uint8_t* candidate = m_buffer.data() + start;
        const std::size_t length = frameLengthForCode(candidate[1]);
        if (length == 0) {
            ++start; // not a frame start: resynchronise
            continue;
        }
        if (m_buffer.size() - start < length)
            break; // wait for the rest
        const std::uint16_t crc = Crc16(candidate, static_cast<std::uint8_t>(length - 2));
        const bool crcOk =
            candidate[length - 2] == (crc >> 8) && candidate[length - 1] == (crc & 0xFF);
        sink(Frame{{candidate, candidate + length}, crcOk});
        start += crcOk ? length : 1;
    }
    // Erased only after the loop, because candidate points into the buffer; an unfinished frame
    // stays for the next call.
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(start));
}

} // namespace tarnellcd::sim
