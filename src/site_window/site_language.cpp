/*
 * Sets the shared texts to Polish, then installs the first qtbase_pl file that loads, trying the
 * program's own folder before Qt's.
 */
#include "site_window/site_language.h"

#include "language/translate.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace tarnellcd {

bool speakPolish(QCoreApplication& app)
{
    language::useLanguage(language::Language::Polish);
    const QString places[] = {
        QDir(QCoreApplication::applicationDirPath()).filePath("translations"),
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
    };
    // The application owns it, because an installed translator must live as long as its texts are
    // used.
    auto* qtTexts = new QTranslator(&app);
    for (const QString& place : places)
        if (qtTexts->load("qtbase_pl", place))
            return QCoreApplication::installTranslator(qtTexts);
    delete qtTexts;
    return false;
}

} // namespace tarnellcd
