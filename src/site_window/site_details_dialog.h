#pragma once

#include "site/site_details.h"

#include <QDialog>

#include <vector>

class QLineEdit;
class QPlainTextEdit;

namespace tarnellcd {

// Plik → Dane obiektu…: the site's details for its record, one field each
// (the notes over several lines). Its fields are named by the file's keys
// ("obiekt", "adres", ..., "uwagi") for the tests.
class SiteDetailsDialog : public QDialog {
  public:
    SiteDetailsDialog(const SiteDetails& details, QWidget* parent);

    SiteDetails details() const;

  private:
    std::vector<QLineEdit*> m_lines; // each field but the notes, in kSiteDetailsFields' order
    QPlainTextEdit* m_notes = nullptr;
};

} // namespace tarnellcd
