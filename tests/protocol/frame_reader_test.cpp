/*
 * Feeds byte streams to a FrameReader in pieces of various sizes and checks which frames it finds,
 * whatever the cuts. feedInChunks() only feeds, so a frame start still waiting for bytes stays
 * undecided; readWhole() also flushes, which settles the rest of the input. Bytes that belong to
 * no frame go to a second callback as runs. Several tests put false frame starts in front of real
 * frames, since a reader that skipped the whole candidate would lose the frame inside it.
 */
#include "protocol/command_frame.h"
#include "protocol/device_settings.h"
#include "protocol/frame_reader.h"
#include "protocol/hex.h"
#include "protocol/text_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnellcd {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Seen {
    std::vector<std::string> good;
    int bad = 0;
};

Seen feedInChunks(const Bytes& stream, std::size_t chunk)
{
    FrameReader reader;
    Seen seen;
    for (std::size_t at = 0; at < stream.size(); at += chunk) {
        const std::size_t n = std::min(chunk, stream.size() - at);
        // The hex text is made inside the callback, so nothing refers to the frame's bytes after
        // it returns.
        reader.feed({stream.data() + at, n}, [&](const FrameReader::Frame& frame) {
            if (frame.crcOk)
                seen.good.push_back(toHex(frame.bytes));
            else
                ++seen.bad;
        });
    }
    return seen;
}

Bytes operator+(Bytes a, const Bytes& b)
{
    // The left operand is a copy, so a named stream can be reused in several sums.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

template <std::size_t N> Bytes bytesOf(const std::array<std::uint8_t, N>& frame)
{
    return {frame.begin(), frame.end()};
}

// Everything the reader makes of `stream`, the input's end included.
std::vector<std::string> readWhole(const Bytes& stream, std::size_t chunk)
{
    FrameReader reader;
    std::vector<std::string> seen;
    // Frames with a bad checksum are left out of the list; only good frames and dropped runs are
    // recorded, in the order they are reported.
    const auto frames = [&](const FrameReader::Frame& frame) {
        if (frame.crcOk)
            seen.push_back(toHex(frame.bytes));
    };
    const auto dropped = [&](std::span<const std::uint8_t> run) {
        seen.push_back("no frame: " + toHex(run));
    };
    for (std::size_t at = 0; at < stream.size(); at += chunk)
        reader.feed({stream.data() + at, std::min(chunk, stream.size() - at)}, frames, dropped);
    // Without the flush a started frame at the end would stay pending and be missing from the
    // list.
    reader.flush(frames, dropped);
    EXPECT_EQ(reader.pending(), 0U);
    return seen;
}

TEST(FrameReader, FindsFramesBehindGarbageInAnyChunking)
{
    const DeviceSettings defaults;
    const Bytes first = bytesOf(addressTimingFrame(defaults, ","));
    const Bytes request = bytesOf(replyRequestFrame(defaults));
    const Bytes text = bytesOf(buildTextFrame(1, 1, "ABC", ""));
    // Garbage that looks like frame starts: codes 0x04 and 0x10 after a byte.
    const Bytes garbage{0xFF, 0x04, 0x00, 0x7E, 0x13, 0x37, 0x00};
    // The two bytes 01 10 open a display frame of 48 bytes, but only the 8 bytes of the request
    // follow. That makes 10, so the reader must keep waiting, and the request is not yet in the
    // expected list.
    const Bytes stream = garbage + first + garbage + text + Bytes{0x01, 0x10} + request;
    for (const std::size_t chunk : {1U, 3U, 8U, 100U}) {
        const Seen seen = feedInChunks(stream, chunk);
        EXPECT_EQ(seen.good, (std::vector<std::string>{toHex(first), toHex(text)})) << chunk;
    }
    // The 0x10 candidate in front of the request waits for 48 bytes; more
    // traffic settles it and the request is found.
    const Seen later = feedInChunks(stream + Bytes(48, 0x00), 5);
    EXPECT_EQ(later.good.back(), toHex(request));
}

TEST(FrameReader, AFalseStartAtTheEndHidesNoFrameBehindIt)
{
    // FF 10 looks like the start of a 48-byte display frame; the input ends
    // before it could be one, so the request behind it is found.
    const Bytes request = bytesOf(buildCommandFrame(0x10, CommandCode::ReplyRequest, {0, 0, 0, 0}));
    // Nine bytes are the stray byte and the whole request in one piece; one byte at a time is the
    // other extreme.
    for (const std::size_t chunk : {1U, 9U}) {
        EXPECT_EQ(readWhole(Bytes{0xFF} + request, chunk),
                  (std::vector<std::string>{"no frame: FF", toHex(request)}))
            << chunk;
        EXPECT_EQ(readWhole(Bytes{0xFF} + request + Bytes{0x01, 0x10, 0x00}, chunk),
                  (std::vector<std::string>{"no frame: FF", toHex(request), "no frame: 01 10 00"}))
            << chunk;
    }
}

TEST(FrameReader, HoldsLittleOnALineWithNoFrame)
{
    // Noise that keeps starting display frames that never check out.
    Bytes noise;
    // This gives 15000 bytes with a false display start at every third one.
    for (int i = 0; i < 5000; ++i)
        noise.insert(noise.end(), {0x01, 0x10, 0xAA});
    FrameReader reader;
    std::size_t longest = 0;
    std::size_t handedOn = 0;
    const auto dropped = [&](std::span<const std::uint8_t> run) {
        longest = std::max(longest, run.size());
        handedOn += run.size();
    };
    // Steps of 7 do not divide evenly by the pattern of 3, so the cuts fall at changing places in
    // it.
    for (std::size_t at = 0; at < noise.size(); at += 7)
        reader.feed(
            {noise.data() + at, std::min<std::size_t>(7, noise.size() - at)},
            [](const FrameReader::Frame&) {}, dropped);
    // A run must be handed on before it grows past kLongestRun, and a waiting candidate stays
    // shorter than a full display frame. The last check makes sure the noise really was passed on:
    // at most about those two amounts may still be held back.
    EXPECT_LE(longest, FrameReader::kLongestRun);
    EXPECT_LT(reader.pending(), 48U);
    EXPECT_GT(handedOn, noise.size() - FrameReader::kLongestRun - 48);
}

TEST(FrameReader, GarbageIsHandedOnAsRunsInFrontOfFramesAndAtTheEnd)
{
    const Bytes request = bytesOf(replyRequestFrame(DeviceSettings{}));
    const Bytes garbage{0xFF, 0x04, 0x00, 0x13};
    // The garbage must arrive as one run even when fed byte by byte. FF 04 looks like the start of
    // an 8-byte frame that reaches into the request, and 42 10 00 is settled only by the flush.
    for (const std::size_t chunk : {1U, 5U, 100U})
        EXPECT_EQ(readWhole(garbage + request + Bytes{0x42, 0x10, 0x00}, chunk),
                  (std::vector<std::string>{"no frame: FF 04 00 13", toHex(request),
                                            "no frame: 42 10 00"}))
            << chunk;
}

TEST(FrameReader, BadChecksumIsReportedAndSkipped)
{
    Bytes broken = bytesOf(replyRequestFrame(DeviceSettings{}));
    // Index 7 is the last checksum byte of the 8-byte frame, so its content stays intact and only
    // the check fails.
    broken[7] ^= 0x01;
    const Bytes good = bytesOf(lockConfirmFrame(DeviceSettings{}, ","));
    const Seen seen = feedInChunks(broken + good, 4);
    EXPECT_EQ(seen.good, std::vector<std::string>{toHex(good)});
    // At least one, because the exact number of failed candidates is not fixed here.
    EXPECT_GE(seen.bad, 1);
}

} // namespace
} // namespace tarnellcd
