#pragma once
// Lays a layout out on pages: runs its pipeline, breaks groups, prints sub-reports, keeps groups
// together, accumulates variables and numbers the pages.
#include "platform/report/RenderedDocument.h"

#include <QDateTime>
#include <QString>
#include <map>

namespace report {

class DataPipeline;
class ReportLayout;

using PipelineMap = std::map<QString, DataPipeline*>;

// Pipelines are looked up by the names the layout and its components use; an unbound name
// reads as empty data. Leaves the pipelines at their end.
RenderedDocument renderLayout(ReportLayout& layout, const PipelineMap& pipelines,
                              const QDateTime& printTime = QDateTime::currentDateTime());

} // namespace report
