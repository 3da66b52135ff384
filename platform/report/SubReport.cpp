/*
 * Holds a sub-report's inner layout: copying duplicates it, while writing and reading pass it
 * through layoutToJson and readLayout under one key. Reading takes the simple properties first and
 * replaces the layout last, so a failure inside the inner layout leaves the previous one in place.
 */
#include "platform/report/SubReport.h"

#include "platform/report/JsonValues.h"
#include "platform/report/TemplateReader.h"
#include "platform/report/RtmFormat.h"

namespace report {

namespace {
const std::pair<SubReportMode, const char*> kModes[] = {
    {SubReportMode::Child, "child"}, {SubReportMode::Section, "section"}};
}

SubReportComponent::SubReportComponent() : layout(std::make_unique<ReportLayout>()) {}

SubReportComponent::SubReportComponent(const SubReportComponent& other)
    : ReportComponent(other), mode(other.mode), resetPageNo(other.resetPageNo), drillDown(other.drillDown),
      expanded(other.expanded), layout(std::make_unique<ReportLayout>(*other.layout))
{
}

void SubReportComponent::writeProperties(QJsonObject& json) const
{
    json["mode"] = json::enumName(kModes, mode);
    json["resetPageNo"] = resetPageNo;
    // Written as a pair: without a drill-down the expanded state is dropped and reads back as
    // false.
    if (!drillDown.isEmpty()) {
        json["drillDown"] = drillDown;
        json["expanded"] = expanded;
    }
    json["layout"] = layoutToJson(*layout);
}

void SubReportComponent::readProperties(json::Reader& in)
{
    mode = in.enumValue("mode", kModes, SubReportMode::Child);
    resetPageNo = in.boolean("resetPageNo", false);
    drillDown = in.text("drillDown");
    expanded = in.boolean("expanded", false);
    // Checked here because object() accepts an absent key and would pass readLayout an empty
    // object.
    if (!in.has("layout"))
        in.fail("layout", QStringLiteral("a sub-report needs its layout"));
    json::Reader inner = in.nested("layout");
    layout = readLayout(inner);
}

} // namespace report
