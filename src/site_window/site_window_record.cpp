// The site window's record, the site's details it asks for, and the guide.
#include "protocol/errors.h"
#include "record_pdf/record_maker.h"
#include "settings/path_text.h"
#include "site/journal_file.h"
#include "site/site_details.h"
#include "site_window/guide_place.h"
#include "site_window/qt_text.h"
#include "site_window/site_details_dialog.h"
#include "site_window/site_file_watch.h"
#include "site_window/site_window.h"

#include <QDesktopServices>

#include <QUrl>
#include <algorithm>

namespace tarnellcd {

bool SiteWindow::editDetails()
{
    if (!m_state.hasPlan()) {
        say("Najpierw otwórz plan obiektu (Ctrl+O).");
        return false;
    }
    const std::filesystem::path path = detailsBeside(m_state.planPath());
    std::optional<SiteDetails> kept;
    try {
        kept = readSiteDetails(path);
    } catch (const SiteDetailsError& error) {
        say(error.what());
        return false;
    }
    SiteDetailsDialog dialog(kept.value_or(SiteDetails{}), this);
    const bool given = dialog.exec() == QDialog::Accepted;
    m_files->lookNow();
    if (!given)
        return false;
    writeSiteDetails(path, dialog.details());
    say("Dane obiektu zapisane: " + utf8FromPath(path));
    return true;
}

void SiteWindow::makeRecord()
{
    const std::filesystem::path plan = m_state.planPath();
    // The details asked for before a record where any is missing.
    std::optional<SiteDetails> details;
    try {
        details = readSiteDetails(detailsBeside(plan));
    } catch (const SiteDetailsError& error) {
        say(error.what());
        return;
    }
    if (!details || !details->complete()) {
        if (!editDetails())
            return;
        // The dialog took its time: the plan and the line are looked at again.
        if (const SiteOrders again = m_state.chooseRecord(); !again.makeRecord) {
            apply(again);
            return;
        }
        details = readSiteDetails(detailsBeside(plan));
    }
    RecordRequest request;
    request.plan = plan;
    request.journal = journalBeside(plan);
    request.details = details.value_or(SiteDetails{});
    request.copies = 2; // one for each party
    request.now = journalTime();
    MadeRecord made;
    try {
        made = makeSiteRecord(request);
    } catch (const FilesNotWritten& error) {
        say(recordNotWrittenText(error)); // a PDF a viewer holds open: nothing written
        return;
    } catch (const UserError& error) {
        // Refused, or cannot be laid out, or the journal cannot be read:
        // nothing was written.
        say(error.what());
        return;
    }
    const std::filesystem::path& pdf = made.written.front();
    const bool kept = std::find(made.keptAsTheyWere.begin(), made.keptAsTheyWere.end(), pdf) !=
                      made.keptAsTheyWere.end();
    std::string said = "Protokół nr " + made.number +
                       (kept ? " już istniał; pozostawiono go bez zmian: " : " zapisany: ") +
                       utf8FromPath(pdf);
    if (made.journalTailLeftOut)
        said += ". Ostatni wiersz dziennika nie ma końca (zapisywany albo ucięty): pominięty";
    if (!made.draftReasons.empty()) {
        std::string why;
        for (const std::string& reason : made.draftReasons)
            why += (why.empty() ? "" : "; ") + reason;
        said += ". PROJEKT, nie do podpisu: " + why + ".";
    }
    say(said);
    QDesktopServices::openUrl(QUrl::fromLocalFile(textOf(pdf)));
}

void SiteWindow::openGuide()
{
    const std::optional<std::filesystem::path> guide = guideFor(m_programFolder);
    if (!guide) {
        say("Brak instrukcji: nie ma " + utf8FromPath(guideBeside(m_programFolder)) + " ani " +
            utf8FromPath(guideInstalled(m_programFolder)));
        return;
    }
    // A guide copied without its section page still opens, at its top.
    std::error_code error;
    const std::filesystem::path section = siteWindowGuidePage(*guide);
    const std::filesystem::path page =
        std::filesystem::is_regular_file(section, error) ? section : *guide;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(textOf(page))))
        say("Nie można otworzyć instrukcji: " + utf8FromPath(page));
}

} // namespace tarnellcd
