#pragma once
// The built-in layouts of the job profit reports: the four job profit layouts (customer-wise,
// ungrouped, job-wise and date-wise) and the buying and selling report. Amount components carry
// tag 1, so the base currency's debit/credit formats apply to them.
#include "platform/report/ReportLayout.h"

#include <memory>

namespace job_profit {

enum class ProfitLayout { CustomerWise = 1, NoGrouping = 2, JobWise = 3, DateWise = 4 };

std::unique_ptr<report::ReportLayout> JobProfitLayout(ProfitLayout variant);
std::unique_ptr<report::ReportLayout> BuySellLayout();

} // namespace job_profit
