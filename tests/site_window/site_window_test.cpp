// The site window's own behaviour, on the offscreen platform: what a plan
// with faults shows and refuses, the states its journal gives the table,
// where the port and the window's memory are written, and the offer to read
// a plan again once the spreadsheet has saved it; the site's details asked
// before the first record and kept beside the plan, the record's PDF handed
// to the viewer.
#include "run_program.h"
#include "settings/path_text.h"
#include "settings/profile_file.h"
#include "sim_process.h"
#include "site/journal.h"
#include "site/journal_file.h"
#include "site/line_map.h"
#include "site/site_details.h"
#include "site_window/qt_text.h"
#include "site_window/site_language.h"
#include "site_window/site_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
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

PortDescription plainPort(const std::string& name)
{
    PortDescription port;
    port.name = name;
    return port;
}

// A window whose settings files are in `folder`, offering `ports`, with no
// sound.
struct Window {
    explicit Window(const fs::path& folder,
                    std::vector<PortDescription> ports = {plainPort("COM3")})
        : window(
              SettingsPlace{folder / "tarnellcd.ini", false, {}},
              SettingsPlace{folder / "tarnellcd-obiekt.ini", false, {}}, [ports] { return ports; },
              [this](bool done) { sounds.push_back(done); })
    {
        window.show();
        // Keys reach the window's shortcuts (F5, Esc, Enter) once it is active.
        QApplication::setActiveWindow(&window);
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the site window did not become active: its shortcuts may not fire");
    }
    std::vector<bool> sounds; // each sound asked for: done, or wrong
    // A key as the person presses it: to the window, active again after a
    // box it showed.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QApplication::setActiveWindow(&window);
        QTest::keyClick(&window, key, modifiers);
    }
    template <typename T> T* child(const char* name) { return window.findChild<T*>(name); }
    // F5 and Enter, then until the step line shows `step` (the row's
    // search, its countdown); false when it did not within 30 s.
    bool goUntil(const char* step)
    {
        key(Qt::Key_F5);
        if (!QTest::qWaitFor([this] { return child<QWidget>("Panel")->isVisible(); }, 10000))
            return false;
        key(Qt::Key_Return);
        return QTest::qWaitFor(
            [this, step] { return child<QLabel>("Step")->text().startsWith(step); }, 30000);
    }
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
            seen.clear();
            for (const char* field : {"obiekt", "adres", "firma", "osoba", "odbiorca"})
                seen += dialog->findChild<QLineEdit*>(field)->text() + "|";
            dialog->findChild<QLineEdit*>("obiekt")->setText("Osiedle Łąka");
            dialog->findChild<QLineEdit*>("adres")->setText("ul. Polna 1");
            dialog->findChild<QLineEdit*>("firma")->setText("Instal");
            dialog->findChild<QLineEdit*>("osoba")->setText("Jan Nowak");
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
    QString seen; // the fields it showed, the last time

  private:
    bool m_take;
    QTimer m_timer;
};

// Details with every field a record names.
const SiteDetails kDetails{"Osiedle", "ul. Polna 1", "Instal", "Jan Nowak", "Wspólnota", ""};

// The record files in `dir`, by name.
std::vector<fs::path> recordsIn(const fs::path& dir)
{
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        if (utf8FromPath(entry.path().filename()).rfind("plan-protokół-", 0) == 0)
            found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

// Answers each question box as it shows, with the key or button given,
// and keeps what each asked and what its default was.
struct BoxAnswerer {
    enum class Way { Enter, Yes, No };
    explicit BoxAnswerer(Way way) : m_way(way)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(top);
                if (!box || !box->isVisible())
                    continue;
                asked.push_back(box->text());
                const QAbstractButton* byDefault = box->defaultButton();
                defaults.push_back(byDefault ? byDefault->text() : QString());
                if (m_way == Way::Enter)
                    QTest::keyClick(box, Qt::Key_Return);
                else
                    box->button(m_way == Way::Yes ? QMessageBox::Yes : QMessageBox::No)->click();
            }
        });
        m_timer.start(50);
    }
    QStringList asked;
    QStringList defaults;

  private:
    Way m_way;
    QTimer m_timer;
};

// A journal entry of `plan`'s row at `index`, as a run writes it.
JournalEntry entryOf(const std::string& plan, std::size_t index, const std::string& verdict,
                     const std::string& time)
{
    const SitePlan read = readPlan(plan);
    const PlanRow& row = read.rows.at(index);
    JournalEntry entry;
    entry.time = time;
    entry.port = "COM3";
    entry.row = row.row;
    entry.name = row.name;
    entry.address = addressByte(row.settings);
    entry.settings = rowSettingsText(row);
    entry.lines = row.lines;
    entry.verdict = verdict;
    entry.sent = entry.displaySent = verdict == "OK";
    return entry;
}

const std::string kFaultyPlan = "nazwa;adres;bramka\n"
                                "Brama;3;7,5\n"
                                "Furtka;;5\n"
                                "Furtka 2;4;x\n";

// The simulator as the line, a fresh controller at the factory address 1,
// saved as the window's port.
void useLine(const fs::path& dir, const test::SimProcess& line)
{
    writeFile(dir / "tarnellcd.ini", "[Config]\nComPort=" + line.device() + "\n");
    writeFile(dir / "tarnellcd-obiekt.ini", "[Obiekt]\nAdresFabryczny=1\n");
}

bool anySettingsFrame(const test::SimProcess& line)
{
    for (const std::string& frame : line.received())
        if (frame.starts_with("00 7F"))
            return true;
    return false;
}

} // namespace

class SiteWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase()
    {
        // As the program starts: Qt's own texts Polish too.
        QVERIFY2(speakPolish(*QCoreApplication::instance()),
                 "Qt's Polish texts (qtbase_pl.qm, package qt6-translations-l10n) not found");
    }

    // Qt's own dialogs and menus speak the window's language: the file
    // dialog of Ctrl+O, a text field's menu.
    void qtsOwnTextsArePolish()
    {
        QTemporaryDir folder;
        Window w(pathFromUtf8(folder.path().toStdString()));
        QStringList seen;
        QTimer looking; // until the dialog shows, then it is read and closed
        QObject::connect(&looking, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                for (auto* button : dialog->findChildren<QAbstractButton*>())
                    seen << button->text();
                looking.stop();
                dialog->reject();
            }
        });
        looking.start(50);
        w.key(Qt::Key_O, Qt::ControlModifier);
        looking.stop();
        QVERIFY2(seen.contains("Anuluj"), qPrintable(seen.join(", ")));
        QVERIFY2(seen.contains("&Otwórz"), qPrintable(seen.join(", ")));
        std::unique_ptr<QMenu> menu(
            w.child<QComboBox>("Port")->lineEdit()->createStandardContextMenu());
        QStringList items;
        for (QAction* action : menu->actions())
            items << action->text();
        QVERIFY2(items.join(" ").contains("&Wklej"), qPrintable(items.join(", ")));
    }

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

    // Each address shows as the plan has it, out of range or spelled in hex
    // alike: the fault list and the cell name the same text.
    void addressesShowAsTyped()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", "nazwa;adres\nBrama;300\nFurtka;0x11\n");
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        QCOMPARE(w.cell(0, 2), QString("300"));
        QCOMPARE(w.cell(1, 2), QString("0x11"));
        QVERIFY2(w.child<QListWidget>("Faults")->item(0)->text().contains("'300'"),
                 qPrintable(w.child<QListWidget>("Faults")->item(0)->text()));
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

    // A journal that cannot take a row's outcome (a folder put where it
    // was, after the row's start entry; root writes past permissions, not
    // into a folder): the window says so in a box and on its step line,
    // the run ends there, and nothing more goes to the line.
    void aJournalThatCannotBeWrittenMidRunStopsTheRun()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", kPlan);
        // Settles long enough for the journal to be swapped before the outcome.
        test::SimProcess line({"--address", "1", "--reply-delay", "0", "--settle", "2000"});
        useLine(dir, line);
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        BoxAnswerer boxes(BoxAnswerer::Way::Enter);
        QVERIFY2(w.goUntil("odliczanie"), "no \"odliczanie\" within 30 s");
        const fs::path journal = dir / "plan-dziennik.csv";
        const Journal begun = JournalFile(journal).read();
        QCOMPARE(begun.entries.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(begun.entries.front().verdict), QString("rozpoczęty"));
        fs::rename(journal, dir / "zabrany-dziennik.csv");
        fs::create_directory(journal);
        QVERIFY2(QTest::qWaitFor([&] { return !boxes.asked.isEmpty(); }, 30000),
                 "no box within 30 s of the journal made a folder");
        const QString said = boxes.asked.front();
        QVERIFY2(
            said.startsWith("dziennik " + textOf(journal) + " to folder, nie plik; wiersz 2: "),
            qPrintable(said));
        QVERIFY2(said.endsWith("a dziennik tego nie zapisał."), qPrintable(said));
        QVERIFY2(w.child<QLabel>("Step")->text().contains("to folder, nie plik"),
                 qPrintable(w.child<QLabel>("Step")->text()));
        QVERIFY(!w.child<QWidget>("Panel")->isVisible());
        // Nothing more on the line, Enter pressed as for the next row.
        const std::size_t heard = line.received().size();
        w.key(Qt::Key_Return);
        QTest::qWait(1500);
        QCOMPARE(line.received().size(), heard);
        QCOMPARE(boxes.asked.size(), 1);
        QCOMPARE(JournalFile(dir / "zabrany-dziennik.csv").read().entries.size(), std::size_t{1});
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

    // Identical adapters offered by their labels: the one chosen is saved
    // by its stable name; a label the field completed what is typed to
    // stands for its port's name, saved and opened.
    void anOfferedPortIsShownByItsLabelAndChosenByItsStableName()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", kPlan);
        writeFile(dir / "tarnellcd-obiekt.ini", "[Obiekt]\nAdresFabryczny=1\n");
        test::SimProcess line({"--address", "1", "--reply-delay", "0"});
        fs::create_directories(dir / "by-id");
        const fs::path link = dir / "by-id" / "usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0";
        fs::create_symlink(line.device(), link);
        PortDescription adapter = plainPort("ttyUSB7");
        adapter.stableName = link.string();
        PortDescription windows = plainPort("COM5");
        windows.friendlyName = "USB Serial Port";
        windows.serialNumber = "B20M4ABC";
        Window w(dir, {adapter, windows});
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        auto* port = w.child<QComboBox>("Port");
        QCOMPARE(port->count(), 2);
        QCOMPARE(port->itemText(0), qt("ttyUSB7 — " + link.string()));
        QCOMPARE(port->itemText(1), QString("COM5 — USB Serial Port (nr B20M4ABC)"));
        const auto savedPort = [&dir] {
            return QString::fromStdString(
                ProfileFile(dir / "tarnellcd.ini").read("Config", "ComPort").value_or(""));
        };

        port->lineEdit()->setFocus();
        port->lineEdit()->clear();
        QTest::keyClicks(port->lineEdit(), "COM5");
        QCOMPARE(port->lineEdit()->text(), port->itemText(1)); // completed
        emit port->lineEdit()->editingFinished();
        // Saved by its serial number: after a re-plug on another COM port
        // it opens again.
        QCOMPARE(savedPort(), QString("usb:B20M4ABC"));

        port->showPopup();
        QAbstractItemView* list = port->view();
        QTRY_VERIFY_WITH_TIMEOUT(list->isVisible(), 5000);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        QTRY_VERIFY_WITH_TIMEOUT(!list->isVisible(), 5000);
        QCOMPARE(port->currentText(), qt(link.string()));
        QCOMPARE(savedPort(), qt(link.string()));

        // F6 with the field still being typed in: its text is the label the
        // field completed to, and the line audited is the stable name's.
        // A port that does not open is said in a box, taken here.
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
        port->lineEdit()->clear();
        QTest::keyClicks(port->lineEdit(), "ttyUSB7");
        QCOMPARE(port->lineEdit()->text(), port->itemText(0));
        w.key(Qt::Key_F6);
        QTRY_VERIFY2_WITH_TIMEOUT(!line.received().empty() || !said.isEmpty(),
                                  "nothing came on the line within 10 s, and nothing was said",
                                  10000);
        QVERIFY2(said.isEmpty(), qPrintable(said));
        w.key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(w.child<QPushButton>("Audit")->isEnabled(), 10000);
    }

    // A plan with lines: a port field per line, each filled from the line
    // map and written to it, the main window's port left alone; two lines
    // on one device said, and nothing audited; the map saved by another
    // program shows in the fields; a plan of one line has its one field back.
    void aPlanWithLinesHasAPortPerLineKeptBesideIt()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "linie.csv", "nazwa;adres;linia\nBrama;3;A\nFurtka;4;B\nSzlaban;5;C\n");
        writeFile(dir / "linie-linie.ini", "[A]\nport=COM3\nadres-fabryczny=7\n");
        writeFile(dir / "plan.csv", kPlan);
        PortDescription adapter = plainPort("COM3");
        adapter.serialNumber = "B20M4ABC";
        Window w(dir, {adapter});
        QVERIFY(w.window.openPlan(dir / "linie.csv"));
        QVERIFY(!w.child<QComboBox>("Port")->isVisible());
        const QList<QComboBox*> fields = w.window.findChildren<QComboBox*>("LinePort");
        QCOMPARE(fields.size(), 3);
        QStringList labels;
        for (const QLabel* label : w.child<QWidget>("LinePorts")->findChildren<QLabel*>())
            labels << label->text();
        QCOMPARE(labels, (QStringList{"A:", "B:", "C:"}));
        QCOMPARE(fields[0]->currentText(), QString("COM3"));
        QCOMPARE(fields[1]->currentText(), QString());
        const auto choose = [](QComboBox* field, const char* port) {
            field->lineEdit()->setText(port);
            emit field->lineEdit()->editingFinished();
        };
        choose(fields[1], "COM4");
        const auto kept = [&dir] {
            return readLineMapFile(dir / "linie-linie.ini").value_or(LineMap{});
        };
        QCOMPARE(QString::fromStdString(kept().lines.at("B").port), QString("COM4"));
        QCOMPARE(kept().lines.at("A").factoryAddress, std::optional<int>(7)); // kept as it was
        QVERIFY(!fs::exists(dir / "tarnellcd.ini"));
        // C on A's device: said, and F6 starts nothing.
        choose(fields[2], "\\\\.\\com3");
        auto* note = w.child<QLabel>("LineNote");
        QVERIFY(note->isVisible());
        QVERIFY2(note->text().contains("jedno urządzenie"), qPrintable(note->text()));
        w.key(Qt::Key_F6);
        QCOMPARE(w.window.statusBar()->currentMessage(), note->text());
        QVERIFY(!w.child<QProgressBar>("Progress")->isVisible());
        QVERIFY(w.child<QPushButton>("Audit")->isEnabled()); // nothing in hand
        // C named by the serial number of A's adapter: one device still.
        choose(fields[2], "usb:B20M4ABC");
        QVERIFY2(note->text().contains("jedno urządzenie"), qPrintable(note->text()));
        // Mended by another program: the field and the note follow it.
        writeFile(dir / "linie-linie.ini",
                  "[A]\nport=COM3\n[B]\nport=COM4\n[C]\nport=/dev/ttyS9\n");
        QTRY_COMPARE_WITH_TIMEOUT(fields[2]->currentText(), QString("/dev/ttyS9"), 5000);
        QVERIFY(!note->isVisible());
        QVERIFY(!fs::exists(dir / "tarnellcd.ini"));
        // A plan of one line: its one port, as ever.
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        QVERIFY(w.child<QComboBox>("Port")->isVisible());
        QVERIFY(!w.child<QWidget>("LinePorts")->isVisible());
        QVERIFY(w.window.findChildren<QComboBox*>("LinePort").isEmpty());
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
        w.key(Qt::Key_Escape);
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
        w.key(Qt::Key_Escape);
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

    // A port that does not open is said with its reason, as the console
    // says it, and the reason stays once the run has ended.
    void aPortThatDoesNotOpenSaysWhy()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", kPlan);
        writeFile(dir / "tarnellcd.ini", "[Config]\nComPort=/dev/tarnellcd-missing\n");
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        w.key(Qt::Key_F5);
        if (QTest::qWaitFor([&] { return w.child<QWidget>("Panel")->isVisible(); }, 2000))
            w.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(w.child<QPushButton>("Run")->isEnabled(), 10000);
        QCOMPARE(w.child<QLabel>("Step")->text(),
                 QString("Nie można otworzyć portu: nie znaleziono portu /dev/tarnellcd-missing: "
                         "brak urządzenia /dev/tarnellcd-missing (czy adapter jest podłączony? "
                         "`tarnellcd-cli ports` wypisuje porty)"));
        QVERIFY(!fs::exists(dir / "plan-dziennik.csv") ||
                JournalFile(dir / "plan-dziennik.csv").read().entries.empty());
    }

    // The audit's marks are whole in their column, their meaning in the
    // tooltip and the legend; the window started again shows them from the
    // journal.
    void theAuditIsReadableAndComesBackAfterARestart()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", kPlan);
        test::SimProcess line({"--address", "3", "--reply-delay", "0"});
        writeFile(dir / "tarnellcd.ini", "[Config]\nComPort=" + line.device() + "\n");
        const auto shows = [](Window& w) {
            auto* table = w.child<QTableView>("Rows");
            QCOMPARE(w.cell(0, 4), QString("odpowiada"));
            QCOMPARE(w.cell(1, 4), QString("nie odpowiada"));
            QCOMPARE(table->model()->index(1, 4).data(Qt::ToolTipRole).toString(),
                     QString("pod tym adresem z planu nic nie odpowiedziało"));
            const int widest = table->fontMetrics().horizontalAdvance("nie odpowiada");
            QVERIFY2(table->columnWidth(4) > widest,
                     qPrintable(QString("%1 <= %2").arg(table->columnWidth(4)).arg(widest)));
            auto* legend = w.child<QLabel>("AuditLegend");
            QVERIFY(legend->isVisible());
            QVERIFY2(legend->text().contains("nie odpowiada — pod tym adresem z planu nic nie "
                                             "odpowiedziało"),
                     qPrintable(legend->text()));
        };
        {
            Window w(dir);
            QVERIFY(w.window.openPlan(dir / "plan.csv"));
            QVERIFY(!w.child<QLabel>("AuditLegend")->isVisible());
            QTest::mouseClick(w.child<QPushButton>("Audit"), Qt::LeftButton);
            QVERIFY(!w.child<QPushButton>("Audit")->isEnabled());
            QTRY_VERIFY_WITH_TIMEOUT(w.child<QPushButton>("Audit")->isEnabled(), 60000);
            shows(w);
            if (QTest::currentTestFailed())
                return;
        }
        Window again(dir);
        QVERIFY(again.window.openPlan(dir / "plan.csv"));
        shows(again);
    }

    // Sprawdź linię on a plan with lines audits every line with a port at
    // once: a bar per line, each line's verdict apart and in the journal
    // with its line, one address on two lines marked by its own line's; a
    // line whose port does not open says so alone.
    void theAuditOfLinesTakesEachLineApart()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "linie.csv", "nazwa;adres;linia\nBrama;3;A\nFurtka;3;B\nSzlaban;6;B\n"
                                     "Szlaban 2;5;C\n");
        test::SimProcess a({"--address", "3", "--reply-delay", "0"});
        test::SimProcess b({"--address", "6", "--reply-delay", "0"});
        const std::string missing = utf8FromPath(dir / "nie-ma-takiego-portu");
        writeFile(dir / "linie-linie.ini", "[A]\nport=" + a.device() + "\n[B]\nport=" + b.device() +
                                               "\n[C]\nport=" + missing + "\n");
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "linie.csv"));
        w.key(Qt::Key_F6);
        QVERIFY(!w.child<QPushButton>("Audit")->isEnabled());
        const QList<QProgressBar*> bars = w.window.findChildren<QProgressBar*>("LineProgress");
        QCOMPARE(bars.size(), 3);
        QVERIFY(!w.child<QProgressBar>("Progress")->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(w.child<QPushButton>("Audit")->isEnabled(), 60000);
        QStringList verdicts;
        for (const QLabel* verdict : w.window.findChildren<QLabel*>("LineVerdict"))
            verdicts << verdict->text();
        QCOMPARE(verdicts.size(), 3);
        QCOMPARE(verdicts[0], QString("zgodna z planem"));
        QCOMPARE(verdicts[1], QString("niezgodna z planem: nie odpowiada 3"));
        QVERIFY2(verdicts[2].startsWith("Nie można otworzyć portu"), qPrintable(verdicts[2]));
        QCOMPARE(bars[0]->value(), bars[0]->maximum());
        QCOMPARE(bars[1]->value(), bars[1]->maximum());
        QCOMPARE(w.cell(0, 4), QString("odpowiada"));
        QCOMPARE(w.cell(1, 4), QString("nie odpowiada")); // 3 on line B
        QCOMPARE(w.cell(2, 4), QString("odpowiada"));
        QCOMPARE(w.cell(3, 4), QString());
        const Journal journal = JournalFile(dir / "linie-dziennik.csv").read();
        QCOMPARE(journal.entries.size(), std::size_t{2});
        QCOMPARE(QString::fromStdString(journal.entries[0].line), QString("A"));
        QCOMPARE(QString::fromStdString(journal.entries[0].port),
                 QString::fromStdString(a.device()));
        QCOMPARE(QString::fromStdString(journal.entries[1].line), QString("B"));
        QCOMPARE(QString::fromStdString(journal.entries[1].verdict),
                 QString("niezgodna z planem: nie odpowiada 3"));
        QVERIFY2(w.window.statusBar()->currentMessage().contains("linia C: Nie można otworzyć"),
                 qPrintable(w.window.statusBar()->currentMessage()));
    }

    // F5 on a plan with lines works every line with a port at once: the
    // places' panel shows each place's row, Dalej starts the round for the
    // places ticked, each line's simulator gets its own row's frames alone,
    // a place whose port fails stops alone, said by its name, and the one
    // left out has its row written down as skipped.
    void aRoundOnLinesWorksEachPlaceAtOnce()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "linie.csv", "nazwa;adres;linia\nBrama;3;A\nFurtka;4;B\nSzlaban;5;C\n"
                                     "Garaż;6;D\n");
        test::SimProcess a({"--address", "1", "--reply-delay", "0"});
        test::SimProcess b({"--address", "1", "--reply-delay", "0"});
        test::SimProcess d({"--address", "1", "--reply-delay", "0"});
        const std::string missing = utf8FromPath(dir / "nie-ma-takiego-portu");
        writeFile(dir / "linie-linie.ini", "[A]\nport=" + a.device() + "\n[B]\nport=" + b.device() +
                                               "\n[C]\nport=" + missing +
                                               "\n[D]\nport=" + d.device() + "\n");
        writeFile(dir / "tarnellcd-obiekt.ini", "[Obiekt]\nAdresFabryczny=1\n");
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "linie.csv"));
        w.key(Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(w.child<QPushButton>("PlacesGo")->isEnabled(), 10000);
        QVERIFY(!w.child<QWidget>("Panel")->isVisible());
        const QList<QCheckBox*> takes = w.window.findChildren<QCheckBox*>("PlaceTake");
        const QList<QLabel*> rows = w.window.findChildren<QLabel*>("PlaceRow");
        const QList<QLabel*> outcomes = w.window.findChildren<QLabel*>("PlaceOutcome");
        QCOMPARE(takes.size(), 4);
        QCOMPARE(rows[0]->text(), QString("wiersz 2: Brama (adres 3)"));
        QCOMPARE(rows[3]->text(), QString("wiersz 5: Garaż (adres 6)"));
        QVERIFY(std::all_of(takes.begin(), takes.end(), [](auto* t) { return t->isChecked(); }));
        takes[3]->setChecked(false);
        w.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(w.child<QPushButton>("Run")->isEnabled() ||
                                     w.child<QPushButton>("PlacesGo")->isEnabled(),
                                 60000);
        QCOMPARE(outcomes[0]->text(), QString("OK"));
        QCOMPARE(outcomes[1]->text(), QString("OK"));
        QVERIFY2(outcomes[2]->text().startsWith("zatrzymane"), qPrintable(outcomes[2]->text()));
        QVERIFY(anySettingsFrame(a));
        QVERIFY(anySettingsFrame(b));
        QVERIFY(!anySettingsFrame(d));
        const Journal journal = JournalFile(dir / "linie-dziennik.csv").read();
        const auto last = [&journal](int row) {
            std::optional<JournalEntry> found;
            for (const JournalEntry& entry : journal.entries)
                if (entry.row == row)
                    found = entry;
            return found;
        };
        QCOMPARE(QString::fromStdString(last(2).value().verdict), QString("OK"));
        QCOMPARE(QString::fromStdString(last(2)->line), QString("A"));
        QCOMPARE(QString::fromStdString(last(2)->port), QString::fromStdString(a.device()));
        QCOMPARE(QString::fromStdString(last(3).value().port), QString::fromStdString(b.device()));
        QCOMPARE(QString::fromStdString(last(5).value().verdict), QString("pominięty"));
        QVERIFY(!last(4)); // its port never opened: nothing began
        QCOMPARE(w.sounds, (std::vector<bool>{true, true}));
        if (w.child<QPushButton>("PlacesGo")->isEnabled())
            QTest::mouseClick(w.child<QPushButton>("PlacesEnd"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w.child<QPushButton>("Run")->isEnabled(), 10000);
    }

    // A row of a plan with lines done alone (Linia → Zrób wiersz ponownie)
    // goes to its own line's port, among its line's rows.
    void aRowOfALineAloneGoesToItsLinesPort()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "linie.csv", "nazwa;adres;linia\nBrama;3;A\nFurtka;4;B\n");
        test::SimProcess a({"--address", "1", "--reply-delay", "0"});
        test::SimProcess b({"--address", "1", "--reply-delay", "0"});
        writeFile(dir / "linie-linie.ini",
                  "[A]\nport=" + a.device() + "\n[B]\nport=" + b.device() + "\n");
        writeFile(dir / "tarnellcd-obiekt.ini", "[Obiekt]\nAdresFabryczny=1\n");
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "linie.csv"));
        auto* table = w.child<QTableView>("Rows");
        table->setCurrentIndex(table->model()->index(1, 0));
        QAction* redo = nullptr;
        for (QAction* action : w.window.findChildren<QAction*>())
            if (action->text() == "Zrób wiersz &ponownie")
                redo = action;
        QVERIFY(redo);
        redo->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(w.child<QWidget>("Panel")->isVisible(), 10000);
        QCOMPARE(w.child<QLabel>("Prompt")->text(),
                 QString("Podłącz sam sterownik: Furtka (adres 4)"));
        w.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(w.cell(1, 3).startsWith("OK "), 30000);
        QVERIFY(anySettingsFrame(b));
        QVERIFY(!anySettingsFrame(a));
        QCOMPARE(w.cell(0, 3), QString("do zrobienia"));
    }

    // Esc during a round stops every place: each row whose settings have
    // begun finishes its frames and is recorded; no next round is asked.
    void escapeDuringARoundLetsEachPlaceFinishItsRow()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "linie.csv", "nazwa;adres;linia\nBrama;3;A\nFurtka;4;B\nBrama 2;7;A\n");
        // A controller storing its settings keeps the countdown going.
        test::SimProcess a({"--address", "1", "--reply-delay", "0", "--settle", "700"});
        test::SimProcess b({"--address", "1", "--reply-delay", "0", "--settle", "700"});
        writeFile(dir / "linie-linie.ini",
                  "[A]\nport=" + a.device() + "\n[B]\nport=" + b.device() + "\n");
        writeFile(dir / "tarnellcd-obiekt.ini", "[Obiekt]\nAdresFabryczny=1\n");
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "linie.csv"));
        w.key(Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(w.child<QPushButton>("PlacesGo")->isEnabled(), 10000);
        w.key(Qt::Key_Return);
        const QList<QLabel*> steps = w.window.findChildren<QLabel*>("PlaceStep");
        QVERIFY2(QTest::qWaitFor(
                     [&steps] {
                         return steps[0]->text().startsWith("odliczanie") &&
                                steps[1]->text().startsWith("odliczanie");
                     },
                     30000),
                 "the two places did not both reach \"odliczanie\" within 30 s");
        w.key(Qt::Key_Escape);
        QVERIFY(w.window.statusBar()->currentMessage().startsWith("Przerywam: "));
        QTRY_VERIFY_WITH_TIMEOUT(w.child<QPushButton>("Run")->isEnabled(), 30000);
        QVERIFY(!w.child<QPushButton>("PlacesGo")->isEnabled()); // no next round
        const auto entries = JournalFile(dir / "linie-dziennik.csv").read().entries;
        QStringList done;
        for (const JournalEntry& entry : entries)
            if (entry.verdict == "OK")
                done << QString::fromStdString(entry.name);
        done.sort();
        QCOMPARE(done, (QStringList{"Brama", "Furtka"}));
        for (const JournalEntry& entry : entries)
            QVERIFY(entry.name != "Brama 2"); // the next round never began
    }

    // With no factory address the row's search asks the whole line and
    // shows how far it is; the address it found the controller at is then
    // offered, and taken, as the factory address.
    void theWholeLineSearchShowsItsWayAndOffersWhatItFound()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", kPlan);
        test::SimProcess line({"--address", "1", "--reply-delay", "0"});
        writeFile(dir / "tarnellcd.ini", "[Config]\nComPort=" + line.device() + "\n");
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        auto* factory = w.child<QSpinBox>("FactoryAddress");
        QCOMPARE(factory->value(), 0);
        w.window.statusBar()->showMessage("wiersz 1: poprzedni błąd");
        QVERIFY(w.goUntil("szukam sterownika: adres "));
        QCOMPARE(w.window.statusBar()->currentMessage(), QString("W pracy: wiersz 2, Brama."));
        auto* progress = w.child<QProgressBar>("Progress");
        const QString first = w.child<QLabel>("Step")->text();
        QVERIFY(progress->isVisible());
        const int firstValue = progress->value();
        QTRY_VERIFY_WITH_TIMEOUT(progress->value() > firstValue + 10, 10000);
        QVERIFY(w.child<QLabel>("Step")->text() != first);
        QVERIFY2(w.child<QLabel>("Step")->text().contains(QRegularExpression(
                     "^szukam sterownika: adres \\d+ z 246, zostało ok\\. \\d+ s$")),
                 qPrintable(w.child<QLabel>("Step")->text()));
        BoxAnswerer enter(BoxAnswerer::Way::Enter);
        QTRY_VERIFY_WITH_TIMEOUT(!enter.asked.isEmpty(), 30000);
        QVERIFY2(enter.asked.front().contains("Przyjąć 1 jako adres fabryczny"),
                 qPrintable(enter.asked.front()));
        QCOMPARE(enter.defaults.front(), QString("&Tak"));
        QTRY_COMPARE_WITH_TIMEOUT(factory->value(), 1, 5000);
        QCOMPARE(w.cell(0, 3).left(3), QString("OK "));
        QTRY_VERIFY_WITH_TIMEOUT(w.child<QWidget>("Panel")->isVisible(), 10000);
        QTest::mouseClick(w.child<QPushButton>("End"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w.child<QPushButton>("Run")->isEnabled(), 10000);
        QCOMPARE(QString::fromStdString(ProfileFile(dir / "tarnellcd-obiekt.ini")
                                            .read("Obiekt", "AdresFabryczny")
                                            .value_or("")),
                 QString("1"));
    }

    // The journal, which Ctrl+O's *.csv offers too, opened as the plan is
    // said to be the journal, and nothing can start from it.
    void aJournalOpenedAsThePlanIsSaidToBeOne()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan-dziennik.csv",
                  journalHeader() + "\n" +
                      journalLine(entryOf(kPlan, 0, "OK", "2026-12-15 18:00:00")) + "\n");
        Window w(dir);
        w.window.openPlan(dir / "plan-dziennik.csv");
        auto* faults = w.child<QListWidget>("Faults");
        QCOMPARE(faults->count(), 1);
        QCOMPARE(faults->item(0)->text(),
                 QString("plan: to dziennik obiektu (…-dziennik.csv), nie plan: otwórz plan, obok "
                         "którego leży (jego nazwa bez „-dziennik”)"));
        QCOMPARE(w.child<QTableView>("Rows")->model()->rowCount(), 0);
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

    // Protokół asks for the site's details when none are kept, or some are
    // missing (cancelled: nothing written), keeps them beside the plan,
    // writes the record, numbered, as PDF and HTML beside it and hands the
    // PDF to the viewer; the next record of the same files asks nothing
    // and keeps its number.
    void aRecordAsksForTheMissingDetailsAndHandsOverThePdf()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString()) / "Obiekt Łąka";
        fs::create_directories(dir);
        writeFile(dir / "plan.csv", kPlan);
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        Viewer viewer;
        {
            DetailsAnswerer cancel(false);
            QTest::mouseClick(w.child<QPushButton>("Record"), Qt::LeftButton);
            QCOMPARE(cancel.shown, 1);
        }
        QVERIFY(!fs::exists(dir / "plan-obiekt.ini"));
        QCOMPARE(recordsIn(dir).size(), std::size_t(0));
        QVERIFY(viewer.opened.isEmpty());
        // Begun in the console with two fields: the rest are asked for.
        writeSiteDetails(dir / "plan-obiekt.ini",
                         SiteDetails{"Osiedle", "", "", "", "Wspólnota", ""});
        DetailsAnswerer take(true);
        QTest::mouseClick(w.child<QPushButton>("Record"), Qt::LeftButton);
        QCOMPARE(take.shown, 1);
        QCOMPARE(take.seen, QString("Osiedle||||Wspólnota|"));
        QCOMPARE(take.said, QString("Zapisz / Anuluj"));
        const auto kept = readSiteDetails(dir / "plan-obiekt.ini");
        QVERIFY(kept);
        QCOMPARE(QString::fromStdString(kept->name), QString("Osiedle Łąka"));
        QCOMPARE(QString::fromStdString(kept->notes), QString("Piloty: 4\nKlucze: 2"));
        const std::vector<fs::path> records = recordsIn(dir);
        QCOMPARE(records.size(), std::size_t(2));
        const fs::path html = records[0];
        const fs::path pdf = records[1];
        QCOMPARE(readWholeFile(pdf).value_or("").substr(0, 5), std::string("%PDF-"));
        const std::string page = readWholeFile(html).value_or("");
        QVERIFY2(page.find("Osiedle Łąka") != std::string::npos, page.c_str());
        QVERIFY2(page.find("Wspólnota &lt;Łąka&gt;") != std::string::npos, page.c_str());
        QCOMPARE(viewer.opened.size(), 1);
        QCOMPARE(viewer.opened.front().toLocalFile(), QString::fromStdString(utf8FromPath(pdf)));
        QVERIFY2(w.window.statusBar()->currentMessage().startsWith("Protokół nr "),
                 qPrintable(w.window.statusBar()->currentMessage()));
        const std::string pdfBytes = readWholeFile(pdf).value_or("");
        QTest::mouseClick(w.child<QPushButton>("Record"), Qt::LeftButton);
        QCOMPARE(take.shown, 1);
        QCOMPARE(viewer.opened.size(), 2);
        QCOMPARE(recordsIn(dir), records);
        QCOMPARE(readWholeFile(pdf).value_or(""), pdfBytes);
        QVERIFY2(w.window.statusBar()->currentMessage().contains("pozostawiono go bez zmian"),
                 qPrintable(w.window.statusBar()->currentMessage()));
    }

    // A file of the person's own is never written over: a file named as a
    // record of the next number leaves that number to it; a scan put where
    // the record of these very files was refuses the record made again,
    // saying why, and nothing is written.
    void aRecordNeverGoesOverAFileOfThePersonsOwn()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", kPlan);
        writeSiteDetails(dir / "plan-obiekt.ini", kDetails);
        const fs::path own = dir / pathFromUtf8("plan-protokół-2026-12-01-1.pdf");
        writeFile(own, "%PDF-1.4 podpisany skan\n");
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        Viewer viewer;
        QTest::mouseClick(w.child<QPushButton>("Record"), Qt::LeftButton);
        QCOMPARE(viewer.opened.size(), 1);
        const fs::path pdf = pathFromUtf8(viewer.opened.front().toLocalFile().toStdString());
        QVERIFY2(utf8FromPath(pdf.filename()).ends_with("-2.pdf"), qPrintable(textOf(pdf)));
        QCOMPARE(readWholeFile(own).value_or(""), std::string("%PDF-1.4 podpisany skan\n"));
        writeFile(pdf, "%PDF-1.4 podpisany skan\n");
        const std::vector<fs::path> before = recordsIn(dir);
        const std::string sequence = readWholeFile(dir / "plan-protokoly.ini").value_or("");
        QTest::mouseClick(w.child<QPushButton>("Record"), Qt::LeftButton);
        QVERIFY2(
            w.window.statusBar()->currentMessage().contains("nie jest protokołem tego programu"),
            qPrintable(w.window.statusBar()->currentMessage()));
        QCOMPARE(readWholeFile(pdf).value_or(""), std::string("%PDF-1.4 podpisany skan\n"));
        QCOMPARE(recordsIn(dir), before);
        QCOMPARE(readWholeFile(dir / "plan-protokoly.ini").value_or(""), sequence);
        QCOMPARE(viewer.opened.size(), 1);
    }

    // A record that cannot be laid out (a row too tall for a page) is
    // said on the status line, the window stays, and nothing is written.
    void aRecordThatCannotBeLaidOutWritesNothing()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        std::string tall = "nazwa;adres\n\"";
        for (int word = 0; word < 3000; ++word)
            tall += "Brama ";
        writeFile(dir / "plan.csv", tall + "\";3\n");
        writeSiteDetails(dir / "plan-obiekt.ini", kDetails);
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        QTest::mouseClick(w.child<QPushButton>("Record"), Qt::LeftButton);
        QVERIFY2(w.window.statusBar()->currentMessage().contains("nie mieści się"),
                 qPrintable(w.window.statusBar()->currentMessage()));
        QCOMPARE(recordsIn(dir).size(), std::size_t(0));
        QVERIFY(!fs::exists(dir / "plan-protokoly.ini"));
        QVERIFY(w.window.isVisible());
    }

    // A record whose file cannot be written (its name, or the name of the
    // file it is first written to, too long for the folder: this holds for
    // root too) says so on the status line in the window's language, leaves
    // no part of itself behind, not even a PDF written before the page
    // that failed, and the details just given stay beside the plan.
    void aRecordThatCannotBeWrittenLeavesNothing_data()
    {
        QTest::addColumn<int>("stemBytes");
        QTest::addColumn<QString>("failed");
        // A record's name is the plan's stem and 28 bytes ("-protokół-",
        // the date, "-1", ".pdf"), a byte more for ".html"; the file first
        // written is that name and 7 more (".XXXXXX"); a name has 255.
        QTest::newRow("the PDF") << 224 << ".pdf";
        QTest::newRow("the page, after the PDF") << 220 << ".html";
    }
    void aRecordThatCannotBeWrittenLeavesNothing()
    {
        QFETCH(int, stemBytes);
        QFETCH(QString, failed);
        QTemporaryDir folder;
        // The plan's folder holds only its own files.
        const fs::path dir = pathFromUtf8(folder.path().toStdString()) / "obiekt";
        fs::create_directory(dir);
        const std::string stem(static_cast<std::size_t>(stemBytes), 'p');
        const fs::path plan = dir / (stem + ".csv");
        writeFile(plan, kPlan);
        Window w(dir.parent_path());
        QVERIFY(w.window.openPlan(plan));
        Viewer viewer;
        DetailsAnswerer take(true);
        w.key(Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(take.shown, 1);
        QCOMPARE(take.said, QString("Zapisz / Anuluj"));
        const QString said = w.window.statusBar()->currentMessage();
        QVERIFY2(said.startsWith("nie można zapisać " + textOf(dir) + "/" +
                                 QString::fromStdString(stem) + "-protokół-"),
                 qPrintable(said));
        QVERIFY2(said.endsWith(failed + "; nic nie zapisano"), qPrintable(said));
        QStringList left;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir))
            left << textOf(entry.path().filename());
        left.sort();
        const QStringList expected{QString::fromStdString(stem + "-obiekt.ini"),
                                   QString::fromStdString(stem + ".csv")};
        QVERIFY2(left == expected, qPrintable(left.join(", ")));
        const auto kept = readSiteDetails(dir / (stem + "-obiekt.ini"));
        QVERIFY(kept);
        QCOMPARE(QString::fromStdString(kept->name), QString("Osiedle Łąka"));
        QVERIFY(viewer.opened.isEmpty());
        QVERIFY(w.window.isVisible());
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
        QCOMPARE(recordsIn(dir).size(), std::size_t(0));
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

    // A plan with an empty address and a cell that is no number is shown
    // with its faults, read again and painted, and is the last plan the
    // next start opens, faults and all.
    void aPlanWithTheFaultsItListsIsShownAndOpenedAgain()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", kFaultyPlan);
        const auto shows = [](Window& w) {
            auto* faults = w.child<QListWidget>("Faults");
            QVERIFY(faults->isVisible());
            QCOMPARE(faults->count(), 2);
            QVERIFY2(faults->item(0)->text().startsWith("wiersz 3, kolumna B (adres)"),
                     qPrintable(faults->item(0)->text()));
            QVERIFY2(faults->item(1)->text().startsWith("wiersz 4, kolumna C (bramka)"),
                     qPrintable(faults->item(1)->text()));
            QCOMPARE(w.cell(1, 2), QString());
            QCOMPARE(w.cell(1, 3), QString("błąd w planie"));
            QCOMPARE(w.cell(2, 2), QString("4"));
            QCOMPARE(w.window.windowTitle(), QString("Obiekt: plan.csv"));
        };
        {
            Window w(dir);
            QVERIFY(w.window.openPlan(dir / "plan.csv"));
            shows(w);
            for (int again = 0; again < 3; ++again) {
                QVERIFY(w.window.openPlan(dir / "plan.csv"));
                w.window.grab(); // painted from the rows now read
            }
            shows(w);
            w.window.close();
        }
        Window again(dir);
        again.window.openLastPlan();
        shows(again);
        again.window.grab();
    }

    // A plan with faults dropped over a clean one replaces it whole: no row
    // of the old one is painted.
    void aFaultyPlanDroppedOverACleanOne()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", kPlan);
        writeFile(dir / "bledny.csv", kFaultyPlan);
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        w.child<QTableView>("Rows")->setCurrentIndex(
            w.child<QTableView>("Rows")->model()->index(2, 0));
        w.window.grab();
        QMimeData dropped;
        dropped.setUrls(
            {QUrl::fromLocalFile(QString::fromStdString(utf8FromPath(dir / "bledny.csv")))});
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject&>(w.window).event(&drop);
        w.window.grab();
        QCOMPARE(w.window.windowTitle(), QString("Obiekt: bledny.csv"));
        QCOMPARE(w.child<QListWidget>("Faults")->count(), 2);
        QCOMPARE(w.cell(2, 1), QString("Furtka 2"));
    }

    // F5 on a row the journal records OK asks first, Nie the default: Enter
    // sends nothing; Tak sets up a fresh controller with that row's frames.
    void aDoneRowAsksFirstAndEnterSendsNothing()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", kPlan);
        const std::string today = journalTime();
        writeFile(dir / "plan-dziennik.csv",
                  journalHeader() + journalLine(entryOf(kPlan, 0, "OK", today)));
        test::SimProcess line({"--address", "1", "--reply-delay", "0"});
        useLine(dir, line);
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        auto* table = w.child<QTableView>("Rows");
        QCOMPARE(table->currentIndex().row(), 1); // the next row to do
        const QString question = "Wiersz 2 (adres 3) jest już zrobiony (OK " +
                                 QString::fromStdString(today.substr(11, 5)) +
                                 "). Ustawić jeszcze raz nowy sterownik z tym adresem?";
        {
            BoxAnswerer enter(BoxAnswerer::Way::Enter);
            table->setCurrentIndex(table->model()->index(0, 0));
            w.key(Qt::Key_F5);
            QCOMPARE(enter.asked, QStringList{question});
            QCOMPARE(enter.defaults, QStringList{"&Nie"});
        }
        QVERIFY(!w.child<QWidget>("Panel")->isVisible());
        QCOMPARE(w.window.statusBar()->currentMessage(), QString("Nic nie wysłano."));
        QCOMPARE(table->currentIndex().row(), 1);
        w.key(Qt::Key_Return);
        QCOMPARE(JournalFile(dir / "plan-dziennik.csv").read().entries.size(), std::size_t{1});
        QVERIFY(line.received().empty());
        BoxAnswerer yes(BoxAnswerer::Way::Yes);
        table->setCurrentIndex(table->model()->index(0, 0));
        w.key(Qt::Key_F5);
        QCOMPARE(yes.asked.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(w.child<QWidget>("Panel")->isVisible(), 5000);
        QCOMPARE(w.child<QLabel>("Prompt")->text(),
                 QString("Podłącz sam sterownik: Brama (adres 3)"));
        w.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(w.child<QPushButton>("Run")->isEnabled(), 30000);
        const auto entries = JournalFile(dir / "plan-dziennik.csv").read().entries;
        QCOMPARE(QString::fromStdString(entries.back().verdict), QString("OK"));
        const auto received = line.received();
        QVERIFY(std::find(received.begin(), received.end(), "00 7F 03 4B 50 D2 DE D9") !=
                received.end());
    }

    // The plan saved on the disk and "Nie": the old reading stays with a
    // note that stays, F5 and Enter send nothing; saved again with the
    // same bytes, nothing is offered.
    void aPlanChangedAndDeclinedSendsNothing()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", kPlan);
        test::SimProcess line({"--address", "1", "--reply-delay", "0"});
        useLine(dir, line);
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        {
            BoxAnswerer no(BoxAnswerer::Way::No);
            writeFile(dir / "plan.new", "nazwa;adres;bramka;linia1\nBrama;4;7,5;Witamy\n");
            fs::rename(dir / "plan.new", dir / "plan.csv");
            QTRY_COMPARE_WITH_TIMEOUT(no.asked.size(), 1, 5000);
            QCOMPARE(no.asked.front(),
                     QString("Plan „plan.csv” zmienił się na dysku. Wczytać go ponownie?"));
        }
        auto* note = w.child<QLabel>("DiskNote");
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QString("Plan na dysku różni się od wczytanego: nic nie zostanie "
                                       "wysłane, dopóki nie wczytasz go ponownie (Plik → Wczytaj "
                                       "ponownie, Ctrl+R)."));
        QCOMPARE(w.child<QTableView>("Rows")->model()->rowCount(), 3);
        {
            // Should F5 ask anything, it is answered and seen, not waited on.
            BoxAnswerer unasked(BoxAnswerer::Way::Enter);
            w.key(Qt::Key_F5);
            w.key(Qt::Key_Return);
            QCOMPARE(unasked.asked, QStringList{});
        }
        QVERIFY(!w.child<QWidget>("Panel")->isVisible());
        QCOMPARE(w.window.statusBar()->currentMessage(), note->text());
        QTest::qWait(300);
        QVERIFY(line.received().empty());
        QVERIFY(!fs::exists(dir / "plan-dziennik.csv"));
        // Read again, then saved with the bytes it holds: no offer.
        w.key(Qt::Key_R, Qt::ControlModifier);
        QVERIFY(!note->isVisible());
        QCOMPARE(w.child<QTableView>("Rows")->model()->rowCount(), 1);
        BoxAnswerer none(BoxAnswerer::Way::Yes);
        const std::string same = readWholeFile(dir / "plan.csv").value_or("");
        writeFile(dir / "plan.new", same);
        fs::rename(dir / "plan.new", dir / "plan.csv");
        QTest::qWait(2500); // the watcher's word and two looks at the disk
        QCOMPARE(none.asked, QStringList{});
    }

    // The console sets up a row while the window waits: the table shows it
    // within 2 s.
    void theConsolesRowShowsInTheWaitingWindow()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", kPlan);
        test::SimProcess line({"--address", "1", "--reply-delay", "0"});
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        QCOMPARE(w.cell(0, 3), QString("do zrobienia"));
        const test::ProgramResult console =
            test::runProgram(TARNELLCD_CLI,
                             {"site", "commission", utf8FromPath(dir / "plan.csv"), "--port",
                              line.device(), "--row", "2", "--factory-address", "1"},
                             60000);
        QCOMPARE(console.exitCode, 0);
        QTRY_VERIFY_WITH_TIMEOUT(w.cell(0, 3).startsWith("OK "), 2000);
        QCOMPARE(w.child<QTableView>("Rows")->currentIndex().row(), 1);
    }

    // Esc during the countdown says at once that the row finishes and is
    // recorded; it is, and the run asks for no next row. Esc during the
    // search says nothing was sent, and the journal says it in the
    // window's words.
    void escapeSaysAtOnceWhatWillHappen()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", kPlan);
        {
            // A controller storing its settings keeps the countdown going.
            test::SimProcess line({"--address", "1", "--reply-delay", "0", "--settle", "700"});
            useLine(dir, line);
            Window w(dir);
            QVERIFY(w.window.openPlan(dir / "plan.csv"));
            QVERIFY2(w.goUntil("odliczanie"), "no \"odliczanie\" within 30 s");
            w.key(Qt::Key_Escape);
            QCOMPARE(w.window.statusBar()->currentMessage(),
                     QString("Przerywam: wiersz 2 kończy wysyłanie i zostanie zapisany w "
                             "dzienniku."));
            QTRY_VERIFY_WITH_TIMEOUT(w.child<QPushButton>("Run")->isEnabled(), 30000);
            QCOMPARE(w.window.statusBar()->currentMessage(),
                     QString("Przerwano po wierszu 2: OK."));
            QVERIFY(!w.child<QWidget>("Panel")->isVisible());
            const auto entries = JournalFile(dir / "plan-dziennik.csv").read().entries;
            QCOMPARE(entries.size(), std::size_t{2}); // row 2's start and its outcome
            QCOMPARE(QString::fromStdString(entries.back().verdict), QString("OK"));
        }
        fs::remove(dir / "plan-dziennik.csv");
        // Nothing answers: the factory address, then the whole line asked.
        test::SimProcess silent({"--silent"});
        useLine(dir, silent);
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        QVERIFY2(w.goUntil("szukam sterownika"), "no \"szukam sterownika\" within 30 s");
        w.key(Qt::Key_Escape);
        QCOMPARE(w.window.statusBar()->currentMessage(),
                 QString("Przerywam: wiersz 2, nic nie wysłano."));
        QTRY_VERIFY_WITH_TIMEOUT(w.child<QPushButton>("Run")->isEnabled(), 30000);
        QCOMPARE(w.window.statusBar()->currentMessage(),
                 QString("Przerwano: wiersz 2, nic nie wysłano."));
        const auto entries = JournalFile(dir / "plan-dziennik.csv").read().entries;
        QCOMPARE(entries.size(), std::size_t{2});
        QCOMPARE(QString::fromStdString(entries.back().verdict), QString("przerwano (Przerwij)"));
        QVERIFY(!entries.back().sent);
        QVERIFY(!anySettingsFrame(silent));
    }

    // Closed during the countdown, the window stays, saying so, until the
    // row's outcome is on the disk, then closes.
    void aCloseDuringTheCountdownWaitsForTheOutcome()
    {
        QTemporaryDir folder;
        const fs::path dir = pathFromUtf8(folder.path().toStdString());
        writeFile(dir / "plan.csv", kPlan);
        test::SimProcess line({"--address", "1", "--reply-delay", "0", "--settle", "700"});
        useLine(dir, line);
        Window w(dir);
        QVERIFY(w.window.openPlan(dir / "plan.csv"));
        QVERIFY2(w.goUntil("odliczanie"), "no \"odliczanie\" within 30 s");
        QVERIFY(!w.window.close());
        QVERIFY(w.window.isVisible());
        QCOMPARE(w.window.statusBar()->currentMessage(), QString("Kończę wiersz 2…"));
        std::size_t entriesWhenClosed = 0;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                if (w.window.isVisible())
                    return false;
                entriesWhenClosed = JournalFile(dir / "plan-dziennik.csv").read().entries.size();
                return true;
            }(),
            30000);
        QCOMPARE(entriesWhenClosed, std::size_t{2});
        QCOMPARE(QString::fromStdString(
                     JournalFile(dir / "plan-dziennik.csv").read().entries.back().verdict),
                 QString("OK"));
    }

    // Pomoc -> Instrukcja (F1) opens the guide beside the program, else the
    // installed one in share/tarnellcd; without either it says where it
    // looked. Where the page leading to the site window's section is beside
    // the guide, that page opens, and it leads to an anchor the guide has.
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

        // Where the guide was copied without its section page, at its top.
        writeFile(dir / "share" / "tarnellcd" / "instrukcja.html", "<p>");
        help->trigger();
        QCOMPARE(browser.opened.value(0), opened(dir / "share" / "tarnellcd" / "instrukcja.html"));

        // The programs carry both: the section page, a plain file (no
        // "#", which a system may drop on the way to the browser).
        fs::copy_file(TARNELLCD_GUIDE_PAGE, dir / "bin" / "instrukcja.html");
        const fs::path section =
            fs::path(TARNELLCD_GUIDE_PAGE).parent_path() / "instrukcja-obiekt.html";
        fs::copy_file(section, dir / "bin" / "instrukcja-obiekt.html");
        help->trigger();
        QCOMPARE(browser.opened.value(1), opened(dir / "bin" / "instrukcja-obiekt.html"));
        QVERIFY(!browser.opened.value(1).hasFragment());

        // That page leads to the site window's section of the guide beside it.
        QFile built(QStringLiteral(TARNELLCD_GUIDE_PAGE));
        QVERIFY2(built.open(QIODevice::ReadOnly), "no guide page at " TARNELLCD_GUIDE_PAGE);
        const QString page = QString::fromUtf8(built.readAll());
        QFile lead(QString::fromStdString(section.string()));
        QVERIFY2(lead.open(QIODevice::ReadOnly), "no section page beside the guide");
        const QString leads = QString::fromUtf8(lead.readAll());
        const QString target = QStringLiteral("instrukcja.html#okno-obiektu");
        QVERIFY2(leads.contains("content=\"0; url=" + target + "\"") &&
                     leads.contains("href=\"" + target + "\""),
                 qPrintable("the section page does not lead to " + target + ": " + leads));
        QVERIFY2(page.contains(" id=\"okno-obiektu\""), "the guide has no anchor #okno-obiektu");
        QVERIFY(page.contains("<h3 id=\"okno-obiektu\">Okno obiektu</h3>"));
    }
};

QTEST_MAIN(SiteWindowTest)
#include "site_window_test.moc"
