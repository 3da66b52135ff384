// The grid's column layout: kept across a reopening of its dataset, and stored per screen in the
// screen's INI file, one section per grid, columns named by their fields so that a layout stays
// right when the query gains or loses columns. The grouping is kept the same way; the bands'
// order follows from their columns' order.
#include "platform/ui/DataGrid.h"

#include "platform/db/DataSetModel.h"
#include "platform/db/Field.h"
#include "platform/ui/GridModel.h"

#include <QHeaderView>
#include <QScopedValueRollback>
#include <QSettings>
#include <QTableView>

namespace ui {

// Walks the header in visual order, so the position in state.columns is the column order itself.
// Hidden columns are included; sections without a field are skipped. Without a dataset the state
// stays empty.
DataGrid::LayoutState DataGrid::captureLayout() const
{
    LayoutState state;
    if (!dataModel_)
        return state;
    const QHeaderView* header = view()->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const platform::db::Field* field = dataModel_->fieldAt(logical);
        if (field)
            state.columns.push_back({field->FieldName(), header->sectionSize(logical), header->isSectionHidden(logical)});
    }
    const int sorted = gridModel_->sortColumn();
    if (sorted >= 0 && dataModel_->fieldAt(sorted)) {
        state.sortField = dataModel_->fieldAt(sorted)->FieldName();
        state.sortOrder = gridModel_->sortOrder();
    }
    state.groups = groupState();
    return state;
}

// Brings the header to a captured or stored state: column order, widths and visibility first, then
// sorting, bands and grouping. Without a dataset nothing is applied.
void DataGrid::applyLayout(const LayoutState& state)
{
    if (!dataModel_)
        return;
    QHeaderView* header = view()->horizontalHeader();
    // Held for the whole method, so the single section moves count as the grid's own and the bands
    // are gathered once at the end.
    QScopedValueRollback keepBands(movingColumns_, true);
    // Counts only fields that were found, so a lost one leaves no gap: with A, X, B stored and X
    // gone, A goes to 0 and B to 1. Columns the state does not name end up behind these.
    int position = 0;
    for (const ColumnState& column : state.columns) {
        const int logical = dataModel_->columnOf(column.field);
        if (logical < 0)
            continue;
        // The visual index is asked anew each time because every earlier move may have shifted the
        // section.
        header->moveSection(header->visualIndex(logical), position++);
        // Qt reports size 0 for a hidden section, and restoreLayout uses 0 for a missing width; in
        // both cases the section keeps the size it has.
        if (column.width > 0)
            header->resizeSection(logical, column.width);
        header->setSectionHidden(logical, column.hidden);
    }
    if (!state.sortField.isEmpty() && dataModel_->columnOf(state.sortField) >= 0)
        view()->sortByColumn(dataModel_->columnOf(state.sortField), state.sortOrder);
    else
        clearSort();
    gatherBands();
    // Comes last because the spans of the group rows depend on the first visible column and the
    // column order set above.
    applyGrouping(state.groups);
}

// Adds the declared columns a state lacks, each behind the declared column before it. With A, C in
// the state and A, B, C declared, A is found at 0, B goes in at 1 and C is then found at 2. Needs
// dataModel_ to be set.
DataGrid::LayoutState DataGrid::withDeclaredColumns(LayoutState state) const
{
    // Captures the state by reference, so the positions found include columns inserted earlier in
    // the loop.
    const auto positionOf = [&state](const QString& field) {
        for (size_t i = 0; i < state.columns.size(); ++i)
            if (state.columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    };
    int previous = -1;  // where the declared column before this one stands
    for (const GridColumn& column : columns_) {
        if (const int at = positionOf(column.field); at >= 0) {
            previous = at;
            continue;
        }
        if (dataModel_->columnOf(column.field) < 0)
            continue;
        // With no declared column before it, previous is -1 and the column goes to the front.
        // Width and visibility come from the declaration.
        state.columns.insert(state.columns.begin() + (previous + 1), {column.field, column.width, !column.visible});
        ++previous;
    }
    return state;
}

void DataGrid::saveLayout(const QString& iniFile, const QString& section) const
{
    const LayoutState state = captureLayout();
    QSettings ini(iniFile, QSettings::IniFormat);
    // Clears the section first; otherwise the keys of columns that have since gone would stay in
    // the file.
    ini.remove(section);
    ini.beginGroup(section);
    QStringList order;
    for (const ColumnState& column : state.columns) {
        order << column.field;
        ini.setValue(column.field + QStringLiteral(".Width"), column.width);
        ini.setValue(column.field + QStringLiteral(".Visible"), !column.hidden);
    }
    // The list carries the column order, which the separate width and visibility keys do not;
    // restoreLayout starts from it.
    ini.setValue(QStringLiteral("Columns"), order);
    ini.setValue(QStringLiteral("SortField"), state.sortField);
    ini.setValue(QStringLiteral("SortOrder"), state.sortOrder == Qt::DescendingOrder ? QStringLiteral("Desc")
                                                                                      : QStringLiteral("Asc"));
    // Two parallel lists, matched by index when read back.
    QStringList groupFields, groupOrders;
    for (const GroupState& group : state.groups) {
        groupFields << group.field;
        groupOrders << (group.order == Qt::DescendingOrder ? QStringLiteral("Desc") : QStringLiteral("Asc"));
    }
    ini.setValue(QStringLiteral("GroupFields"), groupFields);
    ini.setValue(QStringLiteral("GroupOrders"), groupOrders);
    ini.endGroup();
    ini.sync();
}

void DataGrid::restoreLayout(const QString& iniFile, const QString& section)
{
    QSettings ini(iniFile, QSettings::IniFormat);
    ini.beginGroup(section);
    // An empty list means no layout is stored under this section, and the grid stays as it is.
    const QStringList order = ini.value(QStringLiteral("Columns")).toStringList();
    if (order.isEmpty())
        return;
    fitToContents_ = false;
    LayoutState state;
    // Columns without their own keys come back visible and with width 0, which applyLayout takes
    // as no change of width.
    for (const QString& field : order)
        state.columns.push_back({field, ini.value(field + QStringLiteral(".Width"), 0).toInt(),
                                 !ini.value(field + QStringLiteral(".Visible"), true).toBool()});
    state.sortField = ini.value(QStringLiteral("SortField")).toString();
    state.sortOrder = ini.value(QStringLiteral("SortOrder")).toString() == u"Desc" ? Qt::DescendingOrder
                                                                                   : Qt::AscendingOrder;
    const QStringList groupFields = ini.value(QStringLiteral("GroupFields")).toStringList();
    const QStringList groupOrders = ini.value(QStringLiteral("GroupOrders")).toStringList();
    // value(i) gives an empty string past the end, so a shorter list of orders leaves the
    // remaining groups ascending.
    for (qsizetype i = 0; i < groupFields.size(); ++i)
        state.groups.push_back({groupFields[i], groupOrders.value(i) == u"Desc" ? Qt::DescendingOrder : Qt::AscendingOrder});
    applyLayout(state);
}

} // namespace ui
