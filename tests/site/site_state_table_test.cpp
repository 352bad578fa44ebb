/*
 * Checks the window's state as one full table: every starting state against every event, with the
 * hand, the orders and the permissions expected afterwards. Each cell builds a new site, runs the
 * named setup, fires the named event and compares the three results as short strings. The setups,
 * the events and the string forms come from the fixture, so the cells hold only names and
 * expectations. The cells are independent of each other, and their order is for the reader alone.
 * A change in the state's behaviour shows up as the exact pairs it touches.
 */
#include "site_state_fixture.h"

#include <gtest/gtest.h>

namespace tarnellcd::test {
namespace {

// One pair and what it must lead to. All three expectations are needed: many events leave the hand
// as it was and differ only in an order, and a pending offer shows only in the order and the
// letters.
struct Cell {
    // A key of setups(), spelled exactly; it names the way the site is prepared, which is finer
    // than Hand: "idle", "faulty" and "stale" are all Idle.
    const char* state;
    // A key of events(), spelled exactly.
    const char* event;
    // The hand after the event, not the one the setup left.
    Hand after;
    // The words of summary() in its own order, so "hide alone" matches and "alone hide" would not.
    // An empty string means that none of the orders summary() knows was given; a refusal's message
    // is not among them.
    const char* orders;
    // The letters of allowed() in the order R, O, C, S. "CS" is typical of a question on the
    // panel: the record can still be made and the run stopped, but no plan opened and nothing
    // started.
    const char* allowed;
};

// Every state the site window can be in, by every event it takes.
TEST(SiteState, EveryStateByEveryEvent)
{
    using H = Hand;
    // Ten setups by fifteen events make 150 cells, so a new event needs ten more and a new setup
    // fifteen, each pair listed once. To read one: "asking_alone" with "go" has a panel up and no
    // worker, so the panel is hidden, the row is started alone, and only S is left. "asking_run"
    // with "go" has a worker waiting, so it is answered with "go" instead. For the same reason
    // "close" closes at once in the first, while in the second it ends the run and goes to
    // Stopping. A worker that asks when no question is expected gets "end".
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
        {"no_plan", "asks", H::Idle, "end", "O"},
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
        {"idle", "asks", H::Idle, "end", "ROC"},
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
        {"faulty", "asks", H::Idle, "end", "O"},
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
        {"stale", "asks", H::Idle, "end", "O"},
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
        {"asking_alone", "asks", H::Asking, "end", "CS"},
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
        {"asking_run", "asks", H::Asking, "end", "CS"},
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
        {"working", "asks", H::Working, "end", "S"},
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
        {"auditing", "asks", H::Auditing, "end", "S"},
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
        // Names the pair in a failure, as in "idle x F5", because all cells share the same three
        // checks.
        const std::string name = std::string(cell.state) + " x " + cell.event;
        // A new site for each cell, with its own disk and state, so nothing an earlier cell saved,
        // journalled or started can change the outcome of this one.
        auto site = std::make_unique<Site>();
        // The setup's own orders are not looked at. at() throws for a name that is not in the map,
        // so a misspelled cell fails the test and is not passed over.
        setups().at(cell.state)(*site);
        // Only this call's orders are compared. Whatever the setup gave earlier, such as the start
        // of the run in "working", must not appear in the cell.
        const SiteOrders orders = events().at(cell.event)(*site);
        // Both sides go through handName(), so a mismatch reads as two words, "Idle" against
        // "Between" for example.
        EXPECT_EQ(handName(site->state.hand().hand), handName(cell.after)) << name;
        EXPECT_EQ(summary(orders), cell.orders) << name;
        // Asked last, of the state the event left. It only queries, so it cannot disturb the
        // checks before it. "idle" with "saved" shows its use: the hand stays Idle, but the open
        // offer cuts "ROC" down to "O".
        EXPECT_EQ(allowed(site->state), cell.allowed) << name;
    }
}

} // namespace
} // namespace tarnellcd::test
