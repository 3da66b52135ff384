#include "platform/report/SubReport.h"

#include "platform/report/JsonValues.h"
#include "platform/report/RtmFormat.h"

namespace report {

namespace {
const std::pair<SubReportMode, const char*> kModes[] = {
    {SubReportMode::Child, "child"}, {SubReportMode::Section, "section"}};
}

SubReportComponent::SubReportComponent() : layout(std::make_unique<ReportLayout>()) {}

SubReportComponent::SubReportComponent(const SubReportComponent& other)
    : ReportComponent(other), mode(other.mode), resetPageNo(other.resetPageNo),
      layout(std::make_unique<ReportLayout>(*other.layout))
{
}

void SubReportComponent::writeProperties(QJsonObject& json) const
{
    json["mode"] = json::enumName(kModes, mode);
    json["resetPageNo"] = resetPageNo;
    json["layout"] = layoutToJson(*layout);
}

void SubReportComponent::readProperties(const QJsonObject& json)
{
    mode = json::enumValue(kModes, json.value("mode"), SubReportMode::Child);
    resetPageNo = json.value("resetPageNo").toBool();
    layout = layoutFromJson(json.value("layout").toObject());
}

} // namespace report
