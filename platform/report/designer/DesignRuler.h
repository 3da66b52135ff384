#pragma once
// A ruler beside the band canvas in millimetres at the canvas's zoom: across the top from the
// bands' left edge, down the side from the top of each band. It follows the canvas as it scrolls.
#include "platform/report/designer/BandCanvas.h"

#include <QWidget>

namespace report::designer {

class DesignRuler : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThickness = 18;
    DesignRuler(BandCanvas& canvas, Qt::Orientation orientation, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Ticks from `origin` (pixels along the ruler) for `lengthMm`.
    void paintScale(QPainter& p, int origin, double lengthMm) const;

    BandCanvas& canvas_;
    Qt::Orientation orientation_;
};

} // namespace report::designer
