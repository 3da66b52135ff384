#pragma once
// A ruler beside the band canvas in millimetres at the canvas's zoom: across the top from the
// bands' left edge, down the side from the top of each band. It follows the canvas as it scrolls
// and marks the stretch the selected components cover.
#include "platform/report/designer/BandCanvas.h"

#include <QWidget>
#include <optional>
#include <utility>

namespace report::designer {

class DesignRuler : public QWidget {
    Q_OBJECT
public:
    static constexpr int kThickness = 18;
    DesignRuler(BandCanvas& canvas, Qt::Orientation orientation, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    // The stretch of the ruler (its own pixels, from and to) that the selection covers; none
    // when nothing is selected.
    std::optional<std::pair<int, int>> markedSpan() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Ticks from `origin` (pixels along the ruler) for `lengthMm`.
    void paintScale(QPainter& p, int origin, double lengthMm) const;
    // Where the canvas's top-left corner lies, as it scrolls inside its viewport.
    QPoint canvasShift() const;

    BandCanvas& canvas_;
    Qt::Orientation orientation_;
};

} // namespace report::designer
