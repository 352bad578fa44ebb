#pragma once

#include "site/site_state.h"

#include <QAbstractTableModel>

#include <map>
#include <string>
#include <utility>

namespace tarnellcd {

// The site's rows as the table shows them, read from its state by index:
// row number, name, address, the state from the journal, what the last
// audit heard at the row's address, the settings, the four display lines.
class RowTableModel : public QAbstractTableModel {
  public:
    RowTableModel(const SiteState& state, QObject* parent);

    // The state has changed: the rows are shown as it has them now.
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const SiteState& m_state;
    int m_shown = 0; // the rows the view was last told of
    // By line and address: a plan with lines has an address once a line.
    std::map<std::pair<std::string, int>, AuditLine::State> m_heard;
};

} // namespace tarnellcd
