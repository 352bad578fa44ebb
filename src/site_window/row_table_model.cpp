#include "site_window/row_table_model.h"

#include <QBrush>
#include <QColor>

namespace tarnellcd {
namespace {

// The state first after the address: what the technician looks for.
enum Column {
    kRow,
    kName,
    kAddress,
    kState,
    kLine,
    kSettings,
    kLine1,
    kLine4 = kLine1 + 3,
    kColumns
};

constexpr const char* kHeaders[kColumns] = {"Wiersz",  "Nazwa",      "Adres",   "Stan",
                                            "Audyt",   "Ustawienia", "Linia 1", "Linia 2",
                                            "Linia 3", "Linia 4"};

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

// The settings without the address, which has its own column.
std::string settingsOnly(const PlanRow& row)
{
    const std::string all = rowSettingsText(row);
    const auto comma = all.find(", ");
    return comma == std::string::npos ? all : all.substr(comma + 2);
}

} // namespace

void RowTableModel::setRows(std::vector<RowView> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void RowTableModel::setAudit(const SiteAudit& audit)
{
    m_heard.clear();
    for (const AuditLine& line : audit.lines)
        m_heard[line.address] = line.state;
    if (!m_rows.empty())
        emit dataChanged(index(0, kLine), index(rowCount() - 1, kLine));
}

int RowTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int RowTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant RowTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const RowView& view = m_rows[static_cast<std::size_t>(index.row())];
    const PlanRow& row = *view.row;
    const int address = addressByte(row.settings);
    if (role == Qt::ForegroundRole && index.column() == kState) {
        if (view.state == RowState::Done)
            return QBrush(QColor(0, 110, 0));
        if (view.state == RowState::Failed || view.state == RowState::Started)
            return QBrush(QColor(170, 0, 0));
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case kRow:
        return row.row;
    case kName:
        return text(row.name);
    case kAddress:
        return address;
    case kSettings:
        return text(settingsOnly(row));
    case kState:
        return text(view.stateText);
    case kLine: {
        const auto heard = m_heard.find(address);
        return heard == m_heard.end() ? QVariant() : text(stateText(heard->second));
    }
    default:
        if (index.column() >= kLine1 && index.column() <= kLine4)
            return text(row.lines[static_cast<std::size_t>(index.column() - kLine1)]);
        return {};
    }
}

QVariant RowTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= kColumns)
        return {};
    return QString::fromUtf8(kHeaders[section]);
}

} // namespace tarnellcd
