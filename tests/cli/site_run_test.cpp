#include "running_program.h"
#include "site/journal.h"
#include "site_fixture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

namespace tarnellcd::test {
namespace {

// A journal that cannot be written stops the run before anything goes out
// on the line, and says so.
TEST(SiteRun, AJournalThatCannotBeWrittenSendsNothing)
{
    const SiteFolder site("unwritable");
    const std::string plan = site.file("plan.csv", kPlan);
    const std::string file = site.file("plik", "x");
    fs::create_directories(site.folder / "folder.csv");
    SimProcess line({"--address", "1", "--reply-delay", "0"});
    const std::string foreign = site.file("arkusz.csv", "czas,port,wiersz\n2026,COM3,2\n");
    for (const std::string& journal :
         {(site.folder / "folder.csv").string(), file + "/j.csv", foreign}) {
        const ProgramResult r = cli({"site", "commission", plan, "--port", line.device(), "--row",
                                     "2", "--factory-address", "1", "--journal", journal});
        EXPECT_EQ(r.exitCode, 5) << journal << ": " << r.err;
        EXPECT_NE(r.err.find("nic nie zostało wysłane"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(journal), std::string::npos) << r.err;
    }
    EXPECT_EQ(line.received(), std::vector<std::string>{});
}

// While one run holds the journal (here an audit, scanning), another is
// refused, naming it.
TEST(SiteRun, ASecondRunOnOneJournalIsRefusedNamingTheFirst)
{
    const SiteFolder site("locked");
    const std::string plan = site.file("plan.csv", kPlan);
    SimProcess line({"--address", "3", "--reply-delay", "0"});
    RunningProgram audit(
        {TARNELLCD_CLI, "site", "audit", plan, "--port", line.device(), "--reply-window", "100"});
    const fs::path lock = site.folder / "plan-dziennik.csv.blokada";
    ASSERT_TRUE(waitFor([&] { return fs::exists(lock) && fs::file_size(lock) > 0; }, 20000))
        << "the audit took no lock within 20 s: " << audit.err();
    const ProgramResult r =
        cli({"site", "commission", plan, "--port", line.device(), "--row", "2"});
    EXPECT_EQ(r.exitCode, 5) << r.err;
    EXPECT_NE(r.err.find("jest w użyciu: tarnellcd-cli site audit, proces " +
                         std::to_string(audit.pid())),
              std::string::npos)
        << r.err;
    audit.end(SIGINT);
    for (const std::string& frame : line.received())
        EXPECT_TRUE(isReplyRequest(frame)) << "the refused run sent " << frame;
}

// A run cut off after its start entry: the next asks that row's address
// first and, finding its controller there, does the whole row again with
// no scan of the line.
TEST(SiteRun, ARowCutOffIsDoneAgainWhereItsControllerAnswers)
{
    const SiteFolder site("cut-off");
    const std::string plan = site.file("plan.csv", kPlan);
    JournalEntry started;
    started.time = "2026-12-15 08:00:00";
    started.port = "COM3";
    started.row = 2;
    started.address = 3;
    started.verdict = std::string(kJournalStarted);
    site.file("plan-dziennik.csv", journalHeader() + journalLine(started));
    SimProcess line({"--address", "3", "--reply-delay", "0"});
    const ProgramResult r = cli({"site", "commission", plan, "--port", line.device(),
                                 "--factory-address", "1", "--reply-window", kAnsweredWindow},
                                site.file("answers", "\nq\n"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "wiersz 2: Brama wjazdowa: OK\n");
    const std::vector<std::string> received = line.received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.front(), kRequestTo3);
    // The row's own address twice (found there), the factory address
    // twice, every other address of the plan once: no scan of the line.
    std::map<std::string, int> asked;
    for (const std::string& frame : received) {
        if (frame.starts_with("00 7F"))
            break;
        ++asked[frame];
    }
    const std::map<std::string, int> expected{
        {kRequestTo3, 2}, {kFactoryRequest, 2}, {kRequestTo17, 1}, {kRequestTo246, 1}};
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(std::ranges::count_if(received, [](auto& f) { return f.starts_with("03 10"); }), 2)
        << "both display pairs went out again";
}

// Ctrl-C while a row is being written lets its frames finish and be
// recorded, then ends the run with 130.
TEST(SiteRun, CtrlCDuringAWriteFinishesTheRowThenEndsTheRun)
{
    const SiteFolder site("interrupted");
    const std::string plan = site.file("plan.csv", kPlan);
    // A slow reply keeps the row's frames going for over a second.
    SimProcess line({"--address", "1", "--reply-delay", "600"});
    RunningProgram run({TARNELLCD_CLI, "site", "commission", plan, "--port", line.device(), "--row",
                        "2", "--factory-address", "1", "--reply-window", kAnsweredWindow});
    const auto written = [&] {
        for (const std::string& frame : line.received())
            if (frame.starts_with("00 7F"))
                return true;
        return false;
    };
    ASSERT_TRUE(waitFor(written, 60000)) << "no settings frame within 60 s: " << run.err();
    ::kill(run.pid(), SIGINT);
    EXPECT_EQ(run.wait(30000), 130) << run.err();
    const std::vector<std::string> received = line.received();
    const auto display =
        std::ranges::find_if(received, [](auto& f) { return f.starts_with("03 10 00 00 00 02"); });
    ASSERT_NE(display, received.end()) << "the display's second pair did not go out";
    EXPECT_EQ(std::vector(display + 1, received.end()),
              (std::vector<std::string>{kRequestTo3, kRequestTo3}))
        << "the row's two asks after the display";
    const Journal journal = readJournal(site.journal());
    ASSERT_FALSE(journal.entries.empty()) << site.journal();
    EXPECT_EQ(journal.entries.back().verdict, "OK") << site.journal();
    EXPECT_TRUE(journal.entries.back().displaySent) << site.journal();
}

// The prompt takes Enter, s and q in either case and asks again for
// anything else; the end of input ends the run. Nothing but Enter opens the
// port, so a port that is not there shows nothing was tried.
TEST(SiteRun, ThePromptTakesOnlyItsAnswers)
{
    struct Case {
        const char* name;
        std::string input;
        std::size_t prompts;
        std::size_t skipped;
    };
    for (const Case& c :
         {Case{"other_answers_ask_again", "x\n  \nQ\n", 3, 0},
          Case{"capital_s_skips", "S\nq\n", 2, 1}, Case{"a_windows_line_end", "s\r\nq\r\n", 2, 1},
          Case{"end_of_input", "", 1, 0}}) {
        const SiteFolder site("prompt");
        const std::string plan = site.file("plan.csv", kPlan);
        const ProgramResult r =
            cli({"site", "commission", plan, "--port", "/dev/tarnellcd-no-such-port"},
                site.file("answers", c.input));
        EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
        EXPECT_EQ(count(r.err, "Podłącz sam sterownik"), c.prompts) << c.name << ": " << r.err;
        EXPECT_EQ(count(site.journal(), ";pominięty;"), c.skipped) << c.name;
        EXPECT_EQ(r.err.find("tarnellcd-no-such-port"), std::string::npos)
            << c.name << ": the port was opened: " << r.err;
    }
}

// The plan's row at the factory address would be the next fresh
// controller's twin once done: it must come last, which check and
// commission both say before anything is sent.
// The plan's row at the factory address: refused where it would be set up
// before another row, and, once it has gone out, for any other row; a row
// asked for alone before it is no danger.
TEST(SiteRun, TheRowAtTheFactoryAddressComesLast)
{
    const SiteFolder site("factory-row");
    const std::string plan = site.file("plan.csv", kPlan);
    const ProgramResult last = cli({"site", "check", plan, "--factory-address", "246"});
    EXPECT_EQ(last.exitCode, 0) << last.err;
    const std::string notLast =
        "wiersz 2: adres 3 to adres fabryczny: gdy ten wiersz będzie zrobiony, następnego "
        "nowego sterownika nie da się od niego odróżnić, więc musi być ostatnim do zrobienia: "
        "przenieś go na koniec planu";
    const ProgramResult check = cli({"site", "check", plan, "--factory-address", "3"});
    EXPECT_EQ(check.exitCode, 2);
    EXPECT_NE(check.err.find(notLast + "\n"), std::string::npos) << check.err;
    const std::vector<std::string> run = {"site", "commission", plan, "--port",
                                          "/dev/tarnellcd-no-such-port"};
    const auto with = [&run](std::initializer_list<std::string> more) {
        std::vector<std::string> args = run;
        args.insert(args.end(), more);
        return args;
    };
    const ProgramResult first = cli(with({"--factory-address", "3"}), site.file("answers", "\n"));
    EXPECT_EQ(first.exitCode, 2) << first.err;
    EXPECT_NE(first.err.find(notLast + "; nic nie zostało wysłane"), std::string::npos)
        << first.err;
    EXPECT_EQ(first.err.find("Podłącz"), std::string::npos) << "asked for a controller first";
    // Furtka alone, Szlaban at the factory address still to do: the port is tried.
    const ProgramResult alone = cli(with({"--row", "3", "--factory-address", "246"}));
    EXPECT_EQ(alone.exitCode, 4) << alone.err;
    // Szlaban done: a fresh controller at 246 cannot be told from it.
    JournalEntry done;
    done.time = "2026-12-15 08:00:00";
    done.row = 4;
    done.name = "Szlaban";
    done.address = 246;
    done.verdict = "OK";
    done.sent = done.displaySent = true;
    site.file("plan-dziennik.csv", journalHeader() + journalLine(done));
    const ProgramResult after = cli(with({"--row", "3", "--factory-address", "246"}));
    EXPECT_EQ(after.exitCode, 2) << after.err;
    EXPECT_NE(after.err.find("wiersz 4: adres 246 to adres fabryczny, a sterownik tego wiersza "
                             "(Szlaban) jest już ustawiony pod tym adresem"),
              std::string::npos)
        << after.err;
}

// What the journal's "wysłano" says is what went out, the port failing
// before the display, among its frames, and after it: the line taken away
// once the simulator has heard the settings, the first display pair, or
// both. Where it goes, in bytes, is read off a run that goes through.
TEST(SiteRun, TheJournalSaysHowMuchOfTheDisplayWent)
{
    const SiteFolder site("display-cut");
    const std::string plan = site.file("plan.csv", kPlan);
    const std::vector<std::string> run = {
        "site", "commission",     plan,           "--row", "2", "--factory-address",
        "1",    "--reply-window", kAnsweredWindow};
    std::size_t beforeTheWrite = 0;
    {
        SimProcess line({"--address", "1", "--reply-delay", "0"});
        const ProgramResult whole = cli(run + std::vector<std::string>{"--port", line.device()});
        ASSERT_EQ(whole.exitCode, 0) << whole.err;
        for (const std::string& frame : line.received()) {
            if (frame.starts_with("00 7F"))
                break;
            beforeTheWrite += (frame.size() + 1) / 3;
        }
        fs::remove(site.folder / "plan-dziennik.csv");
    }
    ASSERT_GT(beforeTheWrite, 0U);
    constexpr std::size_t kSettings = 3 * 8; // two frames and the countdown's request
    constexpr std::size_t kPair = 48;
    const struct {
        const char* name;
        std::size_t heard;
        const char* replyDelay; // a reply late enough never comes before the line goes
        const char* sent;
        bool settings;
        bool display;
        bool cut;
    } cases[] = {
        {"before_the_display", kSettings, "400", "ustawienia", true, false, false},
        {"among_its_frames", kSettings + kPair, "0", "ustawienia, wyświetlacz przerwany", true,
         false, true},
        {"after_it", kSettings + 2 * kPair, "0", "ustawienia i wyświetlacz", true, true, false},
    };
    for (const auto& c : cases) {
        SimProcess line({"--address", "1", "--reply-delay", c.replyDelay, "--vanish-after",
                         std::to_string(beforeTheWrite + c.heard)});
        const ProgramResult r = cli(run + std::vector<std::string>{"--port", line.device()});
        EXPECT_EQ(r.exitCode, 4) << c.name << ": " << r.err;
        const std::string journal = site.journal();
        const std::vector<std::string> entries = lines(journal);
        ASSERT_FALSE(entries.empty()) << c.name;
        EXPECT_TRUE(entries.back().ends_with(";" + std::string(c.sent)))
            << c.name << ": " << entries.back();
        const Journal read = readJournal(journal);
        ASSERT_FALSE(read.entries.empty()) << c.name;
        const JournalEntry& outcome = read.entries.back();
        EXPECT_EQ(outcome.verdict, "port nie przyjął danych albo linia zajęta") << c.name;
        EXPECT_EQ(outcome.sent, c.settings) << c.name;
        EXPECT_EQ(outcome.displaySent, c.display) << c.name;
        EXPECT_EQ(outcome.displayCut, c.cut) << c.name;
        fs::remove(site.folder / "plan-dziennik.csv");
    }
}

// A plan saved again while the console waits at its prompt: the run ends
// before the row with nothing more sent, and says why.
TEST(SiteRun, APlanChangedOnTheDiskEndsTheRun)
{
    const SiteFolder site("plan-changed");
    const std::string plan = site.file("plan.csv", kPlan);
    SimProcess line({"--address", "1", "--reply-delay", "0"});
    const fs::path answers = site.folder / "answers";
    ASSERT_EQ(::mkfifo(answers.c_str(), 0600), 0);
    consoleInPolish();
    RunningProgram run({TARNELLCD_CLI, "site", "commission", plan, "--port", line.device(),
                        "--factory-address", "1"},
                       answers);
    ASSERT_TRUE(waitFor([&] { return run.err().find("Podłącz") != std::string::npos; }, 20000))
        << "no prompt within 20 s: " << run.err();
    site.file("plan.csv", kPlan + "Furtka 2;30\n");
    std::ofstream(answers) << "\n";
    EXPECT_EQ(run.wait(30000), 2) << run.err();
    EXPECT_NE(run.err().find("plan " + plan +
                             " zmienił się na dysku od odczytu: nic więcej nie "
                             "wysłano"),
              std::string::npos)
        << run.err();
    EXPECT_EQ(line.received(), std::vector<std::string>{});
    EXPECT_EQ(readJournal(site.journal()).entries.size(), 0U);
}

} // namespace
} // namespace tarnellcd::test
