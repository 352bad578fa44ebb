#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tarnellcd::sim {

// Cuts frames out of the bytes that arrive, in any chunks. A frame's length
// follows from its code byte (8 for 0x7F, 0x7E, 0x04; 48 for 0x10); its
// Crc16 (high byte first) must match. After garbage or a bad checksum one
// byte is dropped and the search goes on, so a valid frame behind garbage is
// still found. Silence plays no part.
class FrameReader {
  public:
    struct Frame {
        std::vector<std::uint8_t> bytes;
        bool crcOk = true;
    };

    using Sink = std::function<void(const Frame&)>;

    // Appends `bytes`, then hands every complete frame to `sink`: valid ones,
    // and candidates whose checksum failed (crcOk false) before they are
    // given up.
    void feed(std::span<const std::uint8_t> bytes, const Sink& sink);

    std::size_t pending() const { return m_buffer.size(); }

  private:
    std::vector<std::uint8_t> m_buffer;
};

} // namespace tarnellcd::sim
