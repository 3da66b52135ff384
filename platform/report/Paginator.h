#pragma once
// Lays a layout out on pages: runs its pipeline, breaks groups, prints sub-reports, keeps groups
// together, accumulates variables and numbers the pages.
#include "platform/report/RenderedDocument.h"

#include <QDateTime>
#include <QString>
#include <map>
#include <set>

namespace report {

class DataPipeline;
class ReportLayout;

using PipelineMap = std::map<QString, DataPipeline*>;

// Which drill-downs a render prints open: each starts as its sub-report's `expanded` says, and
// those whose keys (RenderItem::drillDown) are in `toggled` start the other way.
struct DrillDownState {
    std::set<QString> toggled;
    void toggle(const QString& key)
    {
        if (!toggled.erase(key))
            toggled.insert(key);
    }
    bool isOpen(const QString& key, bool startsOpen) const { return startsOpen != (toggled.count(key) > 0); }
};

struct RenderOptions {
    // One page as long as the data, without page header and footer and with the column header
    // once: each band printing gives its rows, as a spreadsheet of the data wants them.
    bool continuous = false;
    DrillDownState drillDowns;
};

// Pipelines are looked up by the names the layout and its components use; an unbound name
// reads as empty data. Leaves the pipelines at their end.
RenderedDocument renderLayout(ReportLayout& layout, const PipelineMap& pipelines,
                              const QDateTime& printTime = QDateTime::currentDateTime(),
                              const RenderOptions& options = {});

} // namespace report
