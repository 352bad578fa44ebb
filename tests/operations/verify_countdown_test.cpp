/*
 * Feeds a countdown made-up counts of waiting bytes, one per tick, and checks the texts it shows
 * and the verdict it ends on. run() gathers both, so a test can compare them as one pair. Six
 * waiting bytes verify, five do not.
 */
#include "operations/verify_countdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnellcd {
namespace {

using Verdict = VerifyCountdown::Verdict;

// Runs ticks with the given waiting-byte counts until a verdict.
std::pair<std::vector<std::string>, Verdict> run(const std::vector<std::size_t>& waiting)
{
    VerifyCountdown countdown(VerifyCountdown::kStart);
    std::vector<std::string> shown;
    for (std::size_t i = 0;; ++i) {
        // Past the end of the list nothing is waiting, so a short list runs on to a verdict
        // instead of reading outside the vector.
        const auto step = countdown.tick(i < waiting.size() ? waiting[i] : 0);
        if (step.countdownText)
            shown.push_back(*step.countdownText);
        if (step.verdict != Verdict::Pending)
            return {shown, step.verdict};
    }
}

TEST(VerifyCountdown, NoReplyCountsTenToOneThenFailsOnTheEleventhTick)
{
    const auto [shown, verdict] = run({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1"}));
    EXPECT_EQ(verdict, Verdict::Failed);
}

TEST(VerifyCountdown, SixBytesVerifyAtTheTickThatSeesThem)
{
    EXPECT_EQ(run({6}), std::make_pair(std::vector<std::string>{"10"}, Verdict::Verified));
    EXPECT_EQ(run({0, 2, 40}),
              std::make_pair(std::vector<std::string>{"10", "9", "8"}, Verdict::Verified));
    std::vector<std::size_t> lastChance(10, 0);
    // Index 9 is the tenth tick, the one that shows "1"; a reply seen there still counts.
    lastChance[9] = 6;
    EXPECT_EQ(run(lastChance).second, Verdict::Verified);
}

TEST(VerifyCountdown, AnIdleCountdownFailsAtOnce)
{
    VerifyCountdown idle;
    const auto step = idle.tick(100);
    EXPECT_FALSE(step.countdownText);
    EXPECT_EQ(step.verdict, Verdict::Failed);
}

} // namespace
} // namespace tarnellcd
