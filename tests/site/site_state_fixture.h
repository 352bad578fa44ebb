/*
 * Drives a SiteState without a real disk, clock or worker. The state reads its files through a
 * callback into a map of paths and takes the time from a second callback that gives a fixed
 * string. A setup brings a fresh Site to a starting state through the state's own calls, in the
 * order a run would make them; an event then makes one more and hands back the orders it gave.
 * Changing a file in the map calls nothing in the state, so the tests follow each change with the
 * event that reports it. summary() and allowed() turn the result into short strings that fit a
 * table cell.
 */
#pragma once

// What the site state's tests share: a disk of their own, a plan of three
// rows, the states the window can be in and the events it takes, and the
// orders and what may be done after, each in a word.

#include "site/site_state.h"

#include "protocol/field_rules.h"
#include "settings/path_text.h"
#include "site/journal_file.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tarnellcd::test {

namespace fs = std::filesystem;

// Only a key into Disk::files; no such file is opened.
inline const fs::path kPlanPath = "/obiekt/plan.csv";
// Has to stay below kPlanPath, which it is built from: the two are initialised in the order they
// are defined.
inline const fs::path kJournalPath =
    journalBeside(kPlanPath); // the system's separator between the two

// Row numbers count the header as 1, so Brama is index 0 but row 2, and Szlaban is index 2 but row
// 4. There is no "linia" column, which makes this a plan of one line.
inline const std::string kPlan = "nazwa;adres;bramka;linia1\n"
                                 "Brama;3;7,5;Witamy\n"
                                 "Furtka;17;2;Furtka\n"
                                 "Szlaban;246;25;\n";
// The very faults the window lists: an empty address, a value no number.
inline const std::string kFaultyPlan = "nazwa;adres;bramka\n"
                                       "Brama;3;7,5\n"
                                       "Furtka;;5\n"
                                       "Furtka 2;4;x\n";

// The disk as the state reads it.
struct Disk {
    // A path that is not here is a missing file; a path with an empty string is a file that is
    // there and holds nothing.
    std::map<fs::path, std::string> files;
    FileBytes read(const fs::path& path) const
    {
        const auto file = files.find(path);
        if (file == files.end())
            return {FileBytes::Kind::Missing, {}, {}};
        return {FileBytes::Kind::Read, file->second, {}};
    }
};

// Takes address, settings and texts from the plan's row, so the entry agrees with the plan as it
// stands at the call. The line stays unset; a test on a plan with lines fills it in.
inline JournalEntry entryFor(const PlanRow& row, const std::string& verdict,
                             const std::string& time)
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
    // A verdict other than kJournalDone marks neither the settings nor the display as sent.
    entry.sent = entry.displaySent = verdict == kJournalDone;
    return entry;
}

// A site on a disk of its own, today 2026-12-15.
struct Site {
    Disk disk;
    // The callback holds this Site's address, so a Site must stay where it was built: the state of
    // a copy would go on reading the first one's disk.
    SiteState state{[this](const fs::path& path) { return disk.read(path); },
                    [] { return std::string("2026-12-15 19:00:00"); }};

    // Puts the plan on the disk but does not open it; until open() the state has no plan and row()
    // throws.
    explicit Site(const std::string& plan = kPlan) { disk.files[kPlanPath] = plan; }
    const PlanRow& row(std::size_t index) const { return state.plan().rows.at(index); }
    // An entry as a run appends it.
    JournalEntry journal(std::size_t index, const std::string& verdict,
                         const std::string& time = "2026-12-15 18:31:09")
    {
        const JournalEntry entry = entryFor(row(index), verdict, time);
        // The first entry creates the file, and the empty string it finds is what brings the
        // header in, once. Only the disk changes here; the state is told by a later call.
        std::string& bytes = disk.files[kJournalPath];
        if (bytes.empty())
            bytes = journalHeader();
        bytes += journalLine(entry);
        return entry;
    }
    SiteOrders f5(std::optional<std::size_t> selected = std::nullopt, bool redo = false)
    {
        // A choice without a row is complete as it is, a refusal for example, and its own orders
        // are the answer; begin() is called only when there is a row to start from.
        const RunChoice choice = state.choose(selected, redo);
        return choice.row ? state.begin(choice) : choice.orders;
    }
};

using Setup = std::function<void(Site&)>;

inline const std::map<std::string, Setup>& setups()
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
             // The order matters: open() fixes the bytes the state knows, the changed file then
             // differs from them, and only the offer raised by that event can be declined.
             s.state.open(kPlanPath);
             s.disk.files[kPlanPath] = kPlan + "Furtka 2;30\n";
             s.state.planFileEvent();
             s.state.offerAnswered(false);
         }},
        {"asking_alone",
         [](Site& s) {
             s.state.open(kPlanPath);
             // A selected index asks for that row alone. The panel is up at once, with no
             // workAsks(), because no worker has been started yet.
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
             s.state.answer(RowAnswer::Go);
         }},
        {"between",
         [](Site& s) {
             s.state.open(kPlanPath);
             s.f5();
             s.state.workAsks(2);
             s.state.answer(RowAnswer::Go);
             // The argument is evaluated first, so the entry is already in the journal on the disk
             // when the state hears that row 2 has ended.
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
             s.state.answer(RowAnswer::Go);
             s.state.stop();
             s.state.stopReached(StopReach::RowFinishes);
         }},
    };
    return kSetups;
}

using Event = std::function<SiteOrders(Site&)>;

inline const std::map<std::string, Event>& events()
{
    static const std::map<std::string, Event> kEvents = {
        {"open", [](Site& s) { return s.state.open(kPlanPath); }},
        {"saved", // by a spreadsheet, with other bytes
         [](Site& s) {
             // Only blank lines are added: other bytes are enough to count as a saved plan, even
             // with the rows unchanged.
             s.disk.files[kPlanPath] += "\n\n";
             return s.state.planFileEvent();
         }},
        {"saved_same", [](Site& s) { return s.state.planFileEvent(); }},
        {"journal", // another program's entry
         [](Site& s) {
             // Without a plan row(0) would throw, so no entry is written then, but the event still
             // reaches the state.
             if (s.state.hasPlan())
                 s.journal(0, "OK", "2026-12-15 18:45:00");
             return s.state.journalEvent();
         }},
        {"F5", [](Site& s) { return s.f5(); }},
        {"go", [](Site& s) { return s.state.answer(RowAnswer::Go); }},
        {"skip", [](Site& s) { return s.state.answer(RowAnswer::Skip); }},
        {"end", [](Site& s) { return s.state.answer(RowAnswer::End); }},
        {"esc", [](Site& s) { return s.state.stop(); }},
        {"close", [](Site& s) { return s.state.close(); }},
        {"asks", [](Site& s) { return s.state.workAsks(3); }},
        {"row_ended",
         [](Site& s) {
             // The entry is handed over without being written to the disk, unlike in the "between"
             // setup. With no plan there is no row to build it from, so an empty one stands in.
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

inline std::string handName(Hand hand)
{
    // Indexed by the enumerator's value, so the names must keep the order of Hand, and a new
    // enumerator needs its name at the same position.
    constexpr const char* kNames[] = {"Idle",    "Asking",   "Working",
                                      "Between", "Auditing", "Stopping"};
    return kNames[static_cast<int>(hand)];
}

// The orders in a word each, in the order the window carries them out.
inline std::string summary(const SiteOrders& orders)
{
    std::string words;
    // Puts a space before each word but the first: a hidden panel and a Go to the worker give
    // "hide go", and no orders give an empty string.
    const auto add = [&words](bool given, const char* word) {
        if (given)
            words += (words.empty() ? "" : " ") + std::string(word);
    };
    add(orders.shownAnew, "anew");
    add(orders.hidePanel, "hide");
    add(orders.showPanel.has_value(), "panel");
    add(orders.answerWorker == RowAnswer::Go, "go");
    add(orders.answerWorker == RowAnswer::Skip, "skip");
    add(orders.answerWorker == RowAnswer::End, "end");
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
inline std::string allowed(const SiteState& state)
{
    std::string letters;
    // The whyNot calls give a reason when something is refused, so the letter stands for having no
    // reason. The letters keep the order R, O, C, S, and the tables must spell them that way.
    letters += state.whyNotRun() ? "" : "R";
    letters += state.mayOpenPlan() ? "O" : "";
    letters += state.whyNotRecord() ? "" : "C";
    letters += state.mayStop() ? "S" : "";
    return letters;
}

} // namespace tarnellcd::test
