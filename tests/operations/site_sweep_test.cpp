#include "operations/site_sweep.h"
#include "protocol/command_frame.h"
#include "protocol/hex.h"
#include "qt_support.h"
#include "sim_process.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tarnellcd::test {
namespace {

using Outcome = SweepResult::Outcome;

TEST(SweepWindow, FollowsTheMeasuredAnswerWithinTheFloorAndTheLinesWindow)
{
    struct Case {
        std::optional<double> answerMs;
        int listenMs;
        int window;
    };
    const Case cases[] = {
        {std::nullopt, 55, 55}, // nothing measured: the line's whole window
        {29.4, 55, 35},         // a wire's 20 ms turnaround, and the margin
        {2.0, 55, 15},          // a pseudo-terminal: never under the bytes' time
        {80.0, 55, 55},         // a slow controller: never over the line's window
        {29.4, 455, 35},        // a network line's window is only a limit
        {2.0, 10, 10},          // a window given shorter than the floor stands
    };
    for (const Case& c : cases)
        EXPECT_EQ(sweepWindowMs(c.answerMs, c.listenMs), c.window)
            << "answer " << c.answerMs.value_or(-1) << " ms, line's window " << c.listenMs;
}

// The site's addresses 2..40 on a wire-paced line, the row's controller
// at 1 (not asked: found already) and another of the site where a case puts it.
std::vector<SweepAsk> siteAsks()
{
    std::vector<SweepAsk> asks;
    for (int address = 2; address <= 40; ++address)
        asks.push_back({address, address + 1, 1});
    return asks;
}

std::string requestHex(int address)
{
    return toHex(replyRequestTo(static_cast<std::uint8_t>(address)));
}

TEST(Sweep, HearsAnAnswerInItsWindowOrLateAndAsksEveryAddressOtherwise)
{
    struct Case {
        const char* what;
        std::vector<std::string> sim;
        Outcome outcome;
        int address;
        bool echoes = false; // as the row's search found the line
    };
    const Case cases[] = {
        {"nothing else on the line", {"--address", "1"}, Outcome::Silent, 0},
        {"one in its window", {"--address", "1,17"}, Outcome::Answered, 17},
        {"one 150 ms slower, heard windows later",
         {"--address", "1,17", "--slower", "17:150"},
         Outcome::Answered,
         17},
        {"one 150 ms slower on an echoing line",
         {"--address", "1,17", "--slower", "17:150", "--echo"},
         Outcome::Answered,
         17,
         true},
        {"nothing else on an echoing line", {"--address", "1", "--echo"}, Outcome::Silent, 0, true},
        // Many controllers answer with a copy of the request: on a line
        // without an echo that copy is an answer.
        {"one answering with a copy", {"--address", "1,17", "--reply-copy"}, Outcome::Answered, 17},
        {"one answering with a copy on an echoing line",
         {"--address", "1,17", "--reply-copy", "--echo"},
         Outcome::Answered,
         17,
         true},
        {"the first asked, 400 ms slower",
         {"--address", "1,2", "--slower", "2:400"},
         Outcome::Answered,
         2},
        {"the last asked, answering after its window",
         {"--address", "1,40", "--slower", "40:15"},
         Outcome::Answered,
         40},
        // Put on the line once, 300 ms into the sweep: no address asked
        // again answers, so the sweep cannot say the line is quiet.
        {"another sender's bytes once",
         {"--address", "1", "--play", "AA55AA55"},
         Outcome::Unexplained,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.sim;
        args.push_back("--wire");
        SimProcess sim(args);
        StatusLog log;
        SerialLink link;
        ASSERT_TRUE(link.open(sim.device(), log)) << log.last();
        std::thread sender;
        if (c.outcome == Outcome::Unexplained)
            sender = std::thread([&sim] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                sim.play();
            });
        const SweepResult result = sweepAddresses(link, siteAsks(), 35, 55, c.echoes, {});
        if (sender.joinable())
            sender.join();
        link.close();
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.address, c.address);
        if (c.outcome == Outcome::Answered) {
            EXPECT_EQ(result.row, c.address + 1);
        }
        const std::vector<std::string> received = sim.received();
        if (c.outcome == Outcome::Silent) {
            // Each address once, in order, and no request sooner than its
            // window after the one before.
            ASSERT_EQ(received.size(), 39u);
            for (int address = 2; address <= 40; ++address)
                EXPECT_EQ(received[static_cast<std::size_t>(address - 2)], requestHex(address));
            // Never sooner than its window after the one before: over the
            // whole sweep (the simulator may read one of them late).
            const std::vector<double> at = sim.receivedAt();
            EXPECT_GE(at.back() - at.front(), 37 * 35.0);
            EXPECT_EQ(result.asked, 39);
        } else if (c.outcome == Outcome::Answered) {
            // The one that answered was asked again, the last request.
            ASSERT_FALSE(received.empty());
            EXPECT_EQ(received.back(), requestHex(c.address));
        }
    }
}

} // namespace
} // namespace tarnellcd::test
