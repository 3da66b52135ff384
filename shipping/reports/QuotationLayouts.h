#pragma once
// The built-in layouts of the quotation voucher ("Quote") and of the letter quotation
// ("Quotation").
#include "platform/report/ReportLayout.h"

#include <memory>

namespace shiprpt {
inline const QString QuoteHeader = QStringLiteral("plQuoteHdr");
inline const QString QuoteCharges = QStringLiteral("plQuoteCharges");
inline const QString QuoteLetter = QStringLiteral("plQuoteRpt");

std::unique_ptr<report::ReportLayout> QuoteVoucherLayout();
std::unique_ptr<report::ReportLayout> QuoteLetterLayout();
} // namespace shiprpt
