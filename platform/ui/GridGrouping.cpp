// The grid's grouping: which fields group the rows and in which order, switching the view
// between the plain rows and the group model, the group rows drawn across the whole width, and
// expanding and collapsing without moving the dataset's cursor.
#include "platform/ui/DataGrid.h"

#include "platform/db/DataSetModel.h"
#include "platform/db/Field.h"
#include "platform/ui/GridBandHeader.h"
#include "platform/ui/GridGroupBox.h"
#include "platform/ui/GridFooter.h"
#include "platform/ui/GridGroupModel.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/GridView.h"

#include <QHeaderView>
#include <QScopedValueRollback>

namespace ui {

// Replaces the whole grouping. A field that already groups the rows keeps its order through
// groupOrder, and a new one starts ascending.
void DataGrid::groupBy(const QStringList& fields)
{
    std::vector<GroupState> groups;
    for (const QString& field : fields)
        groups.push_back({field, groupOrder(field)});
    applyGrouping(groups);
}

QStringList DataGrid::groupFields() const
{
    QStringList out;
    for (const GroupState& group : groups_)
        out << group.field;
    return out;
}

// Adds a field or moves one that already groups. The field is taken out first, so position counts
// in the list without it: A, B, C with A added at 1 becomes B, C and then B, A, C. A negative
// position, or one past the end, appends.
void DataGrid::addGroupField(const QString& field, int position)
{
    std::vector<GroupState> groups = groups_;
    // Looked up so that a field that is only moved keeps its direction.
    const Qt::SortOrder order = groupOrder(field);
    std::erase_if(groups, [&](const GroupState& g) { return g.field.compare(field, Qt::CaseInsensitive) == 0; });
    const auto at = position < 0 || position > int(groups.size()) ? groups.end() : groups.begin() + position;
    groups.insert(at, {field, order});
    applyGrouping(groups);
}

void DataGrid::removeGroupField(const QString& field)
{
    std::vector<GroupState> groups = groups_;
    std::erase_if(groups, [&](const GroupState& g) { return g.field.compare(field, Qt::CaseInsensitive) == 0; });
    applyGrouping(groups);
}

// Decided by the model the view shows, not by groups_, which can hold fields while no dataset is
// there to resolve them.
bool DataGrid::isGrouped() const
{
    return view_->model() == groupModel_;
}

// Matches the field without regard to case; a field that does not group leaves the list as it was,
// and the grouping is simply applied again.
void DataGrid::setGroupOrder(const QString& field, Qt::SortOrder order)
{
    std::vector<GroupState> groups = groups_;
    for (GroupState& group : groups)
        if (group.field.compare(field, Qt::CaseInsensitive) == 0)
            group.order = order;
    applyGrouping(groups);
}

Qt::SortOrder DataGrid::groupOrder(const QString& field) const
{
    for (const GroupState& group : groups_)
        if (group.field.compare(field, Qt::CaseInsensitive) == 0)
            return group.order;
    return Qt::AscendingOrder;
}

std::vector<DataGrid::GroupState> DataGrid::groupState() const
{
    return groups_;
}

// The one place that changes groups_: the methods above edit a copy and pass it in. Fields that
// the dataset lacks are dropped from the kept grouping, and those with a column are handed to the
// group model in the same nesting order.
void DataGrid::applyGrouping(const std::vector<GroupState>& groups)
{
    std::vector<GroupState> kept;
    std::vector<GroupColumn> columns;
    for (const GroupState& group : groups) {
        const int column = columnOf(group.field);
        // Without a dataset the fields cannot be checked yet; they are applied when it comes.
        if (dataModel_ && column < 0)
            continue;
        kept.push_back(group);
        if (column >= 0) {
            const GridColumn* spec = columnSpec(group.field);
            columns.push_back({column, group.order, spec && spec->groupByMonth, spec && spec->groupRelativeToToday});
        }
    }
    groups_ = kept;
    if (columns.empty()) {
        // The view leaves the group model before that loses its source, so it never shows a group
        // model being emptied.
        setShownModel(gridModel_);
        groupModel_->setSourceModel(nullptr);
        groupModel_->setGroupColumns({});
    } else {
        QScopedValueRollback quiet(syncing_, true);  // the view follows once the rows are built
        // Setting the source only when it differs spares a second rebuild when just the columns
        // change.
        if (groupModel_->sourceModel() != gridModel_)
            groupModel_->setSourceModel(gridModel_);
        groupModel_->setGroupColumns(columns);
        setShownModel(groupModel_);
    }
    // Spans belong to row and column positions, so they are laid again after any change of model
    // or groups.
    spanGroupRows();
    groupBox_->refresh();
    followDataSet();
}

void DataGrid::setShownModel(QAbstractItemModel* model)
{
    if (view_->model() == model)
        return;
    // A new model resets the header; its order, widths, hidden columns and sorting stay.
    QHeaderView* header = view_->horizontalHeader();
    const QByteArray state = header->saveState();
    // QTableView::setModel makes a new selection model and leaves the old one alive, so the old
    // one is remembered here and deleted after the switch.
    QItemSelectionModel* oldSelection = view_->selectionModel();
    {
        QScopedValueRollback keepBands(movingColumns_, true);
        view_->setModel(model);
        header->restoreState(state);
    }
    delete oldSelection;
    // The connection to the former selection model goes away with it, so each switch has to
    // connect the new one.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, &DataGrid::followView);
    // Connected after the view and its selection, which clear the current cell on a reset.
    disconnect(resetConnection_);
    resetConnection_ = connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::viewReset);
}

// Goes through spanGroupRows because it clears the old spans first; spanMergedCells alone would
// leave those of fields no longer merged.
void DataGrid::setMergedFields(const QStringList& fields)
{
    mergedFields_ = fields;
    spanGroupRows();
}

// Merges runs of equal neighbouring values in each merged column that is visible. It only adds
// spans, so the caller has to clear the old ones.
void DataGrid::spanMergedCells()
{
    QAbstractItemModel* shown = shownModel();
    const int rows = shown ? shown->rowCount() : 0;
    for (const QString& field : mergedFields_) {
        const int column = columnOf(field);
        if (column < 0 || view_->isColumnHidden(column))
            continue;
        int first = 0;
        // Runs one step past the last row so that the final run is closed too. With a, a, b the
        // run from row 0 ends at row 2 and spans two rows; b ends at row 3 with length one and
        // gets no span.
        for (int row = 1; row <= rows; ++row) {
            // Both ends must be data rows, so a group row or footer breaks a run and equal values
            // in two groups stay apart.
            if (row < rows && isDataRow(row) && isDataRow(first) &&
                shown->index(row, column).data() == shown->index(first, column).data())
                continue;
            if (row - first > 1)
                view_->setSpan(first, column, row - first, 1);
            first = row;
        }
    }
}

// Lays all spans anew. Merged cells cover data rows only and the wide spans group rows only, so
// the two kinds cannot overlap.
void DataGrid::spanGroupRows()
{
    view_->clearSpans();
    if (!mergedFields_.isEmpty())
        spanMergedCells();
    if (!isGrouped())
        return;
    const int anchor = view_->firstVisibleColumn();
    if (anchor < 0)
        return;
    // A span reaches from its first column over the next ones in the order shown.
    const int width = view_->horizontalHeader()->count() - view_->horizontalHeader()->visualIndex(anchor);
    if (width < 2)
        return;
    // Group footers are left unspanned, so their cells stay under their own columns.
    for (int row = 0; row < groupModel_->rowCount(); ++row)
        if (groupModel_->rowKind(row) == GroupRowKind::Group)
            view_->setSpan(row, anchor, 1, width);
}

void DataGrid::expandAll()
{
    if (isGrouped())
        groupModel_->expandAll();
}

void DataGrid::collapseAll()
{
    if (!isGrouped())
        return;
    QScopedValueRollback keep(revealOnReset_, false);
    groupModel_->collapseAll();
}

// The range is checked before rowKind is asked, so any row number may be passed, including the -1
// of an invalid index.
bool DataGrid::isGroupRow(int shownRow) const
{
    return isGrouped() && shownRow >= 0 && shownRow < groupModel_->rowCount() &&
           groupModel_->rowKind(shownRow) == GroupRowKind::Group;
}

// A group footer is neither a group row nor a data row, so both tests are false for it.
bool DataGrid::isDataRow(int shownRow) const
{
    if (!isGrouped())
        return shownRow >= 0 && shownRow < gridModel_->rowCount();
    return shownRow >= 0 && shownRow < groupModel_->rowCount() && groupModel_->rowKind(shownRow) == GroupRowKind::Data;
}

// Does nothing unless the row is a group row. When collapsing, the current cell is moved out
// first, while the row numbers still hold.
void DataGrid::setGroupExpanded(int shownRow, bool expanded)
{
    if (!isGroupRow(shownRow))
        return;
    const int group = groupModel_->groupOfRow(shownRow);
    const QModelIndex current = view_->currentIndex();
    if (!expanded && current.isValid() && current.row() != shownRow) {
        // The current row is about to go: the group row takes it, the dataset stays put.
        bool inside = false;
        // Climbs from the current row's group through its parents until it meets the collapsing
        // group or passes an outermost one (-1). If group 1 lies in group 0, collapsing 0 is thus
        // noticed from a row of group 1.
        for (int g = groupModel_->groupOfRow(current.row()); g >= 0 && !inside; g = groupModel_->groups()[size_t(g)].parent)
            inside = g == group;
        if (inside) {
            // The current index changes under syncing_, which is back at its former value before
            // the group is collapsed.
            QScopedValueRollback guard(syncing_, true);
            view_->selectionModel()->setCurrentIndex(groupModel_->index(shownRow, current.column()),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        }
    }
    groupModel_->setExpanded(group, expanded);
}

void DataGrid::setGroupFooters(bool on)
{
    groupModel_->setGroupFooters(on);
}

// Repaints the viewport as well as the footer, since the group footers inside the view carry the
// caption too.
void DataGrid::setFooterCaption(const QString& text)
{
    footerCaption_ = text;
    footer_->update();
    view_->viewport()->update();
}

void DataGrid::setGroupRowSummaries(bool on)
{
    groupModel_->setGroupRowSummaries(on);
}

void DataGrid::setGroupBoxVisible(bool visible)
{
    groupBox_->setVisible(visible);
}

} // namespace ui
