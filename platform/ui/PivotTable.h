#pragma once
// The pivot table behind the pivot grid: fields of a row source placed in the row, column, data
// and filter areas, data fields summarised (sum, count, min, max, average) for every row and
// column value with subtotals and grand totals, levels expanded or collapsed, values ordered by
// their labels. Rows are summarised in one pass with hashing; expanding and collapsing only lays
// the cells out again. The result is a grid of cells, headers included, that the widget, the
// printout and the exports all show alike.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

class QAbstractItemModel;
class QSettings;

namespace platform::db {
class ClientDataSet;
}

namespace ui {

enum class PivotArea { Row, Column, Data, Filter, Hidden };
enum class PivotSummary { Sum, Count, Min, Max, Average };
// How a row or column field groups its values; the date intervals read the value as a date.
enum class PivotInterval { Value, Date, Year, Quarter, Month };

struct PivotField {
    QString fieldName{};            // the source field
    // Tells apart two fields over one source field ("Year" and "Month" of a date); empty: the
    // field name. Fields are found, moved and stored in layouts by this.
    QString name{};
    QString caption{};              // empty: the field name
    PivotArea area = PivotArea::Hidden;
    PivotSummary summary = PivotSummary::Sum;
    PivotInterval interval = PivotInterval::Value;
    QString displayFormat{};        // values of data fields, and labels of row and column fields
    bool descending = false;        // order of the labels of a row or column field
    // When set, the labels of a row or column field are ordered by this source field's value on
    // their first row (a display order), labels of equal sort values by their own values.
    QString sortFieldName{};
    QVariantList shownValues{};     // when not empty, only rows whose value is one of these count
    // A calculated data field: each cell is the formula over the sums, in that cell, of the
    // source fields named in `operands` (a sum without rows counts as 0); a null result leaves
    // the cell empty. The field's own source field is not read.
    QStringList operands{};
    std::function<QVariant(const std::vector<double>& sums)> formula{};

    QString id() const { return name.isEmpty() ? fieldName : name; }
    QString shownCaption() const { return caption.isEmpty() ? fieldName : caption; }
    bool calculated() const { return bool(formula); }
};

// Calculated data fields of the analyses: `minuend` - `subtrahend` (a profit), and
// (`base` - `subtrahend`) / `base` x 100 (a margin), empty where `base` sums to 0.
PivotField pivotDifference(const QString& name, const QString& caption, const QString& minuend, const QString& subtrahend);
PivotField pivotMarginPercent(const QString& name, const QString& caption, const QString& base, const QString& subtrahend);

// One label of a field as its values group into it, with a source value that stands for it, and
// whether its rows count under the field's shown values.
struct PivotFieldValue {
    QVariant value{};
    QString text{};
    bool shown = true;
};

// The rows a pivot reads: a count, the field names and a reader of one value.
struct PivotSource {
    int rowCount = 0;
    QStringList fieldNames{};
    std::function<QVariant(int row, int field)> value{};

    // Every field of the dataset's visible records; the dataset must outlive the pivot's use.
    static PivotSource fromDataSet(const platform::db::ClientDataSet& dataSet);
    // The model's columns, named by their horizontal header texts, values in the edit role.
    static PivotSource fromModel(const QAbstractItemModel& model);
};

struct PivotCell {
    enum class Kind { Corner, ColumnHeader, RowHeader, Value };
    Kind kind = Kind::Value;
    QString text{};
    QVariant value{};            // the summary of a value cell
    bool total = false;          // a subtotal or grand total header or value
    int rowSpan = 1;             // on the top-left cell of a merged header; 0 on the others
    int columnSpan = 1;
    bool expandable = false;     // a header whose level has levels below it
    bool expanded = false;
    int axisNode = -1;           // the header's value node on its axis
    // The row and column nodes whose rows the cell summarises (0: all of that axis); -1 on the
    // corner.
    int rowNode = -1;
    int columnNode = -1;
};

// The laid-out pivot: header rows above, header columns at the left, values in the rest.
struct PivotCells {
    int headerRows = 0;
    int headerColumns = 0;
    std::vector<std::vector<PivotCell>> rows{};
    int rowCount() const { return int(rows.size()); }
    int columnCount() const { return rows.empty() ? 0 : int(rows.front().size()); }
    const PivotCell& at(int row, int column) const { return rows[size_t(row)][size_t(column)]; }
    // The text shown for a cell, that of the merged cell it lies in included.
    QString shownText(int row, int column) const;
};

class PivotTable {
public:
    static constexpr const char* kGrandTotal = "Grand Total";
    static constexpr const char* kTotalSuffix = " Total";

    void setSource(PivotSource source);
    const PivotSource& source() const { return source_; }

    // Fields keep their order within an area: the first row field is the outermost row level.
    void setFields(std::vector<PivotField> fields);
    PivotField& addField(PivotField field);
    const std::vector<PivotField>& fields() const { return fields_; }
    PivotField* field(const QString& fieldName);
    // Moves a field into an area at a position among that area's fields (-1: last).
    void moveField(const QString& fieldName, PivotArea area, int position = -1);
    void setSummary(const QString& fieldName, PivotSummary summary);
    void setDescending(const QString& fieldName, bool descending);
    void setShownValues(const QString& fieldName, const QVariantList& values);
    // The labels a field's values make in the source, in the field's label order, each with a
    // value standing for it, so that a choice among them can go to setShownValues.
    std::vector<PivotFieldValue> fieldValues(const QString& fieldName) const;

    void setShowGrandTotals(bool rows, bool columns);
    void setShowSubtotals(bool show);
    // The heading of the grand-total column; empty: the usual one.
    void setColumnGrandTotalCaption(const QString& caption) { columnGrandTotalCaption_ = caption; }
    // The heading of the grand-total row; empty: the usual one.
    void setRowGrandTotalCaption(const QString& caption) { rowGrandTotalCaption_ = caption; }

    // Reads the source again and lays the cells out; the levels keep their collapsed state.
    void refresh();
    const PivotCells& cells() const { return cells_; }

    // --- Expanding and collapsing ------------------------------------------------------------
    enum class Axis { Rows, Columns };
    void setExpanded(Axis axis, int node, bool expanded);
    bool isExpanded(Axis axis, int node) const;
    // Every value of a row or column field (its level) at once.
    void setFieldExpanded(const QString& fieldName, bool expanded);
    void expandAll();
    void collapseAll();

    // --- Reading summaries -------------------------------------------------------------------
    // The summary of a data field for the row and column labels given from the outermost level
    // down (fewer labels: a subtotal; none: the grand total); null when no row counts there.
    QVariant summary(const QStringList& rowLabels, const QStringList& columnLabels, const QString& dataField) const;
    // The ids of the fields in an area, in order.
    QStringList fieldNamesIn(PivotArea area) const;

    // --- Drilling down -----------------------------------------------------------------------
    // The source rows that a cell of cells() summarises (a value cell, or a row or column
    // header), in source order; the shown-value filters apply.
    std::vector<int> sourceRows(int cellRow, int cellColumn) const;

    // --- Layout ------------------------------------------------------------------------------
    // The areas, order, summaries, label orders and shown values of the fields, written to and
    // read from the current group of the settings (an INI file or the registry). Restoring
    // leaves a field the settings do not name where it is and ignores names it no longer has.
    void saveLayout(QSettings& settings) const;
    void restoreLayout(QSettings& settings);

private:
    struct Node {
        QVariant value;
        QVariant sortValue;  // the sort field's value, when the level's field has one
        QString text;
        QString key;
        int parent = -1;
        int level = -1;                  // -1 for the root (the grand total)
        std::vector<int> children;
        QHash<QString, int> childByKey;
    };
    struct AxisTree {
        std::vector<Node> nodes;
        QSet<QString> collapsed;         // paths of collapsed nodes, kept over refreshes
        int levels = 0;
        void reset(int levelCount);
        int child(int parent, const QVariant& value, const QString& text, const QString& key);
        QString path(int node) const;
    };
    struct Entry {
        enum class Kind { Item, Subtotal, GrandTotal };
        Kind kind;
        int node;
    };
    struct Summary {
        long double sum = 0;
        qint64 count = 0;
        QVariant min, max;
        void add(const QVariant& value);
        QVariant result(PivotSummary summary) const;
    };

    std::vector<int> fieldsIn(PivotArea area) const;
    void aggregate();
    void layOut();
    std::vector<Entry> entries(const AxisTree& tree, bool grandTotal) const;
    void sortChildren(AxisTree& tree, const std::vector<int>& levelFields);
    AxisTree& tree(Axis axis) { return axis == Axis::Rows ? rowTree_ : columnTree_; }
    const AxisTree& tree(Axis axis) const { return axis == Axis::Rows ? rowTree_ : columnTree_; }
    int findNode(const AxisTree& tree, const QStringList& labels) const;
    QVariant summaryAt(int rowNode, int columnNode, int dataIndex) const;

    PivotSource source_;
    std::vector<PivotField> fields_;
    bool rowGrandTotals_ = true;
    bool columnGrandTotals_ = true;
    QString columnGrandTotalCaption_;
    QString rowGrandTotalCaption_;
    bool subtotals_ = true;
    AxisTree rowTree_;
    AxisTree columnTree_;
    std::vector<int> dataFields_;                 // indexes into fields_ of the data fields in use
    // Per data field in use: its slot in a cell's summaries, or those of its operands.
    std::vector<std::vector<int>> dataSlots_;
    bool nodeHoldsRow(const AxisTree& tree, const std::vector<int>& levelFields, int node, int row) const;
    QHash<quint64, std::vector<Summary>> summaries_;
    PivotCells cells_;
};

} // namespace ui
