#pragma once
// The built-in layout of the cost sheet summary ("rptCostSheetSummary"): one line per job with
// its income, expense and profit, grouped by department and salesman, with their totals.
#include "platform/report/ReportLayout.h"

#include <memory>

inline const QString CostSheetSummaryPipeline = QStringLiteral("CostSheetSummaryPipeline");

std::unique_ptr<report::ReportLayout> CostSheetSummaryLayout();
