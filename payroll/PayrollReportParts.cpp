/*
 * Builds the pieces that payroll reports share, such as labels, data fields, totals and page
 * headers, and puts a finished layout into a report. The small helpers add a component to the band
 * given and return a reference, so the caller can adjust it further; the header functions are put
 * together from them.
 */
#include "payroll/PayrollReportParts.h"

#include "app/shared/ReportFolders.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Report.h"

using namespace report;

namespace payroll::report_parts {

LabelComponent& label(ReportBand& band, const QString& name, const QString& caption, double left, double top,
                      double width, bool bold)
{
    auto& component = band.add<LabelComponent>(name, QRectF(left, top, width, 5));
    component.text = caption;
    component.font.setBold(bold);
    return component;
}

DBTextComponent& field(ReportBand& band, const QString& pipe, const char* column, double left, double top,
                       double width)
{
    // The name comes from the column, so EMPNAME gives dbEMPNAME, and the same column placed twice
    // gives the same name twice.
    auto& component = band.add<DBTextComponent>(QStringLiteral("db") + QLatin1String(column), QRectF(left, top, width, 5));
    component.data = {pipe, QLatin1String(column)};
    return component;
}

VariableComponent& sum(ReportBand& band, const QString& name, const QString& pipe, const char* column, double left,
                       double top, double width, const QString& resetGroup)
{
    auto& total = band.add<VariableComponent>(name, QRectF(left, top, width, 5));
    total.data = {pipe, QLatin1String(column)};
    total.aggregate = Aggregate::Sum;
    // Without a group the total runs through the whole report; with one it starts again for each
    // group.
    total.reset = resetGroup.isEmpty() ? ResetScope::Report : ResetScope::Group;
    total.resetGroup = resetGroup;
    total.alignment = Qt::AlignRight | Qt::AlignTop;
    total.font.setBold(true);
    return total;
}

void companyHeader(ReportBand& band, double width)
{
    label(band, QStringLiteral("CompanyName"), QString(), 0, 0, width, true);
    label(band, QStringLiteral("Address1"), QString(), 0, 6, width);
    label(band, QStringLiteral("Address2"), QString(), 0, 11, width);
}

void logoHeader(ReportLayout& layout, const QString& headingName, const QString& heading)
{
    layout.pageHeader.heightMm = 38;
    // The company lines end at 155, clear of the logo from 160 to 190. The heading starts at 18,
    // below both.
    companyHeader(layout.pageHeader, 155);
    layout.pageHeader.add<ImageComponent>(QStringLiteral("CompanyLogo"), QRectF(160, 0, 30, 16));
    label(layout.pageHeader, headingName, heading, 0, 18, 190, true);
    label(layout.pageHeader, QStringLiteral("LblMonth"), QString(), 0, 24, 150);
}

void resetAndLoad(Report& report, std::unique_ptr<ReportLayout> layout, const QString& name)
{
    // The built layout goes in first and a template, if a reports path is set, is loaded after it;
    // with an empty path the built layout stays. The caller's pointer is empty afterwards.
    report.setLayout(std::move(layout));
    if (!gvEReportsPath.isEmpty())
        report.loadTemplate(gvEReportsPath, name + QStringLiteral(".rtm"));
    report.documentName = name;
}

} // namespace payroll::report_parts
