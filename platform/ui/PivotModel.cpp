/*
 * Answers a view's questions from the cells of a pivot table held by reference, which must outlive
 * the model. Nothing is cached: counts, texts and spans are read from the table's cells at the
 * moment of the call. A change made to the table elsewhere therefore has to be followed by reload,
 * while toggle makes its change inside a model reset.
 */
#include "platform/ui/PivotModel.h"

#include "platform/ui/PivotTable.h"

#include <QBrush>
#include <QFont>

namespace ui {

PivotModel::PivotModel(PivotTable& table, QObject* parent) : QAbstractTableModel(parent), table_(table) {}

void PivotModel::reload()
{
    // The table has changed by now; the empty reset makes attached views drop their indexes and
    // ask for the counts again.
    beginResetModel();
    endResetModel();
}

const PivotCell& PivotModel::cell(const QModelIndex& index) const
{
    return table_.cells().at(index.row(), index.column());
}

bool PivotModel::toggle(const QModelIndex& index)
{
    if (!index.isValid())
        return false;
    const PivotCell& c = cell(index);
    // A row span of 0 marks a cell covered by a merged neighbour, which does not react itself.
    if (!c.expandable || c.rowSpan == 0)
        return false;
    const auto axis = c.kind == PivotCell::Kind::RowHeader ? PivotTable::Axis::Rows : PivotTable::Axis::Columns;
    // c refers into the table's cells, so what is needed from it is copied before setExpanded
    // changes the table.
    const int node = c.axisNode;
    const bool expand = !c.expanded;
    beginResetModel();
    table_.setExpanded(axis, node, expand);
    endResetModel();
    return true;
}

int PivotModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : table_.cells().rowCount();
}

int PivotModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : table_.cells().columnCount();
}

QVariant PivotModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const PivotCell& c = cell(index);
    const bool header = c.kind != PivotCell::Kind::Value;
    switch (role) {
    case Qt::DisplayRole:
        if (c.expandable && c.rowSpan > 0)
            return QString((c.expanded ? QStringLiteral("- ") : QStringLiteral("+ ")) + c.text);
        return c.text;
    case Qt::EditRole: return header ? QVariant(c.text) : c.value;
    case Qt::TextAlignmentRole:
        return int((header ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    case Qt::FontRole:
        if (header || c.total) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::BackgroundRole:
        return header ? QVariant(QBrush(QColor(230, 230, 230))) : QVariant();
    case CellKindRole: return int(c.kind);
    case ExpandableRole: return c.expandable;
    case ExpandedRole: return c.expanded;
    case TotalRole: return c.total;
    default: return {};
    }
}

Qt::ItemFlags PivotModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QSize PivotModel::span(const QModelIndex& index) const
{
    if (!index.isValid())
        return {1, 1};
    const PivotCell& c = cell(index);
    // Width counts columns and height counts rows: a header over 3 columns and 2 rows gives (3,
    // 2). Covered cells hold 0 and are raised to 1.
    return {std::max(c.columnSpan, 1), std::max(c.rowSpan, 1)};
}

} // namespace ui
