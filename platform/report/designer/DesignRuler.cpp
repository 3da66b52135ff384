/*
 * Paints millimetre scales from what the canvas reports at that moment: zoom, scroll position and
 * band rectangles are read again on each paint, so the canvas has to outlive the ruler. paintEvent
 * works out where a scale starts and how long it is, and paintScale turns that into ticks and
 * labels.
 */
#include "platform/report/designer/DesignRuler.h"

#include <QPainter>
#include <cmath>

namespace report::designer {

DesignRuler::DesignRuler(BandCanvas& canvas, Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), canvas_(canvas), orientation_(orientation)
{
    if (orientation_ == Qt::Horizontal)
        setFixedHeight(kThickness);
    else
        setFixedWidth(kThickness);
    // Scrolling and zooming reach the ruler only through this signal; without it the old scale
    // would stay on screen.
    connect(&canvas_, &BandCanvas::viewChanged, this, qOverload<>(&QWidget::update));
}

QSize DesignRuler::sizeHint() const
{
    return QSize(kThickness, kThickness);
}

void DesignRuler::paintScale(QPainter& p, int origin, double lengthMm) const
{
    const double ppm = canvas_.pixelsPerMm();
    // A labelled tick every 10 mm, shorter ones every 5 mm and, when there is room, every mm.
    const int step = ppm >= 3 ? 1 : 5;
    // Each tick is rounded from the origin, so rounding errors do not add up: at 2.5 pixels per mm
    // the step is 5, and the ticks fall at 0, 13 and 25 pixels.
    for (int mm = 0; mm <= lengthMm; mm += step) {
        const int at = origin + int(std::round(mm * ppm));
        const int tick = mm % 10 == 0 ? kThickness / 2 : mm % 5 == 0 ? kThickness / 3 : kThickness / 5;
        if (orientation_ == Qt::Horizontal)
            p.drawLine(at, kThickness - tick, at, kThickness);
        else
            p.drawLine(kThickness - tick, at, kThickness, at);
        // Labels count centimetres and leave out 0; below 24 pixels per 10 mm they are dropped
        // because they would crowd each other.
        if (mm % 10 == 0 && mm > 0 && ppm * 10 >= 24) {
            const QString label = QString::number(mm / 10);
            if (orientation_ == Qt::Horizontal)
                p.drawText(QRect(at + 2, 0, 30, kThickness / 2 + 2), Qt::AlignLeft | Qt::AlignVCenter, label);
            else
                p.drawText(QRect(0, at + 1, kThickness - 2, 12), Qt::AlignLeft | Qt::AlignTop, label);
        }
    }
}

void DesignRuler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(240, 240, 240));
    p.setPen(QColor(90, 90, 90));
    QFont small = font();
    small.setPixelSize(9);
    p.setFont(small);
    // The canvas moves inside its scroll area's viewport as it scrolls.
    const QPoint shift = canvas_.mapTo(canvas_.parentWidget() ? canvas_.parentWidget() : &canvas_, QPoint(0, 0));
    if (orientation_ == Qt::Horizontal) {
        paintScale(p, shift.x(), canvas_.width() / canvas_.pixelsPerMm());
        return;
    }
    for (const QString& key : canvas_.document().bandKeys()) {
        const QRect band = canvas_.bandRect(key);
        p.save();
        // Keeps the last label of a band from running into the next band's scale.
        p.setClipRect(QRect(0, shift.y() + band.top(), kThickness, band.height()));
        paintScale(p, shift.y() + band.top(), band.height() / canvas_.pixelsPerMm());
        p.restore();
    }
}

} // namespace report::designer
