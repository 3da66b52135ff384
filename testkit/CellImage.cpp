/*
 * Has a delegate paint one cell into an image of the cell's own size, without the rest of the
 * view.
 */
#include "testkit/CellImage.h"

#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace testkit {

QImage paintedCell(const QTableView& view, const QModelIndex& index, const QAbstractItemDelegate& delegate)
{
    QImage image(view.visualRect(index).size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    // The image holds just this cell, so painting starts at 0,0, not at its place in the view.
    option.rect = QRect(QPoint(0, 0), image.size());
    option.state &= ~QStyle::State_Selected;
    delegate.paint(&painter, option, index);
    return image;
}

} // namespace testkit
