#pragma once
// The cells of a pivot table for Qt's item views: one model row per cell row, headers included
// (the views hide their own headers and merge cells by `span`). Clicking a header that has
// levels below it expands or collapses it.
#include <QAbstractTableModel>
#include <QSize>

namespace ui {

class PivotTable;
struct PivotCell;

class PivotModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role { CellKindRole = Qt::UserRole + 1, ExpandableRole, ExpandedRole, TotalRole };

    explicit PivotModel(PivotTable& table, QObject* parent = nullptr);
    PivotTable& table() const { return table_; }

    // Shows what the table holds now (after a refresh or a change of expanded levels).
    void reload();
    // Expands or collapses the header at index; false when it has no levels below it.
    bool toggle(const QModelIndex& index);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QSize span(const QModelIndex& index) const override;

private:
    const PivotCell& cell(const QModelIndex& index) const;
    PivotTable& table_;
};

} // namespace ui
