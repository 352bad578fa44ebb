/*
 * Builds the whole widget tree of the main window and hands it back as a struct of plain pointers.
 * setupUnit1 makes the fixed-size client area first; the helpers then fill in the two group boxes,
 * the status bar and the menu, storing what they make in the struct passed along. Qt's
 * parent-child tree owns the widgets, so the pointers are good only while the window lives. No
 * handler is connected and the timer is not started here: both are left to the caller.
 */
#include "windows/unit1_controls.h"

#include "protocol/device_settings.h"
#include "protocol/field_rules.h"
#include "windows/typing_limit.h"
#include "windows/window_look.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>

namespace tarnellcd {
namespace {

constexpr int kClientWidth = 217;
// The status bar ends exactly at this height: its top at 346 plus its 16 pixels gives 362. The
// menu bar is not counted, because QMainWindow lays it out outside the central widget.
constexpr int kClientHeight = 362;

// The pointer to member tells the loop which field of Unit1Controls receives the label, so a table
// row alone ties a name, a place and a caption to that field.
struct LabelRow {
    QLabel* Unit1Controls::*member;
    const char* name;
    int left, top;
    const char* caption;
};

constexpr LabelRow kLabels[] = {
    {&Unit1Controls::Label1, "Label1", 16, 16, "Adres urządzenia:"},
    {&Unit1Controls::Label2, "Label2", 16, 40, "Timeout bramki:"},
    {&Unit1Controls::Label4, "Label4", 192, 40, "s."},
    {&Unit1Controls::Label3, "Label3", 16, 64, "Czas trwania alarmu:"},
    {&Unit1Controls::Label5, "Label5", 192, 64, "s."},
    {&Unit1Controls::Label6, "Label6", 16, 88, "Opóźnienie transmisji:"},
    {&Unit1Controls::Label7, "Label7", 192, 88, "j."},
    {&Unit1Controls::Label8, "Label8", 16, 112, "Czas otwarcia zamka:"},
    {&Unit1Controls::Label9, "Label9", 192, 112, "s"},
};

struct EditRow {
    QLineEdit* Unit1Controls::*member;
    const char* name;
    int left, top, width, height;
    int maxLength; // 0: no limit
};

// The settings edits, in field order; texts and hints come from the field
// rules and the initial settings.
constexpr EditRow kSettingsEdits[] = {
    {&Unit1Controls::Edit1, "Edit1", 144, 8, 41, 21, 3},
    {&Unit1Controls::Edit2, "Edit2", 144, 32, 41, 21, 4},
    {&Unit1Controls::Edit3, "Edit3", 144, 56, 41, 21, 4},
    {&Unit1Controls::Edit4, "Edit4", 144, 80, 41, 21, 0},
    {&Unit1Controls::Edit5, "Edit5", 144, 104, 41, 21, 0},
};

constexpr EditRow kDisplayEdits[] = {
    {&Unit1Controls::Edit6, "Edit6", 8, 19, 153, 22, 20},
    {&Unit1Controls::Edit7, "Edit7", 8, 43, 153, 22, 20},
    {&Unit1Controls::Edit8, "Edit8", 8, 67, 153, 22, 20},
    {&Unit1Controls::Edit9, "Edit9", 8, 91, 153, 22, 20},
};

QLineEdit* makeEdit(QWidget* parent, const EditRow& row, const QString& text)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(row.name);
    edit->setGeometry(row.left, row.top, row.width, row.height);
    // A row with 0, such as Edit4, gets no TypingLimit at all.
    if (row.maxLength > 0)
        new TypingLimit(edit, row.maxLength);
    return edit;
}

// Needs GroupBox1 as the parent, so makeSettingsGroup calls this only after creating that box.
void makeRadioGroup(Unit1Controls& c)
{
    c.RadioGroup1 =
        makeGroupBox(c.GroupBox1, "RadioGroup1", QRect(8, 128, 201, 49), "Typ potwierdzenia");
    c.RadioGroup1Items = new QButtonGroup(c.RadioGroup1);
    // Two columns, filled top to bottom: "0->1", "1->0" | "0", "1".
    for (int i = 0; i < static_cast<int>(kConfirmationItems.size()); ++i) {
        auto* item = new QRadioButton(
            QString::fromUtf8(kConfirmationItems[i].data(), kConfirmationItems[i].size()),
            c.RadioGroup1);
        item->setObjectName(QString("RadioGroup1Item%1").arg(i));
        // i / 2 picks the column and i % 2 the row: item 3 lands at x = 8 + 96 = 104 and y = 14 +
        // 16 = 30.
        item->setGeometry(8 + (i / 2) * 96, 14 + (i % 2) * 16, 90, 16);
        c.RadioGroup1Items->addButton(item, i);
    }
    // setTabOrder asks for the checked button later and would get null if none were checked.
    c.RadioGroup1Items->button(0)->setChecked(true);
}

void makeSettingsGroup(Unit1Controls& c, QWidget* client)
{
    c.GroupBox1 = makeGroupBox(client, "GroupBox1", QRect(0, 0, 217, 217), "Ustawienia urzadzenia");
    for (const LabelRow& row : kLabels) {
        auto* label = new QLabel(QString::fromUtf8(row.caption), c.GroupBox1);
        label->setObjectName(row.name);
        label->move(row.left, row.top);
        label->adjustSize();
        c.*row.member = label;
    }
    const DeviceSettings initial;
    // The index i is shared by the edit row, the initial text and the field rule. Reordering one
    // of these tables alone would put a text or a hint on the wrong edit.
    for (std::size_t i = 0; i < std::size(kSettingsEdits); ++i) {
        const EditRow& row = kSettingsEdits[i];
        QLineEdit* edit = makeEdit(c.GroupBox1, row, QString::fromStdString(initial.texts[i]));
        const std::string_view hint = kFieldRules[i].hint;
        edit->setToolTip(QString::fromUtf8(hint.data(), static_cast<qsizetype>(hint.size())));
        c.*row.member = edit;
    }
    makeRadioGroup(c);
    c.SpeedButton1 = makeSpeedButton(c.GroupBox1, "SpeedButton1", QRect(8, 184, 201, 25), "Zapisz");
}

void makeDisplayGroup(Unit1Controls& c, QWidget* client)
{
    c.GroupBox2 = makeGroupBox(client, "GroupBox2", QRect(0, 224, 217, 121), "Wyświetlacz");
    for (const EditRow& row : kDisplayEdits) {
        // Twenty characters fill the line exactly to the limit of 20 in its row.
        c.*row.member = makeEdit(c.GroupBox2, row, QString(20, 'X'));
    }
    c.SpeedButton2 = makeSpeedButton(c.GroupBox2, "SpeedButton2", QRect(168, 20, 41, 45), "Wyślij");
    c.SpeedButton3 = makeSpeedButton(c.GroupBox2, "SpeedButton3", QRect(168, 68, 41, 45), "Wyślij");
}

// The bar is a child of the client and placed by hand, not passed to QMainWindow::setStatusBar, so
// it takes its space from the fixed client height.
void makeStatusBar(Unit1Controls& c, QWidget* client)
{
    c.StatusBar1 = new QStatusBar(client);
    c.StatusBar1->setObjectName("StatusBar1");
    c.StatusBar1->setGeometry(0, 346, 217, 16);
    c.StatusBar1->setSizeGripEnabled(false);
    c.StatusPanel = new QLabel(c.StatusBar1);
    c.StatusPanel->setObjectName("StatusBar1Panel");
    c.StatusBar1->addWidget(c.StatusPanel, 1);
}

void makeMenu(Unit1Controls& c, QMainWindow& window)
{
    c.MainMenu1 = new QMenuBar(&window);
    c.MainMenu1->setObjectName("MainMenu1");
    c.mnPlik = c.MainMenu1->addMenu("Plik");
    c.mnPlik->setObjectName("mnPlik");
    c.mnZapisz = c.mnPlik->addAction("&Zapisz");
    c.mnZapisz->setObjectName("mnZapisz");
    c.mnKonfiguracja = c.mnPlik->addAction("&Konfiguracja");
    c.mnKonfiguracja->setObjectName("mnKonfiguracja");
    c.N1 = c.mnPlik->addSeparator();
    c.N1->setObjectName("N1");
    c.Koniec1 = c.mnPlik->addAction("Konie&c");
    c.Koniec1->setObjectName("Koniec1");
    window.setMenuBar(c.MainMenu1);
}

// Links each widget to its neighbour, so ten widgets take nine calls. Of the radio buttons only
// the checked one is named in the chain.
void setTabOrder(const Unit1Controls& c)
{
    QWidget* order[] = {
        c.Edit1, c.Edit2, c.Edit3, c.Edit4, c.Edit5, c.RadioGroup1Items->checkedButton(),
        c.Edit6, c.Edit7, c.Edit8, c.Edit9};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

} // namespace

Unit1Controls setupUnit1(QMainWindow& window)
{
    Unit1Controls c;
    window.setObjectName("Form1");
    // Before the children, which take it as they are made and size their
    // captions by it.
    window.setFont(formFont());
    auto* client = new QWidget(&window);
    client->setObjectName("Form1Client");
    client->setFixedSize(kClientWidth, kClientHeight);
    window.setCentralWidget(client);
    makeSettingsGroup(c, client);
    makeDisplayGroup(c, client);
    makeStatusBar(c, client);
    makeMenu(c, window);
    // Set on the edits themselves, this font overrides the one they inherited from the window.
    for (QLineEdit* line : {c.Edit6, c.Edit7, c.Edit8, c.Edit9})
        line->setFont(displayLineFont());
    c.Timer1 = new QTimer(&window);
    c.Timer1->setObjectName("Timer1");
    // In milliseconds; setting the interval does not start the timer.
    c.Timer1->setInterval(100);
    setTabOrder(c);
    return c;
}

} // namespace tarnellcd
