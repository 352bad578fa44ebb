#pragma once

#include "site/row_view.h"
#include "site/site_audit.h"

#include <QAbstractTableModel>

#include <map>
#include <vector>

namespace tarnellcd {

// The plan's rows as the table shows them: row number, name, address, the
// settings, the four display lines, the state from the journal, and what
// the last audit heard at the row's address.
class RowTableModel : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(std::vector<RowView> rows);
    void setAudit(const SiteAudit& audit);
    void clearAudit() { setAudit({}); }
    const std::vector<RowView>& rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::vector<RowView> m_rows;
    std::map<int, AuditLine::State> m_heard; // by address
};

} // namespace tarnellcd
