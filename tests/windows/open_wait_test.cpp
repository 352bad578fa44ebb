// The main window while an operation's network open waits: it paints and
// its timers fire, it takes no input, neither then nor after, and a close
// or quit asked meanwhile comes once the operation has ended.
#include "link/serial_link.h"
#include "quiet_listener.h"
#include "settings/path_text.h"
#include "settings/profile_file.h"
#include "windows/unit1.h"
#include "windows/unit2.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>

using namespace tarnellcd;
using test::QuietListener;

Q_DECLARE_METATYPE(QuietListener::Kind)

namespace {

// The main window, whose next failed open may first wait as the link waits
// on the network, calling the window's hook every slice. Until every wait
// of the link calls it, this puts the calls where the link makes them: in
// the open, before it says how it ended.
class WaitingForm : public TForm1 {
  public:
    using TForm1::TForm1;
    int waitBeforeFailureMs = 0;
    // Done once the open has waited, before it says how it ended.
    std::function<void()> afterWaiting;

  protected:
    void showStatus(const std::string& text) override
    {
        if (text == kPortOpenFailedStatus) {
            const auto until = std::chrono::steady_clock::now() +
                               std::chrono::milliseconds(std::exchange(waitBeforeFailureMs, 0));
            while (std::chrono::steady_clock::now() < until) {
                openWaits();
                std::this_thread::sleep_for(std::chrono::milliseconds(kOpenWaitSliceMs));
            }
            if (const auto then = std::exchange(afterWaiting, {}))
                then();
        }
        TForm1::showStatus(text);
    }
};

// Both windows over a settings file in a fresh folder, the port on a
// listener that leaves every open waiting.
struct Program {
    QTemporaryDir folder;
    QuietListener listener;
    ProgramState state;
    std::unique_ptr<WaitingForm> form1;
    std::unique_ptr<TForm2> form2;

    explicit Program(QuietListener::Kind kind) : listener(kind)
    {
        state.settingsPlace.file = pathFromUtf8(folder.path().toStdString()) / "tarnellcd.ini";
        form1 = std::make_unique<WaitingForm>(state);
        form2 =
            std::make_unique<TForm2>(state, form1.get(), [] { return std::vector<std::string>{}; });
        form1->setPortWindow(form2.get());
        form1->show();
        QApplication::setActiveWindow(form1.get());
        state.PortName = listener.name(); // after the show, which loads the settings
    }

    const Unit1Controls& ui() const { return form1->controls(); }
    QString status() const { return ui().StatusPanel->text(); }
    // With the system's line ends read as "\n".
    std::string settingsText() const
    {
        std::string text = readWholeFile(state.settingsPlace.file).value_or("<none>");
        std::erase(text, '\r');
        return text;
    }
};

// Whether the link itself calls the hook while an open of this kind
// waits; asked once a kind, as it takes as long as the open.
bool linkCallsTheHookWaitingOn(QuietListener::Kind kind)
{
    static std::map<QuietListener::Kind, bool> answers;
    if (!answers.count(kind)) {
        const QuietListener listener(kind);
        answers[kind] = test::openWaitCalls(listener.name()) > 0;
    }
    return answers[kind];
}

// What the window thread did while an operation ran, seen by a timer of
// the test's own that asks the window to repaint at each tick and, at the
// first tick that finds the busy cursor, does `whileBusy` once. Each tick
// also does `everyTick`, when set.
class DuringOperation : public QObject {
  public:
    DuringOperation(QWidget& window, std::function<void()> whileBusy)
        : m_window(window), m_whileBusy(std::move(whileBusy))
    {
        window.installEventFilter(this);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start(40);
    }

    std::function<void()> everyTick;
    int ticks = 0;
    int busyTicks = 0;
    int paints = 0;

    void restart() { ticks = busyTicks = paints = 0; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

  private:
    void tick()
    {
        ++ticks;
        m_window.update();
        if (everyTick)
            everyTick();
        if (QApplication::overrideCursor() && ++busyTicks == 1)
            m_whileBusy();
    }

    QWidget& m_window;
    std::function<void()> m_whileBusy;
    QTimer m_timer;
};

// A press and a release posted to `widget`: they wait in the queue as the
// system's input does.
void postClick(QWidget* widget)
{
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            widget,
            new QMouseEvent(type, at, global, Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
}

constexpr int kLoopLimitMs = 30000;
constexpr int kLoopTimedOut = 99;

// Runs `start` inside the application's own loop, as the program runs its
// handlers, so that a quit can end the loop; the loop ends after
// kLoopLimitMs at the latest (kLoopTimedOut).
int inTheProgramsLoop(const std::function<void()>& start)
{
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(kLoopTimedOut); });
    limit.start(kLoopLimitMs);
    // Only a quit ends it with 0, not the last window's close.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QTimer::singleShot(0, start);
    const int result = QCoreApplication::exec();
    QGuiApplication::setQuitOnLastWindowClosed(true);
    return result;
}

} // namespace

class OpenWaitTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase()
    {
        qRegisterMetaType<QuietListener::Kind>();
        if (QuietListener(QuietListener::Kind::TakesNoConnection).name().empty())
            QSKIP("no loopback port could be had for a listener");
    }

    void anOpenThatWaitsPaintsAndTakesNoInput_data()
    {
        QTest::addColumn<QuietListener::Kind>("kind");
        QTest::addColumn<bool>("testCallsTheHook");
        QTest::newRow("no connection, the hook called where the link will")
            << QuietListener::Kind::TakesNoConnection << true;
        QTest::newRow("no connection, the link's own calls")
            << QuietListener::Kind::TakesNoConnection << false;
        QTest::newRow("a server that says nothing, the link's own calls")
            << QuietListener::Kind::SaysNothing << false;
    }

    void anOpenThatWaitsPaintsAndTakesNoInput()
    {
        QFETCH(QuietListener::Kind, kind);
        QFETCH(bool, testCallsTheHook);
        QVERIFY2(testCallsTheHook || linkCallsTheHookWaitingOn(kind),
                 "the link did not call StatusSink::openWaits while this open waited");
        Program program(kind);
        QVERIFY(QTest::qWaitForWindowExposed(program.form1.get()));
        if (testCallsTheHook)
            program.form1->waitBeforeFailureMs = 1500;
        const Unit1Controls& ui = program.ui();
        QSignalSpy zapisz(ui.SpeedButton1, &QPushButton::clicked);
        QSignalSpy upper(ui.SpeedButton2, &QPushButton::clicked);
        QSignalSpy lower(ui.SpeedButton3, &QPushButton::clicked);
        QSignalSpy menuZapisz(ui.mnZapisz, &QAction::triggered);
        QSignalSpy konfiguracja(ui.mnKonfiguracja, &QAction::triggered);
        WaitingForm& form = *program.form1;
        DuringOperation during(form, [&] {
            QTest::mouseClick(ui.SpeedButton1, Qt::LeftButton);
            QTest::mouseClick(ui.SpeedButton2, Qt::LeftButton);
            QTest::mouseClick(ui.SpeedButton3, Qt::LeftButton);
            // The menu: Plik by the mouse; Alt+P, then K, by the keyboard.
            QTest::mouseClick(ui.MainMenu1, Qt::LeftButton, {},
                              ui.MainMenu1->actionGeometry(ui.mnPlik->menuAction()).center());
            QTest::keyClick(&form, Qt::Key_P, Qt::AltModifier);
            QTest::keyClick(&form, Qt::Key_K);
            QTest::keyClicks(ui.Edit1, "9");
            postClick(ui.SpeedButton1);
            postClick(ui.SpeedButton3);
        });
        // A click after the open's last look at the queue.
        form.afterWaiting = [&] { postClick(ui.SpeedButton1); };

        during.restart();
        QTest::mouseClick(ui.SpeedButton1, Qt::LeftButton);
        // The operation has ended. What went wrong, all of it:
        QStringList faults;
        const auto expect = [&faults](bool held, const QString& fault) {
            if (!held)
                faults << fault;
        };
        expect(during.busyTicks > 0, "the busy cursor never showed while the open waited");
        expect(during.ticks >= 5, QString("the timer fired %1 times").arg(during.ticks));
        expect(during.paints >= 3, QString("the window painted %1 times").arg(during.paints));
        expect(program.status() == "Nie można otworzyć portu !", "status " + program.status());
        expect(!QApplication::overrideCursor(), "the busy cursor stayed after the operation");
        // Nothing of what was clicked or typed comes later either.
        ui.StatusPanel->setText("-");
        QTest::qWait(1000);
        expect(program.status() == "-", "a later operation said " + program.status());
        expect(zapisz.count() == 1, QString("Zapisz clicked %1 times").arg(zapisz.count()));
        expect(upper.count() + lower.count() == 0, "a Wyślij clicked");
        expect(menuZapisz.count() + konfiguracja.count() == 0, "a menu entry chosen");
        expect(!ui.mnPlik->isVisible(), "the menu opened");
        expect(!program.form2->isVisible(), "the port window shown");
        expect(ui.Edit1->text() == "1", "typed into the address: " + ui.Edit1->text());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));

        // And the window takes input again.
        QTest::mouseClick(ui.MainMenu1, Qt::LeftButton, {},
                          ui.MainMenu1->actionGeometry(ui.mnPlik->menuAction()).center());
        QVERIFY2(QTest::qWaitFor([&] { return ui.mnPlik->isVisible(); }, 5000),
                 "the menu did not open within 5 s after the operation");
        ui.mnPlik->close();
    }

    // Last: the application's loop runs, and a quit ends it.
    void aCloseAskedDuringTheOpenComesAfterIt_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<int>("loopResult"); // 0: a quit ended it
        QTest::addColumn<QByteArray>("settings");
        // The close's own save, or none after the session end's.
        const QByteArray saved = "[Values]\nAdress=1\nTimeout=7,5\nAlarmTime=8\n";
        QTest::newRow("the close box") << "close" << 1 << saved;
        QTest::newRow("a quit") << "quit" << 0 << saved;
        QTest::newRow("a session's end, then its quit")
            << "session end" << 0 << QByteArray("[Values]\nAdress=1\n");
    }

    void aCloseAskedDuringTheOpenComesAfterIt()
    {
        QFETCH(QString, asked);
        QFETCH(int, loopResult);
        QFETCH(QByteArray, settings);
        Program program(QuietListener::Kind::TakesNoConnection);
        QVERIFY(QTest::qWaitForWindowExposed(program.form1.get()));
        program.form1->waitBeforeFailureMs = 1500;
        WaitingForm& form = *program.form1;
        const Unit1Controls& ui = program.ui();
        if (asked == "session end")
            ui.Edit2->setText("abc"); // a box would ask to mend it
        bool agreed = false;
        bool closedMeanwhile = false;
        QStringList boxes;
        DuringOperation during(form, [&] {
            if (asked == "close") {
                closedMeanwhile = form.close();
            } else if (asked == "quit") {
                QCoreApplication::quit();
            } else {
                agreed = form.sessionEndQuery(true);
                // As Windows follows an agreed end.
                QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection);
                QCoreApplication::quit();
            }
        });
        during.everyTick = [&] {
            if (QApplication::overrideCursor() && !form.isVisible())
                closedMeanwhile = true;
        };
        // Its own timer: one does not fire again inside its own handler.
        QTimer boxCloser;
        QObject::connect(&boxCloser, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes << box->text();
                box->close();
            }
        });
        boxCloser.start(50);

        QString statusAfter;
        bool visibleAfter = true;
        const int result = inTheProgramsLoop([&] {
            QTest::mouseClick(ui.SpeedButton1, Qt::LeftButton);
            // The operation has ended, and what it held been carried out.
            statusAfter = program.status();
            visibleAfter = form.isVisible();
            QTimer::singleShot(0, [] { QCoreApplication::exit(1); }); // unless a quit came
        });
        QVERIFY2(result != kLoopTimedOut, "the loop did not end within 30 s");
        QCOMPARE(result, loopResult);
        QVERIFY2(during.busyTicks > 1, "the open did not wait with the busy cursor");
        QVERIFY2(!closedMeanwhile, "the window closed while the open waited");
        QCOMPARE(boxes, QStringList());
        QCOMPARE(statusAfter, QString("Nie można otworzyć portu !"));
        QVERIFY2(!visibleAfter, "the window stayed open after the operation");
        if (asked == "session end")
            QVERIFY(agreed);
        QCOMPARE(QByteArray::fromStdString(program.settingsText()).left(settings.size()), settings);
    }
};

QTEST_MAIN(OpenWaitTest)
#include "open_wait_test.moc"
