/*
 * Flattens what a DataGrid shows into plain rows and cells that writers can use without touching
 * the grid. shownGridRows makes a Walker for one pass: it describes the columns first, then goes
 * down the group tree or, in an ungrouped grid, through the model's rows, and ends with the
 * footer. The order matters, because data rows and the footer look up their column in the output
 * built so far. Rows are known by two numbers: the grid model's row, used to read cells, and the
 * dataset row, used for the selection.
 */
#include "platform/ui/GridRows.h"

#include "platform/db/DataSetModel.h"
#include "platform/db/Field.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridGroupModel.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/GridSummary.h"

#include <QHeaderView>
#include <QSet>
#include <QTableView>

namespace ui {

// The pointers lead into rows, so they hold only while this GridRows lives and its rows are
// neither added to nor removed.
std::vector<const GridRow*> GridRows::dataRows() const
{
    std::vector<const GridRow*> out;
    for (const GridRow& row : rows)
        if (row.kind == GridRowKind::DataRow)
            out.push_back(&row);
    return out;
}

// Points into rows, under the same lifetime rule as dataRows().
const GridRow* GridRows::footer() const
{
    for (const GridRow& row : rows)
        if (row.kind == GridRowKind::Footer)
            return &row;
    return nullptr;
}

namespace {

// Judges by the type held in the value, not by the column: a count over a text column is still a
// number. An empty QVariant has none of these types and gives false.
bool isNumberValue(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

// Good for a single walk(), which moves the result out. It keeps references to the grid and the
// options, so both must outlive it.
class Walker {
public:
    Walker(const DataGrid& grid, const GridRowsOptions& options)
        : grid_(grid), options_(options), model_(*grid.gridModel()), columns_(grid.shownColumns())
    {
        // The selection is kept as dataset rows, so grid rows go through sourceRow() before they
        // are looked up here.
        if (options.selectedOnly)
            for (int row : grid.selectedDataRows())
                selected_.insert(row);
    }

    GridRows walk()
    {
        // Must come first: addDataRow, addFooter and writtenSummary read out_.columns by position.
        describeColumns();
        out_.bands = grid_.shownBandRuns();
        // Without bands the level count is 0, so that writers leave no blank rows above the column
        // captions.
        out_.bandLevels = out_.bands.empty() ? 0 : grid_.bandLevels();
        if (const GridGroupModel* groups = grid_.isGrouped() ? grid_.groupModel() : nullptr) {
            const int levels = int(groups->groupColumns().size());
            out_.groupLevels = options_.groups ? levels : 0;
            // The groups are walked even when their rows are not wanted, since they give the order
            // of the data rows. The data level is then 0; with group rows and two group columns it
            // is 2, under group rows of levels 0 and 1.
            for (int group : groups->topGroups())
                walkGroup(*groups, group, options_.groups ? levels : 0);
        } else {
            for (int r = 0; r < model_.rowCount(); ++r)
                addDataRow(r, 0);
        }
        if (options_.footer)
            addFooter();
        // A member is not moved by a plain return, so the move is spelled out to avoid copying all
        // the rows.
        return std::move(out_);
    }

private:
    void describeColumns()
    {
        const QHeaderView* header = grid_.view()->horizontalHeader();
        for (int logical : columns_) {
            const platform::db::Field* field = grid_.dataModel()->fieldAt(logical);
            const GridColumn* spec = grid_.columnSpec(field->FieldName());
            GridRowsColumn column;
            column.field = field->FieldName();
            column.caption = model_.headerData(logical, Qt::Horizontal).toString();
            column.type = field->DataType();
            column.widthPx = header->sectionSize(logical);
            column.alignRight = isNumeric(field->DataType());
            // The grid column's own format goes before the field's.
            column.numberFormat = spec && !spec->displayFormat.isEmpty() ? spec->displayFormat : field->DisplayFormat();
            out_.columns.push_back(column);
        }
    }

    // Writes the group row, then the group's data rows or its child groups, then its footer. The
    // recursion keeps every nested group between its parent's group row and footer.
    void walkGroup(const GridGroupModel& groups, int group, int dataLevel)
    {
        const GridGroupModel::Group& g = groups.groups()[size_t(group)];
        // Tested before the group row is written, so that a group without a selected row leaves no
        // heading behind.
        if (options_.selectedOnly && !holdsSelected(groups, g))
            return;
        if (options_.groups) {
            GridRow row;
            row.kind = GridRowKind::GroupRow;
            row.level = g.level;
            row.text = groups.groupText(group);
            // The group's summaries count every row of it, not the selected ones alone.
            row.cells = groups.groupRowSummaries() && !options_.selectedOnly ? groupSummaries(groups, group)
                                                                              : std::vector<GridCell>(columns_.size());
            out_.rows.push_back(std::move(row));
        }
        // Data rows are taken from the innermost groups only; an outer group's range covers its
        // children's rows too and would write them twice. With first 4 and count 3 the positions
        // 4, 5 and 6 of order() are read, each giving a grid row.
        if (g.children.empty())
            for (int pos = g.first; pos < g.first + g.count; ++pos)
                addDataRow(groups.order()[size_t(pos)], dataLevel);
        for (int child : g.children)
            walkGroup(groups, child, dataLevel);
        if (options_.groups && groups.groupFooters() && groups.hasSummaries() && !options_.selectedOnly) {
            GridRow row;
            row.kind = GridRowKind::GroupFooter;
            row.level = g.level;
            row.cells = groupSummaries(groups, group);
            out_.rows.push_back(std::move(row));
        }
    }

    // The range of an outer group spans all its nested rows, so one pass over it answers for every
    // level below.
    bool holdsSelected(const GridGroupModel& groups, const GridGroupModel::Group& g) const
    {
        for (int pos = g.first; pos < g.first + g.count; ++pos)
            if (selected_.contains(sourceRow(groups.order()[size_t(pos)])))
                return true;
        return false;
    }

    int sourceRow(int gridRow) const { return model_.mapToSource(model_.index(gridRow, 0)).row(); }

    std::vector<GridCell> groupSummaries(const GridGroupModel& groups, int group) const
    {
        std::vector<GridCell> cells;
        for (int logical : columns_) {
            const QVariant value = groups.groupSummary(group, logical);
            cells.push_back({value, grid_.formatSummary(logical, value), isNumberValue(value)});
        }
        return cells;
    }

    void addDataRow(int gridRow, int level)
    {
        const int dataRow = sourceRow(gridRow);
        // Checked for each row as well, because a group is walked as soon as one of its rows is
        // selected.
        if (options_.selectedOnly && !selected_.contains(dataRow))
            return;
        GridRow row;
        row.kind = GridRowKind::DataRow;
        row.level = level;
        row.dataRow = dataRow;
        for (size_t c = 0; c < columns_.size(); ++c) {
            const QModelIndex index = model_.index(gridRow, columns_[c]);
            // The raw value comes from the edit role and the text from the display role. Whether
            // it is a number follows from the column's type here, while summaries go by the value
            // itself.
            const QVariant value = index.data(Qt::EditRole);
            row.cells.push_back({value, index.data(Qt::DisplayRole).toString(),
                                 !value.isNull() && isNumeric(out_.columns[c].type)});
        }
        out_.rows.push_back(std::move(row));
    }

    // Runs after all data rows are in out_, since writtenSummary() adds up what was written.
    void addFooter()
    {
        GridRow row;
        row.kind = GridRowKind::Footer;
        bool any = false;
        for (size_t c = 0; c < columns_.size(); ++c) {
            const QVariant value = options_.selectedOnly ? writtenSummary(c) : grid_.summaryValue(out_.columns[c].field);
            const QString text = grid_.formatSummary(columns_[c], value);
            any = any || !text.isEmpty();
            row.cells.push_back({value, text, isNumberValue(value)});
        }
        // A footer in which no column has any text is left out altogether, and GridRows::footer()
        // then returns null.
        if (any)
            out_.rows.push_back(std::move(row));
    }

    // A column's summary over the data rows written.
    QVariant writtenSummary(size_t c) const
    {
        const GridColumn* spec = grid_.columnSpecAt(columns_[c]);
        // A column without a footer summary gets the kind None, which ignores every value and
        // yields null.
        SummaryAccumulator summary(spec && spec->footerSummary ? spec->summary : SummaryKind::None);
        for (const GridRow& row : out_.rows)
            if (row.kind == GridRowKind::DataRow)
                summary.add(row.cells[c].value);
        return summary.result();
    }

    const DataGrid& grid_;
    const GridRowsOptions& options_;
    QSet<int> selected_;
    const GridModel& model_;
    const std::vector<int> columns_;
    GridRows out_;
};

} // namespace

GridRows shownGridRows(const DataGrid& grid, const GridRowsOptions& options)
{
    // Without a data model there are no fields to describe, so the result has no columns and no
    // rows.
    if (!grid.dataModel())
        return {};
    return Walker(grid, options).walk();
}

} // namespace ui
