/*
 * Lays out child components inside one box, with an optional backdrop behind them, and reads and
 * writes them as template JSON. The height the children needed comes back from the flow routine
 * and decides both the backdrop's size and the height reported to the caller. The children are
 * owned through unique pointers, so copying a region clones each of them.
 */
#include "platform/report/Region.h"

#include "platform/report/ComponentFlow.h"
#include "platform/report/JsonValues.h"
#include "platform/report/ReportUnits.h"
#include "platform/report/RtmFormat.h"
#include "platform/report/TemplateReader.h"

#include <QJsonArray>

namespace report {

RegionComponent::RegionComponent(const RegionComponent& other)
    : ReportComponent(other), background(other.background), frame(other.frame)
{
    for (const auto& c : other.components)
        components.push_back(c->clone());
}

double RegionComponent::produce(const RenderContext& context, const QRectF& box, std::vector<RenderItem>& out) const
{
    const bool decorated = frame || background.isValid();
    // The backdrop must lie under the children, but its height is known only after they are laid
    // out, so an empty item holds its place. It is remembered by index because appending the
    // children's items can reallocate the vector and would leave a reference dangling.
    const size_t backdrop = out.size();
    if (decorated)
        out.emplace_back();
    std::vector<const ReportComponent*> children;
    children.reserve(components.size());
    for (const auto& c : components)
        children.push_back(c.get());
    // The region grows but does not shrink: a box 100 high returns 140 when its children need 140,
    // and 100 when they need 60.
    const double height = std::max(box.height(), produceFlow(children, context, box.topLeft(), 0, out));
    if (decorated) {
        RenderItem& item = out[backdrop];
        item.kind = RenderItem::Kind::Shape;
        item.rect = QRectF(box.left(), box.top(), box.width(), height);
        item.extras().pen = frame ? QPen(Qt::black, mmToDots(0.2)) : QPen(Qt::NoPen);
        item.extras().brush = background.isValid() ? QBrush(background) : QBrush(Qt::NoBrush);
    }
    return height;
}

void RegionComponent::writeProperties(QJsonObject& json) const
{
    QJsonArray children;
    for (const auto& c : components)
        children.append(componentToJson(*c));
    json["components"] = children;
    // Background and frame are written only when set; a missing frame reads back as false.
    if (background.isValid())
        json["background"] = json::fromColor(background);
    if (frame)
        json["frame"] = true;
}

void RegionComponent::readProperties(json::Reader& in)
{
    components = readComponents(in, "components", true);
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i]->kind() == ComponentKind::SubReport)
            in.fail("components", QStringLiteral("a region cannot hold a sub-report (component %1)").arg(i));
    background = in.color("background");
    frame = in.boolean("frame", false);
}

} // namespace report
