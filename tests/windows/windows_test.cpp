/*
 * Drives the program's two windows with simulated keys, clicks and menu actions, and checks what
 * they show, what they save and which frames reach a simulated line. A test of the windows builds
 * its own Program, whose settings file lies in a temporary folder, so no saved value passes from
 * one test to the next. Where a simulator is used, its device name goes into state.PortName before
 * the click that sends. Results that take time are awaited with a limit and then compared. Qt Test
 * runs each private slot as a test, once per row where a slot of the same name ending in _data
 * supplies rows.
 */
#include "settings/path_text.h"
#include "settings/profile_file.h"
#include "sim_process.h"
#include "windows/error_report.h"
#include "windows/typing_limit.h"
#include "windows/unit1.h"
#include "windows/unit2.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <memory>

using namespace tarnellcd;

namespace {

// Both windows over a settings file in a fresh folder.
struct Program {
    // Members are destroyed from last to first: the windows go before the state they work on, and
    // the folder with the settings file goes last.
    QTemporaryDir folder;
    ProgramState state;
    std::unique_ptr<TForm1> form1;
    std::unique_ptr<TForm2> form2;

    explicit Program(std::vector<std::string> ports = {})
    {
        // No file exists at this path yet. The windows read it only after construction, so a test
        // can still write the file or change the path between building a Program and calling
        // showActive().
        state.settingsPlace.file = pathFromUtf8(folder.path().toStdString()) / "tarnellcd.ini";
        form1 = std::make_unique<TForm1>(state);
        form2 = std::make_unique<TForm2>(state, form1.get(), [ports] { return ports; });
        // The windows need each other: form2 takes form1 when it is built, so form1 can get form2
        // only afterwards.
        form1->setPortWindow(form2.get());
    }

    const Unit1Controls& ui() const { return form1->controls(); }
    QString status() const { return ui().StatusPanel->text(); }
    // With the system's line ends read as "\n".
    std::string settingsText() const
    {
        std::string text = readWholeFile(state.settingsPlace.file).value_or("<none>");
        const std::string_view newline = nativeNewline();
        // The search goes on behind the "\n" just put in. Where the system's own newline is "\n",
        // starting again at the same place would find it for ever. With "\r\n", "a\r\nb" is
        // changed at 1 and the next search starts at 2.
        for (auto at = text.find(newline); at != std::string::npos; at = text.find(newline, at + 1))
            text.replace(at, newline.size(), "\n");
        return text;
    }

    // The focus and key tests need an active window, since without one no field holds the keyboard
    // focus.
    void showActive()
    {
        form1->show();
        QApplication::setActiveWindow(form1.get());
        QVERIFY(QTest::qWaitForWindowActive(form1.get()));
    }

    // Either verdict ends the wait, so true says only that the write has finished; a caller that
    // cares which one it was compares status() afterwards.
    bool waitForVerdict()
    {
        return QTest::qWaitFor([&] { return status() == "OK!" || status() == "Blad weryfikacji"; },
                               3000);
    }
};

// Reads and closes the error box that `action` brings up.
QString errorBoxTextOf(const std::function<void()>& action, QString* caption = nullptr)
{
    // Stays empty when no box comes, and tests compare with an empty QString to show just that.
    QString text;
    // A timer of this call's own: where no box came, it dies with the call
    // instead of closing the next test's box.
    QTimer closer;
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Null when no modal widget is up or when it is not a message box; nothing is clicked
        // then.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        text = box->text();
        if (caption)
            *caption = box->windowTitle();
        // Clicked last, after the texts are copied: this closes the box and lets `action` go on.
        box->button(QMessageBox::Ok)->click();
    });
    // Armed before the action, because a modal box holds action() in its own event loop until it
    // is closed. The timer fires inside that loop. Being single-shot it closes one box only, so a
    // second box would leave the test waiting.
    closer.start(0);
    action();
    return text;
}

} // namespace

class WindowsTest : public QObject {
    Q_OBJECT

  private slots:
    void firstRunShowsTheInitialTexts()
    {
        Program program;
        program.showActive();
        const Unit1Controls& ui = program.ui();
        QStringList texts;
        for (QLineEdit* edit : ui.settingsEdits())
            texts << edit->text();
        // With no settings file the fields show the built-in values, written with the decimal
        // comma these tests expect as the user's separator.
        QCOMPARE(texts, QStringList({"1", "7,5", "8", "210", "1"}));
        QCOMPARE(ui.RadioGroup1Items->checkedId(), 0);
        for (QLineEdit* line : {ui.Edit6, ui.Edit7, ui.Edit8, ui.Edit9})
            QCOMPARE(line->text(), QString(20, 'X'));
        QCOMPARE(program.status(), QString());
        QCOMPARE(program.state.PortName, std::string("COM1"));
        QCOMPARE(program.form1->windowTitle(), QString("Orvend TarnelLCD v1.0"));
        // The size without the menu bar. It agrees with the status bar's row below: 346 down plus
        // 16 high is 362.
        QCOMPARE(program.form1->centralWidget()->size(), QSize(217, 362));
        QCOMPARE(QApplication::focusWidget(), ui.Edit1);
    }

    // What `caption` stands for depends on the widget: a field's tooltip, a group's title or a
    // button's text. The status bar is none of these, so only its geometry is checked.
    void controlsSitWhereTheFormSays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("typingLimit"); // 0: none
        QTest::newRow("Edit1") << "Edit1" << QRect(144, 8, 41, 21) << "Zakres (1-246)" << 3;
        QTest::newRow("Edit2") << "Edit2" << QRect(144, 32, 41, 21) << "Zakres (1,0 - 25,0)" << 4;
        QTest::newRow("Edit4") << "Edit4" << QRect(144, 80, 41, 21) << "Zakres (1 - 255)" << 0;
        QTest::newRow("Edit5") << "Edit5" << QRect(144, 104, 41, 21) << "Zakres (0,1 - 25,0)" << 0;
        QTest::newRow("Edit9") << "Edit9" << QRect(8, 91, 153, 22) << "" << 20;
        QTest::newRow("GroupBox1")
            << "GroupBox1" << QRect(0, 0, 217, 217) << "Ustawienia urzadzenia" << 0;
        QTest::newRow("RadioGroup1")
            << "RadioGroup1" << QRect(8, 128, 201, 49) << "Typ potwierdzenia" << 0;
        QTest::newRow("SpeedButton1") << "SpeedButton1" << QRect(8, 184, 201, 25) << "Zapisz" << 0;
        QTest::newRow("GroupBox2") << "GroupBox2" << QRect(0, 224, 217, 121) << "Wyświetlacz" << 0;
        QTest::newRow("SpeedButton3") << "SpeedButton3" << QRect(168, 68, 41, 45) << "Wyślij" << 0;
        QTest::newRow("StatusBar1") << "StatusBar1" << QRect(0, 346, 217, 16) << "" << 0;
    }

    void controlsSitWhereTheFormSays()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        QFETCH(int, typingLimit);
        Program program;
        // Looked up by object name, so the names in the rows must be the ones the form gives its
        // widgets.
        auto* widget = program.form1->findChild<QWidget*>(name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), geometry);
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            QCOMPARE(edit->toolTip(), caption);
            QCOMPARE(typingLimitOf(*edit), typingLimit);
            QCOMPARE(edit->maxLength(), 32767); // Qt's own limit would cut set texts
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            QCOMPARE(group->title(), caption);
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            QCOMPARE(button->text(), caption);
            // A button that takes no focus leaves the edited field focused when clicked, so the
            // click does not set off the check made on leaving a field.
            // writeWithTheFocusStillInAFieldSendsItUnchecked depends on it.
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        }
    }

    // The fields start at x = 144, so a label to their left must end before that. The size hint is
    // the width the text needs in the font in use, whatever width the label was given. Labels at
    // 144 or further right are left out.
    void labelsFitBeforeTheirFields()
    {
        Program program;
        program.showActive();
        for (QLabel* label : program.form1->findChildren<QLabel*>(QRegularExpression("^Label")))
            if (label->x() < 144)
                QVERIFY2(label->x() + label->sizeHint().width() < 144, qPrintable(label->text()));
    }

    // `field` is an index into settingsEdits(): 0 is the address, 1 the timeout and 4 the open
    // time. `after` repeats `text` where the value is accepted. A refused timeout becomes 1, not
    // the 7,5 of a first run.
    void rangeCheckOnLeavingAField_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::newRow("address_0") << 0 << "0"
                                   << "1";
        QTest::newRow("address_247") << 0 << "247"
                                     << "1";
        QTest::newRow("address_empty") << 0 << ""
                                       << "1";
        // Hexadecimal F6 is 246, the highest address allowed, and the field keeps it as typed.
        QTest::newRow("address_dollar_F6") << 0 << "$F6"
                                           << "$F6";
        QTest::newRow("timeout_point_under_comma") << 1 << "7.5"
                                                   << "1";
        QTest::newRow("timeout_25_0") << 1 << "25,0"
                                      << "25,0";
        QTest::newRow("open_time_0_09") << 4 << "0,09"
                                        << "1";
        QTest::newRow("open_time_0_1") << 4 << "0,1"
                                       << "0,1";
    }

    void rangeCheckOnLeavingAField()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, after);
        Program program;
        program.showActive();
        QLineEdit* edit = program.ui().settingsEdits()[static_cast<std::size_t>(field)];
        edit->setFocus();
        edit->setText(text);
        // Setting the text checks nothing; the check comes when Tab moves the focus away.
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(!edit->hasFocus());
        QCOMPARE(edit->text(), after);
        // The expected status follows from the row: no message where the text was kept, the
        // out-of-range message where it was replaced.
        QCOMPARE(program.status(), after == text ? QString() : QString("Wartość poza zakresem"));
    }

    // A menu or another window takes the keyboard only for a while, so the field does not count as
    // left. The 0 is out of range on purpose: a check would turn it into 1 and set the status.
    void openingTheMenuOrLosingActivationChecksNothing()
    {
        Program program;
        program.showActive();
        program.ui().Edit1->setText("0");
        program.ui().mnPlik->popup(program.form1->mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(program.ui().mnPlik));
        program.ui().mnPlik->close();
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(program.ui().Edit1->text(), QString("0"));
        QCOMPARE(program.status(), QString());
    }

    void altThenAClickIntoAnotherFieldChecksTheFieldLeft()
    {
        test::SimProcess sim({"--silent"});
        Program program;
        program.showActive();
        program.state.PortName = sim.device();
        QLineEdit* edit1 = program.ui().Edit1;
        edit1->setFocus();
        edit1->selectAll();
        // Typed over the selected text; three digits are just what the field's typing limit lets
        // in.
        QTest::keyClicks(edit1, "300");
        // Alt gives the menu bar the keyboard; a second Alt gives it back.
        QTest::keyClick(edit1, Qt::Key_Alt);
        QVERIFY(QTest::qWaitFor(
            [&] { return qobject_cast<QMenuBar*>(QApplication::focusWidget()); }, 2000));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
        QVERIFY(QTest::qWaitFor([&] { return edit1->hasFocus(); }, 2000));
        QCOMPARE(edit1->text(), QString("300"));
        QCOMPARE(program.status(), QString());

        // This time the menu bar holds the focus when the click comes, so Edit2 does not take it
        // from Edit1 directly. Edit1 must be checked all the same, as the field that was really
        // left.
        QTest::keyClick(edit1, Qt::Key_Alt);
        QVERIFY(QTest::qWaitFor(
            [&] { return qobject_cast<QMenuBar*>(QApplication::focusWidget()); }, 2000));
        QTest::mouseClick(program.ui().Edit2, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return program.ui().Edit2->hasFocus(); }, 2000));
        QCOMPARE(edit1->text(), QString("1"));
        QCOMPARE(program.status(), QString("Wartość poza zakresem"));
        QTest::mouseClick(program.ui().SpeedButton1, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !sim.received().empty(); }, 2000));
        // Eight characters are three bytes, the third being the address: 01 shows that the
        // corrected value was sent. An unchecked 300 would give 2C.
        QCOMPARE(sim.received().at(0).substr(0, 8), std::string("00 7F 01"));
    }

    // The click leaves the focus in Edit1, so no range check takes place and the text stays 300.
    // One byte holds the address on the line: 300 is 256 + 44, and 44 is 2C.
    void writeWithTheFocusStillInAFieldSendsItUnchecked()
    {
        test::SimProcess sim;
        Program program;
        program.showActive();
        program.state.PortName = sim.device();
        program.ui().Edit1->setText("300");
        QTest::mouseClick(program.ui().SpeedButton1, Qt::LeftButton);
        QVERIFY(program.waitForVerdict());
        QCOMPARE(program.ui().Edit1->text(), QString("300"));
        QCOMPARE(QApplication::focusWidget(), program.ui().Edit1);
        QCOMPARE(sim.received().at(0).substr(0, 8), std::string("00 7F 2C"));
    }

    void fullWriteEndsInOk()
    {
        test::SimProcess sim;
        Program program;
        program.showActive();
        program.state.PortName = sim.device();
        QTest::mouseClick(program.ui().SpeedButton1, Qt::LeftButton);
        QVERIFY(program.waitForVerdict());
        QCOMPARE(program.status(), QString("OK!"));
        // Exactly three frames, in this order, of 8 bytes each. Their 24 bytes are the number that
        // adapterPulledDuringTheCountdownIsLetGoAndWorksWhenBack gives to --vanish-after.
        QCOMPARE(sim.received(),
                 (std::vector<std::string>{"00 7F 01 4B 50 D2 66 D8", "00 7E 0A 01 00 00 09 7A",
                                           "01 04 00 00 00 00 0A F0"}));
        // 9600 baud, one stop bit, no flow control, as the simulator found
        // the line when each frame came (it starts otherwise).
        QCOMPARE(test::lineFaults(sim.log()), std::string());
        // The countdown's timer must have stopped once the verdict is shown.
        QVERIFY(!program.ui().Timer1->isActive());
    }

    void adapterPulledDuringTheCountdownIsLetGoAndWorksWhenBack()
    {
        Program program;
        program.showActive();
        std::string port;
        {
            // The line goes once the three frames are in, before the reply.
            test::SimProcess sim({"--vanish-after", "24"});
            // The name is kept outside the block because the second simulator has to come up under
            // it after the first is gone.
            port = program.state.PortName = sim.device();
            QTest::mouseClick(program.ui().SpeedButton1, Qt::LeftButton);
            // The first simulator must have ended before the second takes over its name. Waiting
            // here also checks that it ended with status 0.
            QVERIFY(sim.waitForExit(2000));
        }
        // Plugged back in where it was while the countdown runs: its next
        // look at the line finds the old port gone and lets it go, so the
        // display send opens the port again at once.
        test::SimProcess back({}, port);
        // qWait keeps the event loop running, so the countdown's timer goes on looking at the line
        // meanwhile.
        QTest::qWait(250);
        QVERIFY2(program.ui().Timer1->isActive(), "the countdown ended before the port came back");
        QTest::mouseClick(program.ui().SpeedButton2, Qt::LeftButton);
        QCOMPARE(program.status(), QString("Wysłałem tekst"));
        QVERIFY(program.waitForVerdict());
        // The second simulator never got the three frames of the write, so no reply comes and the
        // verdict is a failure. It received one frame, the display text.
        QCOMPARE(program.status(), QString("Blad weryfikacji"));
        QVERIFY(QTest::qWaitFor([&] { return back.received().size() == 1; }, 2000));

        // A complete write over the reopened port must work as if nothing had happened.
        QTest::mouseClick(program.ui().SpeedButton1, Qt::LeftButton);
        QVERIFY(program.waitForVerdict());
        QCOMPARE(program.status(), QString("OK!"));
    }

    // With --echo the program's own bytes come back to it. Without a controller they must not pass
    // for a reply; with one, the real reply must still be found among them.
    void anAdaptersEchoIsNoReply_data()
    {
        QTest::addColumn<QStringList>("simulator");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("echo, no controller")
            << QStringList{"--echo", "--silent"} << "Blad weryfikacji";
        QTest::newRow("echo, controller answers") << QStringList{"--echo"} << "OK!";
    }

    void anAdaptersEchoIsNoReply()
    {
        QFETCH(QStringList, simulator);
        QFETCH(QString, verdict);
        std::vector<std::string> args;
        for (const QString& arg : simulator)
            args.push_back(arg.toStdString());
        test::SimProcess sim(args);
        Program program;
        program.showActive();
        program.state.PortName = sim.device();
        QTest::mouseClick(program.ui().SpeedButton1, Qt::LeftButton);
        QVERIFY(program.waitForVerdict());
        QCOMPARE(program.status(), verdict);
    }

    void menuZapiszWritesToo()
    {
        test::SimProcess sim;
        Program program;
        program.showActive();
        program.state.PortName = sim.device();
        // Triggers the action without opening the menu; it must lead to the same write as the
        // button.
        program.ui().mnZapisz->trigger();
        QVERIFY(program.waitForVerdict());
        QCOMPARE(program.status(), QString("OK!"));
    }

    // The sixth byte, 02, names the lower pair of lines. The text goes out as one byte a letter,
    // as Windows-1250 has them: Ż is AF, ó F3, ł B3 and w 77. The 30 characters compared are ten
    // bytes, each with its space: six of header and four of text.
    void displaySendsTheLowerPair()
    {
        test::SimProcess sim;
        Program program;
        program.showActive();
        program.state.PortName = sim.device();
        program.ui().Edit8->setText("Żółw");
        program.ui().Edit9->setText("");
        QTest::mouseClick(program.ui().SpeedButton3, Qt::LeftButton);
        QCOMPARE(program.status(), QString("Wysłałem tekst"));
        QVERIFY(QTest::qWaitFor([&] { return sim.received().size() == 1; }, 2000));
        QCOMPARE(sim.received()[0].substr(0, 30), std::string("01 10 00 00 00 02 AF F3 B3 77 "));
    }

    // Neither key may close the window, start a write or set off a range check.
    void enterAndEscapeDoNothing()
    {
        test::SimProcess sim;
        Program program;
        program.showActive();
        program.state.PortName = sim.device();
        QTest::keyClick(program.ui().Edit1, Qt::Key_Return);
        QTest::keyClick(program.ui().Edit1, Qt::Key_Escape);
        QVERIFY(program.form1->isVisible());
        QCOMPARE(program.status(), QString());
        QVERIFY(sim.received().empty());
    }

    void closingWithAnUnreadableFieldShowsTheErrorAndStaysOpen()
    {
        Program program;
        program.showActive();
        program.ui().Edit1->setText("12");
        program.ui().Edit2->setText("abc");
        QString caption;
        const QString text = errorBoxTextOf([&] { program.form1->close(); }, &caption);
        QCOMPARE(text, QString("'abc' is not a valid floating point value."));
        QCOMPARE(caption, QString("Orvend Tarnel v1.0"));
        QVERIFY(program.form1->isVisible());
        // Saving goes field by field and stops at the first that does not convert: the address was
        // written before the timeout failed, and nothing after it was.
        QCOMPARE(program.settingsText(), std::string("[Values]\nAdress=12\n"));

        // Saved as 7,5: the text is converted to a number and written anew, not copied.
        program.ui().Edit2->setText("7,50");
        QVERIFY(program.form1->close());
        QCOMPARE(program.settingsText(), std::string("[Values]\nAdress=12\nTimeout=7,5\n"
                                                     "AlarmTime=8\nDelay=210\nOpenTime=1\n"));
    }

    void closingWithAnUnwritableFileSaysSoOnceAndCloses()
    {
        Program program;
        program.state.settingsPlace.file =
            pathFromUtf8(program.folder.path().toStdString()); // a folder
        program.showActive();
        // The path is a folder, so the write must fail. The single box is shown and the window
        // closes all the same, unlike with an unreadable field, which keeps it open.
        const QString text = errorBoxTextOf([&] { program.form1->close(); });
        QCOMPARE(text, "Unable to write to " + program.folder.path() + ".");
        QVERIFY(!program.form1->isVisible());
    }

    void aFileWrittenUnderTheOtherSeparatorKeepsItsValues()
    {
        Program program;
        // Written after the windows are built but before they are shown, in time to be loaded.
        QVERIFY(replaceFileAtomically(program.state.settingsPlace.file,
                                      "[Values]\nTimeout=12.5\nAlarmTime=3.5\nOpenTime=0.5\n"));
        program.showActive(); // the user's separator here is ","
        QCOMPARE(program.ui().Edit2->text(), QString("12,5"));
        QCOMPARE(program.ui().Edit5->text(), QString("0,5"));
        QVERIFY(program.form1->close());
        // Saving rewrites the values with the comma. Keys already in the file keep their places,
        // and the missing ones, Adress and Delay, are added at the end.
        QCOMPARE(program.settingsText(), std::string("[Values]\nTimeout=12,5\nAlarmTime=3,5\n"
                                                     "OpenTime=0,5\nAdress=1\nDelay=210\n"));
    }

    void sessionEndRefusedOverAFieldThatDoesNotConvertThenAgreedOnce()
    {
        Program program;
        program.showActive();
        program.ui().Edit2->setText("abc");
        // Starts as the opposite of the expected answer, so that the check below proves the query
        // set it.
        bool agreed = true;
        QCOMPARE(errorBoxTextOf([&] { agreed = program.form1->sessionEndQuery(true); }),
                 QString("'abc' is not a valid floating point value."));
        QVERIFY(!agreed);
        QVERIFY(program.form1->isVisible());
        QCOMPARE(program.settingsText(), std::string("[Values]\nAdress=1\n"));

        // Mended, the next session end is agreed without a box, and the quit
        // that follows saves nothing more (the 99 stays unsaved).
        program.ui().Edit2->setText("8");
        QCOMPARE(errorBoxTextOf([&] { agreed = program.form1->sessionEndQuery(true); }), QString());
        QVERIFY(agreed);
        program.ui().Edit1->setText("99");
        // Raises the application's quit signal without ending the test program; the slots
        // connected to it have run when the call returns.
        QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
        QCOMPARE(errorBoxTextOf([&] { program.form1->close(); }), QString());
        QVERIFY(!program.form1->isVisible());
        QCOMPARE(program.settingsText(), std::string("[Values]\nAdress=1\nTimeout=8\n"
                                                     "AlarmTime=8\nDelay=210\nOpenTime=1\n"));
    }

    // The argument of sessionEndQuery() says whether the user may be asked. A failed write is
    // reported if allowed but does not hold up the session's end, since asking again could not
    // mend the file; only a field that does not convert is a reason to refuse.
    void sessionEndOverAnUnwritableFileSaysSoOnceAndGoesAhead()
    {
        Program unwritable;
        unwritable.state.settingsPlace.file = pathFromUtf8(unwritable.folder.path().toStdString());
        unwritable.showActive();
        bool agreed = false;
        QCOMPARE(errorBoxTextOf([&] { agreed = unwritable.form1->sessionEndQuery(true); }),
                 "Unable to write to " + unwritable.folder.path() + ".");
        QVERIFY(agreed);
        // A session that lets nothing be asked: no box, no refusal.
        Program silent;
        silent.showActive();
        silent.ui().Edit2->setText("abc");
        QCOMPARE(errorBoxTextOf([&] { agreed = silent.form1->sessionEndQuery(false); }), QString());
        QVERIFY(agreed);
        // Even without a box, the keys before the unreadable field are saved.
        QCOMPARE(silent.settingsText(), std::string("[Values]\nAdress=1\n"));
    }

    void quitWithoutASessionEndSavesWithoutABoxAndNeverRefuses()
    {
        // A quit that came without the session's asking closes every
        // window: a field that does not convert neither shows its box nor
        // keeps the window open; the keys before it are saved.
        Program ending;
        ending.showActive();
        ending.ui().Edit2->setText("abc");
        QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
        // After the quit signal close() must be silent and succeed, where the same "abc" in an
        // ordinary close brings up the box and keeps the window open.
        QCOMPARE(errorBoxTextOf([&] { ending.form1->close(); }), QString());
        QVERIFY(!ending.form1->isVisible());
        QCOMPARE(ending.settingsText(), std::string("[Values]\nAdress=1\n"));
    }

    void valuesLongerThanTheFieldsLoadWholeAndTypingStaysLimited()
    {
        Program program;
        // Four and five characters, each one more than its field lets a user type: the limits of 3
        // and 4 hold for typing, not for loaded texts.
        QVERIFY(replaceFileAtomically(program.state.settingsPlace.file,
                                      "[Values]\nAdress=1000\nTimeout=12,25\n"));
        program.showActive();
        const Unit1Controls& ui = program.ui();
        QCOMPARE(ui.Edit1->text(), QString("1000"));
        QCOMPARE(ui.Edit2->text(), QString("12,25"));
        // A text over the limit may shrink but not grow. (Edit1 keeps the
        // focus: leaving it would reset the out-of-range address.)
        QTest::keyClick(ui.Edit1, Qt::Key_End);
        QTest::keyClicks(ui.Edit1, "7");
        QCOMPARE(ui.Edit1->text(), QString("1000"));
        // The address is saved as 1000 though out of range, because closing does not make the
        // check that leaving the field would.
        QVERIFY(program.form1->close());
        QCOMPARE(program.settingsText(), std::string("[Values]\nAdress=1000\nTimeout=12,25\n"
                                                     "AlarmTime=8\nDelay=210\nOpenTime=1\n"));

        Program fresh;
        fresh.showActive();
        fresh.ui().Edit1->selectAll();
        QTest::keyClicks(fresh.ui().Edit1, "12345");
        // The first key replaces the selected text and the next two fill the limit of 3; the 4 and
        // the 5 are refused.
        QCOMPARE(fresh.ui().Edit1->text(), QString("123"));
        // The keys refused at the limit leave the typing undoable.
        QTest::keyClick(fresh.ui().Edit1, Qt::Key_Z, Qt::ControlModifier);
        // One undo takes back all the typing and brings back the 1 the field started with.
        QCOMPARE(fresh.ui().Edit1->text(), QString("1"));
    }

    void aPasteLongerThanTheLineIsCutToItAndTheUpperSendTakesIt()
    {
        test::SimProcess sim;
        Program program;
        program.showActive();
        program.state.PortName = sim.device();
        QLineEdit* line1 = program.ui().Edit6;
        QApplication::clipboard()->setText("ABCDEFGHIJKLMNOPQRSTUVWXY"); // 25
        line1->setFocus();
        line1->selectAll();
        QTest::keyClick(line1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(line1->text(), QString("ABCDEFGHIJKLMNOPQRST"));
        // In the middle of a text, the paste's first characters that fit.
        QLineEdit* line2 = program.ui().Edit7;
        // 19 characters leave room for one more, so only the A goes in, at the cursor behind the
        // 0.
        line2->setText("0123456789012345678");
        line2->setFocus();
        line2->setCursorPosition(1);
        QTest::keyClick(line2, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(line2->text(), QString("0A123456789012345678"));

        // SpeedButton2 sends the upper pair, Edit6 and Edit7, as SpeedButton3 sends the lower.
        QTest::mouseClick(program.ui().SpeedButton2, Qt::LeftButton);
        QCOMPARE(program.status(), QString("Wysłałem tekst"));
        QVERIFY(QTest::qWaitFor([&] { return sim.received().size() == 1; }, 2000));
        // Address 1, 0x10, three zeros, pair 1, then the two lines.
        std::string lines;
        for (const char c : std::string("ABCDEFGHIJKLMNOPQRST0A123456789012345678")) {
            // Room for a space, two digits and the closing null. The cast below keeps a negative
            // char from printing as more than two digits.
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(c));
            lines += hex;
        }
        // Six header bytes with the spaces between them make 17 characters, and the 40 letters add
        // three each. What follows the text in the frame is not compared.
        QCOMPARE(sim.received()[0].substr(0, 17 + lines.size()), "01 10 00 00 00 01" + lines);
    }

    void portWindowListsThePortsAndSavesTheChoice()
    {
        Program program({"COM1", "COM3"});
        program.showActive();
        program.state.PortName = "COM9";
        program.ui().mnKonfiguracja->trigger();
        TForm2& form2 = *program.form2;
        QVERIFY(form2.isVisible());
        QCOMPARE(form2.ComboBox1()->count(), 2);
        QCOMPARE(form2.ComboBox1()->itemText(0), QString("COM1"));
        QCOMPARE(form2.ComboBox1()->itemText(1), QString("COM3"));
        // The port in use is shown even though COM9 is not among the ports listed; the list itself
        // stays at two entries.
        QCOMPARE(form2.ComboBox1()->currentText(), QString("COM9"));
        QCOMPARE(form2.size(), QSize(139, 71));

        form2.ComboBox1()->setEditText("COM7");
        QTest::mouseClick(form2.SpeedButton1(), Qt::LeftButton);
        QVERIFY(!form2.isVisible());
        QCOMPARE(program.state.PortName, std::string("COM7"));
        // Searched for rather than compared whole, since only the port's section matters here.
        QVERIFY(program.settingsText().find("[Config]\nComPort=COM7\n") != std::string::npos);

        // SpeedButton2 drops the edit: the port stays COM7, and opening the window again shows
        // COM7 instead of the text left behind.
        program.ui().mnKonfiguracja->trigger();
        form2.ComboBox1()->setEditText("typed");
        QTest::mouseClick(form2.SpeedButton2(), Qt::LeftButton);
        QCOMPARE(program.state.PortName, std::string("COM7"));
        program.ui().mnKonfiguracja->trigger();
        QCOMPARE(form2.ComboBox1()->currentText(), QString("COM7"));
    }

    void portWindowKeepsItsTextWhenTheFileCannotBeWritten()
    {
        Program program;
        program.state.settingsPlace.file =
            pathFromUtf8(program.folder.path().toStdString()); // a folder
        // Calls the menu item's handler directly, so the main window need not be shown.
        program.form1->mnKonfiguracjaClick();
        program.form2->ComboBox1()->setEditText("COM5");
        const QString text = errorBoxTextOf(
            [&] { QTest::mouseClick(program.form2->SpeedButton1(), Qt::LeftButton); });
        QCOMPARE(text, "Unable to write to " + program.folder.path() + ".");
        // The new port is in use for this run even though saving it failed, and the window stays
        // open with the typed text.
        QCOMPARE(program.state.PortName, std::string("COM5"));
        QVERIFY(program.form2->isVisible());
    }

    // A full stop is added after a letter and after a slash, but not after a full stop, an
    // exclamation mark or a space, nor to an empty text.
    void reportTextAddsAFullStopByTheRule_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("letter") << "abc"
                                << "abc.";
        QTest::newRow("full_stop") << "abc."
                                   << "abc.";
        QTest::newRow("exclamation") << "abc!"
                                     << "abc!";
        QTest::newRow("space") << "abc "
                               << "abc ";
        QTest::newRow("slash") << "a/"
                               << "a/.";
        QTest::newRow("polish_letter") << "Błąd"
                                       << "Błąd.";
        // The text is passed as UTF-8, where ć ends in the byte 87. A byte above 7F must count as
        // part of a letter and get the full stop, also where char is signed and the byte is
        // negative.
        QTest::newRow("polish_last_byte_high") << "zażółć"
                                               << "zażółć.";
    }

    void reportTextAddsAFullStopByTheRule()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(reportText(message.toStdString())), shown);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
