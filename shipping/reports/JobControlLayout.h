#pragma once
// The built-in layout of the job control report: the company title, the heading and the date
// range ("lblDateRange"), one line per job and account with its running number, debit and credit
// (blank when zero) and balance, the grand total above a double line, and the print time and
// page in the footer. Amounts carry tag 1, so the base currency's debit/credit formats apply.
#include "platform/report/ReportLayout.h"

#include <memory>

namespace job_control {

std::unique_ptr<report::ReportLayout> JobControlLayout();

} // namespace job_control
