// The grid's row selection by check boxes (rows, group rows, the header), the look of its rows,
// the hooks of its columns (keys, leaving a column, leaving the grid) and the export by format.
#include "platform/ui/DataGrid.h"

#include "platform/db/DataSetModel.h"
#include "platform/ui/DbCheckList.h"
#include "platform/ui/GridGroupModel.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/GridView.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QScopedValueRollback>

namespace ui {

// Turning the mode on or off drops all ticks. The header box is created once, on the first switch
// on, and afterwards only shown or hidden, so its signals are connected a single time.
void DataGrid::setCheckBoxSelection(bool on)
{
    checkBoxSelection_ = on;
    if (on && !headerCheck_) {
        headerCheck_ = new QCheckBox(view_->horizontalHeader());
        headerCheck_->setObjectName(QStringLiteral("headerCheck"));
        connect(headerCheck_, &QCheckBox::clicked, this, [this] {
            // A click on a partly ticked box ticks every row, as on an empty one.
            const std::vector<int> shown = shownDataRows();
            // The decision comes from the rows, not from the box, because the box has already
            // changed its own state when clicked arrives. Setting the state in checkedChanged does
            // not emit clicked, so the two do not call each other in a loop.
            const bool all = std::all_of(shown.begin(), shown.end(), [this](int r) { return checked_.contains(r); });
            setAllChecked(!all || shown.empty());
        });
        connect(view_->horizontalHeader(), &QHeaderView::sectionMoved, this, &DataGrid::placeHeaderCheck);
        connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, &DataGrid::placeHeaderCheck);
    }
    if (headerCheck_)
        headerCheck_->setVisible(on);
    checked_.clear();
    checkedChanged();
}

// Returns dataset rows, not view rows: checked_ is keyed by the dataset row, so a tick stays with
// its record when sorting or grouping moves it on screen. A grouped grid is read through the group
// model's order, which holds grid-model rows.
std::vector<int> DataGrid::shownDataRows() const
{
    std::vector<int> rows;
    if (isGrouped()) {
        for (int gridRow : groupModel_->order())
            rows.push_back(gridModel_->mapToSource(gridModel_->index(gridRow, 0)).row());
    } else {
        for (int r = 0; r < gridModel_->rowCount(); ++r)
            rows.push_back(gridModel_->mapToSource(gridModel_->index(r, 0)).row());
    }
    return rows;
}

// A group is a run of positions in order(): first 4 and count 3 give positions 4, 5 and 6, each
// then mapped to its dataset row. The group number must be a valid index, as it is not checked
// here.
std::vector<int> DataGrid::groupDataRows(int group) const
{
    std::vector<int> rows;
    const GridGroupModel::Group& g = groupModel_->groups()[size_t(group)];
    for (int pos = g.first; pos < g.first + g.count; ++pos)
        rows.push_back(gridModel_->mapToSource(gridModel_->index(groupModel_->order()[size_t(pos)], 0)).row());
    return rows;
}

// A data row is ticked or not; a group row has no tick of its own and derives its state from its
// data rows. Rows of other kinds, and rows that map to no grid row, read as unticked.
Qt::CheckState DataGrid::rowCheckState(int shownRow) const
{
    if (isDataRow(shownRow)) {
        const QModelIndex row = toGridIndex(shownModel()->index(shownRow, 0));
        return row.isValid() && checked_.contains(gridModel_->mapToSource(row).row()) ? Qt::Checked : Qt::Unchecked;
    }
    if (!isGroupRow(shownRow))
        return Qt::Unchecked;
    const std::vector<int> rows = groupDataRows(groupModel_->groupOfRow(shownRow));
    const auto ticked = std::count_if(rows.begin(), rows.end(), [this](int r) { return checked_.contains(r); });
    // Zero is tested first, so a group without rows reads as unticked although 0 also equals its
    // size. With 5 rows, 3 ticks give the partial state and 5 the full one.
    return ticked == 0 ? Qt::Unchecked : ticked == qsizetype(rows.size()) ? Qt::Checked : Qt::PartiallyChecked;
}

// Ticking a group row ticks the data rows under it, since checked_ holds nothing for the group
// itself. Ticking a ticked row again changes nothing, as checked_ is a set.
void DataGrid::setRowChecked(int shownRow, bool checked)
{
    std::vector<int> rows;
    if (isDataRow(shownRow)) {
        if (const QModelIndex row = toGridIndex(shownModel()->index(shownRow, 0)); row.isValid())
            rows.push_back(gridModel_->mapToSource(row).row());
    } else if (isGroupRow(shownRow)) {
        rows = groupDataRows(groupModel_->groupOfRow(shownRow));
    }
    for (int r : rows)
        checked ? void(checked_.insert(r)) : void(checked_.remove(r));
    checkedChanged();
}

// A partly ticked group counts as not ticked, so the first toggle ticks all its rows and the next
// clears them.
void DataGrid::toggleRowCheck(int shownRow)
{
    setRowChecked(shownRow, rowCheckState(shownRow) != Qt::Checked);
}

void DataGrid::setAllChecked(bool checked)
{
    // Cleared in both cases, so ticking all also drops ticks on rows that are no longer among the
    // shown ones.
    checked_.clear();
    if (checked)
        for (int r : shownDataRows())
            checked_.insert(r);
    checkedChanged();
}

void DataGrid::clearSelection()
{
    checked_.clear();
    view_->selectionModel()->clearSelection();
    checkedChanged();
}

// Each change of checked_ here ends with this call, which brings the header box and the painted
// boxes back in line with the set. Only shown rows are counted, and with no rows the header box is
// empty rather than ticked.
void DataGrid::checkedChanged()
{
    if (headerCheck_) {
        const std::vector<int> shown = shownDataRows();
        const auto ticked = std::count_if(shown.begin(), shown.end(), [this](int r) { return checked_.contains(r); });
        headerCheck_->setCheckState(ticked == 0                        ? Qt::Unchecked
                                    : ticked == qsizetype(shown.size()) ? Qt::Checked
                                                                        : Qt::PartiallyChecked);
        placeHeaderCheck();
    }
    view_->viewport()->update();
}

// Must run again whenever the first visible column can have moved, since the box is a free child
// of the header and no layout places it. A header 24 high and a box 16 high give a top of 4.
void DataGrid::placeHeaderCheck()
{
    if (!headerCheck_)
        return;
    const QHeaderView* header = view_->horizontalHeader();
    const int first = view_->firstVisibleColumn();
    const int x = first < 0 ? 0 : header->sectionViewportPosition(first);
    headerCheck_->adjustSize();
    headerCheck_->move(x + 2, (header->height() - headerCheck_->height()) / 2);
    headerCheck_->raise();
}

void DataGrid::setRowStyle(RowStyler styler)
{
    rowStyler_ = std::move(styler);
    view_->viewport()->update();
}

// An invalid result means there is nothing special to show for the role. Any role other than
// display, tooltip and foreground is answered with the row's background colour, so callers should
// ask for no others.
QVariant DataGrid::cellLook(int dataRow, int column, int role) const
{
    if (!dataSet_ || dataRow < 0)
        return {};
    if (role == Qt::DisplayRole) {
        const GridColumn* spec = columnSpecAt(column);
        if (spec && spec->editor == ColumnEditor::CheckList) {
            // A null mask counts as 0, nothing ticked. A mask of 5 has bits 0 and 2 set and so
            // names items[0] and items[2].
            const QVariant mask = dataSet_->ValueAt(dataRow, *dataModel_->fieldAt(column));
            return checkedItemsText(mask.isNull() ? 0 : mask.toLongLong(), spec->items);
        }
        if (!spec || !spec->showListText || !spec->lookup)
            return {};
        const platform::db::Field* key = dataModel_->fieldAt(column);
        const QVariant value = dataSet_->ValueAt(dataRow, *key);
        // A null key is not looked up. A key without a match yields an invalid value below.
        const QVariant text = value.isNull() ? QVariant()
                                             : spec->lookup->Lookup(spec->lookupKeyField, {value}, spec->lookupListField);
        return text.isValid() && !text.isNull() ? text : QVariant();
    }
    if (role == Qt::ToolTipRole) {
        const GridColumn* spec = columnSpecAt(column);
        if (!spec || !spec->hint)
            return {};
        const QString hint = spec->hint(*dataSet_, dataRow);
        return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    if (!rowStyler_)
        return {};
    const RowStyle style = rowStyler_(*dataSet_, dataRow);
    const QColor& colour = role == Qt::ForegroundRole ? style.text : style.background;
    return colour.isValid() ? QVariant(colour) : QVariant();
}

void DataGrid::currentColumnLeft(const QModelIndex& current, const QModelIndex& previous)
{
    // Moving up or down within one column is not leaving it, nor is a move from or to no cell at
    // all.
    if (!previous.isValid() || !current.isValid() || current.column() == previous.column())
        return;
    if (const GridColumn* spec = columnSpecAt(previous.column()); spec && spec->onLeave) {
        // Run from a copy, so the function outlives any change the handler makes to the column
        // that holds it.
        const GridHandler handler = spec->onLeave;
        handler(*this);
    }
}

// handled tells the caller whether the column has claimed the key. It is false on every early
// return and is set before the handler runs.
void DataGrid::keyInColumn(int key, bool& handled)
{
    handled = false;
    const QModelIndex current = view_->currentIndex();
    const GridColumn* spec = current.isValid() ? columnSpecAt(current.column()) : nullptr;
    if (!spec)
        return;
    const auto it = spec->keys.find(key);
    if (it == spec->keys.end())
        return;
    handled = true;
    const GridHandler handler = it->second;
    handler(*this);
}

// Returns the path actually handed to writeGrid, which exportPath derives from the given path and
// format; use it rather than the argument to find the file.
QString DataGrid::exportTo(ExportFormat format, const QString& path, const QString& title, const GridRowsOptions& options) const
{
    const QString target = exportPath(path, format);
    writeGrid(format, snapshot(options), target, title);
    return target;
}

} // namespace ui
