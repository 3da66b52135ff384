#pragma once
// The built-in layouts of the financial-report module. Each carries the component names that
// templates of the same name use, so that the module's handlers find them in both.
#include "platform/report/ReportLayout.h"

#include <memory>

namespace report {
class LabelComponent;
class DBTextComponent;
class VariableComponent;
} // namespace report

// The account voucher ("TypeA"): header, lines, totals, amount in words and the e-invoice code.
std::unique_ptr<report::ReportLayout> VoucherLayoutTypeA();
// The post-dated cheque voucher ("TypeB"): header, cheques, total and amount in words.
std::unique_ptr<report::ReportLayout> VoucherLayoutTypeB();
// The ledger with one group per account ("LedgerReport1").
std::unique_ptr<report::ReportLayout> LedgerLayout1();
// The salesman commission list, grouped by salesman ("SManCommReport").
std::unique_ptr<report::ReportLayout> SManCommLayout();

// Shared pieces of the layouts.
namespace finrpt {
report::LabelComponent& label(report::ReportBand& band, const QString& name, const QString& caption, double left,
                              double top, double width);
report::DBTextComponent& field(report::ReportBand& band, const QString& name, const QString& pipeline,
                               const char* column, double left, double top, double width);
// A sum of the field over the group (or, with an empty group, the whole report).
report::VariableComponent& total(report::ReportBand& band, const QString& name, const QString& pipeline,
                                 const char* column, const QString& group, double left, double top, double width);
// Company name and address lines, "Heading" and "FinYr" at the top of the band.
void companyHeader(report::ReportBand& band, double width);
// "PrintDate" and "PageNo" in the band.
void printStamp(report::ReportBand& band, double width);
inline constexpr int DrCrTag = 1;  // texts that take the debit/credit formats
} // namespace finrpt
