#include "operations/site_run.h"
#include "qt_support.h"
#include "sim_process.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tarnellcd::test {
namespace {

namespace fs = std::filesystem;

// The front of a run with no person: always "go on", counting what the
// run does through it.
struct CountingFront : SiteRunFront {
    explicit CountingFront(const int& appended) : journalEntries(appended) {}
    const int& journalEntries; // those the disk was asked to take so far
    int entriesBeforeTheStopWentBack = -1;
    StatusLog log;
    int opened = 0;
    int framesSent = 0;
    int workBegun = 0;
    int workEnded = 0;

    Answer ask(const PlanRow&) override { return Answer::Go; }
    bool open(SerialLink& link, const std::string& port) override
    {
        ++opened;
        return link.open(port, log);
    }
    StatusSink& status() override { return log; }
    void sent(std::span<const std::uint8_t>) override { ++framesSent; }
    void lineWorkBegins() override { ++workBegun; }
    void lineWorkEnds() override
    {
        ++workEnded;
        entriesBeforeTheStopWentBack = journalEntries;
    }
    bool stopRequested() override { return false; }
    void rowEnded(const PlanRow&, const JournalEntry&) override {}
    void warn(const std::string&) override {}
};

// A disk that takes the first `good` entries and refuses the next at its
// sync, as a full disk does.
struct FailingDisk {
    int good;
    int appended = 0;

    JournalOpener opener()
    {
        return [this](const fs::path&) {
            struct Device : JournalDevice {
                FailingDisk& disk;
                explicit Device(FailingDisk& d) : disk(d) {}
                void write(std::string_view) override {}
                void flush() override {}
                void sync() override
                {
                    if (disk.appended++ == disk.good)
                        throw JournalError("nie można zapisać dziennika: brak miejsca");
                }
            };
            return std::make_unique<Device>(*this);
        };
    }
};

// The journal refusing its start entry stops the row before anything goes
// on the line; refusing the outcome says the settings went to the port.
TEST(SiteRunJournal, SaysWhatWentOutWhenTheJournalRefuses)
{
    struct Case {
        const char* name;
        int good; // entries the disk takes
        const char* said;
        bool settingsOut;
    };
    const fs::path folder =
        fs::temp_directory_path() / ("tarnellcd-site-run-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const SitePlan plan = readPlan("nazwa;adres\nBrama;3\n");
    for (const Case& c : {Case{"start_entry", 0, "nic nie zostało wysłane", false},
                          Case{"outcome", 1, "ustawienia poszły do portu", true}}) {
        SimProcess line({"--address", "1", "--reply-delay", "0"});
        FailingDisk disk{c.good};
        JournalFile journal(folder / (std::string(c.name) + ".csv"), disk.opener());
        CountingFront front(disk.appended);
        const SiteRunOptions options{line.device(), 2, 1, 1000, "test", {}};
        try {
            runSite(plan, journal, options, front);
            ADD_FAILURE() << c.name << ": the run went on without its journal";
        } catch (const JournalError& error) {
            EXPECT_NE(std::string(error.what()).find(c.said), std::string::npos)
                << c.name << ": " << error.what();
        }
        const std::vector<std::string> received = line.received();
        const bool settings = std::ranges::any_of(
            received, [](const std::string& frame) { return frame.starts_with("00 7F"); });
        EXPECT_EQ(settings, c.settingsOut) << c.name;
        if (!c.settingsOut) {
            EXPECT_EQ(received, std::vector<std::string>{}) << c.name;
        }
        EXPECT_EQ(front.workBegun, front.workEnded) << c.name << ": the stop left armed";
        if (c.settingsOut) {
            EXPECT_EQ(front.entriesBeforeTheStopWentBack, 2)
                << c.name << ": Ctrl-C ended the program again before the outcome was written";
        }
    }
    fs::remove_all(folder);
}

// A front that keeps the steps it is told of.
struct StepFront : CountingFront {
    using CountingFront::CountingFront;
    std::vector<std::pair<CommissionStep, int>> steps;
    void step(CommissionStep step, int ticksLeft) override { steps.emplace_back(step, ticksLeft); }
};

// Each step of a row is told as it begins, in order, the countdown's ticks
// from 10 down while the controller takes its time to answer.
TEST(SiteRunSteps, AreToldAsTheyBegin)
{
    const fs::path folder =
        fs::temp_directory_path() / ("tarnellcd-site-steps-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const SitePlan plan = readPlan("nazwa;adres\nBrama;3\n");
    SimProcess line({"--address", "1", "--reply-delay", "450"});
    JournalFile journal(folder / "plan-dziennik.csv");
    const int appended = 0;
    StepFront front(appended);
    const SiteRunOptions options{line.device(), 2, 1, 1000, "test", {}};
    EXPECT_EQ(runSite(plan, journal, options, front).kind, SiteRunEnd::Kind::AllDone);
    std::vector<CommissionStep> order;
    std::vector<int> ticks;
    for (const auto& [step, ticksLeft] : front.steps) {
        if (order.empty() || order.back() != step)
            order.push_back(step);
        if (step == CommissionStep::Countdown)
            ticks.push_back(ticksLeft);
    }
    EXPECT_EQ(order, (std::vector{CommissionStep::Searching, CommissionStep::Writing,
                                  CommissionStep::Countdown, CommissionStep::Display,
                                  CommissionStep::Checking}));
    // The reply comes 450 ms after the write: at least two ticks begin.
    ASSERT_GE(ticks.size(), 2U);
    EXPECT_EQ(ticks.front(), 10);
    EXPECT_TRUE(std::ranges::is_sorted(ticks, std::greater<>()) &&
                std::ranges::adjacent_find(ticks) == ticks.end() && ticks.back() >= 1)
        << "ticks not counted down once each";
    fs::remove_all(folder);
}

// A plan saved while its row's controller was looked for keeps the old
// plan's settings back: the row's outcome says so, and the run ends.
TEST(SiteRunPlan, SavedDuringTheSearchSendsNoSettings)
{
    const fs::path folder =
        fs::temp_directory_path() / ("tarnellcd-site-plan-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const SitePlan plan = readPlan("nazwa;adres\nBrama;3\n");
    SimProcess line({"--address", "1", "--reply-delay", "0"});
    JournalFile journal(folder / "plan-dziennik.csv");
    const int appended = 0;
    CountingFront front(appended);
    int looks = 0; // the run's looks before the row begins hold; the one before its settings not
    SiteRunOptions options{line.device(), 2, 1, 1000, "test", [&looks] { return ++looks <= 2; }};
    EXPECT_EQ(runSite(plan, journal, options, front).kind, SiteRunEnd::Kind::PlanChanged);
    EXPECT_EQ(looks, 3);
    for (const std::string& frame : line.received())
        EXPECT_FALSE(frame.starts_with("00 7F")) << "the old plan's settings went out";
    const Journal read = journal.read();
    ASSERT_EQ(read.entries.size(), 2U);
    EXPECT_EQ(read.entries.back().verdict, kPlanChangedVerdict);
    EXPECT_FALSE(read.entries.back().sent);
    fs::remove_all(folder);
}

// A front whose person took `taken` as the factory address during the run,
// keeping the search's progress and the warnings.
struct FactoryFront : CountingFront {
    FactoryFront(const int& appended, std::optional<int> taken)
        : CountingFront(appended), taken(taken)
    {
    }
    std::optional<int> taken;
    std::vector<ScanProgress> progress; // the first row's
    std::vector<std::string> warnings;
    bool rowDone = false;
    void searchProgress(const ScanProgress& step) override
    {
        if (!rowDone)
            progress.push_back(step);
    }
    void rowEnded(const PlanRow&, const JournalEntry&) override { rowDone = true; }
    std::optional<int> factoryAddressTaken() override { return taken; }
    void warn(const std::string& text) override { warnings.push_back(text); }
};

// Without a factory address the row's search asks the whole line and says
// how far it has got; a factory address taken during the run is asked
// first, unless a row still to do has it and is not the last.
TEST(SiteRunSearch, TellsItsProgressAndTakesAFactoryAddressGivenOnTheWay)
{
    struct Case {
        const char* name;
        const char* plan;
        std::optional<int> taken;
        bool wholeLine; // the search asked every address
        const char* warned;
    };
    const Case cases[] = {
        {"none_taken", "nazwa;adres\nBrama;3\n", std::nullopt, true, ""},
        {"taken", "nazwa;adres\nBrama;3\n", 1, false, ""},
        {"taken_but_a_row_has_it_first", "nazwa;adres\nBrama;3\nFurtka;9\nSzlaban;17\n", 9, true,
         "adres fabryczny 9 nie przyjęty: wiersz 3"},
    };
    const fs::path folder =
        fs::temp_directory_path() / ("tarnellcd-site-search-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        SimProcess line({"--address", "1", "--reply-delay", "0"});
        JournalFile journal(folder / "plan-dziennik.csv");
        const int appended = 0;
        FactoryFront front(appended, c.taken);
        // A short reply window: the simulator answers at once.
        SiteRunOptions options{line.device(), 0, std::nullopt, 25, "test", {}};
        runSite(readPlan(c.plan), journal, options, front);
        const Journal read = journal.read();
        ASSERT_GE(read.entries.size(), 2U) << c.name;
        EXPECT_EQ(read.entries[1].verdict, kJournalDone) << c.name;
        EXPECT_EQ(read.entries[1].seenBefore, "1") << c.name;
        std::vector<int> asked; // the whole line's addresses, as told
        for (const ScanProgress& step : front.progress)
            if (step.total == 246 && !step.checking)
                asked.push_back(step.done);
        const bool wholeLine = !asked.empty();
        EXPECT_EQ(wholeLine, c.wholeLine) << c.name;
        if (wholeLine) {
            EXPECT_TRUE(std::ranges::is_sorted(asked)) << c.name;
            EXPECT_EQ(asked.back(), 246) << c.name;
            EXPECT_EQ(
                searchProgressText(front.progress.front())
                    .rfind("szukam sterownika: adres 1 z 246, zostało ok. ", 0),
                0U)
                << searchProgressText(front.progress.front());
        }
        const std::string warned = front.warnings.empty() ? "" : front.warnings.front();
        EXPECT_EQ(warned.substr(0, std::string(c.warned).size()), c.warned) << warned;
    }
    fs::remove_all(folder);
}

} // namespace
} // namespace tarnellcd::test
