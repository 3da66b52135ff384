#pragma once
// In-place editors of grid cells by the column's declared editor: text (with case), number,
// date, lookup list, button editor and check columns toggled by a click or the space bar.
#include <QStyledItemDelegate>

namespace ui {

class DataGrid;

class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(DataGrid& grid, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    DataGrid& grid_;
};

} // namespace ui
