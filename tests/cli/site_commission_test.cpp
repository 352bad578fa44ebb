#include "site/journal.h"
#include "site_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace tarnellcd::test {
namespace {

// The two frames after each second display pair: the new address asked
// twice more.
std::vector<std::string> asksAfterEachDisplay(const std::vector<std::string>& frames)
{
    std::vector<std::string> asks;
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i].substr(2, 15) == " 10 00 00 00 02")
            for (std::size_t j = i + 1; j < std::min(i + 3, frames.size()); ++j)
                asks.push_back(frames[j]);
    return asks;
}

// How often each address (in hex) was asked before each settings write,
// since the previous row's write and last asks.
std::vector<std::map<std::string, int>> askedBeforeEachWrite(const std::vector<std::string>& frames)
{
    std::vector<std::map<std::string, int>> asked(1);
    std::size_t skip = 0;
    for (const std::string& frame : frames) {
        if (frame.starts_with("00 7F"))
            asked.emplace_back();
        else if (frame.starts_with("00 7E"))
            skip = 1; // the write's own request
        else if (frame.substr(2, 15) == " 10 00 00 00 02")
            skip = 2;
        else if (isReplyRequest(frame) && skip > 0)
            --skip;
        else if (isReplyRequest(frame))
            ++asked.back()[frame.substr(0, 2)];
    }
    return asked;
}

// Three controllers, each alone on the line in turn (the simulator swaps
// in a fresh one at the factory address), each set up by its row: the
// frames on the line are those `frames` and `text-frame` give.
TEST(SiteCommission, SetsUpAWholePlanOneControllerAtATime)
{
    const SiteFolder site("whole");
    const std::string plan = site.file("plan.csv", kPlan);
    SimProcess line({"--address", "1", "--reply-delay", "0"});
    for (const std::string row : {"2", "3", "4"}) {
        const ProgramResult r =
            cli({"site", "commission", plan, "--port", line.device(), "--row", row,
                 "--factory-address", "1", "--reply-window", kAnsweredWindow});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        ASSERT_TRUE(line.swap()) << "the simulator did not swap its controller within 5 s";
    }
    const std::vector<std::string> received = line.received();
    const std::vector<std::string> expected =
        rowFrames({"--address", "3", "--timeout", "7.5", "--alarm", "8", "--delay", "210",
                   "--open-time", "1", "--confirm", "0->1"},
                  {"Witamy", "Brama wjazdowa", "Proszę czekać", ""}) +
        rowFrames({"--address", "17", "--timeout", "12.25", "--alarm", "2", "--delay", "5",
                   "--open-time", "0.1", "--confirm", "1"},
                  {"Furtka", "ŻÓŁW", "", "koniec"}) +
        rowFrames({"--address", "246", "--timeout", "25", "--alarm", "25", "--delay", "255",
                   "--open-time", "25", "--confirm", "1->0"},
                  {"", "", "", ""});
    EXPECT_EQ(withoutRequests(received), withoutRequests(expected));
    EXPECT_EQ(asksAfterEachDisplay(received), asksAfterEachDisplay(expected));
    // Before each write (each row named, so its own address asked first),
    // the factory address twice and every address of the plan once: a
    // controller at any of them would take the write too.
    const std::map<std::string, int> planned{{"01", 2}, {"03", 1}, {"11", 1}, {"F6", 1}};
    const auto asked = askedBeforeEachWrite(received);
    ASSERT_EQ(asked.size(), 4U);
    for (std::size_t row = 0; row < 3; ++row)
        EXPECT_EQ(asked[row], planned) << "row " << row + 2;
    const Journal journal = readJournal(site.journal());
    EXPECT_EQ(std::ranges::count_if(journal.entries,
                                    [](const JournalEntry& entry) {
                                        return entry.verdict == "OK" && entry.displaySent;
                                    }),
              3)
        << site.journal();
}

struct FreshCase {
    const char* name;
    std::vector<std::string> simulator; // the fresh controller's reply form
    std::size_t factoryAsks;            // before the settings write; 0: a scan decides
};

void PrintTo(const FreshCase& row, std::ostream* out) { *out << row.name; }

class FreshController : public testing::TestWithParam<FreshCase> {};

// A fresh controller answers at the factory address in whatever form it
// has: two answers alike are enough, and a copy of the request that an
// echo cannot be told from is left to the scan.
TEST_P(FreshController, IsSetUpWhateverItsReplysForm)
{
    const SiteFolder site(std::string("fresh-") + GetParam().name);
    const std::string plan = site.file("plan.csv", kPlan);
    SimProcess line(std::vector<std::string>{"--address", "1", "--reply-delay", "0"} +
                    GetParam().simulator);
    const std::string window = GetParam().factoryAsks > 0 ? kAnsweredWindow : kScanWindow;
    const ProgramResult r = cli({"site", "commission", plan, "--port", line.device(), "--row", "3",
                                 "--factory-address", "1", "--reply-window", window});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> received = line.received();
    const std::vector<std::string> written =
        rowFrames({"--address", "17", "--timeout", "12.25", "--alarm", "2", "--delay", "5",
                   "--open-time", "0.1", "--confirm", "1"},
                  {"Furtka", "ŻÓŁW", "", "koniec"});
    const auto settings = std::ranges::find(received, written.front());
    ASSERT_NE(settings, received.end()) << "no settings frame went out";
    EXPECT_EQ(std::vector(settings, received.end()), written);
    // The last reply is the controller's, not what an echoing line gave
    // back of the display frames.
    EXPECT_EQ(site.journal().find("11 10 00 00 00"), std::string::npos) << site.journal();
    // Row 3 is named, so its own address is asked first (on an echoing
    // line, its echo alone sends it to a closer look); then the factory
    // address, and every other address of the plan once.
    const std::vector<std::string> search(received.begin(), settings);
    ASSERT_FALSE(search.empty());
    EXPECT_EQ(search.front(), kRequestTo17);
    if (GetParam().factoryAsks > 0) {
        const std::vector<std::string> last = std::vector(GetParam().factoryAsks, kFactoryRequest) +
                                              std::vector<std::string>{kRequestTo3, kRequestTo246};
        ASSERT_GE(search.size(), last.size());
        EXPECT_EQ(std::vector(search.end() - static_cast<long>(last.size()), search.end()), last);
    }
}

// Another controller's reply form, seen on a site.
const std::vector<std::string> kOtherForm{"--reply-hex", "55 AA 01 02 03 04 05 06 07 08"};

INSTANTIATE_TEST_SUITE_P(
    Forms, FreshController,
    testing::Values(FreshCase{"reply_frame", {}, 2}, FreshCase{"another_form", kOtherForm, 2},
                    FreshCase{"copy_of_the_request", {"--reply-copy"}, 0},
                    FreshCase{"copy_behind_an_echo", {"--reply-copy", "--echo"}, 2},
                    FreshCase{"another_form_behind_an_echo",
                              kOtherForm + std::vector<std::string>{"--echo"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Asked before each controller, the technician sets up one and ends; the
// next run asks for the next row, and a third finds nothing left to do.
TEST(SiteCommission, GoesOnFromTheJournal)
{
    const SiteFolder site("journal");
    const std::string plan = site.file("plan.csv", kPlan);
    SimProcess line({"--address", "1", "--reply-delay", "0"});
    const std::vector<std::string> commission{"site",   "commission",     plan,
                                              "--port", line.device(),    "--factory-address",
                                              "1",      "--reply-window", kAnsweredWindow};
    const ProgramResult first = cli(commission, site.file("first", "\nq\n"));
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, "wiersz 2: Brama wjazdowa: OK\n");
    ASSERT_TRUE(line.swap()) << "the simulator did not swap its controller within 5 s";
    const ProgramResult second = cli(commission, site.file("second", "s\n\n"));
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.err.find("Podłącz sam sterownik: Furtka (adres 17)"), std::string::npos)
        << second.err;
    EXPECT_EQ(second.err.find("Brama wjazdowa"), std::string::npos) << "row 2 was asked again";
    EXPECT_EQ(second.out, "wiersz 3: Furtka: pominięty\nwiersz 4: Szlaban: OK\n");
    ASSERT_TRUE(line.swap()) << "the simulator did not swap its controller within 5 s";
    const ProgramResult third = cli(commission, site.file("third", "\n\n"));
    EXPECT_EQ(third.exitCode, 0) << third.err;
    EXPECT_EQ(third.out, "wiersz 3: Furtka: OK\n");
    const ProgramResult fourth = cli(commission);
    EXPECT_EQ(fourth.exitCode, 0) << fourth.err;
    EXPECT_NE(fourth.err.find("każdy wiersz planu jest już zrobiony"), std::string::npos)
        << fourth.err;
    EXPECT_EQ(count(site.journal(), ";OK;"), 3U) << site.journal();
    EXPECT_EQ(count(site.journal(), ";pominięty;"), 1U) << site.journal();
}

// Whatever else on the line would take the write stops the row before
// anything but a reply request goes out, and the journal says what: two
// controllers at the factory address (their collisions drawn from the
// tests' seed), or one at an address of the plan, still wired from the row
// before. The row is named in the journal by what answered.
TEST(SiteCommission, RefusesALineWhereAnotherControllerWouldTakeTheWrite)
{
    struct Line {
        const char* name;
        std::vector<std::string> simulator;
        std::string row;
        std::string window;
        std::string verdict;
    };
    for (const Line& two :
         {Line{"two_addresses_no_factory",
               {"--address", "3,17"},
               "4",
               kScanWindow,
               "więcej niż jeden sterownik na linii"},
          Line{"one_still_wired_from_the_previous_row",
               {"--address", "1,3"},
               "3",
               kAnsweredWindow,
               "pod adresem 3 odpowiada sterownik wiersza 2: odłącz go"},
          Line{"the_next_rows_controller_wired_already",
               {"--address", "1,17"},
               "",
               kAnsweredWindow,
               "pod adresem 17 odpowiada sterownik wiersza 3: odłącz go"},
          Line{"the_next_rows_controller_answering_with_a_copy",
               {"--address", "1,17", "--wire", "--reply-copy"},
               "2",
               kAnsweredWindow,
               "pod adresem 17 odpowiada sterownik wiersza 3: odłącz go"},
          Line{"the_next_rows_controller_slower_than_this_ones",
               {"--address", "1,17", "--wire", "--slower", "17:150"},
               "",
               kAnsweredWindow,
               "pod adresem 17 odpowiada sterownik wiersza 3: odłącz go"},
          Line{"both_at_the_factory_address",
               {"--address", "1,1"},
               "2",
               kAnsweredWindow,
               "więcej niż jeden sterownik na linii"},
          Line{"both_there_of_another_form_on_a_wire",
               std::vector<std::string>{"--address", "1,1", "--wire"} + kOtherForm, "2",
               kAnsweredWindow, "więcej niż jeden sterownik na linii"}}) {
        const SiteFolder site("two");
        const std::string plan = site.file("plan.csv", kPlan);
        SimProcess line(two.simulator + std::vector<std::string>{"--reply-delay", "0"});
        std::vector<std::string> args{"site",        "commission",     plan,      "--port",
                                      line.device(), "--reply-window", two.window};
        if (!two.row.empty())
            args = args + std::vector<std::string>{"--row", two.row};
        if (two.window == kAnsweredWindow)
            args = args + std::vector<std::string>{"--factory-address", "1"};
        const ProgramResult r = cli(args, site.file("answers", "\n\n\n"));
        EXPECT_EQ(r.exitCode, 6) << two.name << ": " << r.err;
        for (const std::string& frame : line.received())
            EXPECT_TRUE(isReplyRequest(frame)) << two.name << ": a frame went out: " << frame;
        EXPECT_EQ(count(site.journal(), ";" + two.verdict + ";"), 1U)
            << two.name << ": " << site.journal();
    }
}

// Past the addresses it asks, no program can tell two controllers: a
// second one at an address the plan does not know takes the write with the
// fresh one. Asked twice afterwards, the two garble differently, and the
// run stops there; two in step garble alike and pass for one, as the guide
// says (which is why it asks for one controller on the line).
TEST(SiteCommission, TwoAnswersThatDifferAfterTheWriteStopTheRun)
{
    struct Line {
        const char* name;
        std::vector<std::string> simulator;
        int exitCode;
        std::string verdict;
    };
    for (const Line& two : {Line{"collisions_that_vary",
                                 {},
                                 6,
                                 "odpowiedzi różne: możliwe dwa sterowniki pod adresem 3"},
                            Line{"two_in_step", {"--in-step"}, 0, "OK"}}) {
        const SiteFolder site("differ");
        const std::string plan = site.file("plan.csv", kPlan);
        SimProcess line(two.simulator +
                        std::vector<std::string>{"--address", "1,99", "--reply-delay", "0"});
        const ProgramResult r =
            cli({"site", "commission", plan, "--port", line.device(), "--row", "2",
                 "--factory-address", "1", "--reply-window", kAnsweredWindow});
        EXPECT_EQ(r.exitCode, two.exitCode) << two.name << ": " << r.err;
        EXPECT_EQ(count(site.journal(), ";" + two.verdict + ";"), 1U)
            << two.name << ": " << site.journal();
        if (two.exitCode == 6) {
            EXPECT_NE(r.err.find("tarnellcd-cli scan --port " + line.device()), std::string::npos)
                << r.err;
        }
    }
}

// Once wired together, the line against the plan: a missing and an
// unplanned controller make it differ; the line as planned matches.
TEST(SiteAudit, ComparesTheLineWithThePlan)
{
    const SiteFolder site("audit");
    const std::string plan = site.file("plan.csv", kPlan);
    {
        SimProcess line({"--address", "3,5,17", "--reply-delay", "0"});
        const ProgramResult r =
            cli({"site", "audit", plan, "--port", line.device(), "--reply-window", kScanWindow});
        EXPECT_EQ(r.exitCode, 3) << r.err;
        EXPECT_EQ(r.out, "adres  wiersz  nazwa: stan\n"
                         "    3       2  Brama wjazdowa: odpowiada\n"
                         "    5       -  -: odpowiada, a nie ma go w planie\n"
                         "   17       3  Furtka: odpowiada\n"
                         "  246       4  Szlaban: nie odpowiada\n"
                         "linia niezgodna z planem: nie odpowiada 246; spoza planu 5\n");
    }
    SimProcess line({"--address", "3,17,246", "--reply-delay", "0"});
    const ProgramResult r =
        cli({"site", "audit", plan, "--port", line.device(), "--reply-window", kScanWindow});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("linia zgodna z planem\n"), std::string::npos) << r.out;
    EXPECT_EQ(count(site.journal(), ";audyt linii;"), 2U) << site.journal();
}

} // namespace
} // namespace tarnellcd::test

namespace tarnellcd::test {
namespace {

// The journal with its times and the line's device name taken out.
std::string journalWords(const SiteFolder& site, const std::string& device)
{
    std::string text = std::regex_replace(
        site.journal(), std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"), "TIME");
    for (auto at = text.find(device); at != std::string::npos; at = text.find(device, at))
        text.replace(at, device.size(), "PORT");
    return text;
}

// The rows of kPlan, as `frames` and `text-frame` give each.
std::vector<std::vector<std::string>> planFrames()
{
    return {rowFrames({"--address", "3", "--timeout", "7.5", "--alarm", "8", "--delay", "210",
                       "--open-time", "1", "--confirm", "0->1"},
                      {"Witamy", "Brama wjazdowa", "Proszę czekać", ""}),
            rowFrames({"--address", "17", "--timeout", "12.25", "--alarm", "2", "--delay", "5",
                       "--open-time", "0.1", "--confirm", "1"},
                      {"Furtka", "ŻÓŁW", "", "koniec"}),
            rowFrames({"--address", "246", "--timeout", "25", "--alarm", "25", "--delay", "255",
                       "--open-time", "25", "--confirm", "1->0"},
                      {"", "", "", ""})};
}

// The journal's entries of a row, in order: their verdicts and ports.
std::vector<std::string> rowEntries(const Journal& journal, int row)
{
    std::vector<std::string> entries;
    for (const JournalEntry& entry : journal.entries)
        if (entry.row == row)
            entries.push_back(entry.verdict + " @" + entry.port);
    return entries;
}

// A bench of three adapters, one fresh controller on each: one round sets
// up three rows, each place its own, the frames of each row on its own
// line alone; a place skipped leaves its row for the journal as skipped.
TEST(SitePlaces, ABenchOfAdaptersTakesARowEachARound)
{
    consoleInEnglish();
    for (const bool skipSecond : {false, true}) {
        SCOPED_TRACE(skipSecond ? "the second place skipped" : "every place worked");
        const SiteFolder site(skipSecond ? "bench-skip" : "bench");
        const std::string plan = site.file("plan.csv", kPlan);
        std::vector<std::unique_ptr<SimProcess>> lines;
        std::vector<std::string> args{"site", "commission",     plan,           "--factory-address",
                                      "1",    "--reply-window", kAnsweredWindow};
        for (int place = 0; place < 3; ++place) {
            lines.push_back(std::make_unique<SimProcess>(
                std::vector<std::string>{"--address", "1", "--reply-delay", "0"}));
            args = args + std::vector<std::string>{"--port", lines.back()->device()};
        }
        const ProgramResult r = cli(args, site.file("answers", skipSecond ? "2\n" : "\n"));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const auto expected = planFrames();
        const Journal journal = readJournal(site.journal());
        EXPECT_TRUE(journal.damagedLines.empty()) << site.journal();
        for (std::size_t place = 0; place < 3; ++place) {
            const std::string& port = lines[place]->device();
            const int row = static_cast<int>(place) + 2;
            const bool skipped = skipSecond && place == 1;
            EXPECT_EQ(withoutRequests(lines[place]->received()),
                      skipped ? std::vector<std::string>{} : withoutRequests(expected[place]))
                << "place " << place + 1;
            const std::vector<std::string> entries =
                skipped ? std::vector<std::string>{"pominięty @" + port}
                        : std::vector<std::string>{"rozpoczęty @" + port, "OK @" + port};
            EXPECT_EQ(rowEntries(journal, row), entries) << site.journal();
        }
        EXPECT_NE(r.err.find("Podłącz sterowniki — " + lines[0]->device() +
                             ": Brama wjazdowa (3), " + lines[1]->device() + ": Furtka (17), " +
                             lines[2]->device() +
                             ": Szlaban (246); Enter: wszystkie, albo numery miejsc do pominięcia"),
                  std::string::npos)
            << r.err;
    }
}

// A place whose line goes away mid-row stops, said by its port; the other
// places finish their rows.
TEST(SitePlaces, APlaceWhosePortFailsStopsAloneTheOthersGoOn)
{
    consoleInEnglish();
    const SiteFolder site("bench-vanish");
    const std::string plan = site.file("plan.csv", kPlan + "Bramka;40;;;;;;;;;\n");
    SimProcess first({"--address", "1", "--reply-delay", "0"});
    // Gone after the factory address's two asks and the first of the site's.
    SimProcess second({"--address", "1", "--reply-delay", "0", "--vanish-after", "24"});
    SimProcess third({"--address", "1", "--reply-delay", "0"});
    const ProgramResult r =
        cli({"site", "commission", plan, "--factory-address", "1", "--reply-window", "60", "--port",
             first.device(), "--port", second.device(), "--port", third.device()},
            site.file("answers", "\n\n"));
    EXPECT_NE(r.err.find(second.device() + ": to miejsce staje; pozostałe pracują dalej"),
              std::string::npos)
        << r.err;
    // The next round goes on without it; the first place's line still has
    // its row's controller, which the next row's search of the whole line
    // (short windows: some 15 s) finds and stops at.
    EXPECT_NE(
        r.err.find("Podłącz sterowniki — " + first.device() + ": Bramka (40); Enter: wszystkie"),
        std::string::npos)
        << r.err;
    EXPECT_EQ(r.exitCode, 6) << r.err;
    const auto expected = planFrames();
    EXPECT_EQ(withoutRequests(first.received()), withoutRequests(expected[0]));
    EXPECT_EQ(withoutRequests(second.received()), std::vector<std::string>{});
    EXPECT_EQ(withoutRequests(third.received()), withoutRequests(expected[2]));
    const Journal journal = readJournal(site.journal());
    EXPECT_EQ(rowEntries(journal, 2).back(), "OK @" + first.device());
    EXPECT_EQ(rowEntries(journal, 3).back(),
              "port nie przyjął danych albo linia zajęta @" + second.device());
    EXPECT_EQ(rowEntries(journal, 4).back(), "OK @" + third.device());
    EXPECT_EQ(rowEntries(journal, 5).back(),
              "pod adresem 3 odpowiada sterownik wiersza 2: odłącz go @" + first.device());
}

} // namespace

// The journal is read back by later runs (and the site window): its words
// are Polish whatever language the console speaks, the audit's included.
TEST(SiteCommission, TheJournalIsPolishWhateverTheConsoleSpeaks)
{
    SimProcess line({"--address", "1", "--reply-delay", "0"});
    std::vector<std::string> journals;
    for (const bool polish : {false, true}) {
        const SiteFolder site(polish ? "journal-pl" : "journal-c");
        const std::string plan = site.file("plan.csv", kPlan);
        const std::vector<std::string> run{
            "site", "commission",     plan,           "--row",
            "2",    "--port",         line.device(),  "--factory-address",
            "1",    "--reply-window", kAnsweredWindow};
        polish ? consoleInPolish() : consoleInEnglish();
        const ProgramResult commission = runProgram(TARNELLCD_CLI, run, 120000);
        EXPECT_EQ(commission.exitCode, 0) << commission.err;
        EXPECT_EQ(commission.out,
                  polish ? "wiersz 2: Brama wjazdowa: OK\n" : "row 2: Brama wjazdowa: OK\n");
        polish ? consoleInPolish() : consoleInEnglish();
        const ProgramResult audit = runProgram(
            TARNELLCD_CLI, {"site", "audit", plan, "--port", line.device(), "--reply-window", "5"},
            120000);
        EXPECT_EQ(audit.exitCode, 3) << audit.err; // 17 and 246 do not answer
        EXPECT_NE(audit.out.find(polish ? "\nlinia " : "\nline "), std::string::npos) << audit.out;
        journals.push_back(journalWords(site, line.device()));
        ASSERT_TRUE(line.swap()) << "the simulator did not swap its controller within 5 s";
    }
    EXPECT_NE(journals[0].find("rozpoczęty"), std::string::npos) << journals[0];
    EXPECT_EQ(journals[0], journals[1]);
}

} // namespace tarnellcd::test
