#include "windows/unit1.h"

#include "protocol/field_rules.h"
#include "windows/error_report.h"
#include "windows/typing_limit.h"
#include "windows/unit2.h"
#include "windows/window_look.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSessionManager>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>

namespace tarnellcd {
namespace {

// The five edits seen by the settings file.
class EditTexts : public FieldTexts {
  public:
    explicit EditTexts(const Unit1Controls& ui) : m_edits(ui.settingsEdits()) {}
    std::string text(Field field) const override
    {
        return m_edits[static_cast<std::size_t>(field)]->text().toStdString();
    }
    void setText(Field field, const std::string& text) override
    {
        setWholeText(*m_edits[static_cast<std::size_t>(field)], QString::fromStdString(text));
    }

  private:
    std::array<QLineEdit*, 5> m_edits;
};

} // namespace

TForm1::TForm1(ProgramState& state)
    : m_state(state), m_ui(setupUnit1(*this)), m_ticks(*m_ui.Timer1), m_operations(*this, m_ticks)
{
    setWindowTitle("Orvend TarnelLCD v1.0");
    setWindowIcon(programIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connectHandlers();
    m_ui.Edit1->setFocus();
}

TForm1::~TForm1()
{
    // The widgets destroyed after this body move the focus; by then this is
    // no TForm1 and must hear nothing more from the application.
    disconnect(qApp, nullptr, this, nullptr);
}

void TForm1::connectHandlers()
{
    const auto guard = [this](void (TForm1::*handler)()) {
        return [this, handler] { guarded(this, [this, handler] { (this->*handler)(); }); };
    };
    const auto operation = [this](void (TForm1::*handler)()) {
        return [this, handler] { runOperation(handler); };
    };
    connect(m_ui.SpeedButton1, &QPushButton::clicked, this, operation(&TForm1::SpeedButton1Click));
    connect(m_ui.SpeedButton2, &QPushButton::clicked, this, operation(&TForm1::SpeedButton2Click));
    connect(m_ui.SpeedButton3, &QPushButton::clicked, this, operation(&TForm1::SpeedButton3Click));
    connect(m_ui.Timer1, &QTimer::timeout, this, guard(&TForm1::Timer1Timer));
    // The menu's "Zapisz" is the keyboard's way to the settings write.
    connect(m_ui.mnZapisz, &QAction::triggered, this, operation(&TForm1::SpeedButton1Click));
    connect(m_ui.mnKonfiguracja, &QAction::triggered, this, guard(&TForm1::mnKonfiguracjaClick));
    connect(m_ui.Koniec1, &QAction::triggered, this, guard(&TForm1::Koniec1Click));
    connect(qApp, &QApplication::focusChanged, this, &TForm1::onFocusChanged);
    connect(qApp, &QGuiApplication::commitDataRequest, this, &TForm1::onCommitDataRequest);
    // On Windows the session's end emits this, then quits, which closes
    // every window.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_quitting = true; });
}

void TForm1::showStatus(const std::string& text)
{
    m_ui.StatusPanel->setText(QString::fromStdString(text));
    // Operations block the window thread in their pauses: show it now.
    m_ui.StatusPanel->repaint();
}

void TForm1::openWaits() { m_openGuard.wait(); }

void TForm1::runOperation(void (TForm1::*handler)())
{
    guarded(this, [this, handler] {
        // Ended before the error report's box, which needs the input.
        const OpenGuard::Operation operation(m_openGuard);
        (this->*handler)();
    });
    // As if asked now: a close may still be refused over a field, a quit
    // asked again, since the one held was refused while the window was busy.
    switch (m_openGuard.takeHeld()) {
    case OpenGuard::Held::Quit:
        QCoreApplication::quit();
        break;
    case OpenGuard::Held::Close:
        close();
        break;
    case OpenGuard::Held::Nothing:
        break;
    }
}

DeviceSettings TForm1::fieldTexts() const
{
    DeviceSettings settings;
    const auto edits = m_ui.settingsEdits();
    for (std::size_t i = 0; i < edits.size(); ++i)
        settings.texts[i] = edits[i]->text().toStdString();
    settings.confirmation = std::max(0, m_ui.RadioGroup1Items->checkedId());
    return settings;
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous() || m_shown)
        return; // a restore from the task bar is not a new show
    m_shown = true;
    move(screen()->availableGeometry().center() - rect().center());
    guarded(this, [this] { FormShow(); });
}

void TForm1::FormShow()
{
    EditTexts edits(m_ui);
    // A file written under the other separator (the user changed the
    // regional settings) still loads; the next save writes today's.
    const std::string separator = decimalSeparator();
    m_state.settings().load(edits, m_state.PortName, separator, separator == "," ? "." : ",");
}

void TForm1::saveFieldValues()
{
    EditTexts edits(m_ui);
    m_state.settings().saveValues(edits, decimalSeparator());
}

bool TForm1::FormCloseQuery()
{
    try {
        saveFieldValues();
        return true;
    } catch (const FileWriteError& e) {
        // Nothing in the window can make the file writable: say so once and
        // let the window go, or only killing the program would close it.
        showErrorReport(this, e.what());
        return true;
    } catch (const std::exception& e) {
        // A field that does not convert: the user can mend it.
        showErrorReport(this, e.what());
        return false;
    }
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (m_quitting) {
        // A quit closes the window after the session end's save, or without
        // one when it came without asking: save once, never refuse.
        if (!m_savedAtSessionEnd)
            saveQuietly();
    } else if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    if (m_form2)
        m_form2->close();
    event->accept();
}

void TForm1::onCommitDataRequest(QSessionManager& manager)
{
    // Asking lets the box take input while Windows waits for the answer.
    if (!sessionEndQuery(manager.allowsInteraction()))
        manager.cancel();
}

bool TForm1::sessionEndQuery(bool mayAsk)
{
    // While a network open waits, a box would run its own event loop inside
    // the open's wait and take input the operation must not see; refusing
    // would leave the user nothing to mend it with. So the values are saved
    // quietly and the end agreed: the quit that follows is held until the
    // operation ends, and then saves nothing more.
    if (!mayAsk || m_openGuard.holding()) {
        saveQuietly();
        m_savedAtSessionEnd = true;
        return true;
    }
    // Refused, Windows shows its own screen: the technician goes back and
    // mends the field, the values kept, or signs out anyway.
    m_savedAtSessionEnd = FormCloseQuery();
    return m_savedAtSessionEnd;
}

void TForm1::saveQuietly()
{
    try {
        saveFieldValues();
    } catch (const std::exception&) {
        // The keys before the failure stay written, as a close leaves them.
    }
}

void TForm1::onFocusChanged(QWidget* old, QWidget* now)
{
    // Only a move to another control of this window counts as leaving a
    // field: not the window losing activation, not a popup menu. The menu
    // bar taking the keyboard (Alt) leaves nothing yet, as a window whose
    // menu never takes the focus would have it; the field is left when the
    // focus goes on from the menu to anything but that field.
    if (!now || now->window() != this)
        return;
    QWidget* left = old && old->window() == this ? old : nullptr;
    if (qobject_cast<QMenuBar*>(now)) {
        if (left && !qobject_cast<QMenuBar*>(left))
            m_fieldBeforeMenu = left;
        return;
    }
    if (m_fieldBeforeMenu) {
        left = m_fieldBeforeMenu;
        m_fieldBeforeMenu = nullptr;
    }
    if (left == now)
        return;
    const auto edits = m_ui.settingsEdits();
    for (std::size_t i = 0; i < edits.size(); ++i)
        if (edits[i] == left)
            guarded(this, [this, i] { EditExit(static_cast<Field>(i)); });
}

void TForm1::EditExit(Field field)
{
    QLineEdit* edit = m_ui.settingsEdits()[static_cast<std::size_t>(field)];
    if (inRange(field, edit->text().toStdString(), decimalSeparator()))
        return;
    setWholeText(*edit,
                 QString::fromUtf8(kResetText.data(), static_cast<qsizetype>(kResetText.size())));
    showStatus(std::string(kOutOfRangeStatus));
}

void TForm1::SpeedButton1Click()
{
    m_operations.writeSettings(m_state.PortName, fieldTexts(), decimalSeparator());
}

void TForm1::Timer1Timer() { m_operations.tick(); }

void TForm1::sendPair(int pair, const QLineEdit* first, const QLineEdit* second)
{
    m_operations.sendPair(m_state.PortName, m_ui.Edit1->text().toStdString(), pair,
                          first->text().toStdString(), second->text().toStdString());
}

void TForm1::SpeedButton2Click() { sendPair(1, m_ui.Edit6, m_ui.Edit7); }

void TForm1::SpeedButton3Click() { sendPair(2, m_ui.Edit8, m_ui.Edit9); }

void TForm1::mnKonfiguracjaClick()
{
    if (m_form2)
        m_form2->showOrRaise();
}

void TForm1::Koniec1Click() { close(); }

} // namespace tarnellcd
