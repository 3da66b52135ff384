#pragma once
// In-place editors of grid cells by the column's declared editor: text (with case), number,
// date (DateEditor.h, the rule of forms), lookup drop-down, fixed list, check list, button editor and check
// columns toggled by a click or the space bar; the column's keys, its hook when a cell starts
// editing, and changes posted at once where the column asks. Group rows are drawn as a tree's
// rows: indented, with the open or closed sign before their text; with check-box selection a
// check box leads the first column of every data and group row.
#include <QHash>
#include <QStyledItemDelegate>

namespace platform::db {
class ClientDataSet;
class DataSetModel;
}

namespace ui {

class DataGrid;
class GridLookupEditor;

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
    // The check box of a row's first shown column while the grid selects with check boxes.
    static QRect checkRect(const QRect& cell, int level);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    platform::db::DataSetModel* lookupModel(const QString& field, platform::db::ClientDataSet* lookup) const;
    void postAtOnce(QWidget* editor) const;
    bool isCheckCell(const QModelIndex& index) const;
    // Leaving a lookup editor whose typed text selects no entry: says so and keeps the focus.
    bool refusedTypedText(GridLookupEditor* combo, QEvent* event) const;
    DataGrid& grid_;
    mutable bool refusing_ = false;
    // One model per lookup column, kept for the grid's life: an editor opens on it, not on a copy.
    mutable QHash<QString, platform::db::DataSetModel*> lookupModels_;
};

} // namespace ui
