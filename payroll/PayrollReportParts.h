#pragma once
// The pieces the payroll reports' built-in layouts are made of: captions, data texts and totals
// placed in millimetres, the company header, and the choice between the built-in layout and a
// template of the payroll reports folder.
#include "platform/report/TextComponents.h"

#include <memory>

namespace report {
class Report;
class ReportBand;
class ReportLayout;
} // namespace report

namespace payroll::report_parts {

report::LabelComponent& label(report::ReportBand& band, const QString& name, const QString& caption, double left,
                              double top, double width, bool bold = false);
report::DBTextComponent& field(report::ReportBand& band, const QString& pipe, const char* column, double left,
                               double top, double width);
// A right-aligned sum of the column, reset at each group of that name (empty: the whole report).
report::VariableComponent& sum(report::ReportBand& band, const QString& name, const QString& pipe, const char* column,
                               double left, double top, double width, const QString& resetGroup = {});
// The company's name and address lines.
void companyHeader(report::ReportBand& band, double width);
// A portrait page header: the company with its logo, the heading and the period text LblMonth.
void logoHeader(report::ReportLayout& layout, const QString& headingName, const QString& heading);
// The built-in layout, or the template of that name in the payroll reports folder.
void resetAndLoad(report::Report& report, std::unique_ptr<report::ReportLayout> layout, const QString& name);

} // namespace payroll::report_parts
