#include "site/site_state.h"

#include "protocol/field_rules.h"
#include "settings/path_text.h"
#include "site/journal_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tarnellcd {
namespace {

namespace fs = std::filesystem;

const fs::path kPlanPath = "/obiekt/plan.csv";
const fs::path kJournalPath = journalBeside(kPlanPath); // the system's separator between

const std::string kPlan = "nazwa;adres;bramka;linia1\n"
                          "Brama;3;7,5;Witamy\n"
                          "Furtka;17;2;Furtka\n"
                          "Szlaban;246;25;\n";
// The very faults the window lists: an empty address, a value no number.
const std::string kFaultyPlan = "nazwa;adres;bramka\n"
                                "Brama;3;7,5\n"
                                "Furtka;;5\n"
                                "Furtka 2;4;x\n";

// The disk as the state reads it.
struct Disk {
    std::map<fs::path, std::string> files;
    FileBytes read(const fs::path& path) const
    {
        const auto file = files.find(path);
        if (file == files.end())
            return {FileBytes::Kind::Missing, {}, {}};
        return {FileBytes::Kind::Read, file->second, {}};
    }
};

JournalEntry entryFor(const PlanRow& row, const std::string& verdict, const std::string& time)
{
    JournalEntry entry;
    entry.time = time;
    entry.port = "COM3";
    entry.row = row.row;
    entry.name = row.name;
    entry.address = addressByte(row.settings);
    entry.settings = rowSettingsText(row);
    entry.lines = row.lines;
    entry.verdict = verdict;
    entry.sent = entry.displaySent = verdict == kJournalDone;
    return entry;
}

// A site on a disk of its own, today 2026-12-15.
struct Site {
    Disk disk;
    SiteState state{[this](const fs::path& path) { return disk.read(path); },
                    [] { return std::string("2026-12-15 19:00:00"); }};

    explicit Site(const std::string& plan = kPlan) { disk.files[kPlanPath] = plan; }
    const PlanRow& row(std::size_t index) const { return state.plan().rows.at(index); }
    // An entry as a run appends it.
    JournalEntry journal(std::size_t index, const std::string& verdict,
                         const std::string& time = "2026-12-15 18:31:09")
    {
        const JournalEntry entry = entryFor(row(index), verdict, time);
        std::string& bytes = disk.files[kJournalPath];
        if (bytes.empty())
            bytes = journalHeader();
        bytes += journalLine(entry);
        return entry;
    }
    SiteOrders f5(std::optional<std::size_t> selected = std::nullopt, bool redo = false)
    {
        const RunChoice choice = state.choose(selected, redo);
        return choice.row ? state.begin(choice) : choice.orders;
    }
};

using Setup = std::function<void(Site&)>;

const std::map<std::string, Setup>& setups()
{
    static const std::map<std::string, Setup> kSetups = {
        {"no_plan", [](Site&) {}},
        {"idle", [](Site& s) { s.state.open(kPlanPath); }},
        {"faulty",
         [](Site& s) {
             s.disk.files[kPlanPath] = kFaultyPlan;
             s.state.open(kPlanPath);
         }},
        {"stale", // saved on the disk, and "Nie" to reading it again
         [](Site& s) {
             s.state.open(kPlanPath);
             s.disk.files[kPlanPath] = kPlan + "Furtka 2;30\n";
             s.state.planFileEvent();
             s.state.offerAnswered(false);
         }},
        {"asking_alone",
         [](Site& s) {
             s.state.open(kPlanPath);
             s.f5(1);
         }},
        {"asking_run",
         [](Site& s) {
             s.state.open(kPlanPath);
             s.f5();
             s.state.workAsks(2);
         }},
        {"working",
         [](Site& s) {
             s.state.open(kPlanPath);
             s.f5();
             s.state.workAsks(2);
             s.state.answer(PanelAnswer::Go);
         }},
        {"between",
         [](Site& s) {
             s.state.open(kPlanPath);
             s.f5();
             s.state.workAsks(2);
             s.state.answer(PanelAnswer::Go);
             s.state.rowEnded(2, s.journal(0, "OK"));
         }},
        {"auditing",
         [](Site& s) {
             s.state.open(kPlanPath);
             s.state.chooseAudit();
         }},
        {"stopping",
         [](Site& s) {
             s.state.open(kPlanPath);
             s.f5();
             s.state.workAsks(2);
             s.state.answer(PanelAnswer::Go);
             s.state.stop();
             s.state.stopReached(StopReach::RowFinishes);
         }},
    };
    return kSetups;
}

using Event = std::function<SiteOrders(Site&)>;

const std::map<std::string, Event>& events()
{
    static const std::map<std::string, Event> kEvents = {
        {"open", [](Site& s) { return s.state.open(kPlanPath); }},
        {"saved", // by a spreadsheet, with other bytes
         [](Site& s) {
             s.disk.files[kPlanPath] += "\n\n";
             return s.state.planFileEvent();
         }},
        {"saved_same", [](Site& s) { return s.state.planFileEvent(); }},
        {"journal", // another program's entry
         [](Site& s) {
             if (s.state.hasPlan())
                 s.journal(0, "OK", "2026-12-15 18:45:00");
             return s.state.journalEvent();
         }},
        {"F5", [](Site& s) { return s.f5(); }},
        {"go", [](Site& s) { return s.state.answer(PanelAnswer::Go); }},
        {"skip", [](Site& s) { return s.state.answer(PanelAnswer::Skip); }},
        {"end", [](Site& s) { return s.state.answer(PanelAnswer::End); }},
        {"esc", [](Site& s) { return s.state.stop(); }},
        {"close", [](Site& s) { return s.state.close(); }},
        {"asks", [](Site& s) { return s.state.workAsks(3); }},
        {"row_ended",
         [](Site& s) {
             return s.state.hasPlan() ? s.state.rowEnded(2, entryFor(s.row(0), "OK", "t"))
                                      : s.state.rowEnded(2, JournalEntry{});
         }},
        {"ended",
         [](Site& s) {
             return s.state.workEnded({WorkEnd::Kind::AllDone, {}});
         }},
        {"F6", [](Site& s) { return s.state.chooseAudit(); }},
        {"record", [](Site& s) { return s.state.chooseRecord(); }},
    };
    return kEvents;
}

std::string handName(Hand hand)
{
    constexpr const char* kNames[] = {"Idle",    "Asking",   "Working",
                                      "Between", "Auditing", "Stopping"};
    return kNames[static_cast<int>(hand)];
}

// The orders in a word each, in the order the window carries them out.
std::string summary(const SiteOrders& orders)
{
    std::string words;
    const auto add = [&words](bool given, const char* word) {
        if (given)
            words += (words.empty() ? "" : " ") + std::string(word);
    };
    add(orders.shownAnew, "anew");
    add(orders.hidePanel, "hide");
    add(orders.showPanel.has_value(), "panel");
    add(orders.answerWorker == PanelAnswer::Go, "go");
    add(orders.answerWorker == PanelAnswer::Skip, "skip");
    add(orders.answerWorker == PanelAnswer::End, "end");
    add(!orders.stopWorker.empty(), "stop");
    add(orders.startRun, "run");
    add(orders.startRowAlone.has_value(), "alone");
    add(orders.startAudit, "audit");
    add(orders.makeRecord, "record");
    add(orders.offer, "offer");
    add(orders.close, "close");
    return words;
}

// What may be done after: R run (or audit), O open a plan, C make the
// record, S stop.
std::string allowed(const SiteState& state)
{
    std::string letters;
    letters += state.whyNotRun() ? "" : "R";
    letters += state.mayOpenPlan() ? "O" : "";
    letters += state.whyNotRecord() ? "" : "C";
    letters += state.mayStop() ? "S" : "";
    return letters;
}

struct Cell {
    const char* state;
    const char* event;
    Hand after;
    const char* orders;
    const char* allowed;
};

// Every state the site window can be in, by every event it takes.
TEST(SiteState, EveryStateByEveryEvent)
{
    using H = Hand;
    const Cell cells[] = {
        // No plan open: nothing starts; a close goes ahead.
        {"no_plan", "open", H::Idle, "anew", "ROC"},
        {"no_plan", "saved", H::Idle, "", "O"},
        {"no_plan", "saved_same", H::Idle, "", "O"},
        {"no_plan", "journal", H::Idle, "", "O"},
        {"no_plan", "F5", H::Idle, "", "O"},
        {"no_plan", "go", H::Idle, "", "O"},
        {"no_plan", "skip", H::Idle, "", "O"},
        {"no_plan", "end", H::Idle, "", "O"},
        {"no_plan", "esc", H::Idle, "", "O"},
        {"no_plan", "close", H::Idle, "close", "O"},
        {"no_plan", "asks", H::Idle, "", "O"},
        {"no_plan", "row_ended", H::Idle, "", "O"},
        {"no_plan", "ended", H::Idle, "hide", "O"},
        {"no_plan", "F6", H::Idle, "", "O"},
        {"no_plan", "record", H::Idle, "", "O"},
        // A clean plan, nothing in hand.
        {"idle", "open", H::Idle, "anew", "ROC"},
        {"idle", "saved", H::Idle, "offer", "O"},
        {"idle", "saved_same", H::Idle, "", "ROC"},
        {"idle", "journal", H::Idle, "", "ROC"},
        {"idle", "F5", H::Between, "run", "S"},
        {"idle", "go", H::Idle, "", "ROC"},
        {"idle", "skip", H::Idle, "", "ROC"},
        {"idle", "end", H::Idle, "", "ROC"},
        {"idle", "esc", H::Idle, "", "ROC"},
        {"idle", "close", H::Idle, "close", "ROC"},
        {"idle", "asks", H::Idle, "", "ROC"},
        {"idle", "row_ended", H::Idle, "", "ROC"},
        {"idle", "ended", H::Idle, "hide", "ROC"},
        {"idle", "F6", H::Auditing, "audit", "S"},
        {"idle", "record", H::Idle, "record", "ROC"},
        // A plan with faults: shown, and nothing sent or recorded from it.
        {"faulty", "open", H::Idle, "anew", "O"},
        {"faulty", "saved", H::Idle, "offer", "O"},
        {"faulty", "saved_same", H::Idle, "", "O"},
        {"faulty", "journal", H::Idle, "", "O"},
        {"faulty", "F5", H::Idle, "", "O"},
        {"faulty", "go", H::Idle, "", "O"},
        {"faulty", "skip", H::Idle, "", "O"},
        {"faulty", "end", H::Idle, "", "O"},
        {"faulty", "esc", H::Idle, "", "O"},
        {"faulty", "close", H::Idle, "close", "O"},
        {"faulty", "asks", H::Idle, "", "O"},
        {"faulty", "row_ended", H::Idle, "", "O"},
        {"faulty", "ended", H::Idle, "hide", "O"},
        {"faulty", "F6", H::Idle, "", "O"},
        {"faulty", "record", H::Idle, "", "O"},
        // The plan on the disk declined: nothing until it is read again;
        // other bytes saved are offered again, the same are not.
        {"stale", "open", H::Idle, "anew", "ROC"},
        {"stale", "saved", H::Idle, "offer", "O"},
        {"stale", "saved_same", H::Idle, "", "O"},
        {"stale", "journal", H::Idle, "", "O"},
        {"stale", "F5", H::Idle, "", "O"},
        {"stale", "go", H::Idle, "", "O"},
        {"stale", "skip", H::Idle, "", "O"},
        {"stale", "end", H::Idle, "", "O"},
        {"stale", "esc", H::Idle, "", "O"},
        {"stale", "close", H::Idle, "close", "O"},
        {"stale", "asks", H::Idle, "", "O"},
        {"stale", "row_ended", H::Idle, "", "O"},
        {"stale", "ended", H::Idle, "hide", "O"},
        {"stale", "F6", H::Idle, "", "O"},
        {"stale", "record", H::Idle, "", "O"},
        // The panel asks for a row done alone; no work on the line yet.
        {"asking_alone", "open", H::Asking, "", "CS"},
        {"asking_alone", "saved", H::Asking, "offer", "S"},
        {"asking_alone", "saved_same", H::Asking, "", "CS"},
        {"asking_alone", "journal", H::Asking, "", "CS"},
        {"asking_alone", "F5", H::Asking, "", "CS"},
        {"asking_alone", "go", H::Working, "hide alone", "S"},
        {"asking_alone", "skip", H::Idle, "hide", "ROC"},
        {"asking_alone", "end", H::Idle, "hide", "ROC"},
        {"asking_alone", "esc", H::Idle, "hide", "ROC"},
        {"asking_alone", "close", H::Idle, "hide close", "ROC"},
        {"asking_alone", "asks", H::Asking, "", "CS"},
        {"asking_alone", "row_ended", H::Asking, "", "CS"},
        {"asking_alone", "ended", H::Idle, "hide", "ROC"},
        {"asking_alone", "F6", H::Asking, "", "CS"},
        {"asking_alone", "record", H::Asking, "record", "CS"},
        // A run's panel, the work waiting for the answer.
        {"asking_run", "open", H::Asking, "", "CS"},
        {"asking_run", "saved", H::Asking, "offer", "S"},
        {"asking_run", "saved_same", H::Asking, "", "CS"},
        {"asking_run", "journal", H::Asking, "", "CS"},
        {"asking_run", "F5", H::Asking, "", "CS"},
        {"asking_run", "go", H::Working, "hide go", "S"},
        {"asking_run", "skip", H::Between, "hide skip", "S"},
        {"asking_run", "end", H::Stopping, "hide end", "S"},
        {"asking_run", "esc", H::Stopping, "hide end", "S"},
        {"asking_run", "close", H::Stopping, "hide end", "S"},
        {"asking_run", "asks", H::Asking, "", "CS"},
        {"asking_run", "row_ended", H::Asking, "", "CS"},
        {"asking_run", "ended", H::Idle, "hide", "ROC"},
        {"asking_run", "F6", H::Asking, "", "CS"},
        {"asking_run", "record", H::Asking, "record", "CS"},
        // A row on the line: only a stop or a close reaches it.
        {"working", "open", H::Working, "", "S"},
        {"working", "saved", H::Working, "", "S"},
        {"working", "saved_same", H::Working, "", "S"},
        {"working", "journal", H::Working, "", "S"},
        {"working", "F5", H::Working, "", "S"},
        {"working", "go", H::Working, "", "S"},
        {"working", "skip", H::Working, "", "S"},
        {"working", "end", H::Working, "", "S"},
        {"working", "esc", H::Stopping, "stop", "S"},
        {"working", "close", H::Stopping, "stop", "S"},
        {"working", "asks", H::Working, "", "S"},
        {"working", "row_ended", H::Between, "", "S"},
        {"working", "ended", H::Idle, "hide", "ROC"},
        {"working", "F6", H::Working, "", "S"},
        {"working", "record", H::Working, "", "S"},
        // A run between rows: the next is asked for.
        {"between", "open", H::Between, "", "S"},
        {"between", "saved", H::Between, "", "S"},
        {"between", "saved_same", H::Between, "", "S"},
        {"between", "journal", H::Between, "", "S"},
        {"between", "F5", H::Between, "", "S"},
        {"between", "go", H::Between, "", "S"},
        {"between", "skip", H::Between, "", "S"},
        {"between", "end", H::Between, "", "S"},
        {"between", "esc", H::Stopping, "stop", "S"},
        {"between", "close", H::Stopping, "stop", "S"},
        {"between", "asks", H::Asking, "panel", "CS"},
        {"between", "row_ended", H::Between, "", "S"},
        {"between", "ended", H::Idle, "hide", "ROC"},
        {"between", "F6", H::Between, "", "S"},
        {"between", "record", H::Between, "", "S"},
        // The audit.
        {"auditing", "open", H::Auditing, "", "S"},
        {"auditing", "saved", H::Auditing, "", "S"},
        {"auditing", "saved_same", H::Auditing, "", "S"},
        {"auditing", "journal", H::Auditing, "", "S"},
        {"auditing", "F5", H::Auditing, "", "S"},
        {"auditing", "go", H::Auditing, "", "S"},
        {"auditing", "skip", H::Auditing, "", "S"},
        {"auditing", "end", H::Auditing, "", "S"},
        {"auditing", "esc", H::Stopping, "stop", "S"},
        {"auditing", "close", H::Stopping, "stop", "S"},
        {"auditing", "asks", H::Auditing, "", "S"},
        {"auditing", "row_ended", H::Auditing, "", "S"},
        {"auditing", "ended", H::Idle, "hide", "ROC"},
        {"auditing", "F6", H::Auditing, "", "S"},
        {"auditing", "record", H::Auditing, "", "S"},
        // A stop asked for: the work winds down; a question it asks is ended.
        {"stopping", "open", H::Stopping, "", "S"},
        {"stopping", "saved", H::Stopping, "", "S"},
        {"stopping", "saved_same", H::Stopping, "", "S"},
        {"stopping", "journal", H::Stopping, "", "S"},
        {"stopping", "F5", H::Stopping, "", "S"},
        {"stopping", "go", H::Stopping, "", "S"},
        {"stopping", "skip", H::Stopping, "", "S"},
        {"stopping", "end", H::Stopping, "", "S"},
        {"stopping", "esc", H::Stopping, "", "S"},
        {"stopping", "close", H::Stopping, "", "S"},
        {"stopping", "asks", H::Stopping, "end", "S"},
        {"stopping", "row_ended", H::Stopping, "", "S"},
        {"stopping", "ended", H::Idle, "hide", "ROC"},
        {"stopping", "F6", H::Stopping, "", "S"},
        {"stopping", "record", H::Stopping, "", "S"},
    };
    // Every pair is in the table.
    EXPECT_EQ(std::size(cells), setups().size() * events().size());
    for (const Cell& cell : cells) {
        const std::string name = std::string(cell.state) + " x " + cell.event;
        auto site = std::make_unique<Site>();
        setups().at(cell.state)(*site);
        const SiteOrders orders = events().at(cell.event)(*site);
        EXPECT_EQ(handName(site->state.hand().hand), handName(cell.after)) << name;
        EXPECT_EQ(summary(orders), cell.orders) << name;
        EXPECT_EQ(allowed(site->state), cell.allowed) << name;
    }
}

// A plan with the faults the window exists to list is shown and kept as
// the last plan; a file that is no table is a plan of one fault; one that
// cannot be read leaves the plan shown as it was.
TEST(SiteState, APlanIsShownWhateverItsFaults)
{
    Site site(kFaultyPlan);
    bool remember = false;
    const SiteOrders opened = site.state.open(kPlanPath, &remember);
    EXPECT_TRUE(remember);
    EXPECT_EQ(opened.say, "plan.csv: odczytany jako UTF-8, wierszy: 3; błędów: 2 — nic nie "
                          "zostanie wysłane");
    std::vector<std::string> faults;
    for (const PlanFault& fault : site.state.plan().faults)
        faults.push_back(faultText(fault));
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "wiersz 3, kolumna B (adres): brak adresu: każdy sterownik musi mieć "
                          "swój adres",
                          "wiersz 4, kolumna C (bramka): 'x' nie jest liczbą z zakresu 1,0–25,0"}));
    ASSERT_EQ(site.state.rows().size(), 3U);
    EXPECT_EQ(site.state.rows()[1].stateText, "błąd w planie");
    EXPECT_EQ(site.state.rows()[2].addressText, "4");
    EXPECT_EQ(site.f5().say, "W planie są błędy (lista nad tabelą): nic nie zostanie wysłane.");

    site.disk.files["/obiekt/cudzy.csv"] = "nazwa;adres\n\"Brama;3\n";
    EXPECT_TRUE(site.state.open("/obiekt/cudzy.csv", &remember).shownAnew);
    EXPECT_TRUE(remember);
    ASSERT_EQ(site.state.plan().faults.size(), 1U);
    EXPECT_EQ(site.state.plan().faults[0].row, 0);

    EXPECT_EQ(site.state.open("/obiekt/nie-ma.csv", &remember).say,
              "Nie ma planu /obiekt/nie-ma.csv");
    EXPECT_FALSE(remember);
    EXPECT_EQ(site.state.planPath(), "/obiekt/cudzy.csv");
}

// F5 and the redo on a row the journal records done ask first, Nie the
// default; the run's next row is never a done row.
TEST(SiteState, ADoneRowIsAskedAboutFirst)
{
    Site site;
    site.state.open(kPlanPath);
    site.journal(0, "OK", "2026-12-15 18:31:09");
    site.journal(2, "OK", "2026-12-14 17:02:00");
    site.state.journalEvent();
    const struct {
        const char* name;
        std::optional<std::size_t> selected;
        bool redo;
        std::size_t row;
        bool run;
        const char* confirm;
    } cases[] = {
        {"nothing_selected", std::nullopt, false, 1, true, ""},
        {"the_next", 1, false, 1, true, ""},
        {"the_next_redone", 1, true, 1, false, ""},
        {"done_today", 0, false, 0, false,
         "Wiersz 2 (adres 3) jest już zrobiony (OK 18:31). Ustawić jeszcze raz nowy sterownik z "
         "tym adresem?"},
        {"done_yesterday_redone", 2, true, 2, false,
         "Wiersz 4 (adres 246) jest już zrobiony (OK 2026-12-14 17:02). Ustawić jeszcze raz nowy "
         "sterownik z tym adresem?"},
    };
    for (const auto& c : cases) {
        const RunChoice choice = site.state.choose(c.selected, c.redo);
        ASSERT_TRUE(choice.row) << c.name << ": " << choice.orders.say;
        EXPECT_EQ(*choice.row, c.row) << c.name;
        EXPECT_EQ(choice.run, c.run) << c.name;
        EXPECT_EQ(choice.confirm, c.confirm) << c.name;
    }
    const SiteOrders declined = site.state.declined();
    EXPECT_EQ(declined.say, "Nic nie wysłano.");
    EXPECT_EQ(declined.select, 1U);
    EXPECT_EQ(site.state.hand().hand, Hand::Idle);
    // "Tak": that row alone, asked for on the panel.
    const SiteOrders asked = site.state.begin(site.state.choose(0, false));
    EXPECT_EQ(asked.showPanel, 0U);
    EXPECT_FALSE(site.state.hand().run);
}

// The plan saved on the disk: offered; "Nie" keeps the old reading on the
// screen with a note that stays, and nothing is sent, audited or recorded
// from it; other bytes are offered again, a save of the same bytes is no
// change; a change no event told of is found before F5.
TEST(SiteState, APlanChangedOnTheDiskSendsNothingUntilReadAgain)
{
    Site site;
    site.state.open(kPlanPath);
    const std::string note = "Plan na dysku różni się od wczytanego: nic nie zostanie wysłane, "
                             "dopóki nie wczytasz go ponownie (Plik → Wczytaj ponownie, Ctrl+R).";
    site.disk.files[kPlanPath] = kPlan;
    EXPECT_FALSE(site.state.planFileEvent().offer) << "the same bytes";
    EXPECT_EQ(site.state.diskNote(), "");

    site.disk.files[kPlanPath] = "nazwa;adres\nBrama;3\nFurtka;14\n";
    EXPECT_TRUE(site.state.planFileEvent().offer);
    EXPECT_EQ(site.state.offerQuestion(),
              "Plan plan.csv zmienił się na dysku. Wczytać go ponownie?");
    EXPECT_EQ(site.state.offerAnswered(false).say, note);
    EXPECT_EQ(site.state.diskNote(), note);
    EXPECT_EQ(site.state.plan().rows.size(), 3U) << "the old reading stays on the screen";
    const SiteOrders f5 = site.f5();
    EXPECT_EQ(f5.say, note);
    EXPECT_FALSE(f5.offer || f5.startRun || f5.showPanel);
    EXPECT_FALSE(site.state.chooseAudit().startAudit);
    EXPECT_FALSE(site.state.chooseRecord().makeRecord);
    EXPECT_FALSE(site.state.planFileEvent().offer) << "declined";

    site.disk.files[kPlanPath] += "Szlaban;21\n";
    EXPECT_TRUE(site.state.planFileEvent().offer) << "saved again, otherwise";
    const SiteOrders read = site.state.offerAnswered(true);
    EXPECT_TRUE(read.shownAnew);
    EXPECT_EQ(site.state.plan().rows.size(), 3U);
    EXPECT_EQ(site.row(1).settings.text(Field::Address), "14");
    EXPECT_EQ(site.state.diskNote(), "");

    // A network folder's save, of which no event told.
    site.disk.files[kPlanPath] = kPlan;
    EXPECT_TRUE(site.f5().offer);
}

// The plan saved during a run is offered before the next row's panel
// (and at Dalej): "Tak" ends the run after the row in hand, reads the plan
// and runs from its first row not done; "Nie" ends the run.
TEST(SiteState, APlanSavedDuringARunIsOfferedBeforeTheNextRow)
{
    for (const bool reread : {true, false}) {
        Site site;
        site.state.open(kPlanPath);
        site.f5();
        site.state.workAsks(2);
        site.state.answer(PanelAnswer::Go);
        site.disk.files[kPlanPath] = kPlan + "Furtka 2;30\n";
        EXPECT_EQ(summary(site.state.planFileEvent()), "") << "the row in hand goes on";
        site.state.rowEnded(2, site.journal(0, "OK"));
        const SiteOrders asks = site.state.workAsks(3);
        EXPECT_EQ(summary(asks), "offer") << "no panel for the old plan's row";
        const SiteOrders answered = site.state.offerAnswered(reread);
        EXPECT_EQ(summary(answered), "hide end");
        const SiteOrders ended = site.state.workEnded({WorkEnd::Kind::Ended, {}});
        if (reread) {
            EXPECT_EQ(summary(ended), "anew hide run");
            EXPECT_EQ(site.state.plan().rows.size(), 4U);
            EXPECT_EQ(site.state.hand().hand, Hand::Between);
            EXPECT_EQ(summary(site.state.workAsks(3)), "panel") << "its first row not done";
        } else {
            EXPECT_EQ(summary(ended), "hide");
            EXPECT_NE(site.state.diskNote(), "");
            EXPECT_FALSE(site.f5().startRun);
        }
    }
    // Dalej pressed after the save: the offer, nothing sent.
    Site site;
    site.state.open(kPlanPath);
    site.f5();
    site.state.workAsks(2);
    site.disk.files[kPlanPath] = kPlan + "\n";
    EXPECT_EQ(summary(site.state.answer(PanelAnswer::Go)), "offer");
    EXPECT_EQ(site.state.hand().hand, Hand::Asking);
}

// A stop says at once what it reaches, by the worker's word; the end says
// what came of it; a close keeps the window until the outcome is on disk.
TEST(SiteState, AStopSaysWhatItReaches)
{
    const struct {
        const char* setup;
        StopReach reach;
        const char* said;
        const char* verdict; // the row's outcome; nullptr: none comes
        const char* end;
    } cases[] = {
        {"working", StopReach::KeptBack, "Przerywam: wiersz 2: nic nie wysłano.",
         "przerwano (Przerwij)", "Przerwano: wiersz 2, nic nie wysłano."},
        {"working", StopReach::RowFinishes,
         "Przerywam: wiersz 2 kończy wysyłanie i zostanie zapisany w dzienniku.", "OK",
         "Przerwano po wierszu 2: OK."},
        {"working", StopReach::NoRowOnLine, "Przerywam: nic więcej nie zostanie wysłane.", "OK",
         "Przerwano po wierszu 2: OK."},
        {"between", StopReach::NoRowOnLine, "Przerywam: nic więcej nie zostanie wysłane.", nullptr,
         "Przerwano po wierszu 2: OK."},
        {"auditing", StopReach::NoRowOnLine,
         "Przerywam sprawdzanie linii: audyt nie zostanie zapisany w dzienniku.", nullptr,
         "Przerwano sprawdzanie linii: audytu nie zapisano."},
    };
    for (const auto& c : cases) {
        Site site;
        setups().at(c.setup)(site);
        const SiteOrders stop = site.state.stop();
        EXPECT_EQ(stop.stopWorker, "przerwano (Przerwij)") << c.setup;
        EXPECT_EQ(site.state.stopReached(c.reach).say, c.said) << c.setup;
        if (c.verdict)
            site.state.rowEnded(2, site.journal(0, c.verdict));
        const bool audit = std::string(c.setup) == "auditing";
        const SiteOrders ended = site.state.workEnded(
            {audit ? WorkEnd::Kind::AuditStopped : WorkEnd::Kind::Stopped, {}});
        EXPECT_EQ(ended.say, c.end) << c.setup;
    }
    for (const char* setup : {"working", "auditing"}) {
        Site site;
        setups().at(setup)(site);
        const SiteOrders close = site.state.close();
        EXPECT_FALSE(close.close) << setup;
        EXPECT_EQ(close.stopWorker, "przerwano (zamknięcie okna)") << setup;
        EXPECT_EQ(close.say, std::string(setup) == "working" ? "Kończę wiersz 2…"
                                                             : "Kończę sprawdzanie linii…");
        EXPECT_EQ(site.state.stopReached(StopReach::RowFinishes).say, "") << "a close's own words";
        EXPECT_EQ(site.state.rowEnded(2, site.journal(0, "OK")).say, "") << setup;
        EXPECT_FALSE(site.state.close().close) << "asked again: still the outcome first";
        EXPECT_TRUE(site.state.workEnded({WorkEnd::Kind::Stopped, {}}).close) << setup;
    }
}

// The journal another program writes is followed; one that cannot be read
// is said, the rows' states not guessed.
TEST(SiteState, TheJournalIsFollowedAndItsTroubleSaid)
{
    Site site;
    site.state.open(kPlanPath);
    EXPECT_EQ(site.state.journalEvent().select, std::nullopt) << "nothing changed";
    site.journal(0, "OK", "2026-12-15 18:31:09");
    EXPECT_EQ(site.state.journalEvent().select, 1U);
    EXPECT_EQ(site.state.rows()[0].stateText, "OK 2026-12-15 18:31:09");
    site.disk.files[kJournalPath] += "2026-12-15 18:40;COM3;3;Fur";
    site.state.journalEvent();
    const std::string journal = utf8FromPath(kJournalPath);
    EXPECT_EQ(site.state.journalNote(),
              "dziennik " + journal +
                  ", wiersz 3: uszkodzony wpis pominięty (ucięty albo zmieniony poza programem)");

    Disk folder;
    folder.files[kPlanPath] = kPlan;
    SiteState state(
        [&folder](const fs::path& path) {
            return path == kJournalPath
                       ? FileBytes{FileBytes::Kind::Unreadable, {}, "to folder, nie plik"}
                       : folder.read(path);
        },
        [] { return std::string("2026-12-15 19:00:00"); });
    state.open(kPlanPath);
    EXPECT_EQ(state.journalNote(),
              "nie można odczytać dziennika " + journal + ": to folder, nie plik");
    for (const RowView& row : state.rows())
        EXPECT_EQ(row.stateText, "dziennik nieczytelny");
}

} // namespace
} // namespace tarnellcd
