/*
 * Replays stored inputs through the fuzz harnesses as ordinary GoogleTest cases, one test per
 * harness, each paired with its own corpus folder. A harness aborts when a property breaks, which
 * ends the whole process, so the tests after it in that run do not start.
 */
#include "harnesses.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tarnellcd::fuzz {
namespace {

namespace fs = std::filesystem;

using Harness = int (*)(const std::uint8_t*, std::size_t);

// Every input kept for a harness (seeds and past findings) runs again here,
// so a regression fails the ordinary test run.
void replay(const char* folder, Harness harness)
{
    const fs::path corpus = fs::path(TARNELLCD_FUZZ_CORPUS) / folder;
    std::size_t inputs = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
        harness(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        ++inputs;
    }
    // An empty folder would otherwise pass without running the harness once. A missing folder
    // fails earlier, because the directory_iterator constructor throws.
    EXPECT_GT(inputs, 0U) << "no inputs kept in " << corpus;
}

TEST(FuzzRegressions, NumberText) { replay("number_text", numberText); }
TEST(FuzzRegressions, SettingsFile) { replay("settings_file", settingsFile); }
TEST(FuzzRegressions, FrameReader) { replay("frame_reader", frameReader); }
TEST(FuzzRegressions, SitePlan) { replay("site_plan", sitePlan); }
TEST(FuzzRegressions, TelnetLine) { replay("telnet_line", telnetLine); }
TEST(FuzzRegressions, MoCatalog) { replay("mo_catalog", moCatalog); }

} // namespace
} // namespace tarnellcd::fuzz
