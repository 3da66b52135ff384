#pragma once
// A region: components shown, hidden, stretched and moved as one, positioned from the region's
// top-left corner. A component in it that grows pushes down what lies below it in the region,
// and the region grows with it, pushing down what lies below the region in its band.
#include "platform/report/ReportComponent.h"

#include <QColor>

namespace report {

class RegionComponent : public ReportComponent {
public:
    RegionComponent() = default;
    RegionComponent(const RegionComponent& other);
    ComponentKind kind() const override { return ComponentKind::Region; }
    std::unique_ptr<ReportComponent> clone() const override { return std::make_unique<RegionComponent>(*this); }
    double produce(const RenderContext& context, const QRectF& box, std::vector<RenderItem>& out) const override;
    void writeProperties(QJsonObject& json) const override;
    void readProperties(json::Reader& in) override;

    template <typename T>
    T& add(const QString& componentName, const QRectF& boundsWithinRegionMm)
    {
        auto component = std::make_unique<T>();
        component->name = componentName;
        component->boundsMm = boundsWithinRegionMm;
        T& ref = *component;
        components.push_back(std::move(component));
        return ref;
    }

    std::vector<std::unique_ptr<ReportComponent>> components;
    QColor background;      // invalid: transparent
    bool frame = false;     // a thin line around the region as printed
};

} // namespace report
