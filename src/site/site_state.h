#pragma once

#include "site/file_bytes.h"
#include "site/journal.h"
#include "site/line_map.h"
#include "site/line_ports.h"
#include "site/row_answer.h"
#include "site/row_view.h"
#include "site/site_audit.h"
#include "site/site_plan.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tarnellcd {

// What a line has in hand.
enum class Hand {
    Idle,
    Asking,   // the panel asks for `row`'s controller alone on the line
    Working,  // `row`'s controller being set up
    Between,  // a run between rows: the last one's outcome is in, the next not asked yet
    Auditing, // the whole line asked, address by address
    Stopping, // a stop asked for: the work winds down (`row` finishing, where one is)
};

struct LineHand {
    Hand hand = Hand::Idle;
    std::optional<std::size_t> row; // the plan row's index, where the hand has one
    bool run = false;               // a run over the rows not done; false: a row alone
    bool closing = false;           // the window closes once the work has ended
    Hand stopped = Hand::Idle;      // Stopping: what was in hand when the stop came
};

// What the journal says of a row stopped before its settings went out: by
// the window's Przerwij (Esc), or by its close.
inline constexpr const char* kStoppedHere = "przerwano (Przerwij)";
inline constexpr const char* kStoppedByClose = "przerwano (zamknięcie okna)";

// What a stop asked for reaches, by the worker's word, not a guess: the row
// on the line keeps its settings back, or has begun sending them and
// finishes; or no row is on the line (one is about to begin, or has ended).
enum class StopReach { KeptBack, RowFinishes, NoRowOnLine };

// One line of a plan with lines, as the work takes it: its name and what
// the line map gives it.
struct LinePlace {
    std::string line;
    std::string port;
    std::optional<int> factoryAddress{};
    std::optional<int> windowMs{};
};

// One line's part of an audit of every line at once.
struct LineAudited {
    std::string line;
    std::string port;
    std::optional<SiteAudit> audit{}; // nullopt: not audited, `trouble` says why
    std::string trouble{};
};

// A place of a run over several at once (a line of the plan with its
// port), as its row in the places' panel shows it.
struct PlaceView {
    std::string name; // "linia A"
    std::string port;
    std::optional<std::size_t> row{}; // the plan row's index it takes this round
    bool leftOut = false;             // left out this round
    std::string step{};               // its step as it goes
    std::string outcome{};            // its last row's verdict, or why it stopped
    bool stopped = false;             // it works no more rows in this run
};

// How a piece of work on the line ended.
struct WorkEnd {
    enum class Kind {
        AllDone,      // every row asked for is done
        NothingToDo,  // the journal records every row as done
        Ended,        // the person ended the run
        RowFailed,    // a row went wrong
        Stopped,      // stopped on request
        Port,         // the port did not open
        PlanChanged,  // the work found the plan's file changed and sent no more
        Audited,      // the audit's outcome is in the journal
        AuditStopped, // the audit stopped: nothing journalled
        Failed,       // a fault the error box shows
    };
    Kind kind = Kind::AllDone;
    std::optional<SiteAudit> audit; // Audited
    // Audited, for a plan with lines: each line audited at once, in the
    // order they were given.
    std::vector<LineAudited> lines{};
};

// What the window is to do after an event, in this order.
struct SiteOrders {
    std::string say;                   // the status line; empty: as it is
    std::optional<std::size_t> select; // the table's row to select
    bool offer = false;                // ask whether to read the plan again (offerQuestion)
    // What the worker is told: the panel's answer, or to stop (the verdict
    // of a row stopped before anything went out).
    std::optional<RowAnswer> answerWorker;
    std::string stopWorker;               // non-empty: stop it, with this verdict
    std::optional<std::size_t> showPanel; // the panel asks for this row
    bool hidePanel = false;
    bool startRun = false;                    // the worker on the rows not done, asking before each
    std::optional<std::size_t> startRowAlone; // the worker on this row alone, at once
    bool startAudit = false;
    bool makeRecord = false;
    // Ask whether to take this address, where a whole line's search found
    // the row just done, as the factory address (factoryQuestion).
    std::optional<int> offerFactory;
    std::optional<int> takeFactory; // the factory address from now on
    bool close = false;             // the window's close goes ahead
    bool shownAnew = false;         // the plan was read anew: its title and faults change
    // The lines' ports to be kept beside the plan (writeLineMap at
    // lineMapPath), then lineMapEvent told.
    std::optional<LineMap> keepLineMap;
    bool portsAnew = false;           // the line map read anew: the lines' port fields show it
    bool startPlaces = false;         // the worker on every line with a port at once (runPlaces)
    bool showPlaces = false;          // the places' panel asks for this round's controllers
    std::set<std::size_t> leaveOut{}; // with answerWorker Go: the places left out this round
};

// What F5 or the row menu's redo would take.
struct RunChoice {
    std::optional<std::size_t> row; // nullopt: nothing may start (`orders` say why)
    bool run = false;               // from this row, each row not done; false: this row alone
    std::string confirm;            // non-empty: asked first, "Nie" the default
    SiteOrders orders;              // when nothing may start
};

// A site as its window knows it between events: the plan as last read,
// with its faults, and the bytes it was read from; the journal as last
// read; whether the plan's file on the disk is still that plan; and what
// each line has in hand (one line today). It answers what each row shows
// and what may be done now, and takes the events of the person, the disk
// and the work on the line, each answered with the orders for the window.
// Standard C++, files read through `read`; never throws.
class SiteState {
  public:
    // `read` reads a file's bytes; `now` gives the journal's "YYYY-MM-DD
    // HH:MM:SS" (for the day a row was done).
    SiteState(FileReader read, std::function<std::string()> now);

    // What is shown.
    bool hasPlan() const { return !m_path.empty(); }
    const std::filesystem::path& planPath() const { return m_path; }
    const SitePlan& plan() const { return m_plan; }
    const std::string& planBytes() const { return m_planBytes; }
    const std::vector<RowView>& rows() const { return m_rows; }
    const std::vector<JournalEntry>& journal() const { return m_journal; }
    std::filesystem::path journalPath() const;
    // What the journal holds that the rows cannot show (damaged lines, or
    // that it cannot be read); empty when nothing.
    const std::string& journalNote() const { return m_journalNote; }
    // Non-empty while the plan's file differs from the plan as read.
    std::string diskNote() const;
    const std::optional<SiteAudit>& audit() const { return m_audit; }
    // The last audit of `line` the journal keeps (a plan without lines: its
    // one line, ""); nullptr when none.
    const SiteAudit* auditOf(const std::string& line) const;
    // What the audit column's marks mean, with the audit's time and the
    // addresses outside the plan that answered; empty with no audit.
    std::string auditLegend() const;
    const LineHand& hand() const { return m_lines.front(); }
    const std::vector<LineHand>& lines() const { return m_lines; }
    // The offer's question: "Plan „plan.csv” zmienił się na dysku. Wczytać go ponownie?"
    std::string offerQuestion() const;
    // The factory offer's question, for the address it offers.
    std::string factoryQuestion(int address) const;
    // Whether the plan's file still holds the bytes read, for the work to
    // ask off the window's thread (it holds copies, not the state).
    std::function<bool()> planOnDiskCheck() const;
    // The lines' ports, for a plan with lines: kept beside it
    // (lineMapBeside), read with the plan and again when the file changes.
    std::filesystem::path lineMapPath() const;
    const LineMap& lineMap() const { return m_lineMap; }
    // The port the map gives `line`; empty: none.
    std::string linePort(const std::string& line) const;
    // The plan's lines that have a port, in the plan's order, as the work
    // takes them.
    std::vector<LinePlace> linePlaces() const;
    // Why the map cannot serve the plan's lines now (it cannot be read, two
    // of them reach one device); empty when it can, or the plan has no lines.
    std::string lineNote() const;
    // How a port's name is followed to its device (systemPortDevice unless
    // told).
    void setPortResolver(PortResolver resolve) { m_resolve = std::move(resolve); }
    // The index of the plan row numbered `planRow` in the spreadsheet.
    std::optional<std::size_t> indexOfRow(int planRow) const;

    // What may start now, judged by what is known (the disk not read):
    // nullopt, or why not in words.
    std::optional<std::string> whyNotRun() const;
    std::optional<std::string> whyNotAudit() const { return whyNotRun(); }
    std::optional<std::string> whyNotRecord() const;
    bool mayOpenPlan() const { return hand().hand == Hand::Idle; }
    bool mayStop() const { return hand().hand != Hand::Idle; }

    // A run over the plan's lines at once: its places, and whether the
    // panel asks for a round now.
    bool placesRun() const { return m_placesRun; }
    const std::vector<PlaceView>& places() const { return m_places; }
    bool placesAsking() const { return m_placesRun && hand().hand == Hand::Asking; }

    // The person.
    // Reads and checks the plan at `path` and shows it, faults and all;
    // `remember` is set when it was read (the last plan, once shown).
    SiteOrders open(const std::filesystem::path& path, bool* remember = nullptr);
    SiteOrders reread() { return open(m_path); }
    // F5 (`redo` false) or the row menu's redo on the selected row; the
    // disk compared first.
    RunChoice choose(std::optional<std::size_t> selected, bool redo);
    // The choice taken (confirmed where it asked).
    SiteOrders begin(const RunChoice& choice);
    // A confirmation answered "Nie".
    SiteOrders declined();
    SiteOrders answer(RowAnswer answer);
    SiteOrders chooseAudit();
    SiteOrders chooseRecord();
    SiteOrders offerAnswered(bool reread);
    // The factory address as the window has it (none: the whole line is
    // searched for each row), and the factory offer answered.
    void setFactoryAddress(std::optional<int> address) { m_factoryAddress = address; }
    SiteOrders factoryAnswered(int address, bool take);
    // A line's port chosen in its field (empty: none); the map with it is
    // ordered kept.
    SiteOrders choosePort(const std::string& line, const std::string& port);
    // F5 on a plan with lines: every line with a port worked at once, round
    // by round; then Dalej for the round, the places unticked left out.
    SiteOrders choosePlaces();
    SiteOrders placesGo(const std::set<std::size_t>& leftOut);
    // Esc, Przerwij: then, where the orders stop the worker, what its stop
    // reaches, for the words.
    SiteOrders stop();
    SiteOrders stopReached(StopReach reach);
    SiteOrders close();

    // The disk: the plan's file or the journal may have changed.
    SiteOrders planFileEvent();
    // Reads the journal again where its bytes changed, and makes the rows again.
    SiteOrders journalEvent();
    // Reads the line map again where its bytes changed.
    SiteOrders lineMapEvent();

    // The work on the line.
    SiteOrders workAsks(int planRow);
    SiteOrders rowEnded(int planRow, const JournalEntry& entry);
    SiteOrders workEnded(const WorkEnd& end);
    // The run over the places: a round asked for, each seat a place's index
    // and the plan row (numbered as in the spreadsheet) it takes; a place's
    // step, its row's outcome, and its stop (the rest go on).
    SiteOrders placesAsk(const std::vector<std::pair<std::size_t, int>>& seats);
    SiteOrders placeStep(std::size_t place, const std::string& text);
    SiteOrders placeRowEnded(std::size_t place, int planRow, const JournalEntry& entry);
    SiteOrders placeStopped(std::size_t place, WorkEnd::Kind kind);

  private:
    LineHand& line() { return m_lines.front(); }
    // Reads the plan's file and notes whether it is still the plan read;
    // true when it is.
    bool diskStillPlan();
    // The offer, once, for bytes on the disk not declined before.
    bool offerDue() const;
    bool stale() const;
    // Why nothing may start now, the disk compared first; nullopt: it may.
    std::optional<SiteOrders> refusal(bool record);
    void takeJournal(FileBytes bytes);
    void readJournal() { takeJournal(m_read(journalPath())); }
    void takeLineMap(FileBytes bytes);
    void takeLineAudits();
    std::string linesAuditLegend() const;
    std::string rowWords(std::size_t index) const;
    SiteOrders askFor(std::size_t index, bool run);
    // The plan read again and, where it is clean, a run from its first row
    // not done.
    SiteOrders readAndRun();
    SiteOrders endWords(const WorkEnd& end);

    std::optional<int> m_factoryAddress;
    bool m_factoryDeclined = false; // asked once a window's life
    FileReader m_read;
    std::function<std::string()> m_now;
    std::filesystem::path m_path;
    std::string m_planBytes;
    SitePlan m_plan;
    FileBytes m_disk;                    // the plan's file as last looked at
    std::optional<FileBytes> m_declined; // what the disk held when "Nie" was answered
    bool m_rereadWhenEnded = false;      // "Tak" during a run: read once it has ended
    bool m_runAfterReread = false;       // the offer ended a run: "Tak" goes on with it
    FileBytes m_journalBytes;
    std::vector<JournalEntry> m_journal;
    std::string m_journalNote;
    std::vector<RowView> m_rows;
    std::optional<SiteAudit> m_audit;
    std::optional<JournalEntry> m_lastEnded; // the last row's outcome in this piece of work
    std::optional<std::size_t> m_lastEndedRow;
    std::vector<LineHand> m_lines{1};
    PortResolver m_resolve = systemPortDevice;
    FileBytes m_lineMapBytes;
    LineMap m_lineMap;
    std::string m_lineMapNote;                     // the map could not be read
    std::map<std::string, SiteAudit> m_lineAudits; // a plan with lines: each line's last
    bool m_placesRun = false;
    std::vector<PlaceView> m_places;
};

} // namespace tarnellcd
