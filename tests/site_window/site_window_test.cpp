// The site window's own behaviour, on the offscreen platform: what a plan
// with faults shows and refuses, the states its journal gives the table,
// where the port and the window's memory are written, and the offer to read
// a plan again once the spreadsheet has saved it; the site's details asked
// before the first record and kept beside the plan, the record's PDF handed
// to the viewer.
#include "settings/path_text.h"
#include "settings/profile_file.h"
#include "sim_process.h"
#include "site/journal.h"
#include "site/journal_file.h"
#include "site/site_details.h"
#include "site_window/site_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace tarnellcd;
namespace fs = std::filesystem;

namespace {

const std::string kPlan = "nazwa;adres;bramka;linia1\n"
                          "Brama;3;7,5;Witamy\n"
                          "Furtka;17;2;Furtka\n"
                          "Szlaban;246;25;\n";

void writeFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A window whose settings files are in `folder`, with no sound.
struct Window {
    explicit Window(const fs::path& folder)
        : window(
              SettingsPlace{folder / "tarnellcd.ini", false, {}},
              SettingsPlace{folder / "tarnellcd-obiekt.ini", false, {}},
              [] { return std::vector<std::string>{"COM3"}; },
              [this](bool done) { sounds.push_back(done); })
    {
        window.show();
    }
    std::vector<bool> sounds; // each sound asked for: done, or wrong
    template <typename T> T* child(const char* name) { return window.findChild<T*>(name); }
    QString cell(int row, int column)
    {
        auto* table = child<QTableView>("Rows");
        return table->model()->index(row, column).data().toString();
    }
    SiteWindow window;
};

// The system's viewer, as the window hands it a file.
class Viewer : public QObject {
    Q_OBJECT
  public:
    Viewer() { QDesktopServices::setUrlHandler("file", this, "open"); }
    ~Viewer() override { QDesktopServices::unsetUrlHandler("file"); }
    QList<QUrl> opened;
  public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

// Answers the details dialog each time it shows: fills it and takes it, or
// cancels it; counts how often it came.
struct DetailsAnswerer {
    explicit DetailsAnswerer(bool take) : m_take(take)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != "SiteDetails")
                return;
            ++shown;
            dialog->findChild<QLineEdit*>("obiekt")->setText("Osiedle Łąka");
            dialog->findChild<QLineEdit*>("odbiorca")->setText("Wspólnota <Łąka>");
            dialog->findChild<QPlainTextEdit*>("uwagi")->setPlainText("Piloty: 4\nKlucze: 2");
            const auto* buttons = dialog->findChild<QDialogButtonBox*>();
            said = buttons->button(QDialogButtonBox::Ok)->text() + " / " +
                   buttons->button(QDialogButtonBox::Cancel)->text();
            buttons->button(m_take ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        m_timer.start(50);
    }
    int shown = 0;
    QString said; // its buttons

  private:
    bool m_take;
    QTimer m_timer;
};

} // namespace

class SiteWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // Each fault is listed; a click selects its row; Uruchom sends nothing.
    void aPlanWithFaultsListsThemAndSendsNothing()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv",
                  "nazwa;adres;bramka\nBrama;3;7,5\nFurtka;3;999\nSzlaban;21;5\n");
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        auto* faults = w.child<QListWidget>("Faults");
        QVERIFY(faults->isVisible());
        QVERIFY2(faults->count() >= 2, qPrintable(QString::number(faults->count())));
        for (int i = 0; i < faults->count(); ++i)
            QVERIFY2(faults->item(i)->text().startsWith("wiersz 3"),
                     qPrintable(faults->item(i)->text()));
        auto* table = w.child<QTableView>("Rows");
        QCOMPARE(table->model()->rowCount(), 3);
        table->setCurrentIndex(table->model()->index(2, 0));
        faults->setCurrentRow(0);
        QCOMPARE(table->currentIndex().row(), 1);
        QTest::mouseClick(w.child<QPushButton>("Run"), Qt::LeftButton);
        QVERIFY(!w.child<QWidget>("Panel")->isVisible());
        QVERIFY2(w.window.statusBar()->currentMessage().contains("nic nie zostanie wysłane"),
                 qPrintable(w.window.statusBar()->currentMessage()));
        QVERIFY(!fs::exists(dir / "plan-dziennik.csv"));
    }

    // The table says where each row stands by the journal beside the plan,
    // and the next row to do is selected.
    void theJournalGivesEachRowItsState()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", kPlan);
        const SitePlan plan = readPlan(kPlan);
        JournalEntry done;
        done.time = "2026-12-15 08:00:09";
        done.row = 2;
        done.address = 3;
        done.settings = rowSettingsText(plan.rows[0]);
        done.lines = plan.rows[0].lines;
        done.verdict = "OK";
        done.sent = done.displaySent = true;
        JournalEntry failed = done;
        failed.row = 3;
        failed.address = 17;
        failed.verdict = "brak sterownika na linii";
        failed.sent = failed.displaySent = false;
        writeFile(dir / "plan-dziennik.csv",
                  journalHeader() + journalLine(done) + journalLine(failed));
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        QCOMPARE(w.cell(0, 3), QString("OK 2026-12-15 08:00:09"));
        QCOMPARE(w.cell(1, 3), QString("brak sterownika na linii"));
        QCOMPARE(w.cell(2, 3), QString("do zrobienia"));
        QCOMPARE(w.child<QTableView>("Rows")->currentIndex().row(), 1);
        QVERIFY(!w.child<QListWidget>("Faults")->isVisible());
    }

    // What the journal holds that the rows cannot show is said, and stays:
    // its damaged lines, or that it cannot be read at all.
    void aJournalsTroubleIsSaidAndStays()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", kPlan);
        writeFile(dir / "plan-dziennik.csv", journalHeader() + "2026-12-15 08:00;COM3;2;Bra");
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        auto* note = w.child<QLabel>("JournalNote");
        QVERIFY(note->isVisible());
        QVERIFY2(note->text().contains("uszkodzony"), qPrintable(note->text()));
        QCOMPARE(w.cell(0, 3), QString("do zrobienia"));
        // A folder where the journal should be: not to be read.
        fs::remove(dir / "plan-dziennik.csv");
        fs::create_directory(dir / "plan-dziennik.csv");
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        QVERIFY(note->isVisible());
        for (int row = 0; row < 3; ++row)
            QCOMPARE(w.cell(row, 3), QString("dziennik nieczytelny"));
    }

    // The port goes where the main window reads it; the window's own
    // memory into a file of its own, never the main window's.
    void thePortIsTheMainWindowsAndTheMemoryItsOwn()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", kPlan);
        {
            Window w(dir);
            QVERIFY(w.window.openPlan(dir / "plan.csv"));
            auto* port = w.child<QComboBox>("Port");
            port->lineEdit()->setText("rfc2217://serwer:4001");
            emit port->lineEdit()->editingFinished();
            w.window.close();
        }
        const ProfileFile main(dir / "tarnellcd.ini");
        QCOMPARE(QString::fromStdString(main.read("Config", "ComPort").value_or("")),
                 QString("rfc2217://serwer:4001"));
        QVERIFY(!main.read("Obiekt", "Plan"));
        const ProfileFile own(dir / "tarnellcd-obiekt.ini");
        QVERIFY(own.read("Obiekt", "Plan").value_or("").ends_with("plan.csv"));
        QVERIFY(own.read("Obiekt", "Okno").has_value());
        // Started again, it opens the last plan.
        Window again(dir);
        again.window.openLastPlan();
        QCOMPARE(again.window.windowTitle(), QString("Obiekt: plan.csv"));
        QCOMPARE(again.child<QComboBox>("Port")->currentText(), QString("rfc2217://serwer:4001"));
    }

    // Closed with the focus in the port field, whose losing it saves the
    // port: the window is still whole when that comes.
    void closesWithTheFocusInThePortField()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        {
            auto w = std::make_unique<Window>(dir);
            QApplication::setActiveWindow(&w->window);
            auto* port = w->child<QComboBox>("Port");
            port->lineEdit()->setFocus();
            QTRY_VERIFY(port->lineEdit()->hasFocus());
            port->lineEdit()->setText("COM7");
            w.reset();
        }
        QCOMPARE(QString::fromStdString(
                     ProfileFile(dir / "tarnellcd.ini").read("Config", "ComPort").value_or("")),
                 QString("COM7"));
    }

    // Uruchom asks for the next row's controller; Esc while it asks ends
    // the run with nothing on the line and nothing in the journal.
    void escapeWhileAskingEndsTheRun()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", kPlan);
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        QTest::mouseClick(w.child<QPushButton>("Run"), Qt::LeftButton);
        auto* panel = w.child<QWidget>("Panel");
        QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), 10000);
        QCOMPARE(w.child<QLabel>("Prompt")->text(),
                 QString("Podłącz sam sterownik: Brama (adres 3)"));
        QVERIFY(!w.child<QPushButton>("Run")->isEnabled());
        QTest::keyClick(&w.window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(w.child<QPushButton>("Run")->isEnabled(), 10000);
        QVERIFY(!panel->isVisible());
        QCOMPARE(w.window.statusBar()->currentMessage(), QString("Zakończono."));
        const Journal journal = JournalFile(dir / "plan-dziennik.csv").read();
        QCOMPARE(journal.entries.size(), std::size_t{0});
    }

    // A journal another run holds (the console's) is refused before
    // anything goes on the line, the holder named.
    void aJournalTheConsoleHoldsIsRefused()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", kPlan);
        const JournalLock console(dir / "plan-dziennik.csv", "tarnellcd-cli site commission");
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        QString said;
        QTimer answerer;
        connect(&answerer, &QTimer::timeout, [&said] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                    said = box->text();
                    box->accept();
                }
        });
        answerer.start(50);
        QTest::mouseClick(w.child<QPushButton>("Run"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!said.isEmpty(), 10000);
        QVERIFY2(said.contains("tarnellcd-cli site commission") &&
                     said.contains("nic nie zostało wysłane"),
                 qPrintable(said));
        QVERIFY(!w.child<QWidget>("Panel")->isVisible());
    }

    // A row other than the next, Uruchom'd, is asked for and done alone;
    // the audit after it stops on Esc with nothing in the journal.
    void aRowAloneThenAnAuditStopped()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", kPlan);
        test::SimProcess line({"--address", "1", "--reply-delay", "0"});
        writeFile(dir / "tarnellcd.ini", "[Config]\nComPort=" + line.device() + "\n");
        writeFile(dir / "tarnellcd-obiekt.ini", "[Obiekt]\nAdresFabryczny=1\n");
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        auto* table = w.child<QTableView>("Rows");
        table->setCurrentIndex(table->model()->index(1, 0));
        QTest::mouseClick(w.child<QPushButton>("Run"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w.child<QWidget>("Panel")->isVisible(), 10000);
        QCOMPARE(w.child<QLabel>("Prompt")->text(),
                 QString("Podłącz sam sterownik: Furtka (adres 17)"));
        QTest::mouseClick(w.child<QPushButton>("Go"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w.cell(1, 3).startsWith("OK "), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(w.child<QPushButton>("Run")->isEnabled(), 10000);
        QCOMPARE(w.cell(0, 3), QString("do zrobienia"));
        QCOMPARE(w.cell(2, 3), QString("do zrobienia"));
        QCOMPARE(w.sounds, std::vector<bool>{true});
        // The audit, stopped once it has begun.
        QTest::mouseClick(w.child<QPushButton>("Audit"), Qt::LeftButton);
        auto* progress = w.child<QProgressBar>("Progress");
        QTRY_VERIFY_WITH_TIMEOUT(progress->value() > 0, 10000);
        QTest::keyClick(&w.window, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(w.child<QPushButton>("Audit")->isEnabled(), 10000);
        QCOMPARE(w.child<QLabel>("Step")->text(), QString("audyt przerwany"));
        const Journal journal = JournalFile(dir / "plan-dziennik.csv").read();
        QCOMPARE(journal.entries.size(), std::size_t{2}); // the row's start and its OK
        QCOMPARE(QString::fromStdString(journal.entries.back().name), QString("Furtka"));
    }

    // While the panel asks for a row done alone, nothing else starts and
    // no plan is read; Pomiń puts the window back as it was.
    void thePanelOfARowAloneHoldsEverythingElse()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", kPlan);
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        auto* table = w.child<QTableView>("Rows");
        table->setCurrentIndex(table->model()->index(2, 0));
        QTest::mouseClick(w.child<QPushButton>("Run"), Qt::LeftButton);
        QVERIFY(w.child<QWidget>("Panel")->isVisible());
        for (const char* held : {"Run", "Audit"})
            QVERIFY2(!w.child<QPushButton>(held)->isEnabled(), held);
        QVERIFY(!w.child<QComboBox>("Port")->isEnabled());
        QVERIFY(!w.window.openPlan(dir / "plan.csv"));
        QTest::mouseClick(w.child<QPushButton>("Skip"), Qt::LeftButton);
        QVERIFY(!w.child<QWidget>("Panel")->isVisible());
        QVERIFY(w.child<QPushButton>("Run")->isEnabled());
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        QVERIFY(!fs::exists(dir / "plan-dziennik.csv"));
    }

    // A row that goes wrong says so in its state and with the other sound,
    // and the run ends there.
    void aRowThatGoesWrongSoundsOtherwise()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", kPlan);
        test::SimProcess line({"--silent"});
        writeFile(dir / "tarnellcd.ini", "[Config]\nComPort=" + line.device() + "\n");
        writeFile(dir / "tarnellcd-obiekt.ini", "[Obiekt]\nAdresFabryczny=1\n");
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        QTest::mouseClick(w.child<QPushButton>("Run"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w.child<QWidget>("Panel")->isVisible(), 10000);
        QTest::mouseClick(w.child<QPushButton>("Go"), Qt::LeftButton);
        // The factory address asked, then the whole line scanned: silent.
        QTRY_VERIFY_WITH_TIMEOUT(w.child<QPushButton>("Run")->isEnabled(), 60000);
        QCOMPARE(w.cell(0, 3), QString("brak sterownika na linii"));
        QCOMPARE(w.sounds, std::vector<bool>{false});
        QVERIFY(!w.child<QWidget>("Panel")->isVisible());
        QCOMPARE(w.window.statusBar()->currentMessage(),
                 QString("Wiersz się nie udał: jego stan mówi dlaczego."));
    }

    // A plan file dropped on the window opens.
    void aDroppedPlanOpens()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString()) / "Obiekt Łąka";
        fs::create_directories(dir);
        writeFile(dir / "plan.csv", kPlan);
        Window w(dir);
        QMimeData dropped;
        dropped.setUrls(
            {QUrl::fromLocalFile(QString::fromStdString(utf8FromPath(dir / "plan.csv")))});
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        // As the system hands a drop to the window (the drag manager is not
        // the offscreen platform's).
        static_cast<QObject&>(w.window).event(&drop);
        QCOMPARE(w.window.windowTitle(), QString("Obiekt: plan.csv"));
        QCOMPARE(w.child<QTableView>("Rows")->model()->rowCount(), 3);
    }

    // Protokół asks for the site's details when none are kept (cancelled:
    // nothing written), keeps them beside the plan, writes the record as PDF
    // and HTML beside it and hands the PDF to the viewer; the next record
    // asks nothing.
    void theFirstRecordAsksForTheDetailsAndHandsOverThePdf()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString()) / "Obiekt Łąka";
        fs::create_directories(dir);
        writeFile(dir / "plan.csv", kPlan);
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        Viewer viewer;
        const fs::path pdf = dir / pathFromUtf8("plan-protokół.pdf");
        {
            DetailsAnswerer cancel(false);
            QTest::mouseClick(w.child<QPushButton>("Record"), Qt::LeftButton);
            QCOMPARE(cancel.shown, 1);
        }
        QVERIFY(!fs::exists(dir / "plan-obiekt.ini"));
        QVERIFY(!fs::exists(pdf));
        QVERIFY(viewer.opened.isEmpty());
        DetailsAnswerer take(true);
        QTest::mouseClick(w.child<QPushButton>("Record"), Qt::LeftButton);
        QCOMPARE(take.shown, 1);
        QCOMPARE(take.said, QString("Zapisz / Anuluj"));
        const auto kept = readSiteDetails(dir / "plan-obiekt.ini");
        QVERIFY(kept);
        QCOMPARE(QString::fromStdString(kept->name), QString("Osiedle Łąka"));
        QCOMPARE(QString::fromStdString(kept->notes), QString("Piloty: 4\nKlucze: 2"));
        QCOMPARE(readWholeFile(pdf).value_or("").substr(0, 5), std::string("%PDF-"));
        const std::string html =
            readWholeFile(dir / pathFromUtf8("plan-protokół.html")).value_or("");
        QVERIFY2(html.find("Osiedle Łąka") != std::string::npos, html.c_str());
        QVERIFY2(html.find("Wspólnota &lt;Łąka&gt;") != std::string::npos, html.c_str());
        QCOMPARE(viewer.opened.size(), 1);
        QCOMPARE(viewer.opened.front().toLocalFile(), QString::fromStdString(utf8FromPath(pdf)));
        QTest::mouseClick(w.child<QPushButton>("Record"), Qt::LeftButton);
        QCOMPARE(take.shown, 1);
        QCOMPARE(viewer.opened.size(), 2);
    }

    // A details file that cannot be read is said and never written over:
    // no record, no dialog.
    void aDamagedDetailsFileIsSaidAndKept()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", kPlan);
        const std::string damaged = "[obiekt]\nobiekt=Osiedle\nto nie jest wiersz danych\n";
        writeFile(dir / "plan-obiekt.ini", damaged);
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        Viewer viewer;
        DetailsAnswerer answerer(true);
        QTest::mouseClick(w.child<QPushButton>("Record"), Qt::LeftButton);
        const QString said = w.window.statusBar()->currentMessage();
        QVERIFY2(said.contains("plan-obiekt.ini, wiersz 3"), qPrintable(said));
        QCOMPARE(answerer.shown, 0);
        QCOMPARE(readWholeFile(dir / "plan-obiekt.ini").value_or(""), damaged);
        QVERIFY(!fs::exists(dir / pathFromUtf8("plan-protokół.pdf")));
        QVERIFY(viewer.opened.isEmpty());
    }

    // A plan saved again on the disk is offered to be read again; taken,
    // the table shows the new rows.
    void aPlanSavedAgainIsOfferedToBeReadAgain()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", kPlan);
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        bool offered = false;
        // The offer is a question box: answered Yes once it shows.
        QTimer answerer;
        connect(&answerer, &QTimer::timeout, [&offered] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                    offered = true;
                    box->button(QMessageBox::Yes)->click();
                }
        });
        answerer.start(50);
        // As a spreadsheet saves: a new file in the old one's place.
        writeFile(dir / "plan.new", "nazwa;adres\nBrama;3\n");
        fs::rename(dir / "plan.new", dir / "plan.csv");
        QTRY_VERIFY_WITH_TIMEOUT(offered, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(w.child<QTableView>("Rows")->model()->rowCount(), 1, 5000);
    }

    // Pomoc -> Instrukcja (F1) opens the guide beside the program, else the
    // installed one in share/tarnellcd; without either it says where it
    // looked.
    void helpOpensTheGuideTheProgramCarries()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        fs::create_directories(dir / "bin");
        fs::create_directories(dir / "share" / "tarnellcd");
        Window w(dir);
        w.window.setProgramFolder(dir / "bin");
        Viewer browser;
        QAction* help = nullptr;
        for (QAction* action : w.window.findChildren<QAction*>())
            if (action->text() == "&Instrukcja")
                help = action;
        QVERIFY(help);
        QCOMPARE(help->shortcut(), QKeySequence(Qt::Key_F1));
        const auto opened = [&](const fs::path& guide) {
            return QUrl::fromLocalFile(QString::fromStdString(utf8FromPath(guide)));
        };

        help->trigger();
        QVERIFY(browser.opened.isEmpty());
        QVERIFY(w.window.statusBar()->currentMessage().startsWith("Brak instrukcji"));

        writeFile(dir / "share" / "tarnellcd" / "instrukcja.html", "<p>");
        help->trigger();
        QCOMPARE(browser.opened.value(0), opened(dir / "share" / "tarnellcd" / "instrukcja.html"));

        writeFile(dir / "bin" / "instrukcja.html", "<p>");
        help->trigger();
        QCOMPARE(browser.opened.value(1), opened(dir / "bin" / "instrukcja.html"));
    }
};

QTEST_MAIN(SiteWindowTest)
#include "site_window_test.moc"
