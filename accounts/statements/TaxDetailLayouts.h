#pragma once
// The printed tax transaction lists: the voucher lists of input tax, output tax and both over
// pipeline "TaxVoucherPipeline", and format 4's tax lines over "TaxLinePipeline" with the
// summary crosstab "SummaryCrossTab" over "TaxSummaryPipeline".
#include "platform/report/ReportLayout.h"

#include <memory>

inline const QString TaxVoucherPipeline = QStringLiteral("TaxVoucherPipeline");
inline const QString TaxLinePipeline = QStringLiteral("TaxLinePipeline");
inline const QString TaxSummaryPipeline = QStringLiteral("TaxSummaryPipeline");

// name: "rptInputTaxRpt", "rptOutputTaxRpt" or "rptSalesPurchRpt", each with its title label.
std::unique_ptr<report::ReportLayout> VoucherTaxLayout(const QString& name, const QString& title);
std::unique_ptr<report::ReportLayout> TaxFormat2Layout();
