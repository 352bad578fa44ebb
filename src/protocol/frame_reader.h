#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tarnellcd {

// Cuts frames out of the bytes that arrive on the line, in any chunks: the
// one cutter of every reader of the line (the simulator, the monitor, the
// scan, decode). A frame's length follows from its code byte (8 for 0x7F,
// 0x7E, 0x04; 48 for 0x10); its Crc16 (high byte first) must match. After
// garbage or a bad checksum one byte is given up and the search goes on, so
// a valid frame behind garbage is still found. Silence plays no part.
class FrameReader {
  public:
    // Bytes given up are handed on in runs of at most this many, so that a
    // line that carries no valid frame holds no more than this.
    static constexpr std::size_t kLongestRun = 256;

    struct Frame {
        std::vector<std::uint8_t> bytes;
        bool crcOk = true;
    };

    using Sink = std::function<void(const Frame&)>;
    // A run of bytes given up as no frame's, handed on whole.
    using Dropped = std::function<void(std::span<const std::uint8_t>)>;

    // Appends `bytes`, then hands every complete frame to `sink`: valid ones,
    // and candidates whose checksum failed (crcOk false) before they are
    // given up. The bytes given up in front of a valid frame go to
    // `dropped` first, as one run.
    void feed(std::span<const std::uint8_t> bytes, const Sink& sink, const Dropped& dropped = {});

    // The end of the input, or a silence longer than any frame takes: what
    // waits for the rest of a frame gets no more, so its first byte was no
    // frame's start. That byte is given up and the rest looked at again,
    // until nothing is held: frames behind a false start go to `sink`, the
    // rest to `dropped`.
    void flush(const Sink& sink, const Dropped& dropped);

    std::size_t pending() const { return m_buffer.size(); }

  private:
    void handOnDropped(const Dropped& dropped);

    std::vector<std::uint8_t> m_buffer;
    std::vector<std::uint8_t> m_dropped; // given up since the last frame
};

} // namespace tarnellcd
