// What a scan makes of the bytes that come back to reply requests, without
// assuming what a controller's reply looks like.
#include "operations/scan_answer.h"
#include "protocol/command_frame.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace tarnellcd {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Echo = EchoEvidence::Echo;

Bytes request(std::uint8_t address)
{
    const CommandFrame frame = buildCommandFrame(address, CommandCode::ReplyRequest, {0, 0, 0, 0});
    return {frame.begin(), frame.end()};
}

Bytes replyFrame(std::uint8_t address)
{
    const CommandFrame frame =
        buildCommandFrame(address, CommandCode::ReplyRequest, {75, 80, 210, 10});
    return {frame.begin(), frame.end()};
}

Bytes badChecksum()
{
    Bytes frame = replyFrame(17);
    frame.back() ^= 0x01;
    return frame;
}

const Bytes kOtherForm{0x55, 0xAA, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What each window heard, addresses from 1 on.
Echo echoOf(const std::vector<Bytes>& windows)
{
    EchoEvidence evidence;
    for (std::size_t i = 0; i < windows.size(); ++i)
        evidence.add(request(static_cast<std::uint8_t>(i + 1)), windows[i]);
    return evidence.echo();
}

// A line of `n` windows: the echo of each request, or silence.
std::vector<Bytes> windowsOf(std::size_t n, bool echoing)
{
    std::vector<Bytes> windows;
    for (std::size_t i = 1; i <= n; ++i)
        windows.push_back(echoing ? request(static_cast<std::uint8_t>(i)) : Bytes{});
    return windows;
}

TEST(EchoEvidence, IsLearntFromTheLineNotFromWhatARepliesHolds)
{
    // Silence where an echo would be: no echo, at once.
    EXPECT_EQ(echoOf({{}}), Echo::No);
    // Controllers that answer with a copy of the request, among silent
    // addresses: the copies are replies.
    std::vector<Bytes> copies = windowsOf(20, false);
    copies[2] = request(3);
    copies[16] = request(17);
    EXPECT_EQ(echoOf(copies), Echo::No);
    // An echoing adapter echoes every request, answered or not.
    std::vector<Bytes> echoed = windowsOf(20, true);
    echoed[16] = request(17) + kOtherForm;
    EXPECT_EQ(echoOf(echoed), Echo::Yes);
    // A late reply in front of one echo does not outvote the others.
    echoed[17] = replyFrame(17) + request(18);
    EXPECT_EQ(echoOf(echoed), Echo::Yes);
    // Too few windows that all began with their request: a copy or an echo.
    EXPECT_EQ(echoOf(windowsOf(EchoEvidence::kWindowsToTell - 1, true)), Echo::Unknown);
    EXPECT_TRUE(EchoEvidence().echoes()); // unknown is taken as an echo
    // Windows that ended inside the echo still began with it.
    std::vector<Bytes> cut = windowsOf(EchoEvidence::kWindowsToTell, true);
    for (Bytes& window : cut)
        window.resize(2);
    EXPECT_EQ(echoOf(cut), Echo::Yes);
}

struct ReplyCase {
    const char* name;
    Bytes heard; // after the request to 17
    bool echoes;
    Bytes reply;
    const char* form;
};

void PrintTo(const ReplyCase& row, std::ostream* out) { *out << row.name; }

class ReplyParts : public testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyParts, LeaveOutTheEchoOnlyOnAnEchoingLine)
{
    const ReplyCase& row = GetParam();
    const auto reply = replyPart(request(17), row.heard, row.echoes);
    EXPECT_EQ(Bytes(reply.begin(), reply.end()), row.reply);
    EXPECT_EQ(replyForm(17, request(17), reply), row.form);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReplyParts,
    testing::Values(
        ReplyCase{"nothing", {}, false, {}, "other"},
        ReplyCase{"reply_frame", replyFrame(17), false, replyFrame(17), "reply_frame"},
        ReplyCase{"another_form", kOtherForm, false, kOtherForm, "other"},
        ReplyCase{"copy_of_the_request", request(17), false, request(17), "request_copy"},
        ReplyCase{"echo_only", request(17), true, {}, "other"},
        ReplyCase{"echo_then_copy", request(17) + request(17), true, request(17), "request_copy"},
        ReplyCase{"echo_then_another_form", request(17) + kOtherForm, true, kOtherForm, "other"},
        ReplyCase{"echo_cut_by_the_window", {0x11, 0x04, 0x00}, true, {}, "other"},
        ReplyCase{"reply_frame_of_another_address", replyFrame(16), false, replyFrame(16), "other"},
        ReplyCase{"bad_checksum", badChecksum(), false, badChecksum(), "other"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplyByteAt, CountsFromTheFirstByteAfterTheEcho)
{
    Heard heard;
    heard.add(request(17), 10);         // the echo, 10 ms after the request
    heard.add(Bytes{1, 2, 3, 4}, 30);   // the reply's first four
    heard.add(Bytes{5, 6, 7, 8}, 45.5); // and the rest
    EXPECT_EQ(replyByteAt(heard, request(17), true, 6), 45.5);
    EXPECT_EQ(replyByteAt(heard, request(17), true, 4), 30);
    EXPECT_EQ(replyByteAt(heard, request(17), true, 9), std::nullopt);
    EXPECT_EQ(replyByteAt(heard, request(17), false, 6), 10);
}

} // namespace
} // namespace tarnellcd
