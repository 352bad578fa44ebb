// The site state's events from the work on the line, the stop and the
// close, and the words each ends with.
#include "site/site_state.h"
#include "site/site_state_hands.h"

#include "site/row_state.h"

#include <charconv>
#include <string>

namespace tarnellcd {
namespace {

using site_state::handOf;

// The address a journal entry's "adres przed" holds; none where empty.
std::optional<int> addressNumber(const std::string& text)
{
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return number;
}

struct EndWords {
    WorkEnd::Kind kind;
    const char* text;
};

constexpr EndWords kEndWords[] = {
    {WorkEnd::Kind::AllDone, "Każdy wiersz, o który chodziło, jest zrobiony."},
    {WorkEnd::Kind::NothingToDo, "Każdy wiersz planu jest już zrobiony."},
    {WorkEnd::Kind::Ended, "Zakończono."},
    {WorkEnd::Kind::RowFailed, "Wiersz się nie udał: jego stan mówi dlaczego."},
    {WorkEnd::Kind::Port, "Nie można otworzyć portu."},
    {WorkEnd::Kind::PlanChanged, "Plan zmienił się na dysku: nic więcej nie wysłano."},
    {WorkEnd::Kind::AuditStopped, "Przerwano sprawdzanie linii: audytu nie zapisano."},
};

} // namespace

SiteOrders SiteState::stop()
{
    SiteOrders orders;
    LineHand& now = line();
    switch (now.hand) {
    case Hand::Idle:
    case Hand::Stopping:
        break;
    case Hand::Asking:
        orders.hidePanel = true;
        if (now.run) {
            orders.answerWorker = RowAnswer::End;
            now = handOf(Hand::Stopping, std::nullopt, true, now.closing, Hand::Asking);
        } else {
            now = LineHand{};
            orders.say = "Zakończono.";
        }
        break;
    case Hand::Working:
    case Hand::Between:
    case Hand::Auditing:
        orders.stopWorker = kStoppedHere;
        now.stopped = now.hand;
        now.hand = Hand::Stopping;
        break;
    }
    return orders;
}

SiteOrders SiteState::stopReached(StopReach reach)
{
    SiteOrders orders;
    const LineHand& now = hand();
    if (now.hand != Hand::Stopping || now.closing)
        return orders; // a close says its own words
    if (m_placesRun && now.stopped == Hand::Working) {
        orders.say = "Przerywam: miejsca, które nic nie wysłały, nie wyślą nic; te w trakcie "
                     "zapisu kończą swój wiersz i zapiszą go w dzienniku.";
        return orders;
    }
    switch (now.stopped) {
    case Hand::Working:
    case Hand::Between:
        if (now.stopped == Hand::Working && reach == StopReach::KeptBack)
            orders.say = "Przerywam: " + rowWords(*now.row) + ", nic nie wysłano.";
        else if (now.stopped == Hand::Working && reach != StopReach::NoRowOnLine)
            orders.say = "Przerywam: " + rowWords(*now.row) +
                         " kończy wysyłanie i zostanie zapisany w dzienniku.";
        else
            orders.say = "Przerywam: nic więcej nie zostanie wysłane.";
        break;
    case Hand::Auditing:
        orders.say = reach == StopReach::RowFinishes
                         ? "Przerywam sprawdzanie linii: jego wynik jest już zapisywany w "
                           "dzienniku."
                         : "Przerywam sprawdzanie linii: audyt nie zostanie zapisany w dzienniku.";
        break;
    default:
        break;
    }
    return orders;
}

SiteOrders SiteState::close()
{
    SiteOrders orders;
    LineHand& now = line();
    switch (now.hand) {
    case Hand::Idle:
        orders.close = true;
        return orders;
    case Hand::Asking:
        orders.hidePanel = true;
        if (!now.run) {
            now = LineHand{};
            orders.close = true;
            return orders;
        }
        orders.answerWorker = RowAnswer::End;
        now = handOf(Hand::Stopping, std::nullopt, true, true, Hand::Asking);
        break;
    case Hand::Working:
    case Hand::Between:
    case Hand::Auditing:
        // The row's frames finish and its outcome reaches the journal first.
        orders.stopWorker = kStoppedByClose;
        now.stopped = now.hand;
        now.hand = Hand::Stopping;
        now.closing = true;
        break;
    case Hand::Stopping:
        now.closing = true;
        break;
    }
    orders.say = now.stopped == Hand::Auditing ? "Kończę sprawdzanie linii…"
                 : now.row                     ? "Kończę " + rowWords(*now.row) + "…"
                                               : "Kończę…";
    return orders;
}

SiteOrders SiteState::workAsks(int planRow)
{
    SiteOrders orders;
    const auto index = indexOfRow(planRow);
    if (hand().hand != Hand::Between || !hand().run || hand().closing || !index) {
        // No run of ours waits between its rows, or a stop came: whatever
        // asks is not left waiting.
        orders.answerWorker = RowAnswer::End;
        return orders;
    }
    if (!diskStillPlan()) {
        // Before the next row's panel: read it again, or end the run.
        line() = handOf(Hand::Asking, index, true);
        m_declined.reset();
        orders.offer = true;
        orders.select = index;
        return orders;
    }
    return askFor(*index, true);
}

SiteOrders SiteState::rowEnded(int planRow, const JournalEntry& entry)
{
    SiteOrders orders;
    readJournal();
    m_lastEnded = entry;
    m_lastEndedRow = indexOfRow(planRow);
    if (hand().hand == Hand::Working)
        line() = handOf(Hand::Between, std::nullopt, hand().run, hand().closing);
    if (hand().closing)
        return orders; // "Kończę …" stays until the window closes
    if (m_lastEndedRow)
        orders.say = rowWords(*m_lastEndedRow) + ": " + rowName(m_plan.rows[*m_lastEndedRow]) +
                     ": " + entry.verdict;
    orders.select = m_lastEndedRow;
    // Taken for the row's controller where no factory address was given:
    // the whole line was searched, and the next fresh controller most
    // likely answers where this one did.
    // Not offered where a row still to do may not follow it (the run would
    // refuse it).
    const auto found = addressNumber(entry.seenBefore);
    if (!m_factoryAddress && !m_factoryDeclined && entry.sent && found && *found != entry.address &&
        !factoryAddressFault(m_plan, m_journal, rowsToDo(m_plan, m_journal), *found))
        orders.offerFactory = found;
    return orders;
}

std::string SiteState::factoryQuestion(int address) const
{
    const std::string row = m_lastEndedRow
                                ? "wiersza " + std::to_string(m_plan.rows[*m_lastEndedRow].row) +
                                      " (" + rowName(m_plan.rows[*m_lastEndedRow]) + ")"
                                : std::string("wiersza");
    const std::string at = std::to_string(address);
    return "Sterownik " + row + " odpowiadał przed zapisem pod adresem " + at +
           ". Bez adresu fabrycznego każdy wiersz szuka sterownika na całej linii. Przyjąć " + at +
           " jako adres fabryczny (sterownik następnego wiersza będzie szukany najpierw tam)?";
}

SiteOrders SiteState::factoryAnswered(int address, bool take)
{
    SiteOrders orders;
    if (!take) {
        m_factoryDeclined = true;
        return orders;
    }
    m_factoryAddress = address;
    orders.takeFactory = address;
    orders.say = "Adres fabryczny: " + std::to_string(address) + ".";
    return orders;
}

SiteOrders SiteState::endWords(const WorkEnd& end)
{
    SiteOrders orders;
    for (const EndWords& words : kEndWords)
        if (words.kind == end.kind)
            orders.say = words.text;
    if (end.kind == WorkEnd::Kind::Stopped) {
        if (!m_lastEnded || !m_lastEndedRow)
            orders.say = "Przerwano.";
        else if (m_lastEnded->verdict == kStoppedHere || m_lastEnded->verdict == kStoppedByClose)
            orders.say = "Przerwano: " + rowWords(*m_lastEndedRow) + ", nic nie wysłano.";
        else
            orders.say = "Przerwano po wierszu " +
                         std::to_string(m_plan.rows[*m_lastEndedRow].row) + ": " +
                         m_lastEnded->verdict + ".";
    }
    if (end.kind == WorkEnd::Kind::Audited && !end.lines.empty()) {
        // Each line apart, in the order they were audited.
        orders.say.clear();
        for (const LineAudited& line : end.lines)
            orders.say += (orders.say.empty() ? "" : "; ") + lineText(line.line) + ": " +
                          (line.audit ? auditSummary(*line.audit) : line.trouble);
    }
    if (end.kind == WorkEnd::Kind::Audited && end.audit) {
        std::string unplanned;
        for (const AuditLine& heard : end.audit->lines)
            if (heard.state == AuditLine::State::Unplanned)
                unplanned += " " + std::to_string(heard.address);
        orders.say = unplanned.empty() ? "Audyt linii zapisany w dzienniku."
                                       : "Odpowiadają adresy spoza planu:" + unplanned;
    }
    return orders;
}

SiteOrders SiteState::workEnded(const WorkEnd& given)
{
    const LineHand was = hand();
    const bool closing = was.closing;
    const bool audited = was.hand == Hand::Auditing || was.stopped == Hand::Auditing;
    const bool stopped = was.hand == Hand::Stopping;
    WorkEnd end = given;
    m_placesRun = false;
    // A run stopped between its rows ends as the question it was asking.
    if (end.kind == WorkEnd::Kind::Ended && stopped &&
        (was.stopped == Hand::Working || was.stopped == Hand::Between))
        end.kind = WorkEnd::Kind::Stopped;
    line() = LineHand{};
    readJournal();
    if (closing) {
        SiteOrders orders;
        orders.hidePanel = true;
        orders.close = true;
        return orders;
    }
    SiteOrders orders = endWords(end);
    if (audited && end.kind == WorkEnd::Kind::PlanChanged)
        orders.say = "Plan zmienił się na dysku w trakcie sprawdzania linii: audytu nie zapisano.";
    orders.hidePanel = true;
    orders.select = nextRowToDo(m_rows);
    if (m_rereadWhenEnded) {
        // "Tak" during the run: the plan read, and its first row not done offered.
        m_rereadWhenEnded = false;
        return readAndRun();
    }
    if (!diskStillPlan() && (offerDue() || end.kind == WorkEnd::Kind::PlanChanged)) {
        m_declined.reset();
        orders.offer = true;
        // A run that ended on the plan goes on from the plan read again; a
        // row alone, or a run the person stopped, does not.
        m_runAfterReread = end.kind == WorkEnd::Kind::PlanChanged && was.run && !stopped;
    }
    return orders;
}

} // namespace tarnellcd
