/*
 * Builds settings and display frames and compares them byte by byte with known results. Settings
 * are held as texts and converted only when a frame is built, so a bad text shows up as an
 * exception from the frame that needs it. Address and code come first, the checksum last.
 */
#include "protocol/device_settings.h"
#include "protocol/errors.h"
#include "protocol/hex.h"
#include "protocol/text_frame.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnellcd {
namespace {

TEST(SettingsFrames, DefaultFieldsGiveTheThreeFramesOfTheDefaultWrite)
{
    const DeviceSettings defaults;
    // Address 1 is 01, 7,5 s is 4B, 8,0 s is 50 and delay 210 is D2. The checksum 0x66D8 goes out
    // high byte first.
    EXPECT_EQ(toHex(addressTimingFrame(defaults, ",")), "00 7F 01 4B 50 D2 66 D8");
    EXPECT_EQ(toHex(lockConfirmFrame(defaults, ",")), "00 7E 0A 01 00 00 09 7A");
    EXPECT_EQ(toHex(replyRequestFrame(defaults)), "01 04 00 00 00 00 0A F0");
}

TEST(SettingsFrames, ValuesGoInAsTheirLowEightBitsUnchecked)
{
    DeviceSettings settings;
    settings.text(Field::Address) = "300";
    settings.text(Field::Delay) = "255";
    settings.text(Field::GateTimeout) = "-0,5";
    const CommandFrame first = addressTimingFrame(settings, ",");
    // 300 is 0x12C, and only 2C fits into the byte. The reply request below must carry the same
    // cut address.
    EXPECT_EQ(first[2], 0x2C);
    EXPECT_EQ(first[3], 0xFB); // -5 tenths, two's complement
    EXPECT_EQ(first[5], 0xFF);
    EXPECT_EQ(replyRequestFrame(settings)[0], 0x2C);
}

TEST(SettingsFrames, ConfirmationChoiceBecomesCodeOneToFour)
{
    DeviceSettings settings;
    for (int index = 0; index < 4; ++index) {
        settings.confirmation = index;
        EXPECT_EQ(lockConfirmFrame(settings, ",")[3], index + 1);
    }
}

TEST(SettingsFrames, BadFieldFailsOnlyTheFrameThatCarriesIt)
{
    DeviceSettings settings;
    settings.text(Field::OpenTime) = "abc";
    EXPECT_NO_THROW(addressTimingFrame(settings, ","));
    EXPECT_NO_THROW(replyRequestFrame(settings));
    try {
        lockConfirmFrame(settings, ",");
        // Reached only if the frame was built; without it a missing exception would pass
        // unnoticed.
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
    }
}

TEST(TextFrames, LinesArePaddedOrCutToTwentyCharacters)
{
    const TextFrame frame = buildTextFrame(1, 1, "ABC", "");
    // Bytes 6 to 25 are the first line, 26 to 45 the second, and the last two the checksum.
    EXPECT_EQ(std::string(frame.begin() + 6, frame.begin() + 26), "ABC" + std::string(17, ' '));
    EXPECT_EQ(std::string(frame.begin() + 26, frame.begin() + 46), std::string(20, ' '));
    EXPECT_EQ(toHex({frame.data() + 44, 4}), "20 20 E7 CB");

    const TextFrame cut = buildTextFrame(1, 2, "ABCDEFGHIJKLMNOPQRSTUVWXY", "x");
    EXPECT_EQ(std::string(cut.begin() + 6, cut.begin() + 26), "ABCDEFGHIJKLMNOPQRST");
    // The five letters cut from the first line must not spill into the second.
    EXPECT_EQ(cut[26], 'x');
}

TEST(TextFrames, InitialDisplayTextsGiveThePublishedFrames)
{
    const std::string xs(20, 'X');
    // 0x58 is 'X', so this is the hex of both full lines. The two frames differ only in the sixth
    // byte and therefore in the checksum.
    const std::string forty = toHex(std::vector<std::uint8_t>(40, 0x58));
    EXPECT_EQ(toHex(buildTextFrame(1, 1, xs, xs)), "01 10 00 00 00 01 " + forty + " 27 DA");
    EXPECT_EQ(toHex(buildTextFrame(1, 2, xs, xs)), "01 10 00 00 00 02 " + forty + " A0 D0");
}

} // namespace
} // namespace tarnellcd
