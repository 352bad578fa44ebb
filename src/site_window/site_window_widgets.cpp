// The site window's widgets, menus and shortcuts, each wired to the event
// it sends the window's state.
#include "settings/profile_file.h"
#include "settings/settings_file.h"
#include "site_window/qt_text.h"
#include "site_window/site_file_watch.h"
#include "site_window/site_window.h"
#include "windows/error_report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace tarnellcd {
namespace {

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

} // namespace

QWidget* SiteWindow::buildCentral()
{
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
    m_lineNote = noteLabel("LineNote", central);
    layout->addWidget(m_lineNote);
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
    // What the audit column's marks mean, and when the audit was.
    m_auditLegend = new QLabel(central);
    m_auditLegend->setObjectName("AuditLegend");
    m_auditLegend->setWordWrap(true);
    m_auditLegend->setVisible(false);
    layout->addWidget(m_auditLegend);
    m_lineAudits = new QWidget(central);
    m_lineAudits->setObjectName("LineAudits");
    auto* audits = new QGridLayout(m_lineAudits);
    audits->setContentsMargins(0, 0, 0, 0);
    audits->setColumnStretch(1, 1);
    audits->setColumnStretch(2, 2);
    m_lineAudits->setVisible(false);
    layout->addWidget(m_lineAudits);
    layout->addWidget(buildPanel());
    layout->addWidget(buildPlaces());
    layout->addWidget(buildWorkBar());
    return central;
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
    m_portLabel = new QLabel("P&ort:", bar);
    auto* label = m_portLabel;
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
    // 0 is the field's "brak": no factory address.
    const auto factoryOf = [](int value) { return value ? std::optional(value) : std::nullopt; };
    m_state.setFactoryAddress(factoryOf(m_factory->value()));
    factoryLabel->setBuddy(m_factory);
    connect(m_factory, &QSpinBox::valueChanged, this, [this, factoryOf](int value) {
        m_state.setFactoryAddress(factoryOf(value));
        try {
            m_memory.keepFactoryAddress(factoryOf(value));
        } catch (const FileWriteError& error) {
            say(error.what());
        }
    });
    layout->addWidget(label);
    layout->addWidget(m_port, 1);
    m_linesBar = new QWidget(bar);
    m_linesBar->setObjectName("LinePorts");
    auto* lines = new QHBoxLayout(m_linesBar);
    lines->setContentsMargins(0, 0, 0, 0);
    m_linesBar->setVisible(false);
    layout->addWidget(m_linesBar, 1);
    layout->addWidget(factoryLabel);
    layout->addWidget(m_factory);
    return bar;
}

void SiteWindow::showLinePorts()
{
    const bool lines = m_state.hasPlan() && m_state.plan().hasLines();
    const std::vector<std::string> names =
        lines ? m_state.plan().lines() : std::vector<std::string>();
    m_portLabel->setVisible(!lines);
    m_port->setVisible(!lines);
    m_linesBar->setVisible(lines);
    if (names != m_linePortsLines) {
        for (QWidget* widget : m_lineWidgets)
            delete widget;
        m_lineWidgets.clear();
        m_linePorts.clear();
        m_linePortsLines = names;
        auto* layout = static_cast<QHBoxLayout*>(m_linesBar->layout());
        for (const std::string& line : names) {
            auto* label =
                new QLabel(qt((line.empty() ? std::string("bez nazwy") : line) + ":"), m_linesBar);
            auto* field = new QComboBox(m_linesBar);
            field->setObjectName("LinePort");
            field->setProperty("line", qt(line));
            field->setEditable(true);
            field->setInsertPolicy(QComboBox::NoInsert);
            field->setMinimumContentsLength(10);
            // A long device path does not widen the window past the screen.
            field->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            for (const std::string& name : m_listPorts())
                field->addItem(qt(name));
            label->setBuddy(field);
            const auto chosen = [this, field, line] {
                guarded(this, [this, field, line] {
                    apply(m_state.choosePort(line, field->currentText().trimmed().toStdString()));
                });
            };
            connect(field->lineEdit(), &QLineEdit::editingFinished, this, chosen);
            connect(field, &QComboBox::activated, this, chosen);
            layout->addWidget(label);
            layout->addWidget(field, 1);
            m_lineWidgets.push_back(label);
            m_lineWidgets.push_back(field);
            m_linePorts.push_back(field);
        }
    }
    fillLinePorts();
}

void SiteWindow::fillLinePorts(bool evenTyped)
{
    for (std::size_t at = 0; at < m_linePorts.size(); ++at) {
        const QString port = qt(m_state.linePort(m_linePortsLines[at]));
        // A field being typed in keeps what is typed: its end writes it.
        if (m_linePorts[at]->currentText() != port && (evenTyped || !m_linePorts[at]->hasFocus())) {
            m_linePorts[at]->setCurrentIndex(-1);
            m_linePorts[at]->setEditText(port);
        }
    }
}

void SiteWindow::startLinesAudit()
{
    const std::vector<LinePlace> places = m_state.linePlaces();
    for (QWidget* widget : m_lineAuditWidgets)
        delete widget;
    m_lineAuditWidgets.clear();
    m_lineBars.clear();
    m_lineVerdicts.clear();
    auto* grid = static_cast<QGridLayout*>(m_lineAudits->layout());
    for (std::size_t at = 0; at < places.size(); ++at) {
        const int row = static_cast<int>(at);
        auto* name =
            new QLabel(qt(lineText(places[at].line) + " (" + places[at].port + ")"), m_lineAudits);
        auto* bar = new QProgressBar(m_lineAudits);
        bar->setObjectName("LineProgress");
        bar->setRange(0, kLastAddress);
        bar->setValue(0);
        bar->setFormat("%v/%m");
        auto* verdict = new QLabel(m_lineAudits);
        verdict->setObjectName("LineVerdict");
        verdict->setWordWrap(true);
        grid->addWidget(name, row, 0);
        grid->addWidget(bar, row, 1);
        grid->addWidget(verdict, row, 2);
        m_lineAuditWidgets.insert(m_lineAuditWidgets.end(), {name, bar, verdict});
        m_lineBars.push_back(bar);
        m_lineVerdicts.push_back(verdict);
    }
    m_lineAudits->setVisible(true);
    m_step->setText(qt("sprawdzam linie: " + std::to_string(places.size())));
    m_work->auditLines(m_state.plan(), m_state.journalPath(), places, holder(),
                       m_state.planOnDiskCheck());
}

void SiteWindow::showLineVerdicts(const std::vector<LineAudited>& lines)
{
    for (std::size_t at = 0; at < lines.size() && at < m_lineVerdicts.size(); ++at) {
        const LineAudited& line = lines[at];
        m_lineVerdicts[at]->setText(qt(line.audit ? auditSummary(*line.audit) : line.trouble));
        m_lineVerdicts[at]->setStyleSheet(line.audit && line.audit->matches() ? ""
                                                                              : "color: #aa0000");
        if (line.audit)
            m_lineBars[at]->setValue(m_lineBars[at]->maximum());
    }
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
    const auto answer = [this](RowAnswer answer) {
        guarded(this, [this, answer] { apply(m_state.answer(answer)); });
    };
    connect(m_go, &QPushButton::clicked, this, [answer] { answer(RowAnswer::Go); });
    connect(skip, &QPushButton::clicked, this, [answer] { answer(RowAnswer::Skip); });
    connect(end, &QPushButton::clicked, this, [answer] { answer(RowAnswer::End); });
    // Enter is Dalej while the panel asks, wherever the focus is.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), m_panel);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [answer] { answer(RowAnswer::Go); });
    }
    m_panel->setVisible(false);
    return m_panel;
}

QWidget* SiteWindow::buildPlaces()
{
    m_placesPanel = new QFrame(this);
    m_placesPanel->setObjectName("Places");
    m_placesPanel->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(m_placesPanel);
    m_placesGrid = new QWidget(m_placesPanel);
    auto* grid = new QGridLayout(m_placesGrid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 2);
    grid->setColumnStretch(3, 2);
    layout->addWidget(m_placesGrid);
    auto* buttons = new QHBoxLayout;
    m_placesGo = new QPushButton("&Dalej", m_placesPanel);
    m_placesGo->setObjectName("PlacesGo");
    m_placesEnd = new QPushButton("&Zakończ", m_placesPanel);
    m_placesEnd->setObjectName("PlacesEnd");
    buttons->addStretch(1);
    buttons->addWidget(m_placesGo);
    buttons->addWidget(m_placesEnd);
    layout->addLayout(buttons);
    connect(m_placesGo, &QPushButton::clicked, this,
            [this] { guarded(this, [this] { placesGo(); }); });
    connect(m_placesEnd, &QPushButton::clicked, this,
            [this] { guarded(this, [this] { apply(m_state.answer(RowAnswer::End)); }); });
    // Enter is Dalej while the places are asked for.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), m_placesPanel);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (m_state.placesAsking())
                guarded(this, [this] { placesGo(); });
        });
    }
    m_placesPanel->setVisible(false);
    return m_placesPanel;
}

void SiteWindow::showPlaces(bool newRound)
{
    const std::vector<PlaceView>& places = m_state.places();
    auto* grid = static_cast<QGridLayout*>(m_placesGrid->layout());
    if (places.size() != m_placeRows.size()) {
        for (const PlaceRowWidgets& row : m_placeRows) {
            delete row.take;
            delete row.row;
            delete row.step;
            delete row.outcome;
        }
        m_placeRows.clear();
        for (std::size_t at = 0; at < places.size(); ++at) {
            PlaceRowWidgets row{new QCheckBox(m_placesGrid), new QLabel(m_placesGrid),
                                new QLabel(m_placesGrid), new QLabel(m_placesGrid)};
            row.take->setObjectName("PlaceTake");
            row.row->setObjectName("PlaceRow");
            row.step->setObjectName("PlaceStep");
            row.outcome->setObjectName("PlaceOutcome");
            const int line = static_cast<int>(at);
            grid->addWidget(row.take, line, 0);
            grid->addWidget(row.row, line, 1);
            grid->addWidget(row.step, line, 2);
            grid->addWidget(row.outcome, line, 3);
            m_placeRows.push_back(row);
        }
    }
    const bool asking = m_state.placesAsking();
    for (std::size_t at = 0; at < places.size(); ++at) {
        const PlaceView& place = places[at];
        const PlaceRowWidgets& row = m_placeRows[at];
        row.take->setText(qt(place.name + " (" + place.port + ")"));
        row.take->setEnabled(asking && place.row.has_value());
        // A new round takes every place that has a row; the person unticks.
        if (newRound)
            row.take->setChecked(place.row.has_value());
        std::string rowText = "—";
        if (place.row) {
            const PlanRow& planRow = m_state.plan().rows[*place.row];
            rowText = "wiersz " + std::to_string(planRow.row) + ": " + rowName(planRow) +
                      " (adres " + m_state.rows()[*place.row].addressText + ")";
        }
        row.row->setText(qt(rowText));
        row.step->setText(qt(place.leftOut ? std::string("pominięte w tej rundzie") : place.step));
        row.outcome->setText(qt(place.outcome));
        row.outcome->setStyleSheet(place.stopped ? "color: #aa0000" : "");
    }
    m_placesGo->setEnabled(asking);
    m_placesEnd->setEnabled(asking);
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
    m_step->setWordWrap(true); // a narrow window keeps the search's words whole
    m_progress = new QProgressBar(bar);
    m_progress->setObjectName("Progress");
    m_progress->setVisible(false);
    layout->addWidget(m_run);
    layout->addWidget(m_audit);
    layout->addWidget(m_record);
    layout->addWidget(m_stop);
    layout->addWidget(m_step, 2);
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

} // namespace tarnellcd
