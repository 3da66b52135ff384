#pragma once
// The table of a DataGrid: keyboard entry as people entering data all day expect it. Tab (and
// Enter when asked) moves to the next cell, from the last cell of a row to the first of the next,
// and out of the grid after the last cell; Enter on a cell that is not being edited starts
// editing; Insert adds a row, Ctrl+Del deletes one, Esc drops the pending change of the row.
// On a group row Right or + opens the group, Left or - closes it, Enter and Space turn it over,
// as do a click on its sign and a double click.
#include <QTableView>

namespace ui {

class DataGrid;

class GridView : public QTableView {
public:
    GridView(DataGrid& grid, QWidget* parent);
    void setEnterMovesAsTab(bool value) { enterMovesAsTab_ = value; }
    bool enterMovesAsTab() const { return enterMovesAsTab_; }
    // false at the last cell of the last row.
    bool moveToNextCell(bool startEditing);
    int firstVisibleColumn() const;
    bool isEditing() const { return state() == EditingState; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool groupKey(QKeyEvent* event);
    DataGrid& grid_;
    bool enterMovesAsTab_ = false;
};

} // namespace ui
