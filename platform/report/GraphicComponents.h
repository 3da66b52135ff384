#pragma once
// Pictures (the company logo, a photo field), lines and shapes.
#include "platform/report/ReportComponent.h"

#include <QColor>
#include <QImage>

namespace report {

// Prints `image`, or the picture stored in a field (PNG, JPEG, BMP bytes) when `data` is set.
class ImageComponent : public ReportComponent {
public:
    ComponentKind kind() const override { return ComponentKind::Image; }
    std::unique_ptr<ReportComponent> clone() const override { return std::make_unique<ImageComponent>(*this); }
    double produce(const RenderContext& context, const QRectF& box, std::vector<RenderItem>& out) const override;
    void writeProperties(QJsonObject& json) const override;
    void readProperties(json::Reader& in) override;

    QImage image;
    FieldRef data;
    bool keepAspect = true;       // false stretches the picture to the component's box
};

enum class LinePosition { Top, Bottom, Left, Right, Diagonal };

class LineComponent : public ReportComponent {
public:
    ComponentKind kind() const override { return ComponentKind::Line; }
    std::unique_ptr<ReportComponent> clone() const override { return std::make_unique<LineComponent>(*this); }
    double produce(const RenderContext& context, const QRectF& box, std::vector<RenderItem>& out) const override;
    void writeProperties(QJsonObject& json) const override;
    void readProperties(json::Reader& in) override;

    LinePosition position = LinePosition::Top;
    double penWidthMm = 0.25;
    QColor color = Qt::black;
    Qt::PenStyle style = Qt::SolidLine;
};

class ShapeComponent : public ReportComponent {
public:
    ComponentKind kind() const override { return ComponentKind::Shape; }
    std::unique_ptr<ReportComponent> clone() const override { return std::make_unique<ShapeComponent>(*this); }
    double produce(const RenderContext& context, const QRectF& box, std::vector<RenderItem>& out) const override;
    void writeProperties(QJsonObject& json) const override;
    void readProperties(json::Reader& in) override;

    ShapeKind shape = ShapeKind::Rectangle;
    double penWidthMm = 0.25;
    QColor penColor = Qt::black;
    QColor fillColor;             // invalid = not filled
};

} // namespace report
