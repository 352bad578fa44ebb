#include "protocol/command_frame.h"
#include "protocol/device_settings.h"
#include "protocol/frame_reader.h"
#include "protocol/hex.h"
#include "protocol/text_frame.h"
#include "sim/controller.h"
#include "sim/controller_line.h"

#include <gtest/gtest.h>

namespace tarnellcd::sim {
namespace {

TEST(Controller, BroadcastSettingsChangeAddressAndReplyFollowsTheNewAddress)
{
    Controller controller;
    DeviceSettings settings;
    settings.texts = {"7", "2,5", "3", "40", "0,5"};
    settings.confirmation = 3;
    EXPECT_EQ(controller.apply(addressTimingFrame(settings, ",")), Reaction::SettingsChanged);
    EXPECT_EQ(controller.apply(lockConfirmFrame(settings, ",")), Reaction::SettingsChanged);
    EXPECT_EQ(controller.state().address, 7);
    EXPECT_EQ(controller.state().openTime, 5);
    EXPECT_EQ(controller.state().confirmation, 4);

    DeviceSettings oldAddress;
    EXPECT_EQ(controller.apply(replyRequestFrame(oldAddress)), Reaction::None);
    EXPECT_EQ(controller.apply(replyRequestFrame(settings)), Reaction::ReplyDue);
    EXPECT_EQ(toHex(controller.reply()).substr(0, 17), "07 04 19 1E 28 05");
}

TEST(Controller, ReplyLengthAndSilenceFollowTheRules)
{
    const DeviceSettings defaults;
    Controller five({}, ReplyRules{5, false});
    EXPECT_EQ(five.apply(replyRequestFrame(defaults)), Reaction::ReplyDue);
    EXPECT_EQ(five.reply().size(), 5U);
    Controller twelve({}, ReplyRules{12, false});
    EXPECT_EQ(toHex(twelve.reply()).substr(24), "00 00 00 00");
    Controller silent({}, ReplyRules{8, true});
    EXPECT_EQ(silent.apply(replyRequestFrame(defaults)), Reaction::None);
}

TEST(Controller, TextForItsAddressChangesTwoLines)
{
    Controller controller;
    EXPECT_EQ(controller.apply(buildTextFrame(2, 1, "other", "device")), Reaction::None);
    EXPECT_EQ(controller.apply(buildTextFrame(1, 2, "third", "fourth")), Reaction::DisplayChanged);
    EXPECT_EQ(controller.state().lines[2], "third" + std::string(15, ' '));
    EXPECT_EQ(controller.state().lines[3], "fourth" + std::string(14, ' '));
    EXPECT_EQ(controller.state().lines[0], std::string(20, ' '));
}

TEST(ControllerLine, EachAnswersItsOwnAddressAndTwoAtOneAddressGarbleTheLine)
{
    ControllerLine line({3, 17, 246}, ControllerState{}, ReplyRules{});
    const auto request = [](std::uint8_t address) {
        return buildCommandFrame(address, CommandCode::ReplyRequest, {0, 0, 0, 0});
    };
    EXPECT_EQ(toHex(line.apply(request(17)).answer),
              toHex(buildCommandFrame(17, CommandCode::ReplyRequest, {75, 80, 210, 10})));
    EXPECT_TRUE(line.apply(request(4)).answer.empty());

    // The broadcast write reaches all three: each takes address 9.
    DeviceSettings settings;
    settings.text(Field::Address) = "9";
    EXPECT_TRUE(line.apply(addressTimingFrame(settings, ",")).settingsChanged);
    EXPECT_TRUE(line.apply(request(17)).answer.empty());
    // Their three replies at once: the same bytes, interleaved, no frame.
    const std::vector<std::uint8_t> garbled = line.apply(request(9)).answer;
    EXPECT_EQ(toHex(garbled).substr(0, 17), "09 09 09 04 04 04");
    FrameReader reader;
    int frames = 0;
    reader.feed(garbled, [&](const FrameReader::Frame& frame) { frames += frame.crcOk; });
    EXPECT_EQ(frames, 0);
}

} // namespace
} // namespace tarnellcd::sim
