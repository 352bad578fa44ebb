// A run over the plan's lines at once, as the site window knows it: each
// line a place with its port, round by round.
#include "site/site_state.h"
#include "site/site_state_hands.h"

namespace tarnellcd {

using site_state::handOf;

SiteOrders SiteState::choosePlaces()
{
    // Asked before anything is touched, so a refused start leaves the places of the previous run
    // as they were.
    if (auto refused = refusal(false))
        return *refused;
    SiteOrders orders;
    const std::vector<LinePlace> lines = linePlaces();
    if (lines.empty()) {
        orders.say = "Wpisz port linii.";
        return orders;
    }
    m_places.clear();
    for (const LinePlace& line : lines)
        m_places.push_back({lineText(line.line), line.port});
    m_placesRun = true;
    // Forgets the row of earlier work; otherwise a run stopped before its first outcome would be
    // reported by endWords with that old row's verdict.
    m_lastEnded.reset();
    line() = handOf(Hand::Between, std::nullopt, true);
    orders.startPlaces = true;
    return orders;
}

SiteOrders SiteState::placesAsk(const std::vector<std::pair<std::size_t, int>>& seats)
{
    SiteOrders orders;
    if (!m_placesRun || hand().hand != Hand::Between) {
        // Nothing asks any more (a stop came first): the run ends.
        orders.answerWorker = RowAnswer::End;
        return orders;
    }
    // Only what belongs to one round is cleared; outcome and stopped stay, so the panel still
    // shows how a place's last row went.
    for (PlaceView& place : m_places) {
        place.row.reset();
        place.leftOut = false;
        place.step.clear();
    }
    // A place without a seat keeps no row: with three places and seats for 0 and 2, place 1 sits
    // the round out. An index past the list is ignored.
    for (const auto& [place, planRow] : seats)
        if (place < m_places.size())
            m_places[place].row = indexOfRow(planRow);
    line() = handOf(Hand::Asking, std::nullopt, true);
    orders.showPlaces = true;
    orders.say = "Podłącz sterowniki w miejscach z listy i naciśnij Dalej.";
    return orders;
}

SiteOrders SiteState::placesGo(const std::set<std::size_t>& leftOut)
{
    SiteOrders orders;
    if (!placesAsking())
        return orders;
    // No answer goes to the worker on this path and the hand stays Asking, so nothing is sent for
    // the round while the offer is open.
    if (!diskStillPlan()) {
        // The plan the person corrected meanwhile is offered before the round.
        m_declined.reset();
        orders.offer = true;
        return orders;
    }
    std::size_t working = 0;
    for (std::size_t at = 0; at < m_places.size(); ++at) {
        // Only a place with a row can be left out or counted. With rows at 0 and 2 and leftOut
        // holding 1 and 2, place 1 stays unmarked, 2 is left out, and one place works.
        m_places[at].leftOut = m_places[at].row && leftOut.contains(at);
        if (m_places[at].row && !m_places[at].leftOut) {
            // A place left out keeps the verdict of its previous row.
            m_places[at].outcome.clear();
            ++working;
        }
    }
    line() = handOf(Hand::Working, std::nullopt, true);
    orders.answerWorker = RowAnswer::Go;
    orders.leaveOut = leftOut;
    orders.say = "W pracy miejsc: " + std::to_string(working) + ".";
    return orders;
}

SiteOrders SiteState::placeStep(std::size_t place, const std::string& text)
{
    if (place < m_places.size())
        m_places[place].step = text;
    return {};
}

SiteOrders SiteState::placeRowEnded(std::size_t place, int planRow, const JournalEntry& entry)
{
    SiteOrders orders;
    // Read first, so the rows already reflect this outcome when the status line is put together.
    readJournal();
    // Noted even when the place index is out of range. With several places at work this is
    // whichever row reported last, and endWords names that one if the run is stopped.
    m_lastEnded = entry;
    m_lastEndedRow = indexOfRow(planRow);
    if (place >= m_places.size())
        return orders;
    m_places[place].step.clear();
    m_places[place].outcome = entry.verdict;
    // While the window is closing, the status line keeps the words close() gave it.
    if (m_lastEndedRow && !hand().closing)
        orders.say = m_places[place].name + ": " + rowWords(*m_lastEndedRow) + ": " +
                     rowName(m_plan.rows[*m_lastEndedRow]) + ": " + entry.verdict;
    return orders;
}

// Changes this place alone; the hand and the other places are untouched, so the run carries on.
SiteOrders SiteState::placeStopped(std::size_t place, WorkEnd::Kind kind)
{
    SiteOrders orders;
    if (place >= m_places.size())
        return orders;
    PlaceView& stopped = m_places[place];
    stopped.stopped = true;
    // Kinds other than Port are worded as a failed row. For "linia A" on COM3, Port gives
    // "zatrzymane: port COM3 zawiódł".
    const std::string why =
        kind == WorkEnd::Kind::Port ? "port " + stopped.port + " zawiódł" : "wiersz się nie udał";
    // The port's own reason stays in its step.
    stopped.outcome = "zatrzymane: " + why;
    orders.say =
        stopped.name + " (" + stopped.port + ") zatrzymana: " + why + "; pozostałe pracują dalej.";
    return orders;
}

} // namespace tarnellcd
