#include "site/site_state.h"

#include "settings/path_text.h"
#include "site/csv_table.h"
#include "site/journal_file.h"
#include "site/plan_text.h"

#include <algorithm>

namespace tarnellcd {
namespace {

// What the journal says of a row stopped in the window before its settings
// went out.
constexpr const char* kStoppedHere = "przerwano (Przerwij)";
constexpr const char* kStoppedByClose = "przerwano (zamknięcie okna)";

constexpr const char* kFirstOpen = "Najpierw otwórz plan obiektu (Ctrl+O).";
constexpr const char* kRereadHow = "(Plik → Wczytaj ponownie, Ctrl+R)";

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

LineHand handOf(Hand hand, std::optional<std::size_t> row = std::nullopt, bool run = false,
                bool closing = false, Hand stopped = Hand::Idle)
{
    LineHand line;
    line.hand = hand;
    line.row = row;
    line.run = run;
    line.closing = closing;
    line.stopped = stopped;
    return line;
}

bool busyOnTheLine(Hand hand)
{
    return hand == Hand::Working || hand == Hand::Between || hand == Hand::Auditing ||
           hand == Hand::Stopping;
}

std::string openedWords(const std::filesystem::path& path, const SitePlan& plan)
{
    return utf8FromPath(path.filename()) + ": odczytany jako " + encodingName(plan.encoding) +
           ", wierszy: " + std::to_string(plan.rows.size()) +
           (plan.clean() ? ""
                         : "; błędów: " + std::to_string(plan.faults.size()) +
                               " — nic nie zostanie wysłane");
}

SitePlan planOf(const std::string& bytes)
{
    try {
        return readPlan(bytes);
    } catch (const std::exception& error) {
        // Text that is no table: a plan of one fault, shown like any other.
        SitePlan plan;
        plan.encoding = decodePlan(bytes).encoding;
        plan.faults.push_back({0, "", error.what()});
        return plan;
    }
}

// "18:31" for a time of `today`, else "2026-12-15 18:31".
std::string doneAt(const std::string& time, const std::string& today)
{
    const std::string minutes = time.substr(0, 16);
    if (minutes.size() == 16 && today.substr(0, 10) == minutes.substr(0, 10))
        return minutes.substr(11);
    return minutes;
}

} // namespace

SiteState::SiteState(FileReader read, std::function<std::string()> now)
    : m_read(std::move(read)), m_now(std::move(now))
{
}

std::filesystem::path SiteState::journalPath() const
{
    return hasPlan() ? journalBeside(m_path) : std::filesystem::path();
}

bool SiteState::stale() const
{
    return hasPlan() && !(m_disk.kind == FileBytes::Kind::Read && m_disk.bytes == m_planBytes);
}

std::string SiteState::diskNote() const
{
    if (!stale())
        return {};
    if (m_disk.kind == FileBytes::Kind::Missing)
        return "Planu " + utf8FromPath(m_path.filename()) +
               " nie ma już na dysku: nic nie zostanie wysłane, dopóki go nie wczytasz " +
               kRereadHow + ".";
    return std::string("Plan na dysku różni się od wczytanego: nic nie zostanie wysłane, dopóki "
                       "nie wczytasz go ponownie ") +
           kRereadHow + ".";
}

std::string SiteState::offerQuestion() const
{
    return "Plan " + utf8FromPath(m_path.filename()) +
           " zmienił się na dysku. Wczytać go ponownie?";
}

std::optional<std::size_t> SiteState::indexOfRow(int planRow) const
{
    for (std::size_t index = 0; index < m_plan.rows.size(); ++index)
        if (m_plan.rows[index].row == planRow)
            return index;
    return std::nullopt;
}

std::optional<std::string> SiteState::whyNotRun() const
{
    if (!hasPlan())
        return kFirstOpen;
    if (hand().hand != Hand::Idle)
        return "Najpierw niech skończy się praca na linii albo pytanie o sterownik.";
    if (stale())
        return diskNote();
    if (!m_plan.clean())
        return "W planie są błędy (lista nad tabelą): nic nie zostanie wysłane.";
    return std::nullopt;
}

std::optional<std::string> SiteState::whyNotRecord() const
{
    if (!hasPlan())
        return kFirstOpen;
    if (busyOnTheLine(hand().hand))
        return "Protokół dopiero po zakończeniu pracy na linii.";
    if (stale())
        return std::string("Plan na dysku różni się od wczytanego: protokół byłby z planu, którego "
                           "nie ma już na dysku; wczytaj go ponownie ") +
               kRereadHow + ".";
    if (!m_plan.clean())
        return "W planie są błędy (lista nad tabelą): protokołu nie będzie.";
    return std::nullopt;
}

std::optional<SiteOrders> SiteState::refusal(bool record)
{
    SiteOrders orders;
    if (!hasPlan()) {
        orders.say = kFirstOpen;
    } else if (record ? busyOnTheLine(hand().hand) : hand().hand != Hand::Idle) {
        orders.say = *(record ? whyNotRecord() : whyNotRun());
    } else if (!diskStillPlan()) {
        // Compared now: a network folder may have said nothing of a save.
        orders.offer = offerDue();
        orders.say = *(record ? whyNotRecord() : whyNotRun());
    } else if (!m_plan.clean()) {
        orders.say = *(record ? whyNotRecord() : whyNotRun());
    } else {
        return std::nullopt;
    }
    return orders;
}

bool SiteState::diskStillPlan()
{
    if (hasPlan())
        m_disk = m_read(m_path);
    return !stale();
}

bool SiteState::offerDue() const { return stale() && (!m_declined || *m_declined != m_disk); }

void SiteState::readJournal()
{
    const std::filesystem::path path = journalPath();
    m_journalBytes = m_read(path);
    m_journal.clear();
    m_journalNote.clear();
    switch (m_journalBytes.kind) {
    case FileBytes::Kind::Missing:
        break;
    case FileBytes::Kind::Unreadable:
        m_journalNote =
            "nie można odczytać dziennika " + utf8FromPath(path) + ": " + m_journalBytes.why;
        break;
    case FileBytes::Kind::Read: {
        const Journal journal = tarnellcd::readJournal(m_journalBytes.bytes);
        m_journal = journal.entries;
        m_journalNote = damagedLinesText(path, journal);
        break;
    }
    }
    m_rows = rowViews(m_plan, m_journal);
    if (m_journalBytes.kind == FileBytes::Kind::Unreadable)
        // What the rows stand at is not known: said, never guessed.
        for (RowView& view : m_rows)
            if (!view.faulty)
                view.stateText = "dziennik nieczytelny";
}

std::string SiteState::rowWords(std::size_t index) const
{
    return "wiersz " + std::to_string(m_plan.rows[index].row);
}

SiteOrders SiteState::open(const std::filesystem::path& path, bool* remember)
{
    if (remember)
        *remember = false;
    SiteOrders orders;
    if (hand().hand != Hand::Idle) {
        orders.say = "Najpierw niech skończy się praca na linii.";
        return orders;
    }
    const FileBytes file = m_read(path);
    if (file.kind != FileBytes::Kind::Read) {
        orders.say = file.kind == FileBytes::Kind::Missing
                         ? "Nie ma planu " + utf8FromPath(path)
                         : "Nie można odczytać planu " + utf8FromPath(path) + ": " + file.why;
        return orders;
    }
    m_path = path;
    m_planBytes = file.bytes;
    m_disk = file;
    m_declined.reset();
    m_rereadWhenEnded = false;
    m_plan = planOf(file.bytes);
    m_audit.reset();
    readJournal();
    if (remember)
        *remember = true;
    orders.shownAnew = true;
    orders.say = openedWords(m_path, m_plan);
    orders.select = nextRowToDo(m_rows).value_or(0);
    return orders;
}

RunChoice SiteState::choose(std::optional<std::size_t> selected, bool redo)
{
    RunChoice choice;
    if (auto refused = refusal(false)) {
        choice.orders = *refused;
        return choice;
    }
    const auto next = nextRowToDo(m_rows);
    const std::size_t index = selected && *selected < m_rows.size() ? *selected : next.value_or(0);
    choice.row = index;
    if (!redo && next && index == *next) {
        choice.run = true; // each row not done, from this one on, asked before each
        return choice;
    }
    const PlanRow& row = m_plan.rows[index];
    if (m_rows[index].state == RowState::Done) {
        const RowStatus status = rowStatus(row, m_journal);
        choice.confirm = "Wiersz " + std::to_string(row.row) + " (adres " +
                         m_rows[index].addressText + ") jest już zrobiony (OK " +
                         doneAt(status.last->time, m_now()) +
                         "). Ustawić jeszcze raz nowy sterownik z tym adresem?";
    }
    return choice;
}

SiteOrders SiteState::askFor(std::size_t index, bool run)
{
    line().hand = Hand::Asking;
    line().row = index;
    line().run = run;
    SiteOrders orders;
    orders.showPanel = index;
    orders.select = index;
    return orders;
}

SiteOrders SiteState::begin(const RunChoice& choice)
{
    if (!choice.row)
        return choice.orders;
    // Asked again: a confirmation takes its time, and the disk may change.
    RunChoice now = choose(choice.row, !choice.run);
    if (!now.row)
        return now.orders;
    m_lastEnded.reset();
    if (choice.run) {
        line() = handOf(Hand::Between, std::nullopt, true);
        SiteOrders orders;
        orders.startRun = true;
        return orders;
    }
    return askFor(*choice.row, false);
}

SiteOrders SiteState::declined()
{
    SiteOrders orders;
    orders.say = "Nic nie wysłano.";
    orders.select = nextRowToDo(m_rows);
    return orders;
}

SiteOrders SiteState::answer(PanelAnswer answer)
{
    SiteOrders orders;
    if (hand().hand != Hand::Asking)
        return orders;
    const std::size_t index = *hand().row;
    const bool run = hand().run;
    if (answer == PanelAnswer::Go && !diskStillPlan()) {
        // The plan the person corrected meanwhile is offered before its row.
        m_declined.reset();
        orders.offer = true;
        return orders;
    }
    orders.hidePanel = true;
    switch (answer) {
    case PanelAnswer::Go:
        line() = handOf(Hand::Working, index, run);
        if (run)
            orders.answerWorker = PanelAnswer::Go;
        else
            orders.startRowAlone = index;
        break;
    case PanelAnswer::Skip:
    case PanelAnswer::End:
        if (run) {
            orders.answerWorker = answer;
            line() = handOf(answer == PanelAnswer::Skip ? Hand::Between : Hand::Stopping,
                            std::nullopt, true);
        } else {
            line() = LineHand{};
            orders.say = answer == PanelAnswer::Skip ? "Nic nie wysłano." : "Zakończono.";
        }
        break;
    }
    return orders;
}

SiteOrders SiteState::offerAnswered(bool reread)
{
    SiteOrders orders;
    const LineHand was = hand();
    if (!reread)
        m_declined = m_disk;
    if (was.hand == Hand::Asking) {
        orders.hidePanel = true;
        if (was.run) {
            // The run ends before its next row; read once it has.
            orders.answerWorker = PanelAnswer::End;
            line() = handOf(Hand::Stopping, std::nullopt, true);
            m_rereadWhenEnded = reread;
            orders.say = diskNote();
            return orders;
        }
        line() = LineHand{};
    } else if (was.hand != Hand::Idle) {
        m_rereadWhenEnded = reread;
        return orders;
    }
    if (!reread) {
        orders.say = diskNote();
        return orders;
    }
    SiteOrders read = open(m_path);
    read.hidePanel = orders.hidePanel;
    return read;
}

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
            orders.answerWorker = PanelAnswer::End;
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
    switch (now.stopped) {
    case Hand::Working:
    case Hand::Between:
        if (now.stopped == Hand::Working && reach == StopReach::KeptBack)
            orders.say = "Przerywam: " + rowWords(*now.row) + ": nic nie wysłano.";
        else if (now.stopped == Hand::Working && reach != StopReach::NoRowOnLine)
            orders.say = "Przerywam: " + rowWords(*now.row) +
                         " kończy wysyłanie i zostanie zapisany w dzienniku.";
        else
            orders.say = "Przerywam: nic więcej nie zostanie wysłane.";
        break;
    case Hand::Auditing:
        orders.say = "Przerywam sprawdzanie linii: audyt nie zostanie zapisany w dzienniku.";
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
        orders.answerWorker = PanelAnswer::End;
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

SiteOrders SiteState::planFileEvent()
{
    SiteOrders orders;
    if (!hasPlan() || diskStillPlan())
        return orders;
    // During the work the offer waits for its next question or its end.
    if ((hand().hand == Hand::Idle || hand().hand == Hand::Asking) && offerDue())
        orders.offer = true;
    return orders;
}

SiteOrders SiteState::journalEvent()
{
    SiteOrders orders;
    if (!hasPlan() || m_read(journalPath()) == m_journalBytes)
        return orders;
    readJournal();
    if (hand().hand == Hand::Idle)
        orders.select = nextRowToDo(m_rows);
    return orders;
}

SiteOrders SiteState::workAsks(int planRow)
{
    SiteOrders orders;
    const auto index = indexOfRow(planRow);
    if (hand().hand == Hand::Stopping || hand().closing ||
        (hand().hand == Hand::Between && !index)) {
        orders.answerWorker = PanelAnswer::End;
        return orders;
    }
    if (hand().hand != Hand::Between || !hand().run)
        return orders; // no run of ours is between its rows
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

SiteOrders SiteState::workEnded(const WorkEnd& end)
{
    const bool closing = hand().closing;
    const bool audited = hand().hand == Hand::Auditing || hand().stopped == Hand::Auditing;
    line() = LineHand{};
    if (end.kind == WorkEnd::Kind::Audited)
        m_audit = end.audit;
    readJournal();
    SiteOrders orders;
    orders.hidePanel = true;
    if (closing) {
        orders.close = true;
        return orders;
    }
    orders = endWords(end);
    if (audited && end.kind == WorkEnd::Kind::PlanChanged)
        orders.say = "Plan zmienił się na dysku w trakcie sprawdzania linii: audytu nie zapisano.";
    orders.hidePanel = true;
    orders.select = nextRowToDo(m_rows);
    if (m_rereadWhenEnded) {
        // "Tak" during the run: the plan read, and its first row not done offered.
        m_rereadWhenEnded = false;
        SiteOrders read = open(m_path);
        read.hidePanel = true;
        if (m_plan.clean() && nextRowToDo(m_rows)) {
            const SiteOrders run = begin(choose(std::nullopt, false));
            read.startRun = run.startRun;
            if (!run.say.empty())
                read.say = run.say;
        }
        return read;
    }
    if (!diskStillPlan() && (offerDue() || end.kind == WorkEnd::Kind::PlanChanged)) {
        m_declined.reset();
        orders.offer = true;
    }
    return orders;
}

SiteOrders SiteState::chooseAudit()
{
    if (auto refused = refusal(false))
        return *refused;
    SiteOrders orders;
    line() = handOf(Hand::Auditing);
    orders.startAudit = true;
    return orders;
}

SiteOrders SiteState::chooseRecord()
{
    if (auto refused = refusal(true))
        return *refused;
    SiteOrders orders;
    orders.makeRecord = true;
    return orders;
}

} // namespace tarnellcd
