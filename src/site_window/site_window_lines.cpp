// The site window's side of a plan with lines: a port field per line kept
// in the line map, a bar and a verdict per line audited at once, and the
// places' panel of a run over every line at once.
#include "link/port_description.h"
#include "settings/profile_file.h"
#include "site/line_map.h"
#include "site_window/qt_text.h"
#include "site_window/site_window.h"
#include "windows/error_report.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

#include <set>

namespace tarnellcd {

// Shows and drives the work on a plan that has several lines: their ports, their audits and their
// rounds. Ports travel in a loop: a field's text goes to the state through choosePort, keepLineMap
// writes the map to disk, and fillLinePorts puts the state's answer back into the fields. Audits
// and rounds both take their places from the state's linePlaces, hand them to the worker, and show
// what comes back row by row. The widget vectors are matched to lines and places by index alone,
// so each vector has to be rebuilt in the same order as the list it mirrors.
void SiteWindow::showLinePorts()
{
    const bool lines = m_state.hasPlan() && m_state.plan().hasLines();
    const std::vector<std::string> names =
        lines ? m_state.plan().lines() : std::vector<std::string>();
    m_portLabel->setVisible(!lines);
    m_port->setVisible(!lines);
    m_linesBar->setVisible(lines);
    // The fields are rebuilt only when the line names or their order change, so a refresh during
    // typing keeps the field and its cursor. Lines "A" and "B" give four entries in m_lineWidgets
    // and two in m_linePorts; a plan without lines has an empty list, which clears both.
    if (names != m_linePortsLines) {
        // Deleting a widget also takes it out of its layout, so the bar's layout needs no clearing
        // of its own.
        for (QWidget* widget : m_lineWidgets)
            delete widget;
        m_lineWidgets.clear();
        m_linePorts.clear();
        m_linePortsLines = names;
        // The cast holds because buildPortBar gives this bar a QHBoxLayout; a change of layout
        // there has to be made here too.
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
            // Offered by their labels, as the one-line port field offers
            // them; what is kept is the name that opens the adapter.
            for (const PortDescription& described : m_describePorts())
                field->addItem(qt(portLabel(described)), qt(portToOpen(described)));
            label->setBuddy(field);
            // The text may be a label picked from the list or a name typed by hand. A text equal
            // to an offered label is swapped for the name stored with it; findText gives -1 for
            // any other, which goes to the state as typed, less the spaces around it. The line is
            // captured by value because the loop's variable is gone when the signal comes.
            const auto chosen = [this, field, line] {
                guarded(this, [this, field, line] {
                    QString text = field->currentText().trimmed();
                    if (const int offered = field->findText(text); offered >= 0) {
                        text = field->itemData(offered).toString();
                        field->setEditText(text);
                    }
                    apply(m_state.choosePort(line, text.toStdString()));
                });
            };
            // Typing ends with editingFinished, while a pick from the list is told by activated,
            // so both are needed to catch each way of choosing.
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

// Brings the fields in line with the state's map and touches only those whose text differs. With
// evenTyped the field that has the focus is overwritten as well, losing what was typed in it.
void SiteWindow::fillLinePorts(bool evenTyped)
{
    for (std::size_t at = 0; at < m_linePorts.size(); ++at) {
        const QString port = qt(m_state.linePort(m_linePortsLines[at]));
        // A field being typed in keeps what is typed: its end writes it.
        if (m_linePorts[at]->currentText() != port && (evenTyped || !m_linePorts[at]->hasFocus())) {
            // The index is dropped before the text is set: setCurrentIndex(-1) empties the edit
            // line, so the other order would leave the field blank.
            m_linePorts[at]->setCurrentIndex(-1);
            m_linePorts[at]->setEditText(port);
        }
    }
}

// Makes one row of name, bar and verdict per place, then starts the audit. The same list of places
// builds the rows and goes to the worker, which is what lets a result be matched to its row by
// position.
void SiteWindow::startLinesAudit()
{
    const std::vector<LinePlace> places = m_state.linePlaces();
    // The rows of the previous audit go first, and the three vectors are cleared together so that
    // no pointer to a deleted widget stays behind.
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
        // The bar shows its value against its maximum, the last address, rather than a percentage.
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

// Pairs results with rows by index and stops at the shorter list. An audit that matches the plan
// gives its summary in the normal colour and one that differs gives it in red, both with a full
// bar; a line with no audit gives its trouble in red and its bar stays where it had got to.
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

// Builds the panel hidden and with an empty grid: showPlaces makes the rows once the state has
// places, and startPlaces shows the panel.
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
        // The keys work wherever the focus is in the window. The panel for single rows has
        // shortcuts on the same keys; Qt does not fire a shortcut whose parent widget is hidden,
        // so the two do not clash while only one panel is shown.
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // The panel stays visible while work runs, so being shown is not enough: the state is
            // asked at each key press whether it waits for an answer.
            if (m_state.placesAsking())
                guarded(this, [this] { placesGo(); });
        });
    }
    m_placesPanel->setVisible(false);
    return m_placesPanel;
}

// Row number at in m_placeRows stands for place number at in the state, which placesGo relies on
// when it reads the ticks back.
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
            // The order follows the fields of PlaceRowWidgets: take, row, step, outcome. The grid
            // widget is the parent of all four.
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
        // A place with no row cannot be ticked, and a new round unticks it, so placesGo counts it
        // among those left out. Outside a new round the ticks are not touched, which keeps the
        // person's choice through refreshes.
        row.take->setEnabled(asking && place.row.has_value());
        // A new round takes every place that has a row; the person unticks.
        if (newRound)
            row.take->setChecked(place.row.has_value());
        std::string rowText = "—";
        if (place.row) {
            // The place holds an index that serves both the plan's rows and the state's rows; the
            // number shown is the plan row's own.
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

// Returns false, with the state not told, while a modal dialog is open, so the map does not change
// beneath it; otherwise returns true.
bool SiteWindow::lineMapEvent()
{
    if (QApplication::activeModalWidget())
        return false;
    guarded(this, [this] { apply(m_state.lineMapEvent()); });
    return true;
}

void SiteWindow::keepLineMap(const LineMap& map)
{
    bool written = true;
    try {
        writeLineMap(m_state.lineMapPath(), map);
    } catch (const UserError& error) {
        say(error.what());
        written = false;
    }
    // The state is told whether or not the write succeeded, so that the fields filled next follow
    // the map and not the attempt. After a failed write a port just typed is replaced even in the
    // focused field.
    m_state.lineMapEvent();
    // Not written: every field shows the map as the disk has it.
    fillLinePorts(!written);
}

// Gathers everything the run needs before the work starts: the places in the state's order, the
// factory address, the holder and the check of the plan on disk.
void SiteWindow::startPlaces()
{
    PlacesRunOptions options;
    for (const LinePlace& place : m_state.linePlaces())
        options.places.push_back({place.port, place.line, place.factoryAddress, place.windowMs});
    // 0 is the field's "none", so the option is then left unset instead of carrying 0 as an
    // address.
    if (m_factory->value() != 0)
        options.factoryAddress = m_factory->value();
    options.holder = holder();
    options.planOnDisk = m_state.planOnDiskCheck();
    m_placesPanel->setVisible(true);
    m_work->runPlaces(m_state.plan(), m_state.journalPath(), std::move(options));
}

// Sends the state the indexes of the unticked places: with three rows and the second unticked, the
// set is {1}.
void SiteWindow::placesGo()
{
    std::set<std::size_t> leftOut;
    for (std::size_t at = 0; at < m_placeRows.size(); ++at)
        if (!m_placeRows[at].take->isChecked())
            leftOut.insert(at);
    apply(m_state.placesGo(leftOut));
}

} // namespace tarnellcd
