// The site window's widgets, menus and shortcuts, each wired to the event
// it sends the window's state.
#include "settings/profile_file.h"
#include "settings/settings_file.h"
#include "site_window/qt_text.h"
#include "site_window/site_file_watch.h"
#include "site_window/site_window.h"
#include "windows/error_report.h"

#include <QAbstractItemView>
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

#include <algorithm>

namespace tarnellcd {
namespace {

// Builds the window's fixed widgets once and wires each control to the state. buildCentral stacks
// the parts from top to bottom and calls the other builders, while the menus repeat the work bar's
// actions and add keys. Most handlers follow one path: inside guarded, the event goes to m_state
// and the orders it returns go to apply. Parts that matter only at times, such as notes, panels
// and bars, are created hidden and shown later by other methods. The table's model has to exist
// before the central widget is built.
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

// The order of the addWidget calls is the order on the screen. Only the table has a stretch
// factor, so it takes the spare height when the window grows.
QWidget* SiteWindow::buildCentral()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(buildPortBar());
    m_faults = new QListWidget(central);
    m_faults->setObjectName("Faults");
    m_faults->setVisible(false);
    // A long list of faults scrolls within about eight text lines instead of pushing the table out
    // of view.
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
    // One row at most can be selected, which fits selectedRow returning a single optional index.
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setWordWrap(false);
    // With this policy Qt shows no menu itself; the table emits customContextMenuRequested, and
    // the menu is up to whoever is connected to it.
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_table, 1);
    // What the audit column's marks mean, and when the audit was.
    m_auditLegend = new QLabel(central);
    m_auditLegend->setObjectName("AuditLegend");
    m_auditLegend->setWordWrap(true);
    m_auditLegend->setVisible(false);
    layout->addWidget(m_auditLegend);
    // Left empty here: startLinesAudit adds a row per line and casts this widget's layout to
    // QGridLayout, so the layout's type has to stay. Columns 1 and 2, the bar and the verdict,
    // share the spare width as 1 to 2.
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

// The actions call the same methods as the buttons, so a rule added to one path belongs in the
// other as well. The audit, for example, asks portGiven first both here and in buildWorkBar.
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
    // Quitting goes through close(), so closeEvent has its say just as when the window's own close
    // button is used.
    file->addAction("&Zakończ", QKeySequence(Qt::CTRL | Qt::Key_Q), this, [this] { close(); });
    QMenu* line = menuBar()->addMenu("&Linia");
    line->addAction("&Uruchom", QKeySequence(Qt::Key_F5), this,
                    [this] { guarded(this, [this] { runSelected(false); }); });
    // Differs from the plain run only by passing true for redo.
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

// Makes both forms of the port choice, the single field and the bar for several lines;
// showLinePorts later shows one and hides the other. Starting values are read from the settings
// and from the window's memory.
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
    // Four identical adapters are told apart by their labels; the field
    // then holds the name the chosen one opens by (by-id on Linux, which
    // follows the adapter to another ttyUSB after a re-plug).
    for (const PortDescription& described : m_describePorts())
        m_port->addItem(qt(portLabel(described)), qt(portToOpen(described)));
    // The open list is widened to its longest label, which may be wider than the field. The max
    // keeps a negative size hint from being used as a width.
    m_port->view()->setMinimumWidth(std::max(0, m_port->view()->sizeHintForColumn(0)));
    const ProfileFile settings(m_mainSettings.file, false, m_mainSettings.seed);
    // A combo box selects its first item when filled, so the selection is dropped before the kept
    // name is shown; otherwise the first adapter would look chosen. Where the settings hold no
    // port, the default name is shown.
    m_port->setCurrentIndex(-1);
    m_port->setEditText(
        qt(settings.read("Config", "ComPort").value_or(std::string(kDefaultPortName))));
    connect(m_port->lineEdit(), &QLineEdit::editingFinished, this, [this] { savePort(); });
    // A pick leaves the label in the edit line, so the name stored with the item replaces it
    // before savePort runs.
    connect(m_port, &QComboBox::activated, this, [this](int index) {
        m_port->setEditText(m_port->itemData(index).toString());
        savePort();
    });
    auto* factoryLabel = new QLabel("Adres &fabryczny:", bar);
    m_factory = new QSpinBox(bar);
    m_factory->setObjectName("FactoryAddress");
    // The range starts at 0 because a spin box shows its special text at its minimum; 0 is
    // therefore free to mean that no address is given.
    m_factory->setRange(0, kLastAddress);
    // None: the whole line is scanned for the one controller (about 14 s).
    m_factory->setSpecialValueText("brak (cała linia)");
    m_factory->setValue(m_memory.factoryAddress().value_or(0));
    // 0 is the field's "brak": no factory address.
    const auto factoryOf = [](int value) { return value ? std::optional(value) : std::nullopt; };
    // The state is set by hand because valueChanged is connected only further down. That order
    // also keeps the value just read from being written straight back to the memory.
    m_state.setFactoryAddress(factoryOf(m_factory->value()));
    factoryLabel->setBuddy(m_factory);
    // The state takes the value before it is kept, so when the write fails the new address still
    // holds in this window and only the message tells of it. The signal comes with each change
    // while typing: entering 12 gives 1 and then 12.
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
    // Starts hidden and with no fields; showLinePorts fills it by casting its layout to
    // QHBoxLayout.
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

// Builds the question for one row with its three answers. The go button is a member while skip and
// end are locals, owned by the panel and not reachable from other methods.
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
    // Buttons and keys share this one path to the state. Each connection keeps its own copy of the
    // lambda, so it outlives this method.
    const auto answer = [this](RowAnswer answer) {
        guarded(this, [this, answer] { apply(m_state.answer(answer)); });
    };
    connect(m_go, &QPushButton::clicked, this, [answer] { answer(RowAnswer::Go); });
    connect(skip, &QPushButton::clicked, this, [answer] { answer(RowAnswer::Skip); });
    connect(end, &QPushButton::clicked, this, [answer] { answer(RowAnswer::End); });
    // Enter is Dalej while the panel asks, wherever the focus is.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), m_panel);
        // The shortcuts reach the whole window but belong to the panel, and Qt does not fire them
        // while it is hidden. That is what limits Enter to the time the panel is shown, as the
        // handler itself checks nothing.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [answer] { answer(RowAnswer::Go); });
    }
    m_panel->setVisible(false);
    return m_panel;
}

// Builds the row with the main actions and the progress of the work. The step text and the bar
// share the spare width as 2 to 1 while the bar is shown; while it is hidden the text has it all.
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
            // The audit reaches the state only once a port is given; otherwise the click ends
            // here.
            if (portGiven())
                apply(m_state.chooseAudit());
        });
    });
    connect(m_record, &QPushButton::clicked, this,
            [this] { guarded(this, [this] { apply(m_state.chooseRecord()); }); });
    connect(m_stop, &QPushButton::clicked, this, [this] { stopWork(); });
    // The "(Esc)" in the button's text is only a label, and this shortcut is what makes the key
    // work. It belongs to the window itself, so unlike the Enter shortcuts it does not depend on
    // which panel is shown.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { stopWork(); });
    return bar;
}

} // namespace tarnellcd
