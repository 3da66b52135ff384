/*
 * Paints the summary line under a grid. It stores no texts or positions: each paint reads the
 * caption, the header's sections and the summaries afresh from the grid, so a repaint is needed
 * whenever one of them changes or the view scrolls.
 */
#include "platform/ui/GridFooter.h"

#include "platform/db/DataSetModel.h"
#include "platform/db/Field.h"
#include "platform/ui/DataGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace ui {

GridFooter::GridFooter(DataGrid& grid, QWidget* parent) : QWidget(parent), grid_(grid)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize GridFooter::sizeHint() const
{
    return {100, fontMetrics().height() + 8};
}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool captioned = !grid_.footerCaption().isNull();
    painter.fillRect(rect(), captioned ? QBrush(Qt::white) : palette().window());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);
    painter.setPen(palette().color(QPalette::WindowText));
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    const QTableView* view = grid_.view();
    const QHeaderView* header = view->horizontalHeader();
    // Left edge of the view's scrolled area in this widget's coordinates, a vertical header's
    // width included. The sum requires the view and this footer to have the same parent.
    const int origin = view->viewport()->geometry().left() + view->geometry().left() - geometry().left();
    if (captioned)
        painter.drawText(rect().adjusted(origin + 3, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, grid_.footerCaption());
    for (int logical = 0; logical < header->count(); ++logical) {
        if (header->isSectionHidden(logical))
            continue;
        const platform::db::Field* field = grid_.dataModel() ? grid_.dataModel()->fieldAt(logical) : nullptr;
        if (!field)
            continue;
        const QString text = grid_.summaryText(field->FieldName());
        if (text.isEmpty())
            continue;
        // The section's position already takes in scrolling and moved columns: origin 20 and
        // position -30 start the cell at -10, partly cut off on the left.
        const QRect cell(origin + header->sectionViewportPosition(logical), 0, header->sectionSize(logical), height());
        painter.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignRight, text);
    }
}

} // namespace ui
