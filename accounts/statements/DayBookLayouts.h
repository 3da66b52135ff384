#pragma once
// The built-in layouts of the small accounting reports: the day book ("rptDayBook", pipeline
// "plDaybook"), the transaction statistics ("rptTranStatistics", "plTranStatistics") and the
// daily accounts summary ("rptDaily", "plDaily"). Each shows the company's logo from the login
// data module's company pipeline ("plCompany").
#include "platform/report/ReportLayout.h"

#include <memory>

inline const QString DayBookPipeline = QStringLiteral("plDaybook");
inline const QString TranStatisticsPipeline = QStringLiteral("plTranStatistics");
inline const QString DailyPipeline = QStringLiteral("plDaily");
inline const QString CompanyPipeline = QStringLiteral("plCompany");

std::unique_ptr<report::ReportLayout> DayBookLayout();
std::unique_ptr<report::ReportLayout> TranStatisticsLayout();
std::unique_ptr<report::ReportLayout> DailySummaryLayout();
