// What a scan makes of the bytes that come back to one reply request.
#include "operations/scan_answer.h"
#include "protocol/command_frame.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace tarnellcd {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = ScanAnswer::Kind;

Bytes request(std::uint8_t address)
{
    const CommandFrame frame = buildCommandFrame(address, CommandCode::ReplyRequest, {0, 0, 0, 0});
    return {frame.begin(), frame.end()};
}

Bytes reply(std::uint8_t address)
{
    const CommandFrame frame =
        buildCommandFrame(address, CommandCode::ReplyRequest, {75, 80, 210, 10});
    return {frame.begin(), frame.end()};
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes first(Bytes bytes, std::size_t n)
{
    bytes.resize(n);
    return bytes;
}

Bytes interleaved(const Bytes& a, const Bytes& b)
{
    Bytes line;
    for (std::size_t i = 0; i < a.size(); ++i)
        line.insert(line.end(), {a[i], b[i]});
    return line;
}

struct AnswerCase {
    const char* name;
    Bytes received; // after a request to address 17
    Kind kind;
    Bytes lateFrom;
};

void PrintTo(const AnswerCase& row, std::ostream* out) { *out << row.name; }

class ScanAnswers : public testing::TestWithParam<AnswerCase> {};

TEST_P(ScanAnswers, AreSortedByWhoCouldHaveSentThem)
{
    const ScanAnswer answer = classifyAnswer(17, request(17), GetParam().received);
    EXPECT_EQ(answer.kind, GetParam().kind);
    EXPECT_EQ(Bytes(answer.lateFrom.begin(), answer.lateFrom.end()), GetParam().lateFrom);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ScanAnswers,
    testing::Values(AnswerCase{"nothing", {}, Kind::None, {}},
                    AnswerCase{"reply", reply(17), Kind::Reply, {}},
                    AnswerCase{"reply_padded", reply(17) + Bytes(4, 0), Kind::Reply, {}},
                    AnswerCase{"six_bytes_of_a_reply", first(reply(17), 6), Kind::Reply, {}},
                    AnswerCase{"five_bytes", first(reply(17), 5), Kind::None, {}},
                    AnswerCase{"echo_only", request(17), Kind::None, {}},
                    AnswerCase{"echo_then_reply", request(17) + reply(17), Kind::Reply, {}},
                    AnswerCase{"two_at_once", interleaved(reply(17), reply(17)), Kind::Garbled, {}},
                    AnswerCase{"two_one_after_the_other", reply(17) + reply(17), Kind::Garbled, {}},
                    AnswerCase{
                        "bad_checksum", first(reply(17), 7) + Bytes{0x00}, Kind::Garbled, {}},
                    AnswerCase{"late_reply_of_16", reply(16), Kind::None, {16}},
                    AnswerCase{"late_reply_begun", first(reply(16), 7), Kind::None, {16}},
                    AnswerCase{"late_reply_then_own", reply(16) + reply(17), Kind::Reply, {16}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnellcd
