#pragma once
// In-place editors of grid cells by the column's declared editor: text (with case), number,
// date, lookup list, button editor and check columns toggled by a click or the space bar. Group
// rows are drawn as a tree's rows: indented, with the open or closed sign before their text.
#include <QStyledItemDelegate>

namespace ui {

class DataGrid;

class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(DataGrid& grid, QObject* parent);
    static constexpr int kGroupIndent = 16;
    // Where a group row of a level shows its open/closed sign inside its cell.
    static QRect groupIndicatorRect(const QRect& cell, int level);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    DataGrid& grid_;
};

} // namespace ui
