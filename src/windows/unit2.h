#pragma once

#include "windows/program_state.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace tarnellcd {

using PortLister = std::function<std::vector<std::string>()>;

// The port window: picks the serial port from the system's list or takes a
// typed name, and saves it into PortName and the settings file.
class TForm2 : public QWidget {
  public:
    TForm2(ProgramState& state, QWidget* parent, PortLister listPorts);

    // Shows the window, or brings it forward without a new Show when shown.
    void showOrRaise();

    void FormShow();
    void SpeedButton1Click(); // "Zapisz"
    void SpeedButton2Click(); // "Anuluj"

    QComboBox* ComboBox1() const { return m_comboBox1; }
    QPushButton* SpeedButton1() const { return m_speedButton1; }
    QPushButton* SpeedButton2() const { return m_speedButton2; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    ProgramState& m_state;
    PortLister m_listPorts;
    QLabel* m_label1;
    QComboBox* m_comboBox1;
    QPushButton* m_speedButton2;
    QPushButton* m_speedButton1;
    bool m_placed = false;
};

} // namespace tarnellcd
