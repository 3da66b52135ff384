/*
 * Turns keys, clicks and focus changes into moves between cells, edits and calls on the DataGrid.
 * Tab, Enter and a closing editor share moveToNextCell(), whose false result means there is no
 * further cell, so that the caller can let the focus leave. Group rows are handled before ordinary
 * cells, and what no rule here claims goes on to QTableView. Columns are walked in visual order,
 * as the user may have moved or hidden some, while model indexes use logical numbers.
 */
#include "platform/ui/GridView.h"

#include "platform/db/ClientDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridDelegate.h"
#include "platform/ui/GridGroupModel.h"
#include "platform/ui/Messages.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace ui {

GridView::GridView(DataGrid& grid, QWidget* parent) : QTableView(parent), grid_(grid)
{
    setTabKeyNavigation(true);
}

// Returns a logical column number, or -1 when all columns are hidden.
int GridView::firstVisibleColumn() const
{
    for (int visual = 0; visual < horizontalHeader()->count(); ++visual) {
        const int logical = horizontalHeader()->logicalIndex(visual);
        if (!isColumnHidden(logical))
            return logical;
    }
    return -1;
}

// Looks for a visible column further right in the same row, then for the next data row below. A
// true result means the focus should stay in the grid, even if the move itself was refused.
bool GridView::moveToNextCell(bool startEditing)
{
    const QModelIndex current = currentIndex();
    if (!model() || model()->rowCount() == 0)
        return false;
    int row = current.isValid() ? current.row() : 0;
    // On a group row or without a current cell there is nothing to the right to look for; -1 skips
    // that search and goes straight to finding a data row.
    int visual = current.isValid() && grid_.isDataRow(row) ? horizontalHeader()->visualIndex(current.column()) : -1;
    int target = -1;
    // Hidden columns are passed over: from visual position 1 with position 2 hidden, the target is
    // the column at position 3.
    for (int v = visual + 1; visual >= 0 && v < horizontalHeader()->count(); ++v)
        if (!isColumnHidden(horizontalHeader()->logicalIndex(v))) {
            target = horizontalHeader()->logicalIndex(v);
            break;
        }
    if (target < 0) {
        // On to the next data row; group rows and group footers hold nothing to enter.
        int next = current.isValid() ? row + 1 : 0;
        while (next < model()->rowCount() && !grid_.isDataRow(next))
            ++next;
        if (next >= model()->rowCount())
            return false;
        row = next;
        target = firstVisibleColumn();
    }
    const QModelIndex next = model()->index(row, target);
    setCurrentIndex(next);
    if (currentIndex() != next)
        return true;  // the dataset refused to leave the row; stay in the grid
    if (startEditing && (model()->flags(next) & Qt::ItemIsEditable))
        edit(next);
    return true;
}

// True when the key was used up. While an editor is open it claims nothing.
bool GridView::groupKey(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !grid_.isGroupRow(current.row()) || state() == EditingState)
        return false;
    const bool expanded = current.data(GridGroupModel::ExpandedRole).toBool();
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Plus:
        grid_.setGroupExpanded(current.row(), true);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Minus:
        grid_.setGroupExpanded(current.row(), false);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        grid_.setGroupExpanded(current.row(), !expanded);
        return true;
    default:
        return false;
    }
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    // Keys of the numeric pad carry KeypadModifier, so its plus, minus and Enter count as plain
    // too.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && groupKey(event))
        return;
    if (event->modifiers() == Qt::NoModifier) {
        bool handled = false;
        // The column gets the key before the rules below, and once it reports it handled, none of
        // them run.
        grid_.keyInColumn(event->key(), handled);
        if (handled)
            return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (plain && state() != EditingState) {
            const QModelIndex current = currentIndex();
            // An editable cell is opened even when Enter moves as Tab; the move applies to cells
            // that cannot be edited.
            if (current.isValid() && (model()->flags(current) & Qt::ItemIsEditable))
                edit(current);
            else if (enterMovesAsTab_)
                moveToNextCell(false);
            else
                QTableView::keyPressEvent(event);
            return;
        }
        break;
    case Qt::Key_Insert:
        if (plain) {
            grid_.insertRow();
            return;
        }
        break;
    case Qt::Key_Delete:
        if (event->modifiers() == Qt::ControlModifier) {
            grid_.deleteRow();
            return;
        }
        break;
    case Qt::Key_Escape:
        // Only a pending change is cancelled; with the dataset in Browse, Esc goes on to the
        // table.
        if (plain && grid_.dataSet() && grid_.editingAllowed() &&
            grid_.dataSet()->State() != platform::db::DataSetState::Browse) {
            Guarded([this] { grid_.dataSet()->Cancel(); });
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

// Handles Tab forwards; Shift+Tab is left to the table.
bool GridView::focusNextPrevChild(bool next)
{
    if (!next || !tabKeyNavigation())
        return QTableView::focusNextPrevChild(next);
    if (moveToNextCell(false))
        return true;
    // Calls QWidget directly, because the table's version would keep Tab inside the table while
    // tab key navigation is on.
    return QWidget::focusNextPrevChild(true);
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool moveOn = hint == QAbstractItemDelegate::EditNextItem ||
                        (enterMovesAsTab_ && hint == QAbstractItemDelegate::SubmitModelCache);
    // The base class gets NoHint when the view moves on itself, as it would otherwise make a move
    // of its own. The editor is closed first, so that the next one can open.
    QTableView::closeEditor(editor, moveOn ? QAbstractItemDelegate::NoHint : hint);
    // At the last cell Tab takes the focus out of the grid, while Enter stays where it is.
    if (moveOn && !moveToNextCell(true) && hint == QAbstractItemDelegate::EditNextItem)
        QWidget::focusNextPrevChild(true);
}

void GridView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && event->button() == Qt::LeftButton && grid_.isGroupRow(index.row())) {
        const QRect sign = GridDelegate::groupIndicatorRect(visualRect(index), index.data(GridGroupModel::LevelRole).toInt());
        // A click on the sign ends here, so it does not also select the row or make it current;
        // elsewhere on the group row the table handles it as usual.
        if (sign.contains(event->position().toPoint())) {
            grid_.setGroupExpanded(index.row(), !index.data(GridGroupModel::ExpandedRole).toBool());
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && grid_.isGroupRow(index.row())) {
        grid_.setGroupExpanded(index.row(), !index.data(GridGroupModel::ExpandedRole).toBool());
        return;
    }
    // A double click on a read-only cell activates the row; on an editable one it is left to the
    // table.
    if (index.isValid() && !(model()->flags(index) & Qt::ItemIsEditable)) {
        emit grid_.rowActivated();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

} // namespace ui
