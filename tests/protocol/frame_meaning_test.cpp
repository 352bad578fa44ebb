// What the monitor and decode say of each frame.
#include "protocol/cp1250.h"
#include "protocol/device_settings.h"
#include "protocol/frame_meaning.h"
#include "protocol/hex.h"
#include "protocol/text_frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace tarnellcd {
namespace {

// Takes the array size from the argument, and fixes the separator to a comma for the tests that do
// not vary it.
template <std::size_t N> std::string meaning(const std::array<std::uint8_t, N>& frame)
{
    return frameMeaning(frame, ",");
}

TEST(FrameMeaning, SaysWhatTheWindowsFramesAndTheRepliesCarry)
{
    DeviceSettings settings;
    // The bytes behind this text are 00 7F 01 4B 50 D2: 4B is 75 tenths, shown as 7,5 s, and 50 is
    // 80 tenths, shown as 8,0 s.
    EXPECT_EQ(meaning(addressTimingFrame(settings, ",")),
              "settings to all: address 1, gate 7,5 s, alarm 8,0 s, delay 210");
    EXPECT_EQ(meaning(lockConfirmFrame(settings, ",")),
              "lock and confirmation to all: open 1,0 s, confirmation 0->1");
    EXPECT_EQ(meaning(replyRequestFrame(settings)), "reply request to 1");
    // A reply's content is the controller's own: its bytes, nothing read into them.
    const CommandFrame reply = buildCommandFrame(17, CommandCode::ReplyRequest, {0x7D, 20, 5, 1});
    // 17 is 0x11, and the last two bytes are the checksum. The code is the same 04 as in the
    // request above, whose four data bytes are zero.
    EXPECT_EQ(meaning(reply), "from 17, 8 bytes: 11 04 7D 14 05 01 62 68");
    // The display's bytes are Windows-1250.
    EXPECT_EQ(frameMeaning(buildTextFrame(246, 2, encodeCp1250("Brama zamknięta"), ""), "."),
              "display at 246, lines 3 and 4: \"Brama zamknięta     \" \"                    \"");
    // 255 tenths read as 25,5 s. Code 9 is not among the four confirmation choices, so it is shown
    // as a number.
    const CommandFrame odd = buildCommandFrame(3, CommandCode::SetLockConfirm, {255, 9, 0, 0});
    EXPECT_EQ(meaning(odd), "lock and confirmation to 3: open 25,5 s, confirmation code 9");
}

TEST(Hex, ReadsWhatALogLineHoldsAndRefusesTheRest)
{
    using Bytes = std::vector<std::uint8_t>;
    // Spaces between byte pairs and the case of the digits make no difference. Empty text gives an
    // empty list, not a failure.
    EXPECT_EQ(fromHex("00 7F 01"), (Bytes{0x00, 0x7F, 0x01}));
    EXPECT_EQ(fromHex("007f01"), (Bytes{0x00, 0x7F, 0x01}));
    EXPECT_EQ(fromHex(""), Bytes{});
    // Half a byte, a 0x prefix, other letters and other separators refuse the whole text; no
    // partial result comes back.
    for (const char* bad : {"0", "00 7", "0x7F", "GG", "00-7F"})
        EXPECT_EQ(fromHex(bad), std::nullopt) << bad;
}

} // namespace
} // namespace tarnellcd
