/*
 * Sends pairs of display texts through the fixture's DeviceOperations to a simulated port, then
 * checks the status texts and the frames the simulator received. After a failed send, a second
 * link opens the same port, which works only once the operation has let it go.
 */
#include "operations_fixture.h"
#include "protocol/errors.h"

namespace tarnellcd::test {
namespace {

TEST_F(OperationsTest, InitialDisplayTextsSendBothPairsAsPublished)
{
    SimProcess sim;
    const std::string xs(20, 'X');
    m_ops.sendPair(sim.device(), "1", 1, xs, xs);
    EXPECT_EQ(m_status.texts, (std::vector<std::string>{"Port otwarty", "Wysłałem tekst"}));
    m_ops.sendPair(sim.device(), "1", 2, xs, xs);
    ASSERT_TRUE(waitUntil([&] { return sim.received().size() == 2; }, 2000));
    std::string forty;
    for (int i = 0; i < 40; ++i)
        forty += " 58";
    EXPECT_EQ(sim.received(), (std::vector<std::string>{"01 10 00 00 00 01" + forty + " 27 DA",
                                                        "01 10 00 00 00 02" + forty + " A0 D0"}));
}

TEST_F(OperationsTest, PolishLettersGoOutAsWindows1250)
{
    SimProcess sim;
    m_ops.sendPair(sim.device(), "$F6", 2, "Łódź", "żółw");
    ASSERT_TRUE(waitUntil([&] { return sim.received().size() == 1; }, 2000));
    const auto frames = sim.received();
    // Each byte takes three characters: the 6 header bytes and the first text's 4 letters fill 30.
    // The first text is padded to 20 bytes, so the second starts at (6 + 20) * 3 = 78.
    EXPECT_EQ(frames[0].substr(0, 30), "F6 10 00 00 00 02 A3 F3 64 9F ");
    EXPECT_EQ(frames[0].substr(78, 12), "BF F3 B3 77 ");
}

TEST_F(OperationsTest, BadAddressSendsNothingAndReleasesThePort)
{
    SimProcess sim;
    EXPECT_THROW(m_ops.sendPair(sim.device(), "24 ", 1, "a", "b"), ConversionError);
    // The port opens before the address is converted, so the trailing space is rejected with this
    // text already shown.
    EXPECT_EQ(m_status.last(), "Port otwarty");
    SerialLink again;
    EXPECT_TRUE(again.open(sim.device(), m_status));
    EXPECT_TRUE(sim.received().empty());
}

TEST_F(OperationsTest, DisplaySendToAPortThatTakesNoBytesSaysTheWriteFailed)
{
    // The port opens, then holds every byte, as a stuck adapter driver does.
    SimProcess sim({"--stall"});
    m_ops.sendPair(sim.device(), "1", 1, "a", "b");
    EXPECT_EQ(m_status.texts, (std::vector<std::string>{"Port otwarty", "Błąd zapisu do portu"}));
    SerialLink again; // and let go
    EXPECT_TRUE(again.open(sim.device(), m_status));
    EXPECT_TRUE(sim.received().empty());
}

} // namespace
} // namespace tarnellcd::test
