#include "running_program.h"
#include "site/journal.h"
#include "site_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

namespace tarnellcd::test {
namespace {

// Three lines: A with two rows, B with one at A's first address, C with one.
const std::string kLinesPlan = "nazwa;adres;bramka;linia;linia1;linia2;linia3;linia4\n"
                               "Brama A;3;7,5;A;Witamy;Brama A;;\n"
                               "Furtka A;17;12,25;A;Furtka;;;\n"
                               "Brama B;3;2;Budynek B;Budynek B;;;\n"
                               "Szlaban C;246;25;C;;;;\n";

std::vector<std::string> framesOf(const std::string& address, const std::string& timeout,
                                  const std::vector<std::string>& display)
{
    return withoutRequests(rowFrames({"--address", address, "--timeout", timeout}, display));
}

// A line's entries in the journal: row, line and verdict.
std::vector<std::string> entriesOf(const Journal& journal, const std::string& line)
{
    std::vector<std::string> entries;
    for (const JournalEntry& entry : journal.entries)
        if (entry.line == line)
            entries.push_back(std::to_string(entry.row) + " " + entry.verdict);
    return entries;
}

std::unique_ptr<SimProcess> freshLine(const std::vector<std::string>& more = {})
{
    return std::make_unique<SimProcess>(
        std::vector<std::string>{"--address", "1", "--reply-delay", "0"} + more);
}

// Each line on its own port, its rows in the plan's order, a round at a
// time: each line's frames are exactly its rows', none of another line's;
// every address of the whole site is asked on each port before its write;
// the journal holds each row once done, with its line; the ports are kept
// beside the plan.
TEST(SiteLines, EachLineOnItsOwnPortTakesItsOwnRows)
{
    const SiteFolder site("lines");
    const std::string plan = site.file("plan.csv", kLinesPlan);
    auto a = freshLine();
    auto b = freshLine();
    auto c = freshLine();
    const fs::path answers = site.folder / "answers";
    ASSERT_EQ(::mkfifo(answers.c_str(), 0600), 0);
    consoleInEnglish();
    RunningProgram run({TARNELLCD_CLI, "site", "commission", plan, "--factory-address", "1",
                        "--reply-window", kAnsweredWindow, "--port", "A=" + a->device(), "--port",
                        "Budynek B=" + b->device(), "--port", "C=" + c->device()},
                       answers);
    const auto prompts = [&run] { return count(run.err(), "Connect the controllers"); };
    ASSERT_TRUE(waitFor([&] { return prompts() == 1; }, 20000)) << run.err();
    EXPECT_NE(run.err().find(a->device() + ": Brama A (3), " + b->device() + ": Brama B (3), " +
                             c->device() + ": Szlaban C (246)"),
              std::string::npos)
        << run.err();
    site.file("answers", "\n");
    ASSERT_TRUE(waitFor([&] { return prompts() == 2; }, 30000)) << run.err();
    ASSERT_TRUE(a->swap()) << "the simulator did not swap its controller within 5 s";
    EXPECT_NE(run.err().find("Connect the controllers — " + a->device() + ": Furtka A (17);"),
              std::string::npos)
        << run.err();
    site.file("answers", "\n");
    ASSERT_EQ(run.wait(30000), 0) << run.err();

    EXPECT_EQ(withoutRequests(a->received()), framesOf("3", "7.5", {"Witamy", "Brama A", "", ""}) +
                                                  framesOf("17", "12.25", {"Furtka", "", "", ""}));
    EXPECT_EQ(withoutRequests(b->received()), framesOf("3", "2", {"Budynek B", "", "", ""}));
    EXPECT_EQ(withoutRequests(c->received()), framesOf("246", "25", {"", "", "", ""}));
    // C's address asked on B's port before B's write, B's on C's.
    for (const auto& [line, other] :
         {std::pair{b.get(), std::string("F6")}, std::pair{c.get(), std::string("03")}}) {
        const auto frames = line->received();
        const auto write = std::find_if(frames.begin(), frames.end(), [](const std::string& f) {
            return f.starts_with("00 7F");
        });
        EXPECT_NE(std::find_if(frames.begin(), write,
                               [&](const std::string& f) { return f.starts_with(other + " 04"); }),
                  write)
            << line->device();
    }
    const Journal journal = readJournal(site.journal());
    EXPECT_TRUE(journal.damagedLines.empty()) << site.journal();
    EXPECT_EQ(entriesOf(journal, "A"),
              (std::vector<std::string>{"2 rozpoczęty", "2 OK", "3 rozpoczęty", "3 OK"}));
    EXPECT_EQ(entriesOf(journal, "Budynek B"), (std::vector<std::string>{"4 rozpoczęty", "4 OK"}));
    EXPECT_EQ(entriesOf(journal, "C"), (std::vector<std::string>{"5 rozpoczęty", "5 OK"}));
    std::ifstream kept(site.folder / "plan-linie.ini");
    const std::string map{std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()};
    EXPECT_NE(map.find("[Budynek B]\nport=" + b->device()), std::string::npos) << map;
}

// A port given for the wrong line reaches another line's controllers: one
// of them answers at its site address and nothing goes out. Two lines on
// one device are refused before the port is opened.
TEST(SiteLines, AWrongOrSharedPortIsRefusedBeforeAnyBroadcast)
{
    const SiteFolder site("lines-wrong");
    const std::string plan = site.file("plan.csv", kLinesPlan);
    // C's line: its controller set up at 246, and a fresh one put on it.
    SimProcess cLine({"--address", "1,246", "--reply-delay", "0"});
    const ProgramResult wrong =
        cli({"site", "commission", plan, "--factory-address", "1", "--reply-window",
             kAnsweredWindow, "--port", "A=" + cLine.device()},
            site.file("answers", "\n"));
    EXPECT_EQ(wrong.exitCode, 6) << wrong.err;
    EXPECT_EQ(withoutRequests(cLine.received()), std::vector<std::string>{});
    EXPECT_NE(wrong.out.find("pod adresem 246 odpowiada sterownik wiersza 5: odłącz go"),
              std::string::npos)
        << wrong.out;

    SimProcess line({"--address", "1", "--reply-delay", "0"});
    // The adapter by a stable name, as /dev/serial/by-id gives it.
    fs::create_symlink(line.device(), site.folder / "by-id-adapter");
    const ProgramResult shared =
        cli({"site", "commission", plan, "--factory-address", "1", "--port", "A=" + line.device(),
             "--port", "C=" + (site.folder / "by-id-adapter").string()},
            site.file("answers", "\n"));
    EXPECT_EQ(shared.exitCode, 2) << shared.err;
    EXPECT_NE(shared.err.find("mają jedno urządzenie"), std::string::npos) << shared.err;
    EXPECT_EQ(line.received(), std::vector<std::string>{});
    // The same for two places of a bench.
    const std::string benchPlan = site.file("bench.csv", kPlan);
    const ProgramResult bench =
        cli({"site", "commission", benchPlan, "--factory-address", "1", "--port", line.device(),
             "--port", (site.folder / "by-id-adapter").string()},
            site.file("answers", "\n"));
    EXPECT_EQ(bench.exitCode, 2) << bench.err;
    EXPECT_NE(bench.err.find("mają jedno urządzenie"), std::string::npos) << bench.err;
    EXPECT_EQ(line.received(), std::vector<std::string>{});
}

// A run killed during a row leaves a journal that reads back whole: each
// row that ended once with its line, the row cut off as begun.
TEST(SiteLines, AJournalReadsBackWholeAfterARunKilledMidway)
{
    const SiteFolder site("lines-killed");
    const std::string plan = site.file("plan.csv", kLinesPlan);
    auto a = freshLine({"--silent"}); // its search goes on over the whole line
    auto b = freshLine();
    auto c = freshLine();
    const fs::path answers = site.folder / "answers";
    ASSERT_EQ(::mkfifo(answers.c_str(), 0600), 0);
    consoleInEnglish();
    RunningProgram run({TARNELLCD_CLI, "site", "commission", plan, "--factory-address", "1",
                        "--reply-window", "200", "--port", "A=" + a->device(), "--port",
                        "Budynek B=" + b->device(), "--port", "C=" + c->device()},
                       answers);
    ASSERT_TRUE(waitFor([&] { return count(run.err(), "Connect the controllers") == 1; }, 20000))
        << run.err();
    site.file("answers", "\n");
    ASSERT_TRUE(waitFor([&] { return count(site.journal(), ";OK;") == 2; }, 30000))
        << site.journal();
    run.end(SIGKILL);
    const Journal journal = readJournal(site.journal());
    EXPECT_TRUE(journal.damagedLines.empty()) << site.journal();
    EXPECT_EQ(entriesOf(journal, "A"), (std::vector<std::string>{"2 rozpoczęty"}));
    EXPECT_EQ(entriesOf(journal, "Budynek B"), (std::vector<std::string>{"4 rozpoczęty", "4 OK"}));
    EXPECT_EQ(entriesOf(journal, "C"), (std::vector<std::string>{"5 rozpoczęty", "5 OK"}));
}

// The audit of every line at once: each line's controllers found on its
// own port, each line's verdict apart, in the journal with its line.
TEST(SiteLines, TheAuditOfEveryLineTogetherFindsEachLinesControllers)
{
    const SiteFolder site("lines-audit");
    const std::string plan = site.file("plan.csv", kLinesPlan);
    SimProcess a({"--address", "3,17", "--reply-delay", "0"});
    SimProcess b({"--address", "3", "--reply-delay", "0"});
    SimProcess c({"--address", "246,99", "--reply-delay", "0"}); // 99 is no row's
    consoleInEnglish();
    const ProgramResult r = runProgram(TARNELLCD_CLI,
                                       {"site", "audit", plan, "--reply-window", kScanWindow,
                                        "--port", "A=" + a.device(), "--port",
                                        "Budynek B=" + b.device(), "--port", "C=" + c.device()},
                                       120000);
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.out.find("line A: zgodna z planem"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("line Budynek B: zgodna z planem"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("line C: niezgodna z planem: spoza planu 99"), std::string::npos) << r.out;
    const Journal journal = readJournal(site.journal());
    std::vector<std::string> audits;
    for (const JournalEntry& entry : journal.entries)
        audits.push_back(entry.line + ": " + entry.verdict);
    std::ranges::sort(audits);
    EXPECT_EQ(audits, (std::vector<std::string>{"A: zgodna z planem", "Budynek B: zgodna z planem",
                                                "C: niezgodna z planem: spoza planu 99"}));
    // Each line scanned whole on its own port.
    for (const SimProcess* line : {&a, &b, &c})
        EXPECT_GE(line->received().size(), 246u) << line->device();
}

// Ctrl-C while every place searches for its controller stops them all:
// nothing but requests sent, each row recorded as stopped, exit 130.
TEST(SiteLines, CtrlCStopsEveryPlacesSearchWithNothingSent)
{
    const SiteFolder site("lines-stop");
    const std::string plan = site.file("plan.csv", kLinesPlan);
    // Nothing answers at the factory address: each searches the whole line.
    std::vector<std::unique_ptr<SimProcess>> lines;
    for (int place = 0; place < 3; ++place)
        lines.push_back(freshLine({"--silent"}));
    const fs::path answers = site.folder / "answers";
    ASSERT_EQ(::mkfifo(answers.c_str(), 0600), 0);
    consoleInPolish();
    RunningProgram run({TARNELLCD_CLI, "site", "commission", plan, "--factory-address", "1",
                        "--reply-window", "100", "--port", "A=" + lines[0]->device(), "--port",
                        "Budynek B=" + lines[1]->device(), "--port", "C=" + lines[2]->device()},
                       answers);
    ASSERT_TRUE(waitFor([&] { return count(run.err(), "Podłącz sterowniki") == 1; }, 20000))
        << run.err();
    site.file("answers", "\n");
    // Every place well into its search.
    ASSERT_TRUE(waitFor(
        [&] {
            return std::ranges::all_of(
                lines, [](const auto& line) { return line->received().size() >= 5; });
        },
        20000));
    EXPECT_EQ(run.end(SIGINT), 130) << run.err();
    const Journal journal = readJournal(site.journal());
    EXPECT_TRUE(journal.damagedLines.empty()) << site.journal();
    for (const auto& [line, row] :
         {std::pair{std::string("A"), 2}, std::pair{std::string("Budynek B"), 4},
          std::pair{std::string("C"), 5}})
        EXPECT_EQ(entriesOf(journal, line),
                  (std::vector<std::string>{std::to_string(row) + " rozpoczęty",
                                            std::to_string(row) + " przerwano (Ctrl+C)"}))
            << site.journal();
    for (const auto& line : lines)
        EXPECT_EQ(withoutRequests(line->received()), std::vector<std::string>{}) << line->device();
}

// A place that stopped on its port keeps the run's exit code a failure
// though the person ends the run at the next round.
TEST(SiteLines, APlaceThatFailedIsNotDoneWhenThePersonEndsTheRun)
{
    const SiteFolder site("bench-end");
    const std::string plan = site.file("plan.csv", kPlan);
    SimProcess first({"--address", "1", "--reply-delay", "0"});
    SimProcess second({"--address", "1", "--reply-delay", "0", "--vanish-after", "24"});
    const ProgramResult r =
        cli({"site", "commission", plan, "--factory-address", "1", "--reply-window",
             kAnsweredWindow, "--port", first.device(), "--port", second.device()},
            site.file("answers", "\nq\n"));
    EXPECT_EQ(r.exitCode, 4) << r.err;
}

} // namespace
} // namespace tarnellcd::test
