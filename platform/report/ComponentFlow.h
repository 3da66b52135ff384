#pragma once
// How the components of a band or a region print: each at its designed place, except that a
// component that grows (a stretching memo, a crosstab, a region) pushes down every component
// that lies wholly below it and overlaps it horizontally, and those push what lies below them.
#include "platform/report/ReportComponent.h"

#include <QPointF>

namespace report {

// Components whose click opens or closes a drill-down, by name, with the drill-down's key.
using DrillTriggers = std::vector<std::pair<QString, QString>>;

// Produces the visible components (given in drawing order) with the designed coordinate
// `startMm` at `origin` (dots) and appends their items in drawing order. Returns the lowest
// bottom they reach, in dots from origin.y().
double produceFlow(const std::vector<const ReportComponent*>& components, const RenderContext& context,
                   QPointF origin, double startMm, std::vector<RenderItem>& out, const DrillTriggers& triggers = {});

} // namespace report
