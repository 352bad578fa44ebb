/*
 * Builds one valid frame from the fuzz input, puts garbage in front of it and feeds the stream to
 * the frame reader in pieces. The input is spent in a fixed order: frame code, frame bytes, piece
 * size, then garbage from what is left. The sink and the dropped-run check watch each feed and the
 * final flush, and the verdict on the frame comes last.
 */
#include "fuzz_input.h"
#include "harnesses.h"
#include "protocol/command_frame.h"
#include "protocol/frame_reader.h"

#include <vector>

namespace tarnellcd::fuzz {
namespace {

constexpr std::uint8_t kCodes[] = {0x7F, 0x7E, 0x04, 0x10};

std::vector<std::uint8_t> frameFrom(FuzzInput& input)
{
    // Code 0x10 makes a frame of 48 bytes, the other three make 8.
    const std::uint8_t code = kCodes[input.byte() % 4];
    std::vector<std::uint8_t> frame(code == 0x10 ? 48 : 8);
    for (std::uint8_t& byte : frame)
        byte = input.byte();
    // Overwrites the random byte at index 1, before sealing, so that the seal is made over the
    // final contents; the length passed is 6 or 46.
    frame[1] = code;
    sealFrame(frame.data(), static_cast<std::uint8_t>(frame.size() - 2));
    return frame;
}

} // namespace

int frameReader(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::vector<std::uint8_t> frame = frameFrom(input);
    // From 1 to 64: a piece of 0 bytes would keep the loop below from advancing.
    const std::size_t chunk = 1 + input.byte() % 64;
    const std::string garbage = input.rest();

    std::vector<std::uint8_t> stream(garbage.begin(), garbage.end());
    stream.insert(stream.end(), frame.begin(), frame.end());

    FrameReader reader;
    bool found = false;
    bool otherValid = false;
    const auto sink = [&](const FrameReader::Frame& seen) {
        if (seen.crcOk && seen.bytes == frame)
            found = true;
        else if (seen.crcOk)
            otherValid = true;
    };
    const auto dropped = [](std::span<const std::uint8_t> run) {
        if (run.size() > FrameReader::kLongestRun)
            broken("a run of bytes given up is longer than the reader may hold");
    };
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
        // The last piece may be shorter: 70 bytes in pieces of 32 go as 32, 32 and 6.
        const std::size_t n = std::min(chunk, stream.size() - at);
        reader.feed({stream.data() + at, n}, sink, dropped);
        if (reader.pending() >= 48)
            broken("the recogniser holds more than one frame's worth of bytes");
    }
    // The input ends with our frame: nothing stays waiting for more.
    reader.flush(sink, dropped);
    if (reader.pending() != 0)
        broken("bytes are held after the input's end");
    // A valid frame made of garbage may take some of our bytes; otherwise
    // ours must be found.
    if (!found && !otherValid)
        broken("a valid frame after garbage was not found");
    return 0;
}

} // namespace tarnellcd::fuzz
