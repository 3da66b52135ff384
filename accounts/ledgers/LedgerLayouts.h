#pragma once
// The built-in layouts of the ledger runs: the landscape ledger in its two formats (reference,
// department and job; or the cheque) and the ledger summary. Amounts tagged 1 take the
// debit/credit formats with negatives in parentheses, balances tagged 2 those with " Cr".
#include "platform/report/ReportLayout.h"

#include <memory>

inline const QString LedgMasPipeline = QStringLiteral("LedgMasPipeline");
inline const QString LedgDetPipeline = QStringLiteral("LedgDetPipeline");
inline const QString LedgOpbPipeline = QStringLiteral("LedgOpbPipeline");
inline const QString LedgerSummaryPipeline = QStringLiteral("LedgerSummaryPipeline");
// The drill-down of a period line's voucher lines.
inline const QString LedgerLinesDrillDown = QStringLiteral("VoucherLinesSubReport");

// "rptLedger" (format 1) or, with chequeColumns, "rptLedger1" (format 2).
std::unique_ptr<report::ReportLayout> LandscapeLedgerLayout(bool chequeColumns);
// "rptLedgerSummary".
std::unique_ptr<report::ReportLayout> LedgerSummaryLayout();
