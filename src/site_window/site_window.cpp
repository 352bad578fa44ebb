/*
 * Connects the widgets, the site's state and the worker. Clicks, worker events and file changes
 * are handed to m_state, which decides and answers with SiteOrders; apply() carries these out on
 * the widgets and the worker, and calls itself when a step brings a further answer. Decisions
 * about the work thus belong in the state, and this code mostly asks, shows and starts. The port
 * of a plan without lines goes to the main window's settings, while the last plan and the window's
 * geometry go to its own memory.
 */
#include "site_window/site_window.h"

#include "settings/path_text.h"
#include "settings/settings_file.h"
#include "site/journal_file.h"
#include "site/line_map.h"
#include "site_window/qt_text.h"
#include "site_window/site_file_watch.h"
#include "windows/error_report.h"
#include "windows/window_look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QUrl>
#include <set>

namespace tarnellcd {
namespace {

// An empty text hides the label, so that it takes no room in the layout.
void showNote(QLabel* note, const std::string& text)
{
    note->setText(qt(text));
    note->setVisible(!text.empty());
}

// A question answered Tak or Nie, in the window's words; Enter takes the
// default.
bool askYesNo(QWidget* parent, const std::string& question, bool yesByDefault)
{
    // Escape or closing the box counts as No, the one button with a rejecting role, whatever the
    // default is.
    QMessageBox box(QMessageBox::Question, "Obiekt", qt(question),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText("&Tak");
    box.button(QMessageBox::No)->setText("&Nie");
    box.setDefaultButton(yesByDefault ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace

SiteWindow::SiteWindow(const SettingsPlace& mainSettings, const SettingsPlace& memory,
                       PortDescriber describePorts, Chime chime)
    : m_mainSettings(mainSettings), m_memory(memory), m_describePorts(std::move(describePorts)),
      m_chime(std::move(chime)), m_state(readFileBytes, journalTime),
      m_model(new RowTableModel(m_state, this))
{
    setObjectName("SiteWindow");
    // Two lines on one adapter, one of them named by its serial number.
    m_state.setPortResolver(
        [this](const std::string& port) { return adapterDevice(port, m_describePorts); });
    m_programFolder = pathFromUtf8(QCoreApplication::applicationDirPath().toStdString());
    setWindowTitle("Obiekt");
    setWindowIcon(programIcon());
    setAcceptDrops(true);
    buildMenus();

    setCentralWidget(buildCentral());

    m_files = new SiteFileWatch(
        this, [this] { return planFileEvent(); }, [this] { return journalEvent(); },
        [this] { return lineMapEvent(); });
    // Both signals are needed: the first follows the keyboard, the second a click on the fault
    // that is already current, which changes no row. A click on another fault brings both, and
    // they select the same row.
    connect(m_faults, &QListWidget::currentRowChanged, this,
            [this](int index) { faultClicked(index); });
    connect(m_faults, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { faultClicked(m_faults->row(item)); });
    // The menu acts on the table's current row, which runSelected() reads, and not on the position
    // it was opened at. That position is relative to the viewport, hence the mapping through it.
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction("Zrób ten wiersz &ponownie", this,
                       [this] { guarded(this, [this] { runSelected(true); }); });
        menu.exec(m_table->viewport()->mapToGlobal(at));
    });
    // Made after the widgets, since its events write to them.
    m_work = std::make_unique<LineWork>(this, workEvents());

    const QByteArray geometry = m_memory.geometry();
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        // Its frame within the screen too: the title bar and borders the
        // window manager adds are not known before the window shows, so
        // room is left for the largest of them (at 200 % a window as tall
        // as the screen would lose its status line below it).
        const QRect screenArea = screen()->availableGeometry();
        // On a screen with 800 by 600 available this gives 784 by 552: the smaller of 900 and 800
        // - 16, and of 560 and 600 - 48.
        const QSize size = QSize(900, 560).boundedTo(screenArea.size() - QSize(16, 48));
        resize(size);
        move(screenArea.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    refresh();
    say("Otwórz plan obiektu (Plik → Otwórz, Ctrl+O) albo upuść go na okno.");
}

SiteWindow::~SiteWindow()
{
    // The work ends (a row's frames finish) and the widgets go while the
    // window is whole: their last signals (the port field losing the focus)
    // come to a window that can still take them.
    m_work->stop(kStoppedByClose);
    m_work->reap();
    // Taken out and deleted by hand: left to the QObject base, the children would go only after
    // m_state and the other members they use.
    delete takeCentralWidget();
    delete m_files;
    m_files = nullptr;
}

LineWorkEvents SiteWindow::workEvents()
{
    return {
        [this](const PlanRow& row) { apply(m_state.workAsks(row.row)); },
        [this](const std::string& text) {
            // During an audit the bar shows the audit's own progress, so a new step text must not
            // hide it.
            if (m_state.hand().hand != Hand::Auditing)
                m_progress->setVisible(false); // the row's search is over
            m_step->setText(qt(text));
        },
        [this](const PlanRow& row, const JournalEntry& entry) {
            m_progress->setVisible(false); // the row's search is over, found or not
            // A skipped row makes no sound. For the others the chime is told whether the row was
            // done or not.
            if (entry.verdict != kJournalSkipped)
                m_chime(entry.verdict == kJournalDone);
            apply(m_state.rowEnded(row.row, entry));
        },
        [this](const std::string& text) { say(text); },
        [this](const ScanProgress& step) {
            m_progress->setMaximum(step.total);
            m_progress->setValue(step.done);
            m_step->setText(qt((step.checking ? "sprawdzam ponownie adres " : "sprawdzam adres ") +
                               std::to_string(step.address)));
        },
        [this](const ScanProgress& step) {
            m_progress->setMaximum(step.total);
            m_progress->setValue(step.done);
            // A search of a single step shows no bar, as there would be nothing to follow.
            m_progress->setVisible(step.total > 1);
            m_step->setText(qt(searchProgressText(step)));
        },
        [this](const WorkOutcome& outcome) { workEnded(outcome); },
        [this](std::size_t place, const ScanProgress& step) {
            // The place is an index into the bars on the screen, and a step for a place without
            // one is dropped.
            if (place >= m_lineBars.size())
                return;
            // Its second look at the addresses that answered counts apart:
            // the line itself is scanned by then.
            if (step.checking) {
                m_lineBars[place]->setValue(m_lineBars[place]->maximum());
                return;
            }
            m_lineBars[place]->setMaximum(step.total);
            m_lineBars[place]->setValue(step.done);
        },
        [this](const std::vector<std::pair<std::size_t, int>>& seats) {
            apply(m_state.placesAsk(seats));
        },
        [this](std::size_t place, const std::string& text) {
            apply(m_state.placeStep(place, text));
        },
        [this](std::size_t place, int planRow, const JournalEntry& entry) {
            if (entry.verdict != kJournalSkipped)
                m_chime(entry.verdict == kJournalDone);
            apply(m_state.placeRowEnded(place, planRow, entry));
        },
        [this](std::size_t place, WorkEnd::Kind kind) { apply(m_state.placeStopped(place, kind)); },
    };
}

// Carries out one answer of the state, in an order that matters: a new plan is shown and the model
// refreshed before a row is selected or the panel filled, as both read the new rows. A nested
// apply() runs to its end before the rest of the outer orders, which stay as they were given.
void SiteWindow::apply(const SiteOrders& orders)
{
    if (orders.shownAnew)
        showPlan();
    if (orders.keepLineMap)
        keepLineMap(*orders.keepLineMap);
    if (orders.shownAnew)
        showLinePorts();
    else if (orders.portsAnew)
        fillLinePorts();
    refresh();
    if (orders.select)
        selectRow(orders.select);
    if (!orders.say.empty())
        say(orders.say);
    if (orders.hidePanel)
        m_panel->setVisible(false);
    if (orders.showPanel)
        showPanel(*orders.showPanel);
    if (orders.answerWorker)
        m_work->answer(*orders.answerWorker, orders.leaveOut);
    if (!orders.stopWorker.empty()) {
        // How far the stop reached is known only to the worker, so it is reported back and the
        // state decides what follows.
        const StopReach reach = m_work->stop(orders.stopWorker);
        apply(m_state.stopReached(reach));
    }
    if (orders.startRun)
        startRun(std::nullopt);
    if (orders.startPlaces)
        startPlaces();
    if (orders.showPlaces) {
        showPlaces(true);
        m_placesGo->setFocus();
    }
    if (orders.startRowAlone)
        startRun(orders.startRowAlone);
    // A plan with lines is audited through startLinesAudit(), any other in one audit on the port
    // of the single field.
    if (orders.startAudit && m_state.plan().hasLines()) {
        startLinesAudit();
    } else if (orders.startAudit) {
        m_progress->setValue(0);
        m_progress->setVisible(true);
        m_work->audit(m_state.plan(), m_state.journalPath(), port(), holder(),
                      m_state.planOnDiskCheck());
    }
    if (orders.makeRecord)
        makeRecord();
    if (orders.offer)
        offer();
    if (orders.offerFactory) {
        const int address = *orders.offerFactory;
        // While the box is open, planFileEvent() and journalEvent() put their events off. The look
        // afterwards brings them at once instead of at the next tick of the timer.
        const bool take = askYesNo(this, m_state.factoryQuestion(address), true);
        apply(m_state.factoryAnswered(address, take));
        m_files->lookNow();
    }
    if (orders.takeFactory) {
        m_factory->setValue(*orders.takeFactory);
        m_work->takeFactoryAddress(*orders.takeFactory);
    }
    // Last, since close() leads to closeEvent(), which asks the state again.
    if (orders.close)
        close();
}

void SiteWindow::showPlan()
{
    setWindowTitle("Obiekt: " + textOf(m_state.planPath().filename()));
    // Begins anew with the current paths and stamps, so changes pending for the previous plan are
    // forgotten.
    m_files->watch(m_state.planPath(), m_state.journalPath(), m_state.lineMapPath());
    m_faults->clear();
    for (const PlanFault& fault : m_state.plan().faults) {
        auto* item = new QListWidgetItem(qt(faultText(fault)), m_faults);
        // The item carries the plan's row number, not a table index; faultClicked() translates it
        // when the item is chosen.
        item->setData(Qt::UserRole, fault.row);
        item->setForeground(QColor(170, 0, 0));
    }
    for (const PlanFault& warning : m_state.plan().warnings) {
        auto* item = new QListWidgetItem(qt("uwaga: " + faultText(warning)), m_faults);
        item->setData(Qt::UserRole, warning.row);
    }
    m_faults->setVisible(m_faults->count() > 0);
    m_lineAudits->setVisible(false); // another plan's lines
    m_placesPanel->setVisible(false);
}

void SiteWindow::refresh()
{
    m_model->refresh();
    m_table->resizeColumnsToContents();
    showNote(m_lineNote, m_state.lineNote());
    showNote(m_journalNote, m_state.journalNote());
    showNote(m_diskNote, m_state.diskNote());
    showNote(m_auditLegend, m_state.auditLegend());
    // What a run reads at its start, the ports and the factory address, can be edited only while
    // nothing is under way. Stop follows a rule of its own, as it may be refused even during work.
    const bool idle = m_state.hand().hand == Hand::Idle;
    m_run->setEnabled(idle);
    m_audit->setEnabled(idle);
    m_port->setEnabled(idle);
    for (QComboBox* field : m_linePorts)
        field->setEnabled(idle);
    m_factory->setEnabled(idle);
    m_stop->setEnabled(m_state.mayStop());
    showPlaces();
}

// The index must be valid, as it is not checked here, and it is used for the plan's rows and the
// state's rows alike.
void SiteWindow::showPanel(std::size_t index)
{
    const PlanRow& row = m_state.plan().rows[index];
    m_prompt->setText(qt("Podłącz sam sterownik: " + rowName(row) + " (adres " +
                         m_state.rows()[index].addressText + ")"));
    selectRow(index);
    m_step->clear();
    m_placesPanel->setVisible(false); // one Dalej on the screen, one for Enter
    m_panel->setVisible(true);
    m_go->setFocus();
}

void SiteWindow::offer()
{
    const bool yes = askYesNo(this, m_state.offerQuestion(), true);
    apply(m_state.offerAnswered(yes));
    m_files->lookNow();
}

// The result tells SiteFileWatch whether the event was taken: after false it stays pending and
// comes again. Without this, an answer to an open question could meet rows that were replaced
// behind it.
bool SiteWindow::planFileEvent()
{
    // Looked at again once the question or box on the screen is answered.
    if (QApplication::activeModalWidget())
        return false;
    guarded(this, [this] { apply(m_state.planFileEvent()); });
    return true;
}

bool SiteWindow::journalEvent()
{
    if (QApplication::activeModalWidget())
        return false;
    guarded(this, [this] { apply(m_state.journalEvent()); });
    return true;
}

void SiteWindow::say(const std::string& text) { statusBar()->showMessage(qt(text)); }

std::string SiteWindow::holder() const { return JournalLock::holderText("tarnellcd-obiekt"); }

void SiteWindow::choosePlan()
{
    // The dialog starts in the open plan's folder; an empty start leaves the choice to Qt.
    const QString start = m_state.hasPlan() ? textOf(m_state.planPath().parent_path()) : QString();
    const QString chosen = QFileDialog::getOpenFileName(
        this, "Otwórz plan obiektu", start, "Plan obiektu (*.csv *.txt);;Wszystkie pliki (*)");
    m_files->lookNow();
    if (!chosen.isEmpty())
        openPlan(pathOf(chosen));
}

void SiteWindow::openLastPlan()
{
    const std::string last = m_memory.lastPlan();
    if (!last.empty())
        openPlan(pathFromUtf8(last));
}

bool SiteWindow::openPlan(const std::filesystem::path& path)
{
    bool read = false;
    apply(m_state.open(path, &read));
    if (read) {
        // Kept once shown: a plan that brought the window down would do it
        // again at every start.
        try {
            // Made absolute, so that the next start finds the plan from whatever folder the
            // program is run in.
            m_memory.keepPlan(utf8FromPath(std::filesystem::absolute(path)));
        } catch (const FileWriteError&) {
            // The window's own memory only: the plan is open all the same.
        }
    }
    return read;
}

void SiteWindow::faultClicked(int index)
{
    const QListWidgetItem* item = m_faults->item(index);
    // There is no item when showPlan() clears the list, as the current row then becomes -1.
    if (item)
        selectRow(m_state.indexOfRow(item->data(Qt::UserRole).toInt()));
}

void SiteWindow::selectRow(std::optional<std::size_t> index)
{
    // Indexes past the end are ignored, so callers may pass on what they found without checking.
    // The index is both the position in the state's rows and the table's row.
    if (!index || *index >= m_state.rows().size())
        return;
    const QModelIndex at = m_model->index(static_cast<int>(*index), 0);
    m_table->setCurrentIndex(at);
    m_table->scrollTo(at);
}

std::optional<std::size_t> SiteWindow::selectedRow() const
{
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return static_cast<std::size_t>(current.row());
}

// Gives the name stored with an offered port when the field shows its label, and otherwise the
// typed text without outer spaces, so a port that is not on the list can be used too.
std::string SiteWindow::port()
{
    const QString text = m_port->currentText().trimmed();
    // The field completes what is typed to an offered port's label.
    const int offered = m_port->findText(text, Qt::MatchExactly);
    return (offered >= 0 ? m_port->itemData(offered).toString() : text).toStdString();
}

bool SiteWindow::savePort()
{
    const std::string name = port();
    // A plan's lines keep their ports beside it; the one port field, hidden
    // then, may still lose the focus.
    if (name.empty() || (m_state.hasPlan() && m_state.plan().hasLines()))
        return false;
    try {
        // Written to the main window's settings file, so both windows share the one port.
        SettingsFile(m_mainSettings).savePort(name);
        return true;
    } catch (const FileWriteError& error) {
        say(error.what());
        return false;
    }
}

// True means that the request may go on to the state, not that a port is there: when work is under
// way or a line note is shown, the state has the better reason to give. In a plan with lines one
// line with a port is enough.
bool SiteWindow::portGiven()
{
    if (m_state.hasPlan() && m_state.plan().hasLines()) {
        for (const std::string& line : m_state.plan().lines())
            if (!m_state.linePort(line).empty())
                return true;
        if (m_state.hand().hand != Hand::Idle || !m_state.lineNote().empty())
            return true; // the state says why nothing starts
        say("Wpisz port linii.");
        if (!m_linePorts.empty())
            m_linePorts.front()->setFocus();
        return false;
    }
    if (m_state.hand().hand != Hand::Idle || !port().empty())
        return true; // the state says why nothing starts
    say("Wpisz port.");
    m_port->setFocus();
    return false;
}

// A plan with lines goes to the choice of places, unless a row is to be redone. Otherwise the
// state chooses the row: without one its orders are simply carried out, and with a question to
// confirm, No is the default and a refusal is reported through declined(). Only then is the port
// saved and the run begun.
void SiteWindow::runSelected(bool redo)
{
    if (!portGiven())
        return;
    if (m_state.hasPlan() && m_state.plan().hasLines() && !redo) {
        apply(m_state.choosePlaces());
        return;
    }
    const RunChoice choice = m_state.choose(selectedRow(), redo);
    if (!choice.row) {
        apply(choice.orders);
        return;
    }
    if (!choice.confirm.empty()) {
        const bool yes = askYesNo(this, choice.confirm, false);
        m_files->lookNow();
        if (!yes) {
            apply(m_state.declined());
            return;
        }
    }
    // The result is not needed: if saving fails, the status line says so and the run still uses
    // the port in the field.
    savePort();
    apply(m_state.begin(choice));
}

// The argument is an index into the plan's rows, while the options take the plan's row number, or
// 0 when no row is to be done alone.
void SiteWindow::startRun(std::optional<std::size_t> alone)
{
    SiteRunOptions options;
    options.port = port();
    options.row = alone ? m_state.plan().rows[*alone].row : 0;
    options.holder = holder();
    // Zero in the field stands for no address, and the option is then left unset.
    if (m_factory->value() != 0)
        options.factoryAddress = m_factory->value();
    options.planOnDisk = m_state.planOnDiskCheck();
    // A copy, because it may be narrowed to one line below while the state keeps the whole plan.
    SitePlan plan = m_state.plan();
    if (alone && plan.hasLines()) {
        // A row of a plan with lines alone: on its line's port, among its
        // line's rows.
        const std::string line = plan.rows[*alone].line;
        options.port = m_state.linePort(line);
        for (const LinePlace& place : m_state.linePlaces())
            if (place.line == line && place.factoryAddress)
                options.factoryAddress = place.factoryAddress;
        plan = plan.ofLine(line);
    }
    m_work->run(std::move(plan), m_state.journalPath(), std::move(options));
}

void SiteWindow::stopWork() { apply(m_state.stop()); }

void SiteWindow::workEnded(const WorkOutcome& outcome)
{
    // The finished worker is cleared away first, since the orders applied below may start the next
    // work.
    m_work->reap();
    m_progress->setVisible(false);
    // The row's last step is over; a port's reason, and what the audit
    // found, stay.
    if (!outcome.end.lines.empty())
        showLineVerdicts(outcome.end.lines);
    // The audit's summary comes first, then an error's text. Without either the step is cleared,
    // except after an end for the port's sake, whose reason is already on display.
    if (outcome.end.kind == WorkEnd::Kind::Audited && outcome.end.audit)
        m_step->setText(qt("linia " + auditSummary(*outcome.end.audit)));
    else if (!outcome.error.empty())
        m_step->setText(qt(outcome.error));
    else if (outcome.end.kind != WorkEnd::Kind::Port)
        m_step->clear();
    // The state learns of the end before an error box can open, but its orders wait until that box
    // is closed.
    const SiteOrders orders = m_state.workEnded(outcome.end);
    // Said before a close too: it may be the journal that lost the row.
    if (outcome.end.kind == WorkEnd::Kind::Failed)
        showErrorReport(this, outcome.error);
    apply(orders);
    if (!orders.close)
        m_files->lookNow();
}

// May run twice for one closing. If the state does not agree yet, the event is refused and its
// orders applied; an answer that later has close set comes back here through apply(), and the
// geometry is saved on that pass.
void SiteWindow::closeEvent(QCloseEvent* event)
{
    const SiteOrders orders = m_state.close();
    if (!orders.close) {
        // The row's frames finish and its outcome reaches the journal
        // first; the window says so meanwhile.
        event->ignore();
        apply(orders);
        return;
    }
    try {
        m_memory.keepGeometry(saveGeometry());
    } catch (const FileWriteError&) {
        // Only the window's size and place are lost.
    }
    event->accept();
}

void SiteWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Only the first item counts, and it must be a local file. The drop checks this again before
    // opening it.
    if (event->mimeData()->hasUrls() && !event->mimeData()->urls().isEmpty() &&
        event->mimeData()->urls().first().isLocalFile())
        event->acceptProposedAction();
}

void SiteWindow::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    guarded(this, [this, &urls] { openPlan(pathOf(urls.first().toLocalFile())); });
}

} // namespace tarnellcd
