#pragma once
// The built-in layouts of the shipping voucher prints. Each carries the component names that
// templates of the same document use, so that the print's handlers find them in both.
#include "platform/report/ReportLayout.h"

#include <QStringList>
#include <memory>
#include <span>

namespace shiprpt {
inline const QString InvoiceHeader = QStringLiteral("plInvmasRpt");
inline const QString InvoiceLines = QStringLiteral("plInvDetRpt");
inline constexpr int AmountTag = 1;  // texts that take the currency's debit/credit formats

// The bilingual tax invoice that prints invoices, debit notes, credit notes and cash memos.
std::unique_ptr<report::ReportLayout> InvoiceLayout();
// The template names the tax invoice stands in for when the reports folder has no such file.
QStringList InvoiceLayoutNames();

// Pieces the layouts share: the company's logo, name, address lines and VAT number at the top
// of the band, and the print date, page number and continuation note of the page footer.
void companyBlock(report::ReportBand& band, const QString& pipeline, double width);
void pageFooter(report::ReportBand& band, double width);

inline constexpr double PageWidth = 190;

// A column of a voucher's lines: its bold caption in the column header and the line's field in
// the detail band, numbers right-aligned.
struct LineColumn
{
    const char* name;
    const char* caption;
    const char* field;
    double left, width;
    bool number;
};
void addLineColumns(report::ReportLayout& layout, std::span<const LineColumn> columns);
} // namespace shiprpt
