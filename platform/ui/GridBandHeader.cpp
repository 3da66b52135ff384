/*
 * Paints band captions aligned with the grid's columns. The grid supplies the shown columns and
 * the band runs over them, and the horizontal header supplies positions and widths at paint time,
 * so nothing about the layout is cached here. The widget must therefore be repainted when columns
 * move, resize or scroll.
 */
#include "platform/ui/GridBandHeader.h"

#include "platform/ui/DataGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableView>

namespace ui {

GridBandHeader::GridBandHeader(DataGrid& grid, QWidget* parent) : QWidget(parent), grid_(grid)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int GridBandHeader::rowHeight() const
{
    return fontMetrics().height() + 8;
}

QSize GridBandHeader::sizeHint() const
{
    // With no bands the height is still one row. The width is nominal, as the layout stretches the
    // widget.
    return {100, rowHeight() * qMax(1, grid_.bandLevels())};
}

QStringList GridBandHeader::captions() const
{
    QStringList out;
    for (const GridRowsBand& band : grid_.shownBandRuns())
        out << band.caption;
    return out;
}

void GridBandHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QTableView* view = grid_.view();
    const QHeaderView* header = view->horizontalHeader();
    // Section positions are relative to the view's viewport. This shifts them into this widget's
    // coordinates, assuming view and header share a parent: a viewport 30 pixels inside a view at
    // the same left edge gives 30.
    const int origin = view->viewport()->geometry().left() + view->geometry().left() - geometry().left();
    const std::vector<int> columns = grid_.shownColumns();
    const int levels = qMax(1, grid_.bandLevels());
    const int rowHeight = height() / levels;
    // first and count index the shown columns, not the model's logical columns. Two columns at 0
    // and 80, widths 80 and 60, give a cell from 0 to 140.
    auto drawCell = [&](int first, int count, int level, int rowSpan, const QString& caption) {
        const int left = header->sectionViewportPosition(columns[size_t(first)]);
        const int last = columns[size_t(first + count - 1)];
        const int right = header->sectionViewportPosition(last) + header->sectionSize(last);
        QStyleOptionHeader option;
        // initFrom also sets the rectangle to the whole widget, so the cell's own must be assigned
        // after it.
        option.initFrom(this);
        option.rect = QRect(origin + left, level * rowHeight, right - left, rowHeight * rowSpan);
        option.text = caption;
        option.textAlignment = Qt::AlignCenter;
        option.position = QStyleOptionHeader::Middle;
        style()->drawControl(QStyle::CE_Header, &option, &painter, this);
    };
    std::vector<bool> covered(columns.size(), false);
    for (const GridRowsBand& band : grid_.shownBandRuns()) {
        drawCell(band.firstColumn, band.columnCount, band.level, band.rowSpan, band.caption);
        for (int c = band.firstColumn; c < band.firstColumn + band.columnCount; ++c)
            covered[size_t(c)] = true;
    }
    // Columns outside every band get a blank cell, so the header reads as one block.
    for (size_t c = 0; c < columns.size(); ++c)
        if (!covered[c])
            drawCell(int(c), 1, 0, levels, QString());
}

} // namespace ui
