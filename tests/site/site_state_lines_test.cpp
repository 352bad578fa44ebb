/*
 * Tests what a plan with several lines adds to the state: a port for each line, an audit for each
 * line, and a run that works on the lines side by side. The ports live in a map file beside the
 * plan; the state orders a changed map to be kept, and a helper plays the window by writing it and
 * reporting the file as changed. The runs are tables of steps, each on a fresh site, checked by
 * the hand, the orders and what is allowed afterwards. Rows are named to the state by their number
 * in the file, but are looked up by an index from zero.
 */
#include "site_state_fixture.h"

#include "site/line_map.h"
#include "site/site_audit.h"

#include <gtest/gtest.h>

namespace tarnellcd::test {
namespace {

// Three rows but two lines: A carries Brama and Szlaban, B carries Furtka. A map for this plan
// therefore needs two ports.
inline const std::string kLinedPlan = "nazwa;adres;bramka;linia\n"
                                      "Brama;3;7,5;A\n"
                                      "Furtka;4;2;B\n"
                                      "Szlaban;5;25;A\n";
// The state works this path out for itself from the plan's path; a test below checks that both
// agree.
inline const fs::path kMapPath = lineMapBeside(kPlanPath);

// Goes through lineMapText(), so the bytes on the test disk have the form the program itself
// writes. A line named twice keeps the later port.
std::string mapOf(std::initializer_list<std::pair<const char*, const char*>> ports)
{
    LineMap map;
    for (const auto& [line, port] : ports)
        map.lines[line].port = port;
    return lineMapText(map);
}

// The map as each line's port, "A=COM3 B=COM4"; "-" for none.
std::string portsText(const LineMap& map)
{
    std::string text;
    for (const auto& [line, settings] : map.lines)
        text += (text.empty() ? "" : " ") + line + "=" + settings.port;
    // The dash stands for a map with no lines, which keeps it apart from the empty string a cell
    // uses when no map was ordered to be kept.
    return text.empty() ? "-" : text;
}

// What the window does with the orders: the map kept written and read back.
SiteOrders carriedOut(Site& s, SiteOrders orders)
{
    // The state only orders the map to be kept, so the new file has to be written and then
    // reported. The orders of that second event are dropped, and the caller gets those of the
    // event under test.
    if (orders.keepLineMap) {
        s.disk.files[kMapPath] = lineMapText(*orders.keepLineMap);
        s.state.lineMapEvent();
    }
    return orders;
}

// The kept map and the state's map are separate columns because they can differ: choosing the port
// a line already has orders nothing, yet the state still holds both ports.
struct LinesCell {
    const char* name;
    std::string plan;
    std::optional<std::string> map; // nullopt: no map beside the plan
    std::function<SiteOrders(Site&)> event;
    const char* kept;     // the map the orders keep ("" where none is ordered)
    const char* ports;    // the map the state has after
    const char* note;     // a word of its line note: "", "device", "map"
    const char* allowed;  // R run (and audit), O open, C record, S stop
    const char* f6Orders; // F6 after the event, as summary() says it
};

// For cells that look at what open() alone leaves behind.
SiteOrders nothing(Site&) { return {}; }

// The lines' ports by every event that changes them, and what each leaves
// the window allowed to do.
TEST(SiteStateLines, EachLinesPortByEveryEvent)
{
    const auto port = [](const char* line, const char* name) {
        return [line, name](Site& s) { return carriedOut(s, s.state.choosePort(line, name)); };
    };
    // Plays another program: the file changes first and the state is told after. The map is
    // captured by value because the cell runs long after this call has returned.
    const auto saved = [](std::string map) {
        return [map](Site& s) {
            s.disk.files[kMapPath] = map;
            return s.state.lineMapEvent();
        };
    };
    const std::string two = mapOf({{"A", "COM3"}, {"B", "COM4"}});
    // Two lines share a device when their ports name the same one, however written: B on "com3" or
    // on "\\.\COM3" meets A on COM3. The map is still kept, but R goes and F6 gives no orders
    // until one port is changed. Only lines the plan uses count, so C on COM3 does no harm. A file
    // that cannot be read as a map also takes R away, and a port chosen then orders no map, which
    // leaves the file on the disk as it was.
    const LinesCell cells[] = {
        {"no_map_opened", kLinedPlan, std::nullopt, nothing, "", "-", "", "ROC", "audit"},
        {"a_port_chosen_is_kept", kLinedPlan, std::nullopt, port("B", "COM4"), "B=COM4", "B=COM4",
         "", "ROC", "audit"},
        {"the_same_port_again_keeps_nothing", kLinedPlan, two, port("A", "COM3"), "",
         "A=COM3 B=COM4", "", "ROC", "audit"},
        {"a_port_emptied_leaves_the_map", kLinedPlan, two, port("A", ""), "B=COM4", "B=COM4", "",
         "ROC", "audit"},
        {"two_lines_on_one_device_chosen", kLinedPlan, two, port("B", "com3"), "A=COM3 B=com3",
         "A=COM3 B=com3", "device", "OC", ""},
        {"two_lines_on_one_device_mended", kLinedPlan, mapOf({{"A", "COM3"}, {"B", "COM3"}}),
         port("B", "COM4"), "A=COM3 B=COM4", "A=COM3 B=COM4", "", "ROC", "audit"},
        {"one_device_saved_by_another_program", kLinedPlan, two,
         saved(mapOf({{"A", "COM3"}, {"B", "\\\\.\\COM3"}})), "", "A=COM3 B=\\\\.\\COM3", "device",
         "OC", ""},
        {"a_line_the_plan_lacks_shares_no_device", kLinedPlan,
         mapOf({{"A", "COM3"}, {"B", "COM4"}, {"C", "COM3"}}), nothing, "", "A=COM3 B=COM4 C=COM3",
         "", "ROC", "audit"},
        {"a_map_that_is_no_map_is_said_and_kept", kLinedPlan, std::string("port COM3\n"),
         port("A", "COM5"), "", "-", "map", "OC", ""},
        {"a_damaged_map_mended_on_the_disk", kLinedPlan, std::string("[A]\nport=\n"), saved(two),
         "", "A=COM3 B=COM4", "", "ROC", "audit"},
        // A plan of one line takes no word from the map beside it.
        {"a_plan_of_one_line_ignores_the_map", kPlan, mapOf({{"A", "COM3"}, {"B", "COM3"}}),
         port("A", "COM5"), "", "A=COM3 B=COM3", "", "ROC", "audit"},
    };
    for (const LinesCell& cell : cells) {
        Site s(cell.plan);
        if (cell.map)
            s.disk.files[kMapPath] = *cell.map;
        // The map has to be on the disk by now, because open() reads it along with the plan; the
        // cells with no event of their own depend on that.
        s.state.open(kPlanPath);
        const SiteOrders orders = cell.event(s);
        EXPECT_EQ(orders.keepLineMap ? portsText(*orders.keepLineMap) : "", cell.kept) << cell.name;
        EXPECT_EQ(portsText(s.state.lineMap()), cell.ports) << cell.name;
        const std::string note = s.state.lineNote();
        // Shortens the note to a word for the table. The search text leaves out the first letter
        // of its word, so a capital there matches as well. A note that fits neither search is
        // passed on whole and shows up in the failure.
        const std::string word = note.empty()                                 ? ""
                                 : note.find("jedno urządzenie") != note.npos ? "device"
                                 : note.find("apa linii") != note.npos        ? "map"
                                                                              : note;
        EXPECT_EQ(word, cell.note) << cell.name << ": " << note;
        EXPECT_EQ(allowed(s.state), cell.allowed) << cell.name;
        // Has to come after allowed(): an accepted F6 starts the audit and so changes what may be
        // done.
        const SiteOrders f6 = s.state.chooseAudit();
        EXPECT_EQ(summary(f6), cell.f6Orders) << cell.name;
        if (!note.empty()) {
            EXPECT_EQ(f6.say, note) << cell.name; // the refusal says why
        }
    }
}

TEST(SiteStateLines, ALineMapSavedShowsInTheFieldsOnceAndOnlyWhenItChanged)
{
    Site s(kLinedPlan);
    const SiteOrders opened = s.state.open(kPlanPath);
    // Opening a plan asks for the port fields to be filled anew even with no map on the disk.
    EXPECT_TRUE(opened.portsAnew);
    EXPECT_EQ(s.state.lineMapPath(), kMapPath);
    s.disk.files[kMapPath] = mapOf({{"A", "/dev/ttyUSB0"}});
    EXPECT_TRUE(s.state.lineMapEvent().portsAnew);
    EXPECT_EQ(s.state.linePort("A"), "/dev/ttyUSB0");
    // A line the map does not name has an empty port, not an error.
    EXPECT_EQ(s.state.linePort("B"), "");
    EXPECT_FALSE(s.state.lineMapEvent().portsAnew); // the same bytes again
}

} // namespace
} // namespace tarnellcd::test

namespace tarnellcd::test {
namespace {

// An audit of `line` as the window's work journals it.
JournalEntry lineAudit(const SitePlan& plan, const std::string& line, std::vector<int> answering)
{
    std::vector<HeardAddress> heard;
    for (const int address : answering)
        heard.push_back({address, false});
    // Only the rows of this line are compared with what answered, so an address that another line
    // also uses is judged by this line alone.
    const SiteAudit audit = auditPlan(plan.ofLine(line), heard);
    JournalEntry entry;
    entry.line = line;
    // Every entry carries the same time, so of two audits of one line the later is the one further
    // down the journal.
    entry.time = "2026-12-15 18:40:00";
    entry.port = "COM" + line;
    entry.name = "audyt linii";
    entry.settings = answeredText(audit);
    entry.verdict = auditSummary(audit);
    return entry;
}

// Each line's last audit, read from the journal: an address on two lines
// marked by its own line's, each line's legend apart, and the end of the
// audit said line by line.
TEST(SiteStateLines, EachLinesAuditStandsApart)
{
    // Address 3 stands on both lines, A for Brama and B for Furtka; an audit that mixed the lines
    // would mark both the same.
    const std::string plan = "nazwa;adres;linia\nBrama;3;A\nFurtka;3;B\nSzlaban;6;B\n";
    Site s(plan);
    s.state.open(kPlanPath);
    s.state.chooseAudit();
    const SitePlan read = s.state.plan();
    std::string& journal = s.disk.files[kJournalPath];
    // Line A is journalled twice, first with nothing answering and then with 3. Line B is
    // journalled with 6 only, so its own 3 is missing.
    journal = journalHeader() + journalLine(lineAudit(read, "A", {})) +
              journalLine(lineAudit(read, "A", {3})) + journalLine(lineAudit(read, "B", {6}));
    WorkEnd end{WorkEnd::Kind::Audited, std::nullopt};
    // A heard the one address it has and agrees with the plan. B has 3 and 6 but heard only 6, so
    // the summary names 3. C brings no audit, and its error text is said in place of a result.
    end.lines = {{"A", "COMA", auditPlan(read.ofLine("A"), {{3, false}})},
                 {"B", "COMB", auditPlan(read.ofLine("B"), {{6, false}})},
                 {"C", "COMC", std::nullopt, "Nie można otworzyć portu: nie ma go"}};
    const SiteOrders orders = s.state.workEnded(end);
    EXPECT_EQ(orders.say, "linia A: zgodna z planem; linia B: niezgodna z planem: nie odpowiada "
                          "3; linia C: Nie można otworzyć portu: nie ma go");
    // Tells two absences apart: "none" when the line has no audit at all, "-" when its audit does
    // not list the address.
    const auto stateAt = [&](const std::string& line, int address) {
        const SiteAudit* audit = s.state.auditOf(line);
        if (!audit)
            return std::string("none");
        for (const AuditLine& heard : audit->lines)
            if (heard.address == address)
                return markText(heard.state);
        return std::string("-");
    };
    EXPECT_EQ(stateAt("A", 3), "odpowiada"); // the later of A's two audits
    EXPECT_EQ(stateAt("B", 3), "nie odpowiada");
    EXPECT_EQ(stateAt("B", 6), "odpowiada");
    EXPECT_EQ(stateAt("C", 3), "none");
    EXPECT_EQ(stateAt("", 3), "none");
    const std::string legend = s.state.auditLegend();
    // A search from the end limited to position 0 finds the text only at the very start, so this
    // checks how the legend begins.
    EXPECT_EQ(legend.rfind("linia A: ", 0), 0u) << legend;
    EXPECT_NE(legend.find("\nlinia B: "), std::string::npos) << legend;
}

} // namespace
} // namespace tarnellcd::test

namespace tarnellcd::test {
namespace {

// One row on each line, so places 0, 1 and 2 have rows 2, 3 and 4 to do.
const std::string kThreeLines = "nazwa;adres;linia\nBrama;3;A\nFurtka;4;B\nSzlaban;5;C\n";

// A run over the places, from F5 on a plan with lines with its ports.
struct PlacesSite : Site {
    PlacesSite() : Site(kThreeLines)
    {
        // All three lines get a port of their own, and the map is written before open() so that
        // the state starts out with it.
        disk.files[lineMapBeside(kPlanPath)] = mapOf({{"A", "COM3"}, {"B", "COM4"}, {"C", "COM5"}});
        state.open(kPlanPath);
    }
    // Each pair is a place and the row number it asks for. Place 1 with row 3 shows up later as
    // row index 1, since numbering starts at 2 below the header.
    SiteOrders round() { return state.placesAsk({{0, 2}, {1, 3}, {2, 4}}); }
};

struct PlacesStep {
    const char* name;
    std::function<SiteOrders(PlacesSite&)> steps; // from the plan open, the last step's orders
    Hand after;
    const char* orders; // summary(), with "places" for startPlaces and "ask" for showPlaces
    const char* allowed;
};

// Appends after the words of summary(), so an answer with a place left out reads "go leave-out".
std::string placesSummary(const SiteOrders& orders)
{
    std::string words = summary(orders);
    const auto add = [&words](bool given, const char* word) {
        if (given)
            words += (words.empty() ? "" : " ") + std::string(word);
    };
    add(orders.startPlaces, "places");
    add(orders.showPlaces, "ask");
    add(!orders.leaveOut.empty(), "leave-out");
    return words;
}

// The places' run by every event it takes, state by state.
TEST(SiteStatePlaces, EveryStepOfARoundOnLines)
{
    using H = Hand;
    const auto f5 = [](PlacesSite& s) { return s.state.choosePlaces(); };
    const auto asked = [](PlacesSite& s) {
        s.state.choosePlaces();
        return s.round();
    };
    // The shared way to a round at work, with place 2 left out; steps that call it drop its orders
    // and return those of their own last call.
    const auto working = [](PlacesSite& s) {
        s.state.choosePlaces();
        s.round();
        return s.state.placesGo({2});
    };
    // Without ports choosePlaces() refuses although R is still allowed; with two lines on one
    // device R is gone as well. An End answer and Esc both end an asked round, but only Esc also
    // orders the panel hidden. One place stopping leaves the hand at Working, because the others
    // go on. A round that is asked after a stop gets End at once, so no new rows begin while the
    // run winds down.
    const PlacesStep steps[] = {
        {"F5_starts_every_place", f5, H::Between, "places", "S"},
        {"no_port_no_start",
         [](PlacesSite& s) {
             s.disk.files[lineMapBeside(kPlanPath)] = "";
             s.state.lineMapEvent();
             return s.state.choosePlaces();
         },
         H::Idle, "", "ROC"},
        {"one_device_no_start",
         [](PlacesSite& s) {
             s.disk.files[lineMapBeside(kPlanPath)] = mapOf({{"A", "COM3"}, {"B", "COM3"}});
             s.state.lineMapEvent();
             return s.state.choosePlaces();
         },
         H::Idle, "", "OC"},
        {"the_round_asked", asked, H::Asking, "ask", "CS"},
        {"dalej_with_one_left_out", working, H::Working, "go leave-out", "S"},
        {"enter_is_dalej",
         [](PlacesSite& s) {
             s.state.choosePlaces();
             s.round();
             return s.state.answer(RowAnswer::Go);
         },
         H::Working, "go", "S"},
        {"pomin_has_no_place_here",
         [](PlacesSite& s) {
             s.state.choosePlaces();
             s.round();
             return s.state.answer(RowAnswer::Skip);
         },
         H::Asking, "", "CS"},
        {"zakoncz_ends_the_run",
         [](PlacesSite& s) {
             s.state.choosePlaces();
             s.round();
             return s.state.answer(RowAnswer::End);
         },
         H::Stopping, "end", "S"},
        {"esc_while_asked",
         [](PlacesSite& s) {
             s.state.choosePlaces();
             s.round();
             return s.state.stop();
         },
         H::Stopping, "hide end", "S"},
        {"esc_while_working",
         [working](PlacesSite& s) {
             working(s);
             return s.state.stop();
         },
         H::Stopping, "stop", "S"},
        {"a_place_stops_the_rest_go_on",
         [working](PlacesSite& s) {
             working(s);
             return s.state.placeStopped(1, WorkEnd::Kind::Port);
         },
         H::Working, "", "S"},
        {"a_round_asked_after_a_stop_ends_the_run",
         [working](PlacesSite& s) {
             working(s);
             s.state.stop();
             return s.round();
         },
         H::Stopping, "end", "S"},
        {"the_run_ended",
         [working](PlacesSite& s) {
             working(s);
             return s.state.workEnded({WorkEnd::Kind::AllDone, {}});
         },
         H::Idle, "hide", "ROC"},
        {"a_plan_without_lines_has_no_places",
         [](PlacesSite& s) {
             // Replaces the plan with the one that has no "linia" column and opens it again; the
             // ports left in the map do not make places out of it.
             s.disk.files[kPlanPath] = kPlan;
             s.state.open(kPlanPath);
             return s.state.choosePlaces();
         },
         H::Idle, "", "ROC"},
    };
    for (const PlacesStep& step : steps) {
        PlacesSite s;
        const SiteOrders orders = step.steps(s);
        // Compared by name, so a failure prints the words and not the enumerators' values.
        EXPECT_EQ(handName(s.state.hand().hand), handName(step.after)) << step.name;
        EXPECT_EQ(placesSummary(orders), step.orders) << step.name;
        EXPECT_EQ(allowed(s.state), step.allowed) << step.name;
    }
}

TEST(SiteStatePlaces, EachPlaceShowsItsRowStepAndOutcome)
{
    PlacesSite s;
    s.state.choosePlaces();
    s.round();
    // Taken once and read again after each later call, so it has to refer to the state's own list;
    // a copy would show none of the changes checked below.
    const std::vector<PlaceView>& places = s.state.places();
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[1].name, "linia B");
    EXPECT_EQ(places[1].port, "COM4");
    EXPECT_EQ(places[1].row, std::optional<std::size_t>(1));
    s.state.placesGo({2});
    EXPECT_FALSE(places[0].leftOut);
    EXPECT_TRUE(places[2].leftOut);
    s.state.placeStep(0, "zapis ustawień");
    EXPECT_EQ(places[0].step, "zapis ustawień");
    JournalEntry done = entryFor(s.row(0), "OK", "2026-12-15 18:31:09");
    // entryFor() leaves the line empty, and row 0 belongs to line A.
    done.line = "A";
    // Written before the state is told that the row ended, since the row's Done state below comes
    // from reading this journal.
    s.disk.files[kJournalPath] = journalHeader() + journalLine(done);
    // Place 0 and row number 2, the same row that is index 0 in rows(). The outcome takes over
    // from the step, which is emptied.
    const SiteOrders ended = s.state.placeRowEnded(0, 2, done);
    EXPECT_EQ(ended.say, "linia A: wiersz 2: Brama: OK");
    EXPECT_EQ(places[0].outcome, "OK");
    EXPECT_EQ(places[0].step, "");
    EXPECT_EQ(s.state.rows()[0].state, RowState::Done); // the journal read again
    const SiteOrders stopped = s.state.placeStopped(1, WorkEnd::Kind::Port);
    EXPECT_EQ(stopped.say,
              "linia B (COM4) zatrzymana: port COM4 zawiódł; pozostałe pracują dalej.");
    EXPECT_TRUE(places[1].stopped);
    // stop() hands the worker its reason; the sentence for the user comes with stopReached(), once
    // it is known how far the work had got.
    const SiteOrders esc = s.state.stop();
    EXPECT_EQ(esc.stopWorker, kStoppedHere);
    EXPECT_EQ(s.state.stopReached(StopReach::NoRowOnLine).say,
              "Przerywam: miejsca, które nic nie wysłały, nie wyślą nic; te w trakcie zapisu "
              "kończą swój wiersz i zapiszą go w dzienniku.");
}

} // namespace
} // namespace tarnellcd::test
