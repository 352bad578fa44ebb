#pragma once

#include <array>

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTimer;

namespace tarnellcd {

// The main window's controls, by their names, made by setupUnit1.
struct Unit1Controls {
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* RadioGroup1Items = nullptr; // ids 0..3, the item index
    QPushButton* SpeedButton1 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit7 = nullptr;
    QLineEdit* Edit8 = nullptr;
    QLineEdit* Edit9 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* SpeedButton3 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel = nullptr; // the status bar's one panel
    QTimer* Timer1 = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* mnPlik = nullptr;
    QAction* mnZapisz = nullptr;
    QAction* mnKonfiguracja = nullptr;
    QAction* N1 = nullptr;
    QAction* Koniec1 = nullptr;

    // Edit1..Edit5 in field order.
    std::array<QLineEdit*, 5> settingsEdits() const { return {Edit1, Edit2, Edit3, Edit4, Edit5}; }
};

// Builds the main window's controls at their pixel places, with their
// captions, texts, limits, hints and tab order.
Unit1Controls setupUnit1(QMainWindow& window);

} // namespace tarnellcd
