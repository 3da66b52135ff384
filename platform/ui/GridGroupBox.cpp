/*
 * Shows the grouping fields as a row of buttons and turns header drags into groupings. An event
 * filter on the grid's header notes the pressed section and, once the mouse leaves the header
 * upwards, starts a drag carrying the field name; the drop handler hands that name to the grid
 * with a position. The grouping itself lives in the grid, and refresh() rebuilds the buttons from
 * it.
 */
#include "platform/ui/GridGroupBox.h"

#include "platform/db/DataSetModel.h"
#include "platform/db/Field.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridModel.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>

namespace ui {

// The grid's view must exist by now, because the filter is put on its header's viewport. The hint
// and the stretch stay in the layout for good.
GridGroupBox::GridGroupBox(DataGrid& grid, QWidget* parent)
    : QWidget(parent), grid_(grid), layout_(new QHBoxLayout(this)),
      hint_(new QLabel(QStringLiteral("Drag a column header here to group by that column"), this))
{
    setAcceptDrops(true);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
    layout_->setContentsMargins(4, 4, 4, 4);
    layout_->addWidget(hint_);
    layout_->addStretch();
    headerViewport_ = grid_.view()->horizontalHeader()->viewport();
    headerViewport_->installEventFilter(this);
}

// Buttons are made in the order of groupFields(), so an index in buttons_ equals a grouping
// position; positionAt() relies on that.
void GridGroupBox::refresh()
{
    qDeleteAll(buttons_);
    buttons_.clear();
    const QStringList fields = grid_.groupFields();
    hint_->setVisible(fields.isEmpty());
    for (const QString& field : fields) {
        const int column = grid_.columnOf(field);
        // A field without a column in the grid is shown by its field name.
        const QString caption = column >= 0 ? grid_.gridModel()->headerData(column, Qt::Horizontal).toString() : field;
        // The click handler keeps this value and asks for the opposite, so it holds until the
        // order changes and the buttons are rebuilt.
        const bool ascending = grid_.groupOrder(field) == Qt::AscendingOrder;
        auto* button = new QToolButton(this);
        button->setText(caption + (ascending ? QStringLiteral(" \u25B2") : QStringLiteral(" \u25BC")));
        button->setPopupMode(QToolButton::MenuButtonPopup);
        auto* menu = new QMenu(button);
        menu->addAction(QStringLiteral("Sort Ascending"), this, [this, field] { grid_.setGroupOrder(field, Qt::AscendingOrder); });
        menu->addAction(QStringLiteral("Sort Descending"), this, [this, field] { grid_.setGroupOrder(field, Qt::DescendingOrder); });
        menu->addAction(QStringLiteral("Ungroup"), this, [this, field] { grid_.removeGroupField(field); });
        button->setMenu(menu);
        connect(button, &QToolButton::clicked, this, [this, field, ascending] {
            grid_.setGroupOrder(field, ascending ? Qt::DescendingOrder : Qt::AscendingOrder);
        });
        // The count so far is the next layout place, which keeps the buttons in order and ahead of
        // the hint and the stretch.
        layout_->insertWidget(int(buttons_.size()), button);
        buttons_ << button;
    }
}

QStringList GridGroupBox::buttonTexts() const
{
    QStringList out;
    for (QWidget* button : buttons_)
        out << static_cast<QToolButton*>(button)->text();
    return out;
}

// With button middles at 40 and 120, x = 30 gives 0, 100 gives 1 and 200 gives 2, which is the
// end. Without buttons the result is 0.
int GridGroupBox::positionAt(int x) const
{
    for (int i = 0; i < buttons_.size(); ++i)
        if (x < buttons_[i]->geometry().center().x())
            return i;
    return int(buttons_.size());
}

void GridGroupBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kFieldMime)))
        event->acceptProposedAction();
}

void GridGroupBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kFieldMime)))
        event->acceptProposedAction();
}

void GridGroupBox::dropEvent(QDropEvent* event)
{
    const QString field = QString::fromUtf8(event->mimeData()->data(QLatin1String(kFieldMime)));
    // A field this grid has no column for, as may come from another grid, is left unaccepted.
    if (field.isEmpty() || grid_.columnOf(field) < 0)
        return;
    event->acceptProposedAction();
    // Dropping a field already grouped moves it; its own place counts as gone.
    int position = positionAt(event->position().toPoint().x());
    // With A, B and C grouped, A dropped past C gets 3 from positionAt() and is passed on as 2,
    // the last place once A is taken out.
    const int old = int(grid_.groupFields().indexOf(field));
    if (old >= 0 && old < position)
        --position;
    grid_.addGroupField(field, position);
}

bool GridGroupBox::eventFilter(QObject* watched, QEvent* event)
{
    // The header's viewport has events while the grid is being destroyed: only its mouse events
    // reach the grid.
    const QEvent::Type type = event->type();
    if (watched != headerViewport_ || !isVisible() ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove))
        return QWidget::eventFilter(watched, event);
    QHeaderView* header = grid_.view()->horizontalHeader();
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // -1 means that no drag can start: another button was pressed, or the press was beyond the
        // last section, for which logicalIndexAt also gives -1.
        pressedSection_ = mouse->button() == Qt::LeftButton ? header->logicalIndexAt(mouse->position().toPoint()) : -1;
    } else if (event->type() == QEvent::MouseButtonRelease) {
        pressedSection_ = -1;
    } else if (event->type() == QEvent::MouseMove && pressedSection_ >= 0) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Up out of the header row: a drag to the group box rather than a move among columns.
        if (mouse->position().y() < -QApplication::startDragDistance()) {
            // Saved and cleared first, because the release sent below passes through this filter
            // again and clears the member as well.
            const int section = pressedSection_;
            pressedSection_ = -1;
            const platform::db::Field* field = grid_.dataModel() ? grid_.dataModel()->fieldAt(section) : nullptr;
            if (!field)
                return false;
            // End the header's own move over the section it began on, so the columns stay put.
            const QPointF over(header->sectionViewportPosition(section) + 2, header->height() / 2.0);
            QMouseEvent release(QEvent::MouseButtonRelease, over, header->viewport()->mapToGlobal(over), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(header->viewport(), &release);
            auto* mime = new QMimeData;
            mime->setData(QLatin1String(kFieldMime), field->FieldName().toUtf8());
            auto* drag = new QDrag(header);
            drag->setMimeData(mime);
            // Runs until the drag ends, so dropEvent() may have changed the grouping by the time
            // it returns.
            drag->exec(Qt::MoveAction);
            // The move is swallowed: the header has already been given its release.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ui
