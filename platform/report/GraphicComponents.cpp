/*
 * Turns pictures, lines and shapes into render items and moves their settings to and from the
 * template's JSON. Each produce() appends at most one item, placed inside the box it is given, and
 * returns the full box height, so drawing never changes the room a component takes. The pen and
 * box geometry is in dots, converted from millimetres when the pen is built. The write and read
 * methods of a class must agree on keys and share the name tables below.
 */
#include "platform/report/GraphicComponents.h"

#include "platform/report/JsonValues.h"
#include "platform/report/TemplateReader.h"
#include "platform/report/ReportUnits.h"

namespace report {

namespace {
constexpr double kMaxPenWidthMm = 100;
}

namespace {

// These names are what templates store, so renaming one breaks reading of saved layouts. A value
// missing from its table makes enumName throw on writing; Qt::DashDotDotLine in kPenStyles would,
// for example.
const std::pair<LinePosition, const char*> kPositions[] = {
    {LinePosition::Top, "top"}, {LinePosition::Bottom, "bottom"}, {LinePosition::Left, "left"},
    {LinePosition::Right, "right"}, {LinePosition::Diagonal, "diagonal"}};
const std::pair<Qt::PenStyle, const char*> kPenStyles[] = {
    {Qt::SolidLine, "solid"}, {Qt::DashLine, "dash"}, {Qt::DotLine, "dot"}, {Qt::DashDotLine, "dashDot"}};
const std::pair<ShapeKind, const char*> kShapes[] = {
    {ShapeKind::Rectangle, "rectangle"}, {ShapeKind::RoundedRectangle, "roundedRectangle"}, {ShapeKind::Ellipse, "ellipse"}};

QPen penOf(double widthMm, const QColor& color, Qt::PenStyle style = Qt::SolidLine)
{
    // The flat cap ends a line exactly at its end points, so it doesn't stick out of the box; the
    // miter join keeps rectangle corners sharp.
    QPen pen(color, mmToDots(widthMm), style, Qt::FlatCap, Qt::MiterJoin);
    return pen;
}

} // namespace

double ImageComponent::produce(const RenderContext& context, const QRectF& box, std::vector<RenderItem>& out) const
{
    RenderItem item;
    item.kind = RenderItem::Kind::Image;
    item.rect = box;
    item.keepAspect = keepAspect;
    // A set field wins outright: if its bytes don't decode, `image` is not used in its place.
    if (data.isSet())
        item.extras().image = QImage::fromData(context.fieldValue(data).toByteArray());
    else
        item.extras().image = image;
    // A null picture adds no item, yet the box height is still returned, so what follows keeps its
    // position.
    if (!item.image().isNull())
        out.push_back(item);
    return box.height();
}

void ImageComponent::writeProperties(QJsonObject& json) const
{
    json["image"] = json::fromImage(image);
    json::writeField(json, data);
    json["keepAspect"] = keepAspect;
}

void ImageComponent::readProperties(json::Reader& in)
{
    image = in.image("image");
    data = in.field();
    keepAspect = in.boolean("keepAspect", true);
}

double LineComponent::produce(const RenderContext&, const QRectF& box, std::vector<RenderItem>& out) const
{
    RenderItem item;
    item.kind = RenderItem::Kind::Line;
    item.extras().pen = penOf(penWidthMm, color, style);
    // Moves the line inwards by half its width so that the stroke stays within the box: a pen 4
    // dots wide at Top runs 2 dots below the edge. A diagonal isn't moved.
    const double half = item.pen().widthF() / 2;
    switch (position) {
    case LinePosition::Top: item.rect = QRectF(box.left(), box.top() + half, box.width(), 0); break;
    case LinePosition::Bottom: item.rect = QRectF(box.left(), box.bottom() - half, box.width(), 0); break;
    case LinePosition::Left: item.rect = QRectF(box.left() + half, box.top(), 0, box.height()); break;
    case LinePosition::Right: item.rect = QRectF(box.right() - half, box.top(), 0, box.height()); break;
    case LinePosition::Diagonal: item.rect = box; break;
    }
    out.push_back(item);
    return box.height();
}

void LineComponent::writeProperties(QJsonObject& json) const
{
    json["position"] = json::enumName(kPositions, position);
    json["penWidth"] = penWidthMm;
    json["color"] = json::fromColor(color);
    json["style"] = json::enumName(kPenStyles, style);
}

void LineComponent::readProperties(json::Reader& in)
{
    position = in.enumValue("position", kPositions, LinePosition::Top);
    penWidthMm = in.number("penWidth", 0.25, 0, kMaxPenWidthMm);
    color = in.color("color", Qt::black);
    style = in.enumValue("style", kPenStyles, Qt::SolidLine);
}

double ShapeComponent::produce(const RenderContext&, const QRectF& box, std::vector<RenderItem>& out) const
{
    RenderItem item;
    item.kind = RenderItem::Kind::Shape;
    item.shape = shape;
    // Width 0 must become NoPen here, since Qt draws a zero-width pen as a hairline.
    item.extras().pen = penWidthMm > 0 ? penOf(penWidthMm, penColor) : QPen(Qt::NoPen);
    item.extras().brush = fillColor.isValid() ? QBrush(fillColor) : QBrush(Qt::NoBrush);
    const double half = item.pen().style() == Qt::NoPen ? 0 : item.pen().widthF() / 2;
    // The outline is centred on the rectangle, so a 40 by 20 box with a 4-dot pen gives 36 by 16.
    item.rect = box.adjusted(half, half, -half, -half);
    out.push_back(item);
    return box.height();
}

void ShapeComponent::writeProperties(QJsonObject& json) const
{
    json["shape"] = json::enumName(kShapes, shape);
    json["penWidth"] = penWidthMm;
    json["penColor"] = json::fromColor(penColor);
    json["fillColor"] = json::fromColor(fillColor);
}

void ShapeComponent::readProperties(json::Reader& in)
{
    shape = in.enumValue("shape", kShapes, ShapeKind::Rectangle);
    penWidthMm = in.number("penWidth", 0.25, 0, kMaxPenWidthMm);
    penColor = in.color("penColor", Qt::black);
    // No default colour is passed, unlike for the pen; an unfilled shape is written as null.
    fillColor = in.color("fillColor");
}

} // namespace report
