#include "link/serial_link.h"
#include "operations/status_texts.h"
#include "protocol/field_rules.h"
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
