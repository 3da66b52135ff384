#pragma once
// A sub-report: a layout of its own printed inside a band (Child: once for each printing of the
// band, under the components above it, pushing those below it down) or on pages of its own
// (Section: starts a page and prints with its own page setup, page header and footer).
// A child can be a drill-down, opened and closed per printing of its band.
#include "platform/report/ReportLayout.h"

namespace report {

enum class SubReportMode { Child, Section };

class SubReportComponent : public ReportComponent {
public:
    SubReportComponent();
    SubReportComponent(const SubReportComponent& other);
    ComponentKind kind() const override { return ComponentKind::SubReport; }
    std::unique_ptr<ReportComponent> clone() const override { return std::make_unique<SubReportComponent>(*this); }
    // The engine prints sub-reports itself; as a plain component it has nothing to draw.
    double produce(const RenderContext&, const QRectF&, std::vector<RenderItem>&) const override { return 0; }
    void writeProperties(QJsonObject& json) const override;
    void readProperties(json::Reader& in) override;

    SubReportMode mode = SubReportMode::Child;
    bool resetPageNo = false;            // Section: its pages are numbered from 1
    // Child: a drill-down when it names a component of the same band (a region too): for each
    // printing of the band the sub-report prints only while it is open, and a click on that
    // component in the preview opens or closes it for that printing alone. `expanded` is how
    // every drill-down starts, in the preview as in print.
    QString drillDown;
    bool expanded = false;
    std::unique_ptr<ReportLayout> layout;
};

} // namespace report
