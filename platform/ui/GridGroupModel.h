#pragma once
// The grid's rows grouped by one or more columns, as a flat list a table view can show: a group
// row ("column: value (n)") above the rows of each group, the groups of the next column nested
// inside, and a group footer with the group's summaries under each expanded group. The groups
// are sorted by their values, each column ascending or descending; inside a group the rows keep
// the grid's own order. Built once per change of the rows shown (O(n log n)); expanding and
// collapsing a group inserts or removes its rows without a rebuild.
#include <QAbstractProxyModel>
#include <QHash>
#include <QSet>
#include <vector>

class QDate;

namespace ui {

class DataGrid;

struct GroupColumn {
    int column = -1;  // a column of the grid model
    Qt::SortOrder order = Qt::AscendingOrder;
    bool byMonth = false;  // a date column grouped by its month ("March 2023")
    bool relativeToToday = false;  // a date column grouped by its distance from today
    bool operator==(const GroupColumn&) const = default;
};

enum class GroupRowKind { Group, Data, GroupFooter };

// The group of a date by its distance from today, oldest first, and the group's caption.
int relativeDateGroup(const QDate& date, const QDate& today);
QString relativeDateGroupText(int group);

class GridGroupModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    // Roles the grid's delegate reads to draw group rows.
    enum Role { KindRole = Qt::UserRole + 700, LevelRole, ExpandedRole };

    struct Group {
        int level = 0;
        int parent = -1;            // -1 for outermost groups
        std::vector<int> children;  // groups of the next column; empty at the innermost level
        int first = 0;              // the group's rows are order()[first, first + count)
        int count = 0;
        bool expanded = false;
    };

    GridGroupModel(const DataGrid& grid, QObject* parent);

    void setSourceModel(QAbstractItemModel* source) override;
    void setGroupColumns(const std::vector<GroupColumn>& columns);
    const std::vector<GroupColumn>& groupColumns() const { return columns_; }
    void setGroupFooters(bool on);
    bool groupFooters() const { return footers_; }
    void setGroupRowSummaries(bool on);
    bool groupRowSummaries() const { return rowSummaries_; }
    // Group rows show the grouped value alone, without the column's caption and the row count.
    void setGroupRowValueOnly(bool on);

    // --- The groups ---------------------------------------------------------------------------
    const std::vector<Group>& groups() const { return groups_; }
    const std::vector<int>& topGroups() const { return top_; }
    // Source rows (rows of the grid model) in group order.
    const std::vector<int>& order() const { return order_; }
    QString groupText(int group) const;
    // The grouped value of a group as its group row shows it.
    QString groupValueText(int group) const;
    // The summary of a column over the group's rows; null where the column has none.
    QVariant groupSummary(int group, int column) const;
    QString groupSummaryText(int group, int column) const;
    bool hasSummaries() const;
    // False while the rows are being rebuilt after a change of the source.
    bool settled() const { return !resetting_; }

    // --- Rows shown ---------------------------------------------------------------------------
    GroupRowKind rowKind(int row) const;
    // The group of a group row or footer; the innermost group of a data row.
    int groupOfRow(int row) const;
    int rowOfGroup(int group) const;  // -1 while inside a collapsed group
    // The row shown for a source row: its data row, or the group row of the collapsed group
    // that hides it.
    int nearestRowOfSource(int sourceRow) const;
    void setExpanded(int group, bool expanded);
    bool isExpanded(int group) const { return groups_[size_t(group)].expanded; }
    void expandAll();
    void collapseAll();
    // Expands the groups around a source row so that its row shows.
    void reveal(int sourceRow);

    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    // A flat list: siblings and children are not found through the source as a proxy would.
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct Row {
        GroupRowKind kind;
        int group;
        int sourceRow;
    };
    void connectSource();
    void beginRebuild();
    void endRebuild();
    void rebuild();
    std::vector<Row> visibleRows() const;
    // The cell of a group footer that shows the group's caption: the first column shown, when
    // the grid captions its footers and the column has no summary.
    bool captionCell(int column) const;
    void appendGroup(int group, std::vector<Row>& rows) const;
    void indexRows();
    QStringList groupPath(int group) const;
    void setAllExpanded(bool expanded);
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

    const DataGrid& grid_;
    std::vector<GroupColumn> columns_;
    bool footers_ = true;
    bool rowSummaries_ = false;
    bool valueOnly_ = false;
    std::vector<Group> groups_;
    std::vector<int> top_;
    std::vector<int> order_;
    std::vector<int> leafOfSource_;    // per source row: its innermost group
    std::vector<Row> rows_;
    std::vector<int> rowOfSource_;     // per source row: its row shown, -1 when collapsed
    std::vector<int> rowOfGroup_;
    QSet<QString> expandedPaths_;      // kept across rebuilds, by the values of the group path
    mutable QHash<qint64, QVariant> summaryCache_;
    bool resetting_ = false;
    int refilters_ = 0;
    std::vector<QMetaObject::Connection> sourceConnections_;
};

} // namespace ui
