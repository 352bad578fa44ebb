// The site window's record, the site's details it asks for, and the guide.
#include "record_pdf/record_pdf.h"
#include "settings/files_together.h"
#include "settings/path_text.h"
#include "settings/profile_file.h"
#include "site/file_bytes.h"
#include "site/journal_file.h"
#include "site/record_outputs.h"
#include "site/site_details.h"
#include "site/site_report.h"
#include "site_window/guide_place.h"
#include "site_window/qt_text.h"
#include "site_window/site_details_dialog.h"
#include "site_window/site_file_watch.h"
#include "site_window/site_window.h"

#include <QDesktopServices>
#include <QUrl>

namespace tarnellcd {
namespace {

// The record beside the plan: plan.csv gives plan-protokół.pdf and .html.
std::filesystem::path recordBeside(const std::filesystem::path& plan, const char* extension)
{
    std::filesystem::path record = plan.stem();
    record += pathFromUtf8(std::string("-protokół") + extension);
    return plan.parent_path() / record;
}

} // namespace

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
    // The details are asked for once, before the first record.
    std::optional<SiteDetails> details;
    try {
        details = readSiteDetails(detailsBeside(plan));
    } catch (const SiteDetailsError& error) {
        say(error.what());
        return;
    }
    if (!details) {
        if (!editDetails())
            return;
        // The dialog took its time: the plan and the line are looked at again.
        if (const SiteOrders again = m_state.chooseRecord(); !again.makeRecord) {
            apply(again);
            return;
        }
        details = readSiteDetails(detailsBeside(plan));
    }
    const JournalFile file(journalBeside(plan));
    const std::filesystem::path html = recordBeside(plan, ".html");
    const std::filesystem::path pdf = recordBeside(plan, ".pdf");
    if (const auto refused = recordOutputRefusal({pdf, html}, plan, file.path(), readFileBytes)) {
        say(*refused);
        return;
    }
    Journal journal;
    try {
        journal = file.read();
    } catch (const UserError& error) {
        say(error.what()); // the journal cannot be read: no record
        return;
    }
    const SiteRecord record{utf8FromPath(plan.stem()), journalTime(), &m_state.plan(),
                            journal.entries, details.value_or(SiteDetails{})};
    // Both made before either is written: a record that cannot be laid out,
    // or a file that cannot be written (a PDF a viewer holds open), leaves
    // the folder as it was.
    try {
        writeFilesTogether(
            {{pdf, recordPdf(recordContent(record))}, {html, siteRecordHtml(record)}});
    } catch (const FilesNotWritten& error) {
        std::string left;
        for (const std::filesystem::path& path : error.notPutBack())
            left += (left.empty() ? "" : ", ") + utf8FromPath(path);
        say("Nie można zapisać " + utf8FromPath(error.path()) +
            (left.empty() ? ": protokołu nie zapisano."
                          : ": nie dało się przywrócić poprzedniej postaci: " + left + "."));
        return;
    } catch (const UserError& error) {
        // A row too tall for a page: nothing was written.
        say(error.what());
        return;
    }
    say("Protokół zapisany: " + utf8FromPath(pdf));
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
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(textOf(*guide))))
        say("Nie można otworzyć instrukcji: " + utf8FromPath(*guide));
}

} // namespace tarnellcd
