#include "cli/scan_report.h"
#include "link/serial_link.h"
#include "operations/status_texts.h"
#include "protocol/errors.h"
#include "protocol/field_rules.h"
#include "protocol/number_text.h"
#include "run_program.h"
#include "settings/profile_file.h"
#include "site_window/site_window.h"
#include "windows/error_report.h"
#include "windows/unit1.h"
#include "windows/unit2.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <functional>

using namespace tarnellcd;

namespace {

const QString kDocs = QStringLiteral(TARNELLCD_DOCS);

QString guideText()
{
    QFile guide(kDocs + "/instrukcja.md");
    if (!guide.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(guide.readAll());
}

// Every text a window shows a person: captions, labels, buttons, group
// titles, menu entries (without their access-key marks) and hints.
void collectShown(QWidget& window, QSet<QString>& texts)
{
    texts << window.windowTitle();
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts << label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts << button->text();
        if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            texts << group->title();
        if (const auto* menu = qobject_cast<const QMenu*>(widget))
            texts << menu->title().remove('&');
        texts << widget->toolTip();
    }
    for (const QAction* action : window.findChildren<QAction*>())
        texts << action->text().remove('&');
}

// The texts the status line shows, the countdown's numbers included.
QSet<QString> statusTexts()
{
    QSet<QString> texts;
    for (int count = 1; count <= 10; ++count)
        texts << QString::number(count);
    for (const char* text :
         {kPortOpenedStatus, kPortOpenFailedStatus, kConfigurationSentStatus, kVerifiedStatus,
          kVerifyFailedStatus, kTextSentStatus, kWriteFailedStatus})
        texts << QString::fromUtf8(text);
    texts << QString::fromUtf8(kOutOfRangeStatus.data(),
                               static_cast<qsizetype>(kOutOfRangeStatus.size()));
    return texts;
}

// The `backticked` spans of the guide, and the lines of its indented code
// blocks, each with runs of blanks made one space.
QStringList codeSpans(const QString& guide)
{
    QStringList spans;
    QRegularExpression span(QStringLiteral("`([^`]+)`"));
    for (auto it = span.globalMatch(guide); it.hasNext();)
        spans << it.next().captured(1).simplified();
    QRegularExpression block(QStringLiteral("^    (\\S.*)$"), QRegularExpression::MultilineOption);
    for (auto it = block.globalMatch(guide); it.hasNext();)
        spans << it.next().captured(1).simplified();
    return spans;
}

std::string conversionMessage(const std::function<void()>& convert)
{
    try {
        convert();
    } catch (const ConversionError& error) {
        return reportText(error.what());
    }
    return "(converts without a message)";
}

// A message of the program that the guide quotes: what marks a quote as
// one, and the program's own text for the quote's example value (the
// capture of `marks`). A quote must be the whole text, or, `prefix`, its
// start.
struct QuotedMessage {
    const char* marks;
    std::function<std::string(const QString& example)> programText;
    bool prefix = false;
};

const QuotedMessage kQuotedMessages[] = {
    {"^'(.*)' is not a valid integer",
     [](const QString& text) { return conversionMessage([&] { toWhole(text.toStdString()); }); }},
    {"^'(.*)' is not a valid floating point",
     [](const QString& text) {
         return conversionMessage([&] { toDecimal(text.toStdString(), ","); });
     }},
    {"^adres (\\d+): zniekształcona",
     [](const QString& address) { return cli::garbledNote(address.toInt()); }},
    {"^nic nie odpowiedziało pod adresami (\\d+)–",
     [](const QString& from) { return cli::nothingAnsweredNote(from.toInt(), 246); }},
    {"^Unable to",
     [](const QString&) {
         return std::string(FileWriteError(std::filesystem::path("tarnellcd.ini")).what());
     },
     true},
};

// Runs tarnellcd-cli with `args`; its stdout, or a failure naming what did
// not come.
QString cliOutput(const std::vector<std::string>& args, QString& failure)
{
    const test::ProgramResult result = test::runProgram(TARNELLCD_CLI, args, 30000);
    if (result.exitCode != 0)
        failure = QString("tarnellcd-cli %1: exit %2, %3")
                      .arg(QString::fromStdString(args.front()))
                      .arg(result.exitCode)
                      .arg(QString::fromStdString(result.err));
    return QString::fromStdString(result.out);
}

// The subcommands that `tarnellcd-cli --help` lists, under its Polish
// heading: the guide's quotes are checked against the Polish console.
QStringList subcommands(const QString& help)
{
    QStringList names;
    const QString listed = help.section(QStringLiteral("Polecenia:"), 1);
    QRegularExpression name(QStringLiteral("^  (\\S+) "), QRegularExpression::MultilineOption);
    for (auto it = name.globalMatch(listed); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// The words of a command the guide names, `.\` and `.exe` dropped, and
// quotes taken off their words.
QStringList commandWords(const QString& span)
{
    QStringList words = span.split(' ', Qt::SkipEmptyParts);
    for (QString& word : words) {
        word.remove('"');
        if (word.startsWith(".\\"))
            word.remove(0, 2);
        if (word.endsWith(".exe"))
            word.chop(4);
    }
    return words;
}

} // namespace

class GuideTexts : public QObject {
    Q_OBJECT

    QSet<QString> m_programTexts;

  private slots:
    void initTestCase()
    {
        QTemporaryDir folder;
        ProgramState state;
        state.settingsPlace.file =
            std::filesystem::path(folder.path().toStdString()) / "tarnellcd.ini";
        TForm1 form1(state);
        TForm2 form2(state, &form1, [] { return std::vector<std::string>{}; });
        collectShown(form1, m_programTexts);
        collectShown(form2, m_programTexts);
        // The site window's captions, quoted without their access-key marks.
        const auto place = [&folder](const char* name) {
            return SettingsPlace{
                std::filesystem::path(folder.path().toStdString()) / name, false, {}};
        };
        SiteWindow site(
            place("tarnellcd.ini"), place("tarnellcd-obiekt.ini"),
            [] { return std::vector<PortDescription>{}; }, [](bool) {});
        QSet<QString> siteTexts;
        collectShown(site, siteTexts);
        for (QString text : siteTexts)
            m_programTexts << text.remove('&');
        m_programTexts += statusTexts();
        m_programTexts.remove(QString());
    }

    // Each „quoted” text of the guide is one the program shows, exactly; the
    // verdicts and captions a technician must recognise are quoted.
    void quotesWhatTheProgramShows()
    {
        const QString guide = guideText();
        QVERIFY2(!guide.isEmpty(), qPrintable("no guide at " + kDocs + "/instrukcja.md"));
        QSet<QString> quoted;
        QRegularExpression quote(QStringLiteral("„([^”]*)”"));
        // A quote may run over a line's end, which Markdown shows as a space.
        for (auto it = quote.globalMatch(guide); it.hasNext();)
            quoted << it.next().captured(1).replace(QRegularExpression("\\s+"), " ");
        QStringList unknown;
        for (const QString& text : quoted)
            if (!m_programTexts.contains(text))
                unknown << "„" + text + "”";
        QVERIFY2(
            unknown.isEmpty(),
            qPrintable("the guide quotes texts the program does not show: " + unknown.join(", ")));
        for (const char* needed :
             {kVerifiedStatus, kVerifyFailedStatus, kPortOpenFailedStatus, kTextSentStatus,
              "Orvend TarnelLCD v1.0", "Konfiguracja", "Zapisz", "Plik"})
            QVERIFY2(quoted.contains(QString::fromUtf8(needed)),
                     qPrintable(QString("the guide never quotes „%1”").arg(needed)));
    }

    // The program's messages the guide quotes in backticks (the error box's,
    // the scan's, the settings file's) are the program's own, word for word;
    // and the guide quotes each of them, so that none is left unchecked.
    void quotesProgramMessagesExactly()
    {
        const QStringList spans = codeSpans(guideText());
        for (const QuotedMessage& message : kQuotedMessages) {
            int quotes = 0;
            for (const QString& span : spans) {
                const auto found = QRegularExpression(message.marks).match(span);
                if (!found.hasMatch())
                    continue;
                ++quotes;
                const QString program =
                    QString::fromStdString(message.programText(found.captured(1)));
                const bool same = message.prefix ? program.startsWith(span) : program == span;
                QVERIFY2(same, qPrintable("the guide quotes `" + span + "`; the program says `" +
                                          program + "`"));
            }
            QVERIFY2(quotes > 0, qPrintable(QString("the guide quotes no message that matches ") +
                                            message.marks));
        }
    }

    // Every command and option of tarnellcd-cli the guide names is in its
    // --help: a subcommand after the program's name, or a span that starts
    // with one (`write --one`); options there, or alone (`--settings`), are
    // options of that subcommand, or of any.
    void namesCommandsTheCliHas()
    {
        QString failure;
        const QString programHelp = cliOutput({"--help"}, failure);
        const QStringList names = subcommands(programHelp);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY2(names.contains("write"), "tarnellcd-cli --help lists no write");
        // Each subcommand's help, and its own subcommands' ("site check");
        // the program's own options (`--version`) under no name.
        QHash<QString, QString> helps{{QString(), programHelp}};
        for (const QString& name : names) {
            helps[name] = cliOutput({name.toStdString(), "--help"}, failure);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            for (const QString& nested : subcommands(helps[name])) {
                helps[name + " " + nested] =
                    cliOutput({name.toStdString(), nested.toStdString(), "--help"}, failure);
                QVERIFY2(failure.isEmpty(), qPrintable(failure));
            }
        }
        const auto isOption = [](const QString& word) {
            return QRegularExpression(QStringLiteral("^--?[a-z]")).match(word).hasMatch();
        };
        const auto inHelp = [](const QString& help, const QString& option) {
            return QRegularExpression("(^|[ ,])" + QRegularExpression::escape(option) + "[ ,\\n]",
                                      QRegularExpression::MultilineOption)
                .match(help)
                .hasMatch();
        };
        for (const QString& span : codeSpans(guideText())) {
            QStringList words = commandWords(span);
            if (words.value(0) == "tarnellcd-cli")
                words.removeFirst();
            else if (!names.contains(words.value(0)) && !isOption(words.value(0)))
                continue; // not a command of ours: `groups`, `cmd`
            const bool named = !words.isEmpty() && !isOption(words.front());
            if (named)
                QVERIFY2(names.contains(words.front()),
                         qPrintable("the guide names `" + span + "`: no such subcommand"));
            const QString nested = words.mid(0, 2).join(' ');
            const QString command = helps.contains(nested) ? nested : words.value(0);
            for (const QString& word : words) {
                if (!isOption(word))
                    continue;
                const bool known =
                    named ? inHelp(helps[command], word)
                          : std::any_of(helps.cbegin(), helps.cend(),
                                        [&](const QString& help) { return inHelp(help, word); });
                QVERIFY2(known, qPrintable("the guide names `" + span + "`: " + word +
                                           " is in no --help"));
            }
        }
    }

    // A picture the guide shows is in docs/img.
    void showsPicturesThatExist()
    {
        QRegularExpression picture(QStringLiteral("\\]\\((img/[^)]+\\.png)\\)"));
        int pictures = 0;
        for (auto it = picture.globalMatch(guideText()); it.hasNext(); ++pictures) {
            const QString path = kDocs + "/" + it.next().captured(1);
            QVERIFY2(QFile::exists(path), qPrintable("the guide shows " + path + ", not there"));
        }
        QVERIFY2(pictures > 0, "the guide shows no picture");
    }
};

QTEST_MAIN(GuideTexts)
#include "guide_texts_test.moc"
