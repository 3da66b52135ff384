#pragma once
// The built-in layouts of the job details screen, A4 landscape: the summary of jobs and houses,
// the detail report (each job with its houses, their estimated charges and invoices, and the
// job's other accounting entries) and the tonnage report of houses grouped by country.
#include "platform/report/ReportLayout.h"

#include <memory>

namespace job_details {

std::unique_ptr<report::ReportLayout> SummaryLayout();   // rptJobDetails over plJobDetails
std::unique_ptr<report::ReportLayout> DetailLayout();    // rptDetailReport over plJobsHdr
std::unique_ptr<report::ReportLayout> TonnageLayout();   // rptTonnage over plTonnage

} // namespace job_details
