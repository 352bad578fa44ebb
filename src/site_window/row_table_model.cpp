/*
 * Turns the site's state into table cells without keeping a copy of the rows: data() looks each
 * cell up in m_state when the view asks. The model itself holds just the row count last announced
 * and the audit's answers, keyed by line and address. Both change in refresh() alone, so it has to
 * be called after each change of the state.
 */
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
    // The columns count from 0, so kLine1 is 6, kLine4 is 9 and kColumns is 10, which is also the
    // number of headers below. A new column needs its header at the same position.
    kLine4 = kLine1 + 3,
    kColumns
};

constexpr const char* kHeaders[kColumns] = {"Wiersz",  "Nazwa",      "Adres",   "Stan",
                                            "Audyt",   "Ustawienia", "Linia 1", "Linia 2",
                                            "Linia 3", "Linia 4"};

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }

} // namespace

RowTableModel::RowTableModel(const SiteState& state, QObject* parent)
    : QAbstractTableModel(parent), m_state(state)
{
}

void RowTableModel::refresh()
{
    // Rebuilt from nothing, so that answers of an earlier audit or another plan do not linger.
    m_heard.clear();
    for (const std::string& name : m_state.plan().lines())
        if (const SiteAudit* audit = m_state.auditOf(name))
            for (const AuditLine& line : audit->lines)
                m_heard[{name, line.address}] = line.state;
    const int rows = static_cast<int>(m_state.rows().size());
    // A reset makes a view drop its selection, so it is kept for a changed row count. With the
    // same count dataChanged repaints the cells and the current row stays.
    if (rows != m_shown) {
        beginResetModel();
        m_shown = rows;
        endResetModel();
    } else if (rows > 0) {
        emit dataChanged(index(0, 0), index(rows - 1, kColumns - 1));
    }
}

int RowTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_shown;
}

int RowTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant RowTableModel::data(const QModelIndex& index, int role) const
{
    const auto& views = m_state.rows();
    // The state can hold fewer rows than the view was last told of until refresh() runs, so the
    // index is checked against both counts.
    if (!index.isValid() || index.row() >= rowCount() ||
        static_cast<std::size_t>(index.row()) >= views.size())
        return {};
    const RowView& view = views[static_cast<std::size_t>(index.row())];
    if (view.index >= m_state.plan().rows.size())
        return {};
    const PlanRow& row = m_state.plan().rows[view.index];
    if (role == Qt::ForegroundRole && index.column() == kState) {
        if (view.faulty || view.state == RowState::Failed || view.state == RowState::Started)
            return QBrush(QColor(170, 0, 0));
        if (view.state == RowState::Done)
            return QBrush(QColor(0, 110, 0));
        return {};
    }
    if (role == Qt::ToolTipRole && index.column() == kLine) {
        // A faulty row takes end(), the same as an address nobody answered at, and so gets no
        // tooltip.
        const auto heard =
            view.faulty ? m_heard.end() : m_heard.find({row.line, addressByte(row.settings)});
        return heard == m_heard.end() ? QVariant() : text(meaningText(heard->second));
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case kRow:
        return row.row;
    case kName:
        return text(row.name);
    case kAddress:
        return text(view.addressText);
    case kSettings:
        return text(view.settingsText);
    case kState:
        return text(view.stateText);
    case kLine: {
        if (view.faulty)
            return {}; // its address may be no number, or another row's
        const auto heard = m_heard.find({row.line, addressByte(row.settings)});
        return heard == m_heard.end() ? QVariant() : text(markText(heard->second));
    }
    default:
        // Column 8, for example, is 8 - 6 = 2, the third display line.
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
