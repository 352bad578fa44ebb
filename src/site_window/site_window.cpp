#include "site_window/site_window.h"

#include "record_pdf/record_pdf.h"
#include "settings/path_text.h"
#include "settings/settings_file.h"
#include "site/csv_table.h"
#include "site/journal_file.h"
#include "site/site_details.h"
#include "site/site_report.h"
#include "site_window/guide_place.h"
#include "site_window/site_details_dialog.h"
#include "windows/error_report.h"
#include "windows/window_look.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileSystemWatcher>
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

#include <fstream>
#include <iterator>

namespace tarnellcd {
namespace {

using Answer = SiteRunFront::Answer;

QString qt(const std::string& utf8) { return QString::fromStdString(utf8); }

std::filesystem::path pathOf(const QString& text) { return pathFromUtf8(text.toStdString()); }

QString textOf(const std::filesystem::path& path) { return qt(utf8FromPath(path)); }

// The record beside the plan: plan.csv gives plan-protokół.pdf and .html.
std::filesystem::path recordBeside(const std::filesystem::path& plan, const char* extension)
{
    std::filesystem::path record = plan.stem();
    record += pathFromUtf8(std::string("-protokół") + extension);
    return plan.parent_path() / record;
}

struct EndWords {
    SiteRunEnd::Kind kind;
    const char* text;
};

constexpr EndWords kEndWords[] = {
    {SiteRunEnd::Kind::AllDone, "Każdy wiersz, o który chodziło, jest zrobiony."},
    {SiteRunEnd::Kind::NothingToDo, "Każdy wiersz planu jest już zrobiony."},
    {SiteRunEnd::Kind::Ended, "Zakończono."},
    {SiteRunEnd::Kind::RowFailed, "Wiersz się nie udał: jego stan mówi dlaczego."},
    {SiteRunEnd::Kind::Stopped, "Przerwano."},
    {SiteRunEnd::Kind::Port, "Nie można otworzyć portu."},
};

} // namespace

SiteWindow::SiteWindow(const SettingsPlace& mainSettings, const SettingsPlace& memory,
                       PortLister listPorts, Chime chime)
    : m_mainSettings(mainSettings), m_memory(memory), m_listPorts(std::move(listPorts)),
      m_chime(std::move(chime)), m_model(new RowTableModel(this))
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
    // What the journal beside the plan holds that the rows cannot show: it
    // stays while it holds, not replaced by the next message.
    m_journalNote = new QLabel(central);
    m_journalNote->setObjectName("JournalNote");
    m_journalNote->setWordWrap(true);
    m_journalNote->setStyleSheet("color: #aa0000");
    m_journalNote->setVisible(false);
    layout->addWidget(m_journalNote);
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

    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this,
            [this] { guarded(this, [this] { planFileChanged(); }); });
    connect(m_faults, &QListWidget::currentRowChanged, this,
            [this](int index) { faultClicked(index); });
    connect(m_faults, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { faultClicked(m_faults->row(item)); });
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        menu.addAction("Zrób ten wiersz &ponownie", this, [this] { runAgain(); });
        menu.exec(m_table->viewport()->mapToGlobal(at));
    });

    m_work = std::make_unique<LineWork>(
        this, LineWorkEvents{
                  [this](const PlanRow& row) { askRow(row); },
                  [this](const std::string& text) { m_step->setText(qt(text)); },
                  [this](const PlanRow& row, const JournalEntry& entry) { rowEnded(row, entry); },
                  [this](const std::string& text) { say(text); },
                  [this](const ScanProgress& step) {
                      m_progress->setMaximum(step.total);
                      m_progress->setValue(step.done);
                      m_step->setText(
                          qt((step.checking ? "sprawdzam ponownie adres " : "sprawdzam adres ") +
                             std::to_string(step.address)));
                  },
                  [this](const auto& end, const auto& audit, const std::string& error) {
                      workEnded(end, audit, error);
                  },
              });

    const QByteArray geometry = m_memory.geometry();
    if (geometry.isEmpty() || !restoreGeometry(geometry))
        resize(QSize(900, 560).boundedTo(screen()->availableGeometry().size()));
    setBusy(false);
    say("Otwórz plan obiektu (Plik → Otwórz, Ctrl+O) albo upuść go na okno.");
}

SiteWindow::~SiteWindow()
{
    // The work ends (a row's frames finish) and the widgets go while the
    // window is whole: their last signals (the port field losing the focus)
    // come to a window that can still take them.
    m_work->stop();
    m_work->reap();
    delete takeCentralWidget();
    delete m_watcher;
    m_watcher = nullptr;
}

void SiteWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu("&Plik");
    file->addAction("&Otwórz plan…", QKeySequence::Open, this,
                    [this] { guarded(this, [this] { choosePlan(); }); });
    file->addAction("&Dane obiektu…", this, [this] { guarded(this, [this] { editDetails(); }); });
    file->addAction("&Protokół", QKeySequence(Qt::CTRL | Qt::Key_P), this,
                    [this] { guarded(this, [this] { makeRecord(); }); });
    file->addSeparator();
    file->addAction("&Zakończ", QKeySequence(Qt::CTRL | Qt::Key_Q), this, [this] { close(); });
    QMenu* line = menuBar()->addMenu("&Linia");
    line->addAction("&Uruchom", QKeySequence(Qt::Key_F5), this,
                    [this] { guarded(this, [this] { runSelected(); }); });
    line->addAction("Zrób wiersz &ponownie", this,
                    [this] { guarded(this, [this] { runAgain(); }); });
    line->addAction("&Sprawdź linię", QKeySequence(Qt::Key_F6), this,
                    [this] { guarded(this, [this] { audit(); }); });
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
    connect(m_go, &QPushButton::clicked, this, [this] { answer(Answer::Go); });
    connect(skip, &QPushButton::clicked, this, [this] { answer(Answer::Skip); });
    connect(end, &QPushButton::clicked, this, [this] { answer(Answer::End); });
    // Enter is Dalej while the panel asks, wherever the focus is.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), m_panel);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (m_panel->isVisible())
                answer(Answer::Go);
        });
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
            [this] { guarded(this, [this] { runSelected(); }); });
    connect(m_audit, &QPushButton::clicked, this, [this] { guarded(this, [this] { audit(); }); });
    connect(m_record, &QPushButton::clicked, this,
            [this] { guarded(this, [this] { makeRecord(); }); });
    connect(m_stop, &QPushButton::clicked, this, [this] { stopWork(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { stopWork(); });
    return bar;
}

void SiteWindow::say(const std::string& text) { statusBar()->showMessage(qt(text)); }

std::string SiteWindow::holder() const { return JournalLock::holderText("tarnellcd-obiekt"); }

void SiteWindow::choosePlan()
{
    const QString start = m_planPath.empty() ? QString() : textOf(m_planPath.parent_path());
    const QString chosen = QFileDialog::getOpenFileName(
        this, "Otwórz plan obiektu", start, "Plan obiektu (*.csv *.txt);;Wszystkie pliki (*)");
    if (!chosen.isEmpty())
        openPlan(pathOf(chosen));
}

void SiteWindow::openLastPlan()
{
    const std::string last = m_memory.lastPlan();
    std::error_code error;
    if (!last.empty() && std::filesystem::is_regular_file(pathFromUtf8(last), error))
        openPlan(pathFromUtf8(last));
}

bool SiteWindow::openPlan(const std::filesystem::path& path)
{
    if (inHand()) {
        say("Najpierw niech skończy się praca na linii.");
        return false;
    }
    const auto bytes = readWholeFile(path);
    if (!bytes) {
        say("Nie można odczytać planu " + utf8FromPath(path));
        return false;
    }
    SitePlan plan;
    try {
        plan = readPlan(*bytes);
    } catch (const CsvError& error) {
        say(utf8FromPath(path) + ": " + error.what());
        return false;
    }
    if (!m_planPath.empty())
        m_watcher->removePath(textOf(m_planPath));
    m_planPath = path;
    m_plan = std::move(plan);
    m_model->clearAudit();
    m_watcher->addPath(textOf(m_planPath));
    m_planChangedMeanwhile = false;
    setWindowTitle("Obiekt: " + textOf(m_planPath.filename()));
    try {
        m_memory.keepPlan(utf8FromPath(std::filesystem::absolute(m_planPath)));
    } catch (const FileWriteError&) {
        // The window's own memory only: the plan is open all the same.
    }
    readJournal();
    showFaults();
    say(utf8FromPath(m_planPath.filename()) + ": odczytany jako " + encodingName(m_plan.encoding) +
        ", wierszy: " + std::to_string(m_plan.rows.size()) +
        (m_plan.clean() ? ""
                        : "; błędów: " + std::to_string(m_plan.faults.size()) +
                              " — nic nie zostanie wysłane"));
    return true;
}

void SiteWindow::readJournal()
{
    const JournalFile file(journalBeside(m_planPath));
    std::vector<RowView> rows;
    std::string note;
    try {
        const Journal journal = file.read();
        m_journal = journal.entries;
        rows = rowViews(m_plan, m_journal);
        note = damagedLinesText(file.path(), journal);
    } catch (const JournalError& error) {
        // What the rows stand at is not known: said, never guessed.
        m_journal.clear();
        rows = rowViews(m_plan, m_journal);
        for (RowView& view : rows)
            view.stateText = "dziennik nieczytelny";
        note = error.what();
    }
    m_journalNote->setText(qt(note));
    m_journalNote->setVisible(!note.empty());
    const auto selected = selectedRow();
    m_model->setRows(std::move(rows));
    m_table->resizeColumnsToContents();
    selectRow(nextRowToDo(m_model->rows()).value_or(selected.value_or(0)));
}

void SiteWindow::showFaults()
{
    m_faults->clear();
    for (const PlanFault& fault : m_plan.faults) {
        auto* item = new QListWidgetItem(qt(faultText(fault)), m_faults);
        item->setData(Qt::UserRole, fault.row);
        item->setForeground(QColor(170, 0, 0));
    }
    for (const PlanFault& warning : m_plan.warnings) {
        auto* item = new QListWidgetItem(qt("uwaga: " + faultText(warning)), m_faults);
        item->setData(Qt::UserRole, warning.row);
    }
    m_faults->setVisible(m_faults->count() > 0);
}

void SiteWindow::faultClicked(int index)
{
    const QListWidgetItem* item = m_faults->item(index);
    if (!item)
        return;
    const int planRow = item->data(Qt::UserRole).toInt();
    const auto& rows = m_model->rows();
    for (std::size_t at = 0; at < rows.size(); ++at)
        if (rows[at].row->row == planRow)
            selectRow(at);
}

void SiteWindow::selectRow(std::optional<std::size_t> index)
{
    if (!index || *index >= m_model->rows().size())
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

void SiteWindow::planFileChanged()
{
    // A spreadsheet saves by writing a new file in the old one's place:
    // the watch follows the name.
    if (!m_planPath.empty() && !m_watcher->files().contains(textOf(m_planPath)))
        m_watcher->addPath(textOf(m_planPath));
    if (inHand()) {
        m_planChangedMeanwhile = true;
        return;
    }
    offerReread();
}

void SiteWindow::offerReread()
{
    m_planChangedMeanwhile = false;
    const auto chosen = QMessageBox::question(this, "Obiekt",
                                              "Plan " + textOf(m_planPath.filename()) +
                                                  " zmienił się na dysku. Wczytać go ponownie?");
    if (chosen == QMessageBox::Yes)
        openPlan(m_planPath);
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

bool SiteWindow::readyToSend()
{
    if (inHand()) {
        say("Najpierw niech skończy się praca na linii albo pytanie o sterownik.");
        return false;
    }
    if (m_planPath.empty()) {
        say("Najpierw otwórz plan obiektu (Ctrl+O).");
        return false;
    }
    if (!m_plan.clean()) {
        say("W planie są błędy (lista nad tabelą): nic nie zostanie wysłane.");
        return false;
    }
    if (port().empty()) {
        say("Wpisz port.");
        m_port->setFocus();
        return false;
    }
    savePort();
    return true;
}

void SiteWindow::runSelected()
{
    if (!readyToSend())
        return;
    const auto next = nextRowToDo(m_model->rows());
    const auto selected = selectedRow().value_or(next.value_or(0));
    if (next && selected == *next) {
        startRun(0); // each row not done, from this one on, asked before each
        return;
    }
    runAgain();
}

void SiteWindow::runAgain()
{
    if (!readyToSend())
        return;
    const auto selected = selectedRow();
    if (!selected)
        return;
    // This row alone: asked here, then done at once.
    const PlanRow& row = *m_model->rows()[*selected].row;
    m_namedRow = row.row;
    setBusy(true);
    askRow(row);
}

void SiteWindow::startRun(int row)
{
    SiteRunOptions options;
    options.port = port();
    options.row = row;
    options.holder = holder();
    if (m_factory->value() != 0)
        options.factoryAddress = m_factory->value();
    setBusy(true);
    m_work->run(m_plan, journalBeside(m_planPath), options);
}

void SiteWindow::askRow(const PlanRow& row)
{
    m_prompt->setText(qt("Podłącz sam sterownik: " + rowName(row) + " (adres " +
                         std::to_string(addressByte(row.settings)) + ")"));
    const auto& rows = m_model->rows();
    for (std::size_t at = 0; at < rows.size(); ++at)
        if (rows[at].row->row == row.row)
            selectRow(at);
    m_step->clear();
    m_panel->setVisible(true);
    m_go->setFocus();
}

void SiteWindow::answer(Answer answer)
{
    if (!m_panel->isVisible())
        return;
    m_panel->setVisible(false);
    if (m_namedRow) {
        const int row = *m_namedRow;
        m_namedRow.reset();
        if (answer == Answer::Go) {
            startRun(row);
            return;
        }
        setBusy(false);
        if (m_planChangedMeanwhile)
            offerReread();
        return;
    }
    m_work->answer(answer);
}

void SiteWindow::rowEnded(const PlanRow& row, const JournalEntry& entry)
{
    readJournal();
    if (entry.verdict != kJournalSkipped)
        m_chime(entry.verdict == kJournalDone);
    say("wiersz " + std::to_string(row.row) + ": " + rowName(row) + ": " + entry.verdict);
}

void SiteWindow::audit()
{
    if (!readyToSend())
        return;
    setBusy(true);
    m_progress->setValue(0);
    m_progress->setVisible(true);
    m_work->audit(m_plan, journalBeside(m_planPath), port(), holder());
}

bool SiteWindow::editDetails()
{
    if (m_planPath.empty()) {
        say("Najpierw otwórz plan obiektu (Ctrl+O).");
        return false;
    }
    const std::filesystem::path path = detailsBeside(m_planPath);
    std::optional<SiteDetails> kept;
    try {
        kept = readSiteDetails(path);
    } catch (const SiteDetailsError& error) {
        say(error.what());
        return false;
    }
    SiteDetailsDialog dialog(kept.value_or(SiteDetails{}), this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    writeSiteDetails(path, dialog.details());
    say("Dane obiektu zapisane: " + utf8FromPath(path));
    return true;
}

void SiteWindow::makeRecord()
{
    if (m_planPath.empty()) {
        say("Najpierw otwórz plan obiektu (Ctrl+O).");
        return;
    }
    // The details are asked for once, before the first record.
    std::optional<SiteDetails> details;
    try {
        details = readSiteDetails(detailsBeside(m_planPath));
    } catch (const SiteDetailsError& error) {
        say(error.what());
        return;
    }
    if (!details) {
        if (!editDetails())
            return;
        details = readSiteDetails(detailsBeside(m_planPath));
    }
    const JournalFile file(journalBeside(m_planPath));
    const Journal journal = file.read();
    const SiteRecord record{utf8FromPath(m_planPath.stem()), journalTime(), &m_plan,
                            journal.entries, details.value_or(SiteDetails{})};
    const std::filesystem::path html = recordBeside(m_planPath, ".html");
    if (!replaceFileAtomically(html, siteRecordHtml(record))) {
        say("Nie można zapisać " + utf8FromPath(html));
        return;
    }
    const std::filesystem::path pdf = recordBeside(m_planPath, ".pdf");
    writeRecordPdf(recordContent(record), pdf);
    say("Protokół zapisany: " + utf8FromPath(pdf));
    QDesktopServices::openUrl(QUrl::fromLocalFile(textOf(pdf)));
}

void SiteWindow::openGuide()
{
    const std::optional<std::filesystem::path> guide = guideFor(m_programFolder);
    if (!guide) {
        say("Brak instrukcji: nie ma " + utf8FromPath(guideBeside(m_programFolder)) + " ani " +
            utf8FromPath(guideInstalled(m_programFolder)));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(textOf(*guide))))
        say("Nie można otworzyć instrukcji: " + utf8FromPath(*guide));
}

void SiteWindow::stopWork()
{
    if (m_panel->isVisible() && m_namedRow) {
        answer(Answer::End);
        return;
    }
    if (!m_work->busy())
        return;
    m_step->setText("przerywam…");
    m_work->stop();
}

void SiteWindow::workEnded(const std::optional<SiteRunEnd>& end,
                           const std::optional<SiteAudit>& audit, const std::string& error)
{
    m_work->reap();
    m_panel->setVisible(false);
    m_progress->setVisible(false);
    setBusy(false);
    readJournal();
    if (end) {
        if (end->kind != SiteRunEnd::Kind::Port)
            m_step->clear(); // the row's last step is over; a port's reason stays
        for (const EndWords& words : kEndWords)
            if (words.kind == end->kind)
                say(words.text);
    }
    if (audit) {
        m_model->setAudit(*audit);
        std::string unplanned;
        for (const AuditLine& line : audit->lines)
            if (line.state == AuditLine::State::Unplanned)
                unplanned += " " + std::to_string(line.address);
        m_step->setText(qt("linia " + auditSummary(*audit)));
        say(unplanned.empty() ? "Audyt linii zapisany w dzienniku."
                              : "Odpowiadają adresy spoza planu:" + unplanned);
    }
    if (!error.empty()) {
        m_step->setText(qt(error));
        if (!end && !audit && error != "audyt przerwany")
            showErrorReport(this, error);
    }
    if (m_closeWhenEnded) {
        close();
        return;
    }
    if (m_planChangedMeanwhile)
        offerReread();
}

bool SiteWindow::inHand() const { return m_work->busy() || m_panel->isVisible(); }

void SiteWindow::setBusy(bool busy)
{
    m_run->setEnabled(!busy);
    m_audit->setEnabled(!busy);
    m_port->setEnabled(!busy);
    m_factory->setEnabled(!busy);
    m_stop->setEnabled(busy);
}

void SiteWindow::closeEvent(QCloseEvent* event)
{
    if (m_work->busy()) {
        // The row's frames finish and its outcome reaches the journal first.
        m_closeWhenEnded = true;
        stopWork();
        event->ignore();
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
