#pragma once
// The built-in layouts of the job reports: the job ledger ("rptJobLedger", pipeline
// "plJobLedger"), whose profit lines carry the names the dialog shows or hides, and the job
// summary by department and salesman ("rptJobSummary", "plJobSummary").
#include "platform/report/ReportLayout.h"

#include <memory>

inline const QString JobLedgerPipeline = QStringLiteral("plJobLedger");
inline const QString JobSummaryPipeline = QStringLiteral("plJobSummary");

std::unique_ptr<report::ReportLayout> JobLedgerLayout();
std::unique_ptr<report::ReportLayout> JobSummaryLayout();
