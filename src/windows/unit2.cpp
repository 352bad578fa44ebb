/*
 * Lets the user choose or type a port name in a small window. showOrRaise leads through show() and
 * showEvent to FormShow, which refills the list and puts back the name held in ProgramState.
 * Saving writes the chosen name to that state and then to the settings, while cancelling only
 * hides the window. Button clicks and show events run their handlers through guarded.
 */
#include "windows/unit2.h"

#include "windows/error_report.h"
#include "windows/window_look.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

namespace tarnellcd {

TForm2::TForm2(ProgramState& state, QWidget* parent, PortLister listPorts)
    : QWidget(parent), m_state(state), m_listPorts(std::move(listPorts))
{
    setObjectName("Form2");
    setWindowTitle("Konfiguracja");
    setWindowIcon(programIcon());
    makeFixedWindow(*this, 139, 71);
    setFont(formFont()); // before the children, which take it as they are made

    m_label1 = new QLabel("Port:", this);
    m_label1->setObjectName("Label1");
    m_label1->move(16, 16);
    m_label1->adjustSize();
    m_comboBox1 = new QComboBox(this);
    m_comboBox1->setObjectName("ComboBox1");
    m_comboBox1->setEditable(true);
    m_comboBox1->setInsertPolicy(QComboBox::NoInsert); // Enter adds nothing
    m_comboBox1->setMaxVisibleItems(8);
    m_comboBox1->setGeometry(40, 8, 73, 21);
    m_comboBox1->setEditText("--");
    m_speedButton2 = makeSpeedButton(this, "SpeedButton2", QRect(0, 40, 65, 25), "Anuluj");
    m_speedButton1 = makeSpeedButton(this, "SpeedButton1", QRect(72, 40, 65, 25), "Zapisz");
    m_comboBox1->setFocus();

    connect(m_speedButton1, &QPushButton::clicked, this,
            [this] { guarded(this, [this] { SpeedButton1Click(); }); });
    connect(m_speedButton2, &QPushButton::clicked, this,
            [this] { guarded(this, [this] { SpeedButton2Click(); }); });
}

void TForm2::showOrRaise()
{
    // A window already on view is only brought forward. No show event follows, so the list is not
    // refilled and text being typed is kept.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    if (!m_placed) {
        // Centred the first time; later shows keep the place the user left.
        move(screen()->availableGeometry().center() - rect().center());
        m_placed = true;
    }
    show();
    activateWindow();
}

void TForm2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they must not reset the text.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TForm2::FormShow()
{
    m_comboBox1->clear();
    for (const std::string& name : m_listPorts())
        m_comboBox1->addItem(QString::fromStdString(name));
    // Adding items picks the first; the text shown is the port in use.
    m_comboBox1->setCurrentIndex(-1);
    // Must come after setCurrentIndex(-1), which empties the edit text. A port in use that is not
    // in the list is shown too.
    m_comboBox1->setEditText(QString::fromStdString(m_state.PortName));
    m_comboBox1->setFocus();
}

void TForm2::SpeedButton1Click()
{
    m_state.PortName = m_comboBox1->currentText().toStdString();
    m_state.settings().savePort(m_state.PortName); // on failure the window stays open
    hide();
}

// PortName stays as it was, so the next FormShow replaces whatever was typed.
void TForm2::SpeedButton2Click() { hide(); }

} // namespace tarnellcd
