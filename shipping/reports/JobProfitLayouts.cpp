/*
 * Builds the job profit layouts in code: a title, column headings, rows, optional groups with
 * their own totals, a grand total and a page footer. One column list drives the headings, rows and
 * sums, so they stay aligned. A group starts when its field's value changes, so the rows must
 * arrive sorted by the group fields, outermost first.
 */
#include "shipping/reports/JobProfitLayouts.h"

#include "shipping/reports/JobReportLayoutKit.h"

#include <vector>

using namespace report;

namespace job_profit {

namespace {

using namespace job_layout;

// One grouping level; its place in the list is its nesting depth.
struct Group
{
    const char* field;
    const char* caption;
    const char* second = "";  // printed after the group's value
};

} // namespace

std::unique_ptr<ReportLayout> JobProfitLayout(ProfitLayout variant)
{
    // The widths add up to 195. VOUCHER_NO also carries TRAN_ABBREV.
    const std::vector<Column> columns = {
        {"VOUCHER_DATE", "Date", "", 20},          {"VOUCHER_NO", "Vch#", "", 28, false, "TRAN_ABBREV"},
        {"INV_AMOUNT", "Invoice", "Amount", 27, true}, {"EXP_AMOUNT", "Expense", "Amount", 27, true},
        {"PROFIT", "Profit", "", 27, true},        {"DEPTNAME", "Job Type", "", 36},
        {"JOB_NO", "Job#", "", 30}};
    // For JobWise the job type is the outer group and the job the inner one. NoGrouping leaves the
    // list empty, so only the grand total is printed.
    std::vector<Group> groups;
    switch (variant) {
    case ProfitLayout::CustomerWise:
        groups = {{"CUST_NAME", "Customer :", "CUST_CODE"}};
        break;
    case ProfitLayout::JobWise:
        groups = {{"DEPTNAME", "Job Type :"}, {"JOB_NO", "Job# :"}};
        break;
    case ProfitLayout::DateWise:
        groups = {{"VOUCHER_DATE", "Date :"}};
        break;
    case ProfitLayout::NoGrouping:
        break;
    }
    // The enum's number becomes part of the report name, so DateWise gives rptJobProfit4;
    // renumbering the enum renames the reports.
    auto layout = newReport(QStringLiteral("rptJobProfit%1").arg(int(variant)), QStringLiteral("plJobProfit"), QPageSize::Letter);
    const double width = widthOf(columns);
    companyTitle(*layout, QStringLiteral("JOB PROFIT REPORT"), width);
    columnLines(*layout, columns);
    double indent = 0;
    for (const Group& g : groups) {
        const QString field = QLatin1String(g.field);
        ReportGroup& group = layout->addGroup(field, field);
        group.reprintHeaderOnNewPage = true;
        group.header.heightMm = RowHeight + 2;
        label(group.header, field + QStringLiteral("GroupCaption"), QLatin1String(g.caption), indent, 1, 22, false, true);
        value(group.header, field, indent + 22, 1, 80, false,
              field == QLatin1String("VOUCHER_DATE") ? QStringLiteral("dd/mm/yyyy") : QString())
            .font.setBold(true);
        // The value ends at indent + 102, so the second one starts just after it.
        if (g.second[0])
            value(group.header, QLatin1String(g.second), indent + 103, 1, 25, false);
        // The field name in the suffix keeps the sums of nested groups apart, such as DEPTNAMESum
        // and JOB_NOSum.
        sums(group.footer, columns, QStringLiteral("Total :"), ResetScope::Group, field, field + QStringLiteral("Sum"));
        // Shifts the next inner group's header by 4; the sums stay under their columns.
        indent += 4;
    }
    sums(layout->summary, columns, QStringLiteral("Grand Total :"), ResetScope::Report, QString(), QStringLiteral("Grand"));
    pageFooter(*layout, width);
    return layout;
}

// Has no groups, so the sums reset only with the report. The field profit is the calculated one
// that PrepareBuySell adds.
std::unique_ptr<ReportLayout> BuySellLayout()
{
    const std::vector<Column> columns = {
        {"JOB_DATE", "Date", "", 18},           {"JOB_TYPE", "Job Type", "", 14},
        {"JOB_NO", "Job#", "", 24},             {"BUYAMOUNT", "Buying", "Amount", 25, true},
        {"SELLAMOUNT", "Selling", "Amount", 25, true}, {"profit", "Profit", "", 25, true},
        {"INVNO", "Invoice#", "", 16},          {"INVAMOUNT", "Invoice", "Amount", 25, true},
        {"MBL", "MBL/AWB", "", 24}};
    auto layout = newReport(QStringLiteral("rptJobProfit1"), QStringLiteral("plJobProfit"), QPageSize::Letter);
    const double width = widthOf(columns);
    companyTitle(*layout, QStringLiteral("BUYING, SELLING AND PROFIT"), width);
    columnLines(*layout, columns);
    sums(layout->summary, columns, QStringLiteral(" Total"), ResetScope::Report, QString(), QStringLiteral("Grand"));
    pageFooter(*layout, width);
    return layout;
}

} // namespace job_profit
