#include "site_window/site_window.h"

#include "settings/path_text.h"
#include "settings/settings_file.h"
#include "site/journal_file.h"
#include "site_window/site_file_watch.h"
#include "windows/error_report.h"
#include "windows/window_look.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace tarnellcd {
namespace {

QString qt(const std::string& utf8) { return QString::fromStdString(utf8); }

std::filesystem::path pathOf(const QString& text) { return pathFromUtf8(text.toStdString()); }

QString textOf(const std::filesystem::path& path) { return qt(utf8FromPath(path)); }

QLabel* noteLabel(const char* name, QWidget* parent)
{
    // What holds while it holds: not replaced by the next message.
    auto* note = new QLabel(parent);
    note->setObjectName(name);
    note->setWordWrap(true);
    note->setStyleSheet("color: #aa0000");
    note->setVisible(false);
    return note;
}

void showNote(QLabel* note, const std::string& text)
{
    note->setText(qt(text));
    note->setVisible(!text.empty());
}

// A question whose "Nie" is the default: Enter sends nothing.
bool askYesNo(QWidget* parent, const std::string& question, bool yesByDefault)
{
    return QMessageBox::question(parent, "Obiekt", qt(question), QMessageBox::Yes | QMessageBox::No,
                                 yesByDefault ? QMessageBox::Yes : QMessageBox::No) ==
           QMessageBox::Yes;
}

} // namespace

SiteWindow::SiteWindow(const SettingsPlace& mainSettings, const SettingsPlace& memory,
                       PortLister listPorts, Chime chime)
    : m_mainSettings(mainSettings), m_memory(memory), m_listPorts(std::move(listPorts)),
      m_chime(std::move(chime)), m_state(readFileBytes, journalTime),
      m_model(new RowTableModel(m_state, this))
{
    setObjectName("SiteWindow");
    m_programFolder = pathFromUtf8(QCoreApplication::applicationDirPath().toStdString());
    setWindowTitle("Obiekt");
    setWindowIcon(programIcon());
    setAcceptDrops(true);
    buildMenus();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(buildPortBar());
    m_faults = new QListWidget(central);
    m_faults->setObjectName("Faults");
    m_faults->setVisible(false);
    m_faults->setMaximumHeight(fontMetrics().height() * 8);
    layout->addWidget(m_faults);
    // What the journal beside the plan holds that the rows cannot show, and
    // that the plan on the disk is no longer the one shown.
    m_journalNote = noteLabel("JournalNote", central);
    layout->addWidget(m_journalNote);
    m_diskNote = noteLabel("DiskNote", central);
    layout->addWidget(m_diskNote);
    m_table = new QTableView(central);
    m_table->setObjectName("Rows");
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setWordWrap(false);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_table, 1);
    layout->addWidget(buildPanel());
    layout->addWidget(buildWorkBar());
    setCentralWidget(central);

    m_files = new SiteFileWatch(
        this, [this] { return planFileEvent(); }, [this] { return journalEvent(); });
    connect(m_faults, &QListWidget::currentRowChanged, this,
            [this](int index) { faultClicked(index); });
    connect(m_faults, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { faultClicked(m_faults->row(item)); });
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction("Zrób ten wiersz &ponownie", this,
                       [this] { guarded(this, [this] { runSelected(true); }); });
        menu.exec(m_table->viewport()->mapToGlobal(at));
    });
    m_work = std::make_unique<LineWork>(this, workEvents());

    const QByteArray geometry = m_memory.geometry();
    if (geometry.isEmpty() || !restoreGeometry(geometry))
        resize(QSize(900, 560).boundedTo(screen()->availableGeometry().size()));
    refresh();
    say("Otwórz plan obiektu (Plik → Otwórz, Ctrl+O) albo upuść go na okno.");
}

SiteWindow::~SiteWindow()
{
    // The work ends (a row's frames finish) and the widgets go while the
    // window is whole: their last signals (the port field losing the focus)
    // come to a window that can still take them.
    m_work->stop("przerwano (zamknięcie okna)");
    m_work->reap();
    delete takeCentralWidget();
    delete m_files;
    m_files = nullptr;
}

LineWorkEvents SiteWindow::workEvents()
{
    return {
        [this](const PlanRow& row) { apply(m_state.workAsks(row.row)); },
        [this](const std::string& text) { m_step->setText(qt(text)); },
        [this](const PlanRow& row, const JournalEntry& entry) {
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
        [this](const WorkOutcome& outcome) { workEnded(outcome); },
    };
}

void SiteWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu("&Plik");
    file->addAction("&Otwórz plan…", QKeySequence::Open, this,
                    [this] { guarded(this, [this] { choosePlan(); }); });
    file->addAction("&Wczytaj ponownie", QKeySequence(Qt::CTRL | Qt::Key_R), this,
                    [this] { guarded(this, [this] { apply(m_state.reread()); }); });
    file->addAction("&Dane obiektu…", this, [this] { guarded(this, [this] { editDetails(); }); });
    file->addAction("&Protokół", QKeySequence(Qt::CTRL | Qt::Key_P), this,
                    [this] { guarded(this, [this] { apply(m_state.chooseRecord()); }); });
    file->addSeparator();
    file->addAction("&Zakończ", QKeySequence(Qt::CTRL | Qt::Key_Q), this, [this] { close(); });
    QMenu* line = menuBar()->addMenu("&Linia");
    line->addAction("&Uruchom", QKeySequence(Qt::Key_F5), this,
                    [this] { guarded(this, [this] { runSelected(false); }); });
    line->addAction("Zrób wiersz &ponownie", this,
                    [this] { guarded(this, [this] { runSelected(true); }); });
    line->addAction("&Sprawdź linię", QKeySequence(Qt::Key_F6), this, [this] {
        guarded(this, [this] {
            if (portGiven())
                apply(m_state.chooseAudit());
        });
    });
    line->addAction("P&rzerwij", this, [this] { stopWork(); });
    QMenu* help = menuBar()->addMenu("Pomo&c");
    help->addAction("&Instrukcja", QKeySequence(Qt::Key_F1), this, [this] { openGuide(); });
}

QWidget* SiteWindow::buildPortBar()
{
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel("P&ort:", bar);
    m_port = new QComboBox(bar);
    m_port->setObjectName("Port");
    m_port->setEditable(true);
    m_port->setInsertPolicy(QComboBox::NoInsert);
    m_port->setMinimumContentsLength(28);
    label->setBuddy(m_port);
    for (const std::string& name : m_listPorts())
        m_port->addItem(qt(name));
    const ProfileFile settings(m_mainSettings.file, false, m_mainSettings.seed);
    m_port->setCurrentIndex(-1);
    m_port->setEditText(
        qt(settings.read("Config", "ComPort").value_or(std::string(kDefaultPortName))));
    connect(m_port->lineEdit(), &QLineEdit::editingFinished, this, [this] { savePort(); });
    connect(m_port, &QComboBox::activated, this, [this] { savePort(); });
    auto* factoryLabel = new QLabel("Adres &fabryczny:", bar);
    m_factory = new QSpinBox(bar);
    m_factory->setObjectName("FactoryAddress");
    m_factory->setRange(0, kLastAddress);
    // None: the whole line is scanned for the one controller (about 14 s).
    m_factory->setSpecialValueText("brak (cała linia)");
    m_factory->setValue(m_memory.factoryAddress().value_or(0));
    factoryLabel->setBuddy(m_factory);
    connect(m_factory, &QSpinBox::valueChanged, this, [this](int value) {
        try {
            m_memory.keepFactoryAddress(value ? std::optional(value) : std::nullopt);
        } catch (const FileWriteError& error) {
            say(error.what());
        }
    });
    layout->addWidget(label);
    layout->addWidget(m_port, 1);
    layout->addWidget(factoryLabel);
    layout->addWidget(m_factory);
    return bar;
}

QWidget* SiteWindow::buildPanel()
{
    m_panel = new QFrame(this);
    m_panel->setObjectName("Panel");
    m_panel->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(m_panel);
    m_prompt = new QLabel(m_panel);
    m_prompt->setObjectName("Prompt");
    QFont bold = m_prompt->font();
    bold.setBold(true);
    m_prompt->setFont(bold);
    m_go = new QPushButton("&Dalej", m_panel);
    m_go->setObjectName("Go");
    auto* skip = new QPushButton("Po&miń", m_panel);
    skip->setObjectName("Skip");
    auto* end = new QPushButton("&Zakończ", m_panel);
    end->setObjectName("End");
    layout->addWidget(m_prompt, 1);
    layout->addWidget(m_go);
    layout->addWidget(skip);
    layout->addWidget(end);
    const auto answer = [this](PanelAnswer answer) {
        guarded(this, [this, answer] {
            if (m_panel->isVisible())
                apply(m_state.answer(answer));
        });
    };
    connect(m_go, &QPushButton::clicked, this, [answer] { answer(PanelAnswer::Go); });
    connect(skip, &QPushButton::clicked, this, [answer] { answer(PanelAnswer::Skip); });
    connect(end, &QPushButton::clicked, this, [answer] { answer(PanelAnswer::End); });
    // Enter is Dalej while the panel asks, wherever the focus is.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), m_panel);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [answer] { answer(PanelAnswer::Go); });
    }
    m_panel->setVisible(false);
    return m_panel;
}

QWidget* SiteWindow::buildWorkBar()
{
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    m_run = new QPushButton("&Uruchom", bar);
    m_run->setObjectName("Run");
    m_audit = new QPushButton("&Sprawdź linię", bar);
    m_audit->setObjectName("Audit");
    m_record = new QPushButton("Pro&tokół", bar);
    m_record->setObjectName("Record");
    m_stop = new QPushButton("P&rzerwij (Esc)", bar);
    m_stop->setObjectName("Stop");
    m_step = new QLabel(bar);
    m_step->setObjectName("Step");
    m_progress = new QProgressBar(bar);
    m_progress->setObjectName("Progress");
    m_progress->setVisible(false);
    layout->addWidget(m_run);
    layout->addWidget(m_audit);
    layout->addWidget(m_record);
    layout->addWidget(m_stop);
    layout->addWidget(m_step, 1);
    layout->addWidget(m_progress, 1);
    connect(m_run, &QPushButton::clicked, this,
            [this] { guarded(this, [this] { runSelected(false); }); });
    connect(m_audit, &QPushButton::clicked, this, [this] {
        guarded(this, [this] {
            if (portGiven())
                apply(m_state.chooseAudit());
        });
    });
    connect(m_record, &QPushButton::clicked, this,
            [this] { guarded(this, [this] { apply(m_state.chooseRecord()); }); });
    connect(m_stop, &QPushButton::clicked, this, [this] { stopWork(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { stopWork(); });
    return bar;
}

void SiteWindow::apply(const SiteOrders& orders)
{
    if (orders.shownAnew)
        showPlan();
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
        m_work->answer(*orders.answerWorker);
    if (!orders.stopWorker.empty()) {
        const StopReach reach = m_work->stop(orders.stopWorker);
        apply(m_state.stopReached(reach));
    }
    if (orders.startRun)
        startRun(std::nullopt);
    if (orders.startRowAlone)
        startRun(orders.startRowAlone);
    if (orders.startAudit) {
        m_progress->setValue(0);
        m_progress->setVisible(true);
        m_work->audit(m_state.plan(), m_state.journalPath(), port(), holder(), planOnDisk());
    }
    if (orders.makeRecord)
        makeRecord();
    if (orders.offer)
        offer();
    if (orders.close)
        close();
}

void SiteWindow::showPlan()
{
    setWindowTitle("Obiekt: " + textOf(m_state.planPath().filename()));
    m_files->watch(m_state.planPath(), m_state.journalPath());
    m_faults->clear();
    for (const PlanFault& fault : m_state.plan().faults) {
        auto* item = new QListWidgetItem(qt(faultText(fault)), m_faults);
        item->setData(Qt::UserRole, fault.row);
        item->setForeground(QColor(170, 0, 0));
    }
    for (const PlanFault& warning : m_state.plan().warnings) {
        auto* item = new QListWidgetItem(qt("uwaga: " + faultText(warning)), m_faults);
        item->setData(Qt::UserRole, warning.row);
    }
    m_faults->setVisible(m_faults->count() > 0);
}

void SiteWindow::refresh()
{
    m_model->refresh();
    m_table->resizeColumnsToContents();
    showNote(m_journalNote, m_state.journalNote());
    showNote(m_diskNote, m_state.diskNote());
    const bool idle = m_state.hand().hand == Hand::Idle;
    m_run->setEnabled(idle);
    m_audit->setEnabled(idle);
    m_port->setEnabled(idle);
    m_factory->setEnabled(idle);
    m_stop->setEnabled(m_state.mayStop());
}

void SiteWindow::showPanel(std::size_t index)
{
    const PlanRow& row = m_state.plan().rows[index];
    m_prompt->setText(qt("Podłącz sam sterownik: " + rowName(row) + " (adres " +
                         m_state.rows()[index].addressText + ")"));
    selectRow(index);
    m_step->clear();
    m_panel->setVisible(true);
    m_go->setFocus();
}

void SiteWindow::offer()
{
    const bool yes = askYesNo(this, m_state.offerQuestion(), true);
    apply(m_state.offerAnswered(yes));
}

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

std::function<bool()> SiteWindow::planOnDisk() const
{
    return [path = m_state.planPath(), bytes = m_state.planBytes()] {
        return readWholeFile(path) == bytes;
    };
}

void SiteWindow::choosePlan()
{
    const QString start = m_state.hasPlan() ? textOf(m_state.planPath().parent_path()) : QString();
    const QString chosen = QFileDialog::getOpenFileName(
        this, "Otwórz plan obiektu", start, "Plan obiektu (*.csv *.txt);;Wszystkie pliki (*)");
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
    if (item)
        selectRow(m_state.indexOfRow(item->data(Qt::UserRole).toInt()));
}

void SiteWindow::selectRow(std::optional<std::size_t> index)
{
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

std::string SiteWindow::port() { return m_port->currentText().trimmed().toStdString(); }

bool SiteWindow::savePort()
{
    const std::string name = port();
    if (name.empty())
        return false;
    try {
        SettingsFile(m_mainSettings).savePort(name);
        return true;
    } catch (const FileWriteError& error) {
        say(error.what());
        return false;
    }
}

bool SiteWindow::portGiven()
{
    if (m_state.hand().hand != Hand::Idle || !port().empty())
        return true; // the state says why nothing starts
    say("Wpisz port.");
    m_port->setFocus();
    return false;
}

void SiteWindow::runSelected(bool redo)
{
    if (!portGiven())
        return;
    const RunChoice choice = m_state.choose(selectedRow(), redo);
    if (!choice.row) {
        apply(choice.orders);
        return;
    }
    if (!choice.confirm.empty() && !askYesNo(this, choice.confirm, false)) {
        apply(m_state.declined());
        return;
    }
    savePort();
    apply(m_state.begin(choice));
}

void SiteWindow::startRun(std::optional<std::size_t> alone)
{
    SiteRunOptions options;
    options.port = port();
    options.row = alone ? m_state.plan().rows[*alone].row : 0;
    options.holder = holder();
    if (m_factory->value() != 0)
        options.factoryAddress = m_factory->value();
    options.planOnDisk = planOnDisk();
    m_work->run(m_state.plan(), m_state.journalPath(), std::move(options));
}

void SiteWindow::stopWork() { apply(m_state.stop()); }

void SiteWindow::workEnded(const WorkOutcome& outcome)
{
    m_work->reap();
    m_progress->setVisible(false);
    // The row's last step is over; a port's reason, and what the audit
    // found, stay.
    if (outcome.end.kind == WorkEnd::Kind::Audited && outcome.end.audit)
        m_step->setText(qt("linia " + auditSummary(*outcome.end.audit)));
    else if (!outcome.error.empty())
        m_step->setText(qt(outcome.error));
    else if (outcome.end.kind != WorkEnd::Kind::Port)
        m_step->clear();
    const SiteOrders orders = m_state.workEnded(outcome.end);
    if (outcome.end.kind == WorkEnd::Kind::Failed && !orders.close)
        showErrorReport(this, outcome.error);
    apply(orders);
}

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
