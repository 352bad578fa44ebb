/*
 * Builds a form from the kSiteDetailsFields table and reads it back by the same table, so a field
 * added there appears here without further code. The notes get a text box of several lines and the
 * others a single line each. The dialog changes nothing outside itself: the caller reads details()
 * once it was accepted.
 */
#include "site_window/site_details_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tarnellcd {

SiteDetailsDialog::SiteDetailsDialog(const SiteDetails& details, QWidget* parent) : QDialog(parent)
{
    setObjectName("SiteDetails");
    setWindowTitle("Dane obiektu");
    auto* form = new QFormLayout(this);
    for (const SiteDetailsField& field : kSiteDetailsFields) {
        const QString label =
            QString::fromUtf8(field.label.data(), qsizetype(field.label.size())) + ":";
        const QString text = QString::fromStdString(details.*field.member);
        QWidget* editor = nullptr;
        if (field.member == &SiteDetails::notes) {
            m_notes = new QPlainTextEdit(text, this);
            // Tab moves on to the next field, as in the single lines, instead of being typed into
            // the notes.
            m_notes->setTabChangesFocus(true);
            editor = m_notes;
        } else {
            auto* line = new QLineEdit(text, this);
            line->setMinimumWidth(line->fontMetrics().averageCharWidth() * 48);
            m_lines.push_back(line);
            editor = line;
        }
        editor->setObjectName(QString::fromUtf8(field.key.data(), qsizetype(field.key.size())));
        form->addRow(label, editor);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // In Polish as the windows are, whatever translations Qt finds.
    buttons->button(QDialogButtonBox::Ok)->setText("Zapisz");
    buttons->button(QDialogButtonBox::Cancel)->setText("Anuluj");
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

SiteDetails SiteDetailsDialog::details() const
{
    SiteDetails details;
    // Steps forward for each field except the notes, just as the constructor filled m_lines. The
    // two loops must skip the same field, or texts would land in the wrong members.
    auto line = m_lines.begin();
    for (const SiteDetailsField& field : kSiteDetailsFields)
        details.*field.member = field.member == &SiteDetails::notes
                                    ? m_notes->toPlainText().toStdString()
                                    : (*line++)->text().trimmed().toStdString();
    return details;
}

} // namespace tarnellcd
