/*
 * Feeds chunks of received bytes to a ReplyCounter built from the sent bytes, and checks how many
 * count as a reply once a leading echo is left out.
 */
#include "operations/reply_counter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace tarnellcd {
namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kSent{0x00, 0x7F, 0x01, 0x4B, 0x50, 0xD2, 0x66, 0xD8, 0x01, 0x04};

struct EchoCase {
    const char* name;
    std::vector<Bytes> chunks;
    // In "echo_then_reply" the 10 bytes of kSent are left out and the next 8 count, though they
    // begin 01 04 just as kSent ends.
    std::size_t replyBytes;
    // True for a partial echo too, but false when nothing came.
    bool onlyEcho;
};

void PrintTo(const EchoCase& row, std::ostream* out) { *out << row.name; }

class ReplyCounting : public testing::TestWithParam<EchoCase> {};

TEST_P(ReplyCounting, LeavesOutTheEchoAtTheStart)
{
    ReplyCounter counter(kSent);
    for (const Bytes& chunk : GetParam().chunks)
        counter.add(chunk);
    EXPECT_EQ(counter.replyBytes(), GetParam().replyBytes);
    EXPECT_EQ(counter.onlyEcho(), GetParam().onlyEcho);
}

// A mismatch gives back the bytes already matched: 00 7F fits kSent, 02 does not, so all five
// count.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReplyCounting,
    testing::Values(
        EchoCase{"nothing", {}, 0, false},
        EchoCase{"part_of_the_echo", {{0x00, 0x7F, 0x01}}, 0, true},
        EchoCase{"whole_echo_in_chunks",
                 {{0x00, 0x7F, 0x01, 0x4B}, {0x50, 0xD2, 0x66, 0xD8, 0x01, 0x04}},
                 0,
                 true},
        EchoCase{"echo_then_reply", {kSent, {0x01, 0x04, 1, 2, 3, 4, 5, 6}}, 8, false},
        EchoCase{"reply_without_echo", {{0x01, 0x04, 1, 2, 3, 4}}, 6, false},
        EchoCase{"starts_like_the_echo_then_differs", {{0x00, 0x7F, 0x02, 0x00, 0x00}}, 5, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnellcd
