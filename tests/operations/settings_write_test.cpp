#include "operations_fixture.h"
#include "protocol/errors.h"

#include <QElapsedTimer>

#include <ctime>

namespace tarnellcd::test {
namespace {

const std::vector<std::string> kDefaultFrames{"00 7F 01 4B 50 D2 66 D8", "00 7E 0A 01 00 00 09 7A",
                                              "01 04 00 00 00 00 0A F0"};

TEST_F(OperationsTest, DefaultWritePutsTheThreeFramesOnTheLineAndVerifiesOnTheReply)
{
    SimProcess sim; // answers within 20 ms
    m_ops.writeSettings(sim.device(), m_settings, ",");
    ASSERT_TRUE(finishCountdown());
    // What holds on a busy machine too: the order of the texts, and "OK!" at
    // the first tick that finds the reply (the first, unless the simulator
    // was kept waiting); how late things come is bench/wire_timing's matter.
    const std::vector<std::string> texts = m_status.texts;
    ASSERT_GE(texts.size(), 4U);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 3),
              (std::vector<std::string>{"Port otwarty", "Wyslano konfiguracje.", "10"}));
    EXPECT_EQ(texts.back(), "OK!");
    for (std::size_t i = 3; i + 1 < texts.size(); ++i)
        EXPECT_EQ(texts[i], std::to_string(12 - i)); // "9", "8", ...

    const auto log = sim.log();
    ASSERT_EQ(sim.received(), kDefaultFrames);
    EXPECT_EQ(lineFaults(log), "");
    // Each pause kept, the longer first. The simulator stamps a frame when
    // it reads it, and a busy machine may read the earlier one late, which
    // shortens a gap; how close the pauses come is bench/wire_timing's.
    EXPECT_GE(log[1].tMs - log[0].tMs, 150) << "the 200 ms pause after the first frame";
    EXPECT_GE(log[2].tMs - log[1].tMs, 50) << "the 100 ms pause after the second";
}

TEST_F(OperationsTest, FiveReplyBytesCountDownTenToOneThenFail)
{
    SimProcess sim({"--reply-bytes", "5"});
    m_ops.writeSettings(sim.device(), m_settings, ",");
    ASSERT_TRUE(finishCountdown());
    EXPECT_EQ(countdownTexts(),
              (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));
    EXPECT_EQ(m_status.last(), "Blad weryfikacji");
    EXPECT_FALSE(m_timer.isActive());
    // The port was released: a new write may open it.
    m_ops.writeSettings(sim.device(), m_settings, ",");
    EXPECT_EQ(m_status.texts.at(m_status.texts.size() - 2), "Port otwarty");
}

TEST_F(OperationsTest, UnopenablePortSendsNothingAndStartsNoCountdown)
{
    SimProcess sim;
    SerialLink holder;
    StatusLog ignored;
    ASSERT_TRUE(holder.open(sim.device(), ignored));
    for (const std::string& port : {sim.device(), std::string()}) {
        m_ops.writeSettings(port, m_settings, ",");
        EXPECT_EQ(m_status.last(), "Nie można otworzyć portu !");
        EXPECT_FALSE(m_ops.counting());
    }
    holder.close();
    EXPECT_TRUE(sim.received().empty());
}

TEST_F(OperationsTest, UncheckedAddressGoesOutAsItsLowByte)
{
    SimProcess sim({"--silent"});
    m_settings.text(Field::Address) = "300";
    m_ops.writeSettings(sim.device(), m_settings, ",");
    ASSERT_TRUE(waitUntil([&] { return sim.received().size() == 3; }, 2000));
    const auto frames = sim.received();
    EXPECT_EQ(frames[0].substr(0, 8), "00 7F 2C");
    EXPECT_EQ(frames[2].substr(0, 5), "2C 04");
}

TEST_F(OperationsTest, ConversionFailureStopsTheWriteAndReleasesThePort)
{
    SimProcess sim;
    m_settings.text(Field::OpenTime) = "abc";
    try {
        m_ops.writeSettings(sim.device(), m_settings, ",");
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
    }
    EXPECT_EQ(m_status.last(), "Port otwarty");
    EXPECT_FALSE(m_ops.counting());
    EXPECT_EQ(sim.received(), std::vector<std::string>{kDefaultFrames[0]});
    SerialLink again;
    EXPECT_TRUE(again.open(sim.device(), m_status));
}

TEST_F(OperationsTest, RefusedWriteStopsWithAMessageInsteadOfCountingDown)
{
    SimProcess sim({"--vanish-after", "8"});
    m_ops.writeSettings(sim.device(), m_settings, ",");
    EXPECT_EQ(m_status.last(), "Błąd zapisu do portu");
    EXPECT_FALSE(m_ops.counting());
    EXPECT_EQ(sim.received(), std::vector<std::string>{kDefaultFrames[0]});
}

TEST_F(OperationsTest, PortVanishingMidCountdownFailsCalmlyAndTheNextPortWorks)
{
    SimProcess vanishing({"--vanish-after", "24", "--silent"});
    m_ops.writeSettings(vanishing.device(), m_settings, ",");
    ASSERT_TRUE(m_ops.counting());
    ASSERT_TRUE(vanishing.waitForExit(2000));
    const std::clock_t cpuBefore = std::clock();
    QElapsedTimer wall;
    wall.start();
    ASSERT_TRUE(finishCountdown());
    EXPECT_EQ(m_status.last(), "Blad weryfikacji");
    // A dead handle must not make the countdown spin: the process stays
    // mostly idle while it waits out the ticks.
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
    EXPECT_LT(cpuMs, 0.5 * static_cast<double>(wall.elapsed()));

    SimProcess next;
    m_ops.writeSettings(next.device(), m_settings, ",");
    ASSERT_TRUE(finishCountdown());
    EXPECT_EQ(m_status.last(), "OK!");
}

TEST_F(OperationsTest, CountdownKeepsItsPortAgainstOperationsOnIt)
{
    SimProcess held({"--silent"});
    SimProcess other;
    m_ops.writeSettings(held.device(), m_settings, ",");
    ASSERT_TRUE(m_ops.counting());

    m_ops.writeSettings(held.device(), m_settings, ",");
    EXPECT_EQ(m_status.last(), "Nie można otworzyć portu !");
    m_ops.sendPair(held.device(), "1", 1, "a", "b");
    EXPECT_EQ(m_status.last(), "Nie można otworzyć portu !");
    EXPECT_TRUE(m_ops.counting());

    m_ops.sendPair(other.device(), "1", 1, "a", "b");
    EXPECT_EQ(m_status.last(), "Wysłałem tekst");
    EXPECT_TRUE(m_ops.counting());
    EXPECT_TRUE(waitUntil([&] { return held.received().size() == 3; }, 2000));

    // A write on another port ends the running countdown without a verdict.
    m_ops.writeSettings(other.device(), m_settings, ",");
    ASSERT_TRUE(finishCountdown());
    EXPECT_EQ(m_status.last(), "OK!");
    EXPECT_EQ(std::count(m_status.texts.begin(), m_status.texts.end(), "Blad weryfikacji"), 0);
    SerialLink released;
    EXPECT_TRUE(released.open(held.device(), m_status));
}

} // namespace
} // namespace tarnellcd::test
