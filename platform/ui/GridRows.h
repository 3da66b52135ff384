#pragma once
// What a grid shows, walked once for every export and printout: the visible columns in the order
// shown, the band captions above them, and the rows from top to bottom with every group
// expanded: group rows, data rows, group footers and the grid's footer. Writers of workbooks,
// web pages and printouts take this and nothing else, so that they all show the same thing.
#include "platform/db/FieldTypes.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace ui {

class DataGrid;

struct GridRowsColumn {
    QString field{};
    QString caption{};
    platform::db::FieldType type = platform::db::FieldType::String;
    int widthPx = 100;
    bool alignRight = false;
    QString numberFormat{};  // the column's display format ("#,0.00"), for workbooks; empty: general
};

// A band caption over the columns [firstColumn, firstColumn + columnCount) of GridRows::columns.
struct GridRowsBand {
    QString caption{};
    int firstColumn = 0;
    int columnCount = 0;
    int level = 0;    // 0: the top row of bands
    int rowSpan = 1;  // a top band without bands under it reaches down to the column captions
};

struct GridCell {
    QVariant value{};     // null when the cell is empty
    QString text{};       // as the grid displays it
    bool number = false;  // the value is a number and is written as one
};

enum class GridRowKind { GroupRow, DataRow, GroupFooter, Footer };

struct GridRow {
    GridRowKind kind = GridRowKind::DataRow;
    // Group rows and group footers: the depth of their group (0 outermost). Data rows: the
    // number of groups around them (0 in an ungrouped grid). Footer: 0.
    int level = 0;
    QString text{};  // group rows: "column: value (n)"; empty for the other kinds
    // One per column. Data rows: the values; group footers and the footer: the summaries, empty
    // cells where a column has none; group rows: the summaries when the grid shows them in its
    // group rows, otherwise empty.
    std::vector<GridCell> cells{};
    int dataRow = -1;  // data rows: the dataset row (the view row of the dataset)
};

struct GridRowsOptions {
    // Group rows and group footers; false: the data rows alone, still in the order of the groups.
    bool groups = true;
    bool footer = true;  // the grid's summary line
    // The selected rows alone (DataGrid::selectedDataRows), under the group rows of their groups;
    // the footer then sums what is written and group footers are left out.
    bool selectedOnly = false;
};

struct GridRows {
    std::vector<GridRowsColumn> columns{};
    std::vector<GridRowsBand> bands{};  // top row first, then the row under it
    int bandLevels = 0;                 // rows of band captions above the column captions
    int groupLevels = 0;                // nesting of the group rows written (0: none)
    std::vector<GridRow> rows{};

    // The cells of the data rows alone: handy for writers that lay out data only.
    std::vector<const GridRow*> dataRows() const;
    const GridRow* footer() const;  // null when there is none
};

// Walks what the grid shows. Rows hidden by the find panel or a filter are left out; rows in a
// collapsed group are written as if it were expanded.
GridRows shownGridRows(const DataGrid& grid, const GridRowsOptions& options = {});

} // namespace ui
