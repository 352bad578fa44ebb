/*
 * Drives one simulated controller, and lines of several, with frames built by the protocol code,
 * and checks reactions, stored state and answer bytes. apply() on a controller tells its reaction,
 * while reply() builds the bytes and can be called by itself. A ControllerLine passes a frame to
 * its controllers and joins their replies into one answer, where two at one address collide.
 * collide() is tested apart from them, from replies and bit offsets to the bytes a receiver reads.
 */
#include "protocol/command_frame.h"
#include "protocol/device_settings.h"
#include "protocol/hex.h"
#include "protocol/text_frame.h"
#include "sim/controller.h"
#include "sim/controller_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace tarnellcd::sim {
namespace {

TEST(Controller, BroadcastSettingsChangeAddressAndReplyFollowsTheNewAddress)
{
    Controller controller;
    DeviceSettings settings;
    // Times are in seconds with a decimal comma and travel as tenths: 2,5 becomes 25, which is 19
    // in the hex reply below, and 0,5 becomes 5. The 40 goes as it is, 28 in hex.
    settings.texts = {"7", "2,5", "3", "40", "0,5"};
    settings.confirmation = 3;
    EXPECT_EQ(controller.apply(addressTimingFrame(settings, ",")), Reaction::SettingsChanged);
    EXPECT_EQ(controller.apply(lockConfirmFrame(settings, ",")), Reaction::SettingsChanged);
    EXPECT_EQ(controller.state().address, 7);
    EXPECT_EQ(controller.state().openTime, 5);
    // The state numbers confirmation types one higher than the settings do, so 3 is kept as 4.
    EXPECT_EQ(controller.state().confirmation, 4);

    // Default settings carry the address the controller started with, which it must no longer
    // answer.
    DeviceSettings oldAddress;
    EXPECT_EQ(controller.apply(replyRequestFrame(oldAddress)), Reaction::None);
    EXPECT_EQ(controller.apply(replyRequestFrame(settings)), Reaction::ReplyDue);
    // Six bytes print as 17 characters, two digits each and five spaces; the rest of the reply is
    // not compared.
    EXPECT_EQ(toHex(controller.reply(replyRequestFrame(settings))).substr(0, 17),
              "07 04 19 1E 28 05");
}

TEST(Controller, ReplyFormLengthAndSilenceFollowTheRules)
{
    const DeviceSettings defaults;
    const auto request = replyRequestFrame(defaults);
    Controller five({}, ReplyRules{5, false, {}, false});
    EXPECT_EQ(five.apply(request), Reaction::ReplyDue);
    EXPECT_EQ(five.reply(request).size(), 5U);
    Controller twelve({}, ReplyRules{12, false, {}, false});
    // The first 8 bytes take 24 characters with their spaces, so this compares bytes 9 to 12: the
    // extra length is filled with zeros.
    EXPECT_EQ(toHex(twelve.reply(request)).substr(24), "00 00 00 00");
    Controller silent({}, ReplyRules{8, true, {}, false});
    EXPECT_EQ(silent.apply(request), Reaction::None);
    Controller given({}, ReplyRules{8, false, {0x55, 0xAA, 0x01}, false});
    // Given bytes replace the whole reply, and the length of 8 neither pads nor cuts them.
    EXPECT_EQ(toHex(given.reply(request)), "55 AA 01");
    Controller copying({}, ReplyRules{8, false, {}, true});
    EXPECT_EQ(toHex(copying.reply(request)), toHex(request));
}

TEST(Controller, TextForItsAddressChangesTwoLines)
{
    Controller controller;
    EXPECT_EQ(controller.apply(buildTextFrame(2, 1, "other", "device")), Reaction::None);
    EXPECT_EQ(controller.apply(buildTextFrame(1, 2, "third", "fourth")), Reaction::DisplayChanged);
    // The second pair of lines has indexes 2 and 3, each filled with spaces to 20 characters:
    // "third" has 5 letters and takes 15.
    EXPECT_EQ(controller.state().lines[2], "third" + std::string(15, ' '));
    EXPECT_EQ(controller.state().lines[3], "fourth" + std::string(14, ' '));
    EXPECT_EQ(controller.state().lines[0], std::string(20, ' '));
}

TEST(ControllerLine, EachAnswersItsOwnAddressAndTwoAtOneAddressGarbleTheLine)
{
    ControllerLine line({3, 17, 246}, ControllerState{}, ReplyRules{}, 1);
    const auto request = [](std::uint8_t address) {
        return buildCommandFrame(address, CommandCode::ReplyRequest, {0, 0, 0, 0});
    };
    // A fresh controller answers with 7,5 s, 8,0 s and 1,0 s as the tenths 75, 80 and 10, and with
    // the delay 210 as it is.
    EXPECT_EQ(toHex(line.apply(request(17)).answer),
              toHex(buildCommandFrame(17, CommandCode::ReplyRequest, {75, 80, 210, 10})));
    EXPECT_TRUE(line.apply(request(4)).answer.empty());

    // The broadcast write reaches all three: each takes address 9.
    DeviceSettings settings;
    settings.text(Field::Address) = "9";
    EXPECT_TRUE(line.apply(addressTimingFrame(settings, ",")).settingsChanged);
    EXPECT_TRUE(line.apply(request(17)).answer.empty());
    // Their three replies at once garble each other, and not the same way
    // twice: each controller turns round in its own time.
    std::set<std::string> answers;
    for (int asked = 0; asked < 5; ++asked)
        answers.insert(toHex(line.apply(request(9)).answer));
    EXPECT_GT(answers.size(), 1U);
}

// Two controllers at one address, asked ten times: the answers a line of
// the given seed and turnaround gives.
std::vector<std::string> tenAnswers(std::uint32_t seed, Turnaround turnaround)
{
    // A new line for each call starts the seed's sequence afresh. A line kept between calls would
    // go on drawing, and two runs of one seed could differ.
    ControllerLine line({1, 1}, ControllerState{}, ReplyRules{}, seed, turnaround);
    std::vector<std::string> answers;
    for (int asked = 0; asked < 10; ++asked)
        answers.push_back(toHex(line.apply(replyRequestTo(1)).answer));
    return answers;
}

// A seed gives the same collisions every run; controllers in step give the
// same garbled bytes every time, never one controller's clean reply.
TEST(ControllerLine, ASeedRepeatsTheCollisionsAndControllersInStepGarbleAlike)
{
    EXPECT_EQ(tenAnswers(7, Turnaround::Drawn), tenAnswers(7, Turnaround::Drawn));
    EXPECT_NE(tenAnswers(7, Turnaround::Drawn), tenAnswers(8, Turnaround::Drawn));
    const std::vector<std::string> drawn = tenAnswers(7, Turnaround::Drawn);
    EXPECT_GT(std::set<std::string>(drawn.begin(), drawn.end()).size(), 1U);

    // One controller's reply, with nothing to collide with, is the measure. Two equal replies from
    // the same bit would merge into just this, as a Collisions row shows, so a match below would
    // mean a collision that nobody could notice.
    Controller alone;
    const std::string clean = toHex(alone.reply(replyRequestTo(1)));
    for (const std::uint32_t seed : {1U, 7U, 12345U}) {
        const std::vector<std::string> inStep = tenAnswers(seed, Turnaround::InStep);
        EXPECT_EQ(std::set<std::string>(inStep.begin(), inStep.end()).size(), 1U) << seed;
        EXPECT_NE(inStep.front(), clean) << seed;
    }
}

// offsetBits runs parallel to replies and gives each sender's first bit. A byte takes 10 bits on
// the line, a start bit, 8 data bits and a stop bit, so the 4 bytes of kReply fill bits 0 to 39
// and a second sender at 40 does not touch them.
struct CollisionCase {
    const char* name;
    std::vector<std::vector<std::uint8_t>> replies;
    std::vector<int> offsetBits;
    std::vector<std::uint8_t> line;
};

void PrintTo(const CollisionCase& row, std::ostream* out) { *out << row.name; }

class Collisions : public testing::TestWithParam<CollisionCase> {};

TEST_P(Collisions, AreWhatAReceiverReadsOffThePair)
{
    EXPECT_EQ(toHex(collide(GetParam().replies, GetParam().offsetBits)), toHex(GetParam().line));
}

const std::vector<std::uint8_t> kReply{0x11, 0x04, 0x4B, 0x50};

INSTANTIATE_TEST_SUITE_P(
    Rows, Collisions,
    testing::Values(CollisionCase{"one_sender", {kReply}, {0}, kReply},
                    CollisionCase{
                        "the_same_reply_from_the_same_bit", {kReply, kReply}, {0, 0}, kReply},
                    CollisionCase{"the_second_after_the_first",
                                  {kReply, kReply},
                                  {0, 40},
                                  {0x11, 0x04, 0x4B, 0x50, 0x11, 0x04, 0x4B, 0x50}},
                    // 0x11 and 0x04 sent at once: the zeros of both.
                    CollisionCase{"a_zero_wins", {{0x11}, {0x04}}, {0, 0}, {0x00}},
                    // One bit later: the second's start bit falls on the first's bit 0,
                    // and every byte is read wrong.
                    CollisionCase{"one_bit_apart", {{0xFF}, {0xFF}}, {0, 1}, {0xFE}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnellcd::sim
