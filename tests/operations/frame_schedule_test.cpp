// The pauses between frames, as the sender keeps them: each write, each
// pause and each status text in the order they happen, recorded where they
// are made rather than timed at the far end, where a busy machine moves
// them both ways.
#include "loopback.h"
#include "operations/display_frames.h"
#include "operations/settings_frames.h"
#include "protocol/hex.h"
#include "qt_support.h"
#include "sim_process.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tarnellcd::test {
namespace {

using Events = std::vector<std::string>;

// What one write did, in order: "8: 00 7F ..." for a frame handed to the
// port, "pause 200" for the time between two (pauses in a row add up),
// "status ..." for a status text.
struct Schedule : StatusSink {
    Events events;

    void showStatus(const std::string& text) override { events.push_back("status " + text); }
    SentObserver frames()
    {
        return [this](std::span<const std::uint8_t> frame) {
            events.push_back(std::to_string(frame.size()) + ": " + toHex(frame));
        };
    }
    SerialLink::Pauser pauses()
    {
        return [this](int milliseconds) {
            int total = milliseconds;
            if (!events.empty() && events.back().starts_with("pause ")) {
                total += std::stoi(events.back().substr(6));
                events.pop_back();
            }
            events.push_back("pause " + std::to_string(total));
        };
    }
};

const Events kSettingsSchedule{"8: 00 7F 01 4B 50 D2 66 D8",   "pause 200",
                               "8: 00 7E 0A 01 00 00 09 7A",   "pause 100",
                               "status Wyslano konfiguracje.", "8: 01 04 00 00 00 00 0A F0"};

std::string frameEvent(std::string_view address, int pair, const char* first, const char* second)
{
    const TextFrame frame = displayTextFrame(address, pair, first, second);
    return "48: " + toHex(frame);
}

// A line to write on: the simulator's pseudo-terminal, or a raw TCP port
// on the loopback (a network link's own way out).
class Line {
  public:
    explicit Line(bool network)
    {
        StatusLog opening;
        if (network) {
            m_server = std::make_unique<LoopbackPort>(LoopbackPort::Kind::Listening);
            m_name = "socket://127.0.0.1:" + std::to_string(m_server->port());
        } else {
            m_sim = std::make_unique<SimProcess>(std::vector<std::string>{"--silent"});
            m_name = m_sim->device();
        }
        m_opened = m_link.open(m_name, opening);
        if (m_server)
            m_peer = m_server->accept(2000);
    }

    bool opened() const { return m_opened && (!m_server || m_peer); }
    const std::string& name() const { return m_name; }
    SerialLink& link() { return m_link; }

    // The bytes the far end got, once the link has let go.
    std::size_t bytesArrived()
    {
        m_link.close();
        if (m_peer)
            return m_peer->readToEnd(3000).bytes.size();
        std::size_t bytes = 0;
        for (const std::string& frame : m_sim->received())
            bytes += (frame.size() + 1) / 3;
        return bytes;
    }

  private:
    std::unique_ptr<SimProcess> m_sim;
    std::unique_ptr<LoopbackPort> m_server;
    std::unique_ptr<LoopbackPeer> m_peer;
    std::string m_name;
    SerialLink m_link;
    bool m_opened = false;
};

TEST(FrameSchedule, TheSettingsWritePausesTwoHundredThenOneHundred)
{
    for (const bool network : {false, true}) {
        Line line(network);
        ASSERT_TRUE(line.opened()) << line.name() << ": " << line.link().openFailure();
        Schedule schedule;
        line.link().setPauser(schedule.pauses());
        ASSERT_TRUE(
            sendSettingsFrames(line.link(), schedule, DeviceSettings{}, ",", schedule.frames()))
            << line.name();
        EXPECT_EQ(schedule.events, kSettingsSchedule) << line.name();
        if (network) {
            EXPECT_EQ(line.bytesArrived(), 24U) << line.name();
        } else {
            ASSERT_TRUE(waitUntil([&] { return line.bytesArrived() == 24U; }, 3000))
                << line.name() << ": the 24 bytes did not reach the line within 3 s";
        }
    }
}

// The display takes in one pair before the next frame comes; a single
// pair waits for nothing.
TEST(FrameSchedule, DisplayPairsAreOneHundredApart)
{
    const struct {
        const char* name;
        std::vector<std::string> lines;
        Events events;
    } rows[] = {
        {"one_pair", {"a", "b"}, {frameEvent("1", 1, "a", "b")}},
        {"two_pairs",
         {"a", "b", "c", "d"},
         {frameEvent("1", 1, "a", "b"), "pause 100", frameEvent("1", 2, "c", "d")}},
    };
    for (const bool network : {false, true}) {
        for (const auto& row : rows) {
            Line line(network);
            ASSERT_TRUE(line.opened()) << line.name() << ": " << line.link().openFailure();
            Schedule schedule;
            line.link().setPauser(schedule.pauses());
            ASSERT_TRUE(sendDisplayPairs(line.link(), "1", 1, row.lines, schedule.frames()))
                << row.name << " on " << line.name();
            EXPECT_EQ(schedule.events, row.events) << row.name << " on " << line.name();
        }
    }
}

} // namespace
} // namespace tarnellcd::test
