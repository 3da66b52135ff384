#pragma once
// The built-in layouts of the ageing reports and the outstanding bills. A template file of the
// same name in the reports folder replaces a layout when it is there; the component names are
// those the templates use: "CompanyName", "Address1", "Address2", "CompanyLogo", "AsOn", the
// bucket captions "pplblAg1" ... "pplblAg7", "dbMemoAcName" and "dbAcName" (the account name as
// a stretching memo or a fixed text), "AgdRef" (the reference, whose field the print switches)
// and the ruling lines tagged -1.
#include "platform/report/ReportLayout.h"

#include <QString>

#include <memory>

namespace ageing_layouts {
inline const QString AsOnSummaryPipeline = QStringLiteral("AgeingSummaryExPipeline");
inline const QString AsOnDetailPipeline = QStringLiteral("AgeingDetailExPipeline");
inline const QString SummaryPipeline = QStringLiteral("AgeingSummaryPipeline");  // cdsAgeingSummary
inline const QString ItemsPipeline = QStringLiteral("AgeingPipeline");           // cdsAgeing
inline const QString DeptPipeline = QStringLiteral("DeptAgeingPipeline");        // cdsDeptAgeing
inline const QString OsBillsPipeline = QStringLiteral("OsBillsPipeline");        // fdqOsBills
inline constexpr int LinesTag = -1;
} // namespace ageing_layouts

// As on any date: the landscape summary of five buckets ("rptAgeingSummaryEx") or seven
// ("rptAgeingSummaryEx3"), the portrait summary ("rptAgeingSummaryEx2") and the landscape detail
// per account ("rptAgeingDetailEx").
std::unique_ptr<report::ReportLayout> AgeingSummaryExLayout();
std::unique_ptr<report::ReportLayout> AgeingSummaryEx3Layout();
std::unique_ptr<report::ReportLayout> AgeingSummaryEx2Layout();
std::unique_ptr<report::ReportLayout> AgeingDetailExLayout();
// As on the current date: the summary per account ("Ageing Summary"), the items per account
// ("Ageing Detailed"), per department ("Ageing Department Wise") and per salesman ("Ageing
// Salesman Wise").
std::unique_ptr<report::ReportLayout> AgeingSummaryLayout();
std::unique_ptr<report::ReportLayout> AgeingDetailedLayout();
std::unique_ptr<report::ReportLayout> AgeingDeptLayout();
std::unique_ptr<report::ReportLayout> AgeingSalesmanLayout();
// The open bills by department and due date ("Outstanding Bills").
std::unique_ptr<report::ReportLayout> OutstandingBillsLayout();
