#pragma once
// The designer's drawing of a layout: its bands one below the other, each under a caption strip,
// with their components at scale. Components are placed from the palette by a click, selected
// (Ctrl or Shift adds to the selection), moved by dragging or with the arrow keys, resized by
// dragging their lower right corner or with Shift and the arrow keys; a band's height follows a
// drag of its lower edge. Positions snap to the grid.
#include "platform/report/designer/DesignDocument.h"

#include <QWidget>

namespace report::designer {

class BandCanvas : public QWidget {
    Q_OBJECT
public:
    static constexpr double kPixelsPerMm = 4;
    static constexpr int kCaptionHeight = 16;

    explicit BandCanvas(DesignDocument& document, QWidget* parent = nullptr);

    const std::vector<ComponentRef>& selection() const { return selection_; }
    void select(std::vector<ComponentRef> refs);
    // The band whose caption or empty space was clicked last, or the band of the selection.
    QString currentBand() const { return currentBand_; }
    // The next click in a band places a component of that type (the format's name); empty: none.
    void armTool(const QString& type);
    QString armedTool() const { return tool_; }
    void setGridMm(double mm) { gridMm_ = mm > 0 ? mm : 0; }
    double gridMm() const { return gridMm_; }

    // Widget geometry: a band's body, and a component's box.
    QRect bandRect(const QString& key) const;
    QRect componentRect(const ComponentRef& ref) const;
    QSize sizeHint() const override;

signals:
    void selectionChanged();
    void toolUsed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Drag { None, Move, Resize, BandHeight };
    double snap(double mm) const;
    QString bandAt(const QPoint& point) const;
    ComponentRef componentAt(const QPoint& point) const;
    void documentChanged();
    QRectF shownBounds(const ComponentRef& ref) const;   // with the drag in progress

    DesignDocument& document_;
    std::vector<ComponentRef> selection_;
    QString currentBand_;
    QString tool_;
    double gridMm_ = 1;
    Drag drag_ = Drag::None;
    QPoint dragStart_;
    QPointF dragMm_;            // the snapped offset of the drag in progress
};

// The text a component shows on the canvas: a label's text, a data field in brackets, ...
QString canvasText(const QJsonObject& component);

} // namespace report::designer
