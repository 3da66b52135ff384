#pragma once
// The designer's drawing of a layout: its bands one below the other, each under a caption strip,
// with their components at scale. Components are placed from the palette by a click, selected
// (Ctrl or Shift adds to the selection), moved by dragging or with the arrow keys, resized by
// dragging their lower right corner or with Shift and the arrow keys; a band's height follows a
// drag of its lower edge. Positions snap to the grid. A component dropped on another band moves
// into it; a region's inside is shown as a band of its own below the band that holds it, and a
// double click on a sub-report edits its layout.
#include "platform/report/designer/DesignDocument.h"

#include <QWidget>

namespace report::designer {

class BandCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr double kPixelsPerMm = 4;
    static constexpr int kCaptionHeight = 16;

    explicit BandCanvas(DesignDocument& document, QWidget* parent = nullptr);

    const DesignDocument& document() const { return document_; }
    const std::vector<ComponentRef>& selection() const { return selection_; }
    void select(std::vector<ComponentRef> refs);
    // The band whose caption or empty space was clicked last, or the band of the selection.
    QString currentBand() const { return currentBand_; }
    // The next click in a band places a component of that type (the format's name); empty: none.
    void armTool(const QString& type);
    QString armedTool() const { return tool_; }
    void setGridMm(double mm);
    double gridMm() const { return gridMm_; }
    // 1 for the designed size; from 0.25 to 4.
    void setZoom(double zoom);
    double zoom() const { return zoom_; }
    double pixelsPerMm() const { return kPixelsPerMm * zoom_; }

    // Widget geometry: a band's body, and a component's box.
    QRect bandRect(const QString& key) const;
    QRect componentRect(const ComponentRef& ref) const;
    QSize sizeHint() const override;

signals:
    void selectionChanged();
    void toolUsed();
    void viewChanged();    // zoom, grid or size: what the rulers show

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    enum class Drag { None, Move, Resize, BandHeight };
    double snap(double mm) const;
    QString bandAt(const QPoint& point) const;
    ComponentRef componentAt(const QPoint& point) const;
    void documentChanged();
    void paintComponent(QPainter& p, const QJsonObject& component, const QRect& box) const;
    QRectF shownBounds(const ComponentRef& ref) const;   // with the drag in progress

    DesignDocument& document_;
    std::vector<ComponentRef> selection_;
    QString currentBand_;
    QString tool_;
    double gridMm_ = 1;
    double zoom_ = 1;
    Drag drag_ = Drag::None;
    QPoint dragStart_;
    QPointF dragMm_;            // the snapped offset of the drag in progress
};

// The text a component shows on the canvas: a label's text, a data field in brackets, ...
QString canvasText(const QJsonObject& component);

} // namespace report::designer
