/*
 * Builds the page of the job control report as bands of components that hold field names, so no
 * row is read until the report is rendered. One column list gives the captions, the total width
 * and the grand totals, but the detail line is placed by hand at matching left edges: a width
 * changed in the list must be changed in the detail positions too.
 */
#include "shipping/reports/JobControlLayout.h"

#include "platform/report/GraphicComponents.h"
#include "platform/report/TextComponents.h"
#include "shipping/reports/JobControlRows.h"
#include "shipping/reports/JobReportLayoutKit.h"

#include <vector>

using namespace report;

namespace job_control {

namespace {

using namespace job_layout;

// A debit or credit of the line, left blank when it is zero.
VariableComponent& blankWhenZero(ReportBand& band, const char* field, double left, double width)
{
    auto& v = band.add<VariableComponent>(QLatin1String(field), QRectF(left, 0, width - 2, RowHeight));
    v.data = {QString(), QLatin1String(field)};
    v.aggregate = Aggregate::Value;
    v.displayFormat = AmountFormat;
    v.tag = AmountTag;
    v.font.setPointSizeF(8);
    // A null field converts to 0 and is blanked as well. The lambda keeps a view of the name, not
    // a copy, so the caller's string has to outlive the layout; the field constants do.
    v.onCalc = [field = QLatin1String(field)](const RenderContext& context) {
        const QVariant value = context.fieldValue({QString(), field});
        return value.toDouble() == 0 ? QVariant() : value;
    };
    return styled(v, true, false);
}

} // namespace

std::unique_ptr<ReportLayout> JobControlLayout()
{
    const std::vector<Column> columns = {{"SLNO", "SL#", "", 12},          {JobNo, "Job#", "", 32},
                                         {AcName, "Account", "", 82},      {Debit, "Debit", "", 26, true},
                                         {Credit, "Credit", "", 26, true}, {Balance, "Balance", "", 25, true}};
    auto layout = newReport(QStringLiteral("rptJobControl"), QStringLiteral("plJobControl"), QPageSize::Letter);
    layout->page.marginsMm = QMarginsF(6.35, 6.35, 6.35, 6.35);
    // The widths add up to 203 mm, which just fits the 203.2 mm that Letter's 215.9 leaves between
    // margins of 6.35.
    const double width = widthOf(columns);
    companyTitle(*layout, QStringLiteral("Job Control"), width);
    // The captions between two lines; the detail line is drawn below, not from the column list.
    ReportBand captionsOnly;
    columnLines(layout->columnHeader, captionsOnly, columns);
    layout->columnHeader.add<LineComponent>(QString(), QRectF(0, 0, width, 0.3));

    ReportBand& detail = layout->detail;
    detail.heightMm = RowHeight;
    // SLNO is no field of the rows: the number is a count over the account code.
    auto& number = detail.add<VariableComponent>(QStringLiteral("SLNO"), QRectF(0, 0, 10, RowHeight));
    number.data = {QString(), QLatin1String(AcCode)};
    number.aggregate = Aggregate::Count;
    number.font.setPointSizeF(8);
    value(detail, QLatin1String(JobNo), 12, 0, 32, false);
    auto& name = value(detail, QLatin1String(AcName), 44, 0, 82, false);
    name.wordWrap = true;
    name.stretch = true;
    blankWhenZero(detail, Debit, 126, 26);
    blankWhenZero(detail, Credit, 152, 26);
    value(detail, QLatin1String(Balance), 178, 0, 25, true);

    sums(layout->summary, columns, QStringLiteral("Grand Total"), ResetScope::Report, QString(), QStringLiteral("Grand"));
    layout->summary.heightMm = RowHeight + 5;
    // Both rules start at the debit column and run 77 mm to the right edge.
    for (double top : {RowHeight + 2.5, RowHeight + 3.3})
        layout->summary.add<LineComponent>(QString(), QRectF(126, top, width - 126, 0.3));
    pageFooter(*layout, width);
    return layout;
}

} // namespace job_control
