#pragma once
// The built-in layouts of the small report dialogs: the job list ("JobListRpt", grouped by
// department and job date) and the job-wise salesman commission ("rptCommRpt", grouped by
// salesman).
#include "platform/report/ReportLayout.h"

#include <memory>

inline const QString JobListPipeline = QStringLiteral("JobListPipeline");
inline const QString CommRptPipeline = QStringLiteral("CommRptPipeline");

std::unique_ptr<report::ReportLayout> JobListLayout();
std::unique_ptr<report::ReportLayout> CommRptLayout();
