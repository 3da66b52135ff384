#pragma once
// The voucher layouts built into the program as ".rtm" templates: the same text the report
// designer opens and the voucher print reads when the reports folder has no file of the name.
#include "platform/report/ReportLayout.h"

#include <QByteArray>
#include <QString>
#include <memory>

// The periodic-journal template ("TypeC"): header, lines with their accounts, total and words.
std::unique_ptr<report::ReportLayout> VoucherLayoutTypeC();

// The names of the built-in voucher layouts: "TypeA", "TypeB", "TypeC".
QStringList BuiltInVoucherLayoutNames();
// The built-in layout that prints accounts vouchers of the transaction type: "TypeB" for the
// post-dated cheque vouchers (8, 9), "TypeC" for the recurring vouchers (6), else "TypeA".
QString BuiltInVoucherLayoutOfType(int tranCode);
// The built-in voucher layout of that name (case-insensitive, ".rtm" optional) as the JSON of a
// template file; empty for any other name.
QByteArray BuiltInVoucherLayoutRtm(const QString& name);
// Writes the built-in layout as "<name>.rtm" into the folder, for the designer to open and a
// user to change; returns the file's path. Throws std::invalid_argument for an unknown name and
// std::runtime_error when the file cannot be written.
QString SaveBuiltInVoucherLayout(const QString& name, const QString& folder);

namespace finrpt {
// Parts of the account voucher: the sub-lines under each line, the discount above the totals,
// and the footers of the pages before the last and of the last with the signatures.
void voucherSubLines(report::ReportBand& lineBand, double top);
// The bills a line settled, one row each under the line: voucher, date, reference and amount.
void voucherLineAllocations(report::ReportBand& lineBand, double top);
void discountRegion(report::ReportBand& totalsBand, double top);
void voucherFooterRegions(report::ReportLayout& voucher, double width);
// A layout of the name over the pipeline.
std::unique_ptr<report::ReportLayout> newLayout(const QString& name, const QString& pipeline);
// A one-voucher page: the company header as title and a detail band that starts with the
// voucher's number and date ("<prefix>No", "<prefix>Date" and their captions).
std::unique_ptr<report::ReportLayout> voucherPage(const QString& name, const QString& pipeline, const QString& prefix);
} // namespace finrpt
