#pragma once

#include "link/status_sink.h"
#include "operations/device_operations.h"
#include "operations/tick_timer.h"
#include "windows/open_guard.h"
#include "windows/program_state.h"
#include "windows/unit1_controls.h"

#include <QMainWindow>

#include <memory>

class QSessionManager;

namespace tarnellcd {

class TForm2;

// The main window: the device settings, the display lines, the status line
// and the menu. Every handler runs inside the error report's guard; the
// three operations ("Zapisz", the two "Wyślij") also inside an OpenGuard's,
// and a close or quit asked while a network open waits is carried out when
// the operation has ended.
class TForm1 : public QMainWindow, private StatusSink {
  public:
    explicit TForm1(ProgramState& state);
    ~TForm1() override;

    const Unit1Controls& controls() const { return m_ui; }
    // The port window that "&Konfiguracja" shows; not owned.
    void setPortWindow(TForm2* form2) { m_form2 = form2; }

    // The handlers, by their names.
    void FormShow();
    bool FormCloseQuery(); // true when the close may go ahead
    void EditExit(Field field);
    void SpeedButton1Click();
    void Timer1Timer();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void mnKonfiguracjaClick();
    void Koniec1Click();

    // Windows asks whether the session may end (shutdown or log-off): the
    // values are saved as a close saves them. A field that does not convert
    // shows its box and refuses the end, the window staying open, when the
    // session lets the program ask (`mayAsk`) and no network open waits;
    // otherwise the keys before it stay saved and nothing is shown. True
    // when the end may go ahead.
    bool sessionEndQuery(bool mayAsk);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The operations' status line, and their network open's wait.
    void showStatus(const std::string& text) override;
    void openWaits() override;

  private:
    void connectHandlers();
    // Runs one of the three operations' handlers, then what its open held.
    void runOperation(void (TForm1::*handler)());
    void onFocusChanged(QWidget* old, QWidget* now);
    void onCommitDataRequest(QSessionManager& manager);
    DeviceSettings fieldTexts() const;
    void saveFieldValues(); // throws ConversionError, FileWriteError
    void saveQuietly();     // the keys up to a failure, nothing shown
    void sendPair(int pair, const QLineEdit* first, const QLineEdit* second);

    ProgramState& m_state;
    TForm2* m_form2 = nullptr;
    Unit1Controls m_ui;
    QTimerTicks m_ticks;
    DeviceOperations m_operations;
    OpenGuard m_openGuard{*this};
    bool m_shown = false;
    // The application is quitting (on Windows, after the session end was
    // agreed): windows close without a box and without refusing.
    bool m_quitting = false;
    // The session end's query saved: the quit that follows saves nothing.
    bool m_savedAtSessionEnd = false;
    // The control that had the focus when the menu bar took the keyboard.
    QWidget* m_fieldBeforeMenu = nullptr;
};

} // namespace tarnellcd
