#include "link/serial_link.h"
#include "qt_support.h"
#include "sim_process.h"
#include "under_wine.h"

#include <gtest/gtest.h>

#include <array>

namespace tarnellcd::test {
namespace {

TEST(SerialLink, EmptyOrMissingPortFailsToOpenWithTheStatusText)
{
    for (const std::string name : {"", "/dev/tarnellcd-no-such-port"}) {
        SerialLink link;
        StatusLog status;
        status.showStatus("before");
        EXPECT_FALSE(link.open(name, status));
        EXPECT_EQ(status.texts, (std::vector<std::string>{"before", "Nie można otworzyć portu !"}));
        EXPECT_FALSE(link.isOpen());
    }
}

TEST(SerialLink, PortHeldByAnotherLinkFailsUntilReleased)
{
    // Wine, which runs these tests for Windows here, opens a held COM port
    // a second time; Windows itself refuses.
    if (underWine())
        GTEST_SKIP() << "Wine opens a held COM port again (Windows refuses; tested on Linux)";
    SimProcess sim({"--silent"});
    SerialLink first;
    SerialLink second;
    StatusLog status;
    ASSERT_TRUE(first.open(sim.device(), status));
    EXPECT_EQ(status.last(), "Port otwarty");
    EXPECT_FALSE(second.open(sim.device(), status));
    EXPECT_EQ(status.last(), "Nie można otworzyć portu !");
    first.close();
    EXPECT_TRUE(second.open(sim.device(), status));
}

TEST(SerialLink, WritesReachTheLineAndWaitingCountsEveryHeldByte)
{
    SimProcess sim({"--echo"});
    SerialLink link;
    StatusLog status;
    ASSERT_TRUE(link.open(sim.device(), status));
    const std::array<std::uint8_t, 8> frame{0x01, 0x04, 0, 0, 0, 0, 0x0A, 0xF0};
    ASSERT_TRUE(link.write(frame));
    // The echo (8 bytes) and the reply (8 bytes) both come back.
    EXPECT_TRUE(waitUntil([&] { return link.waiting() >= 16; }, 2000)) << link.waiting();
    EXPECT_EQ(link.readOne(), 0x01);
    EXPECT_EQ(link.waiting(), 15U);
    EXPECT_EQ(sim.received(), std::vector<std::string>{"01 04 00 00 00 00 0A F0"});
}

TEST(SerialLink, OpenSetsUpTheControllersLine)
{
    // The simulator's line starts at 1200 baud, two stop bits, both flow
    // controls on: only what the open sets reaches the log.
    SimProcess sim({"--silent"});
    SerialLink link;
    StatusLog status;
    ASSERT_TRUE(link.open(sim.device(), status));
    const auto settings = link.lineSettings();
    ASSERT_TRUE(settings.has_value());
    EXPECT_TRUE(*settings == SerialLink::kControllerLine)
        << settings->baud << " baud, " << settings->dataBits << settings->parity
        << settings->stopBits << ", RTS/CTS " << settings->rtsCts << ", XON/XOFF "
        << settings->xonXoff;
    const std::array<std::uint8_t, 8> frame{0x01, 0x04, 0, 0, 0, 0, 0x0A, 0xF0};
    ASSERT_TRUE(link.write(frame));
    ASSERT_TRUE(waitUntil([&] { return sim.received().size() == 1; }, 2000));
    EXPECT_EQ(lineFaults(sim.log()), "");
    link.close();
    EXPECT_FALSE(link.lineSettings().has_value());
}

TEST(SerialLink, VanishedPortRefusesWritesAndIsReleased)
{
    SimProcess sim({"--vanish-after", "8", "--silent"});
    SerialLink link;
    StatusLog status;
    ASSERT_TRUE(link.open(sim.device(), status));
    const std::array<std::uint8_t, 8> frame{0x01, 0x04, 0, 0, 0, 0, 0x0A, 0xF0};
    ASSERT_TRUE(link.write(frame));
    ASSERT_TRUE(sim.waitForExit(2000));
    EXPECT_FALSE(link.write(frame));
    EXPECT_EQ(link.waiting(), 0U);
    // Let go without being told: the same name opens again once the adapter
    // is back, though nobody called close().
    EXPECT_TRUE(waitUntil([&] { return !link.isOpen(); }, 2000));
    SimProcess back({"--silent"}, sim.device());
    SerialLink again;
    EXPECT_TRUE(again.open(back.device(), status));
}

} // namespace
} // namespace tarnellcd::test
