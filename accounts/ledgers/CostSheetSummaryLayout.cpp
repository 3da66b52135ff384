/*
 * Builds the printed page for the job profit report: a header with captions, two nested groups,
 * one detail row per job and a closing summary. The bands share one set of column positions, so
 * moving an amount column means changing the captions, the detail row and sums together. Values
 * come from the pipeline by field name, and sums supplies the three totals at salesman, department
 * and report level.
 */
#include "accounts/ledgers/CostSheetSummaryLayout.h"

#include "accounts/finrpt/FinRptLayouts.h"
#include "accounts/finrpt/FinRptListLayouts.h"
#include "platform/report/TextComponents.h"

using namespace report;
using namespace finrpt;

namespace {
// Matches the right edge of the last column: Profit starts at 165 and is 25 wide, which gives 190.
// The headings stay centred over the columns only while the two agree.
constexpr double width = 190;

// Puts the totals under the left edges and widths of the detail amounts. The prefix keeps the
// component names apart, as in SalesmanIncome, DeptIncome and GrandIncome beside the detail row's
// Income. The group decides which level a total belongs to; the grand total passes an empty name.
void sums(ReportBand& band, const QString& pipe, const QString& group, const QString& prefix)
{
    total(band, prefix + QStringLiteral("Income"), pipe, "INCOME", group, 112, 1, 26).font.setBold(true);
    total(band, prefix + QStringLiteral("Expense"), pipe, "EXPENSE", group, 139, 1, 25).font.setBold(true);
    total(band, prefix + QStringLiteral("Profit"), pipe, "PROFIT", group, 165, 1, 25).font.setBold(true);
}
} // namespace

std::unique_ptr<ReportLayout> CostSheetSummaryLayout()
{
    const QString pipe = CostSheetSummaryPipeline;
    auto layout = listLayout(QStringLiteral("rptCostSheetSummary"), pipe, false, 46);
    ReportBand& head = layout->pageHeader;
    auto& heading = label(head, QStringLiteral("CostSheetSummaryCaption"), QStringLiteral("COST SHEET SUMMARY"), 0, 29,
                          width);
    heading.font.setBold(true);
    heading.alignment = Qt::AlignHCenter | Qt::AlignTop;
    label(head, QStringLiteral("lblFromTo"), QString(), 0, 34, width).alignment = Qt::AlignHCenter | Qt::AlignTop;
    captionRow(head,
               {{"DeptCodeCaption", "Dept. Code", 0, 18},
                {"DeptNameCaption", "Dept. Name", 19, 30},
                {"SalesmanCaption", "Salesman", 50, 20},
                {"JobNoCaption", "Job No.", 71, 20},
                {"JobDateCaption", "Job Date", 92, 19},
                {"IncomeCaption", "Income", 112, 26, true},
                {"ExpenseCaption", "Expense", 139, 25, true},
                {"ProfitCaption", "Profit", 165, 25, true}},
               40);
    // Adding a group may move the others: each is looked up once all are added.
    layout->addGroup(QStringLiteral("DeptGroup"), QStringLiteral("DEPTCODE"));
    layout->addGroup(QStringLiteral("SalesmanGroup"), QStringLiteral("SALESMAN_NAME"));
    ReportGroup& dept = *layout->group(QStringLiteral("DeptGroup"));
    ReportGroup& salesman = *layout->group(QStringLiteral("SalesmanGroup"));
    salesman.header.heightMm = 7;
    // Department code and name sit in the salesman header, so they are printed again for each
    // salesman of a department.
    field(salesman.header, QStringLiteral("GroupDeptCode"), pipe, "DEPTCODE", 0, 1, 18).font.setBold(true);
    field(salesman.header, QStringLiteral("GroupDeptName"), pipe, "DEPTNAME", 19, 1, 30).font.setBold(true);
    field(salesman.header, QStringLiteral("GroupSalesman"), pipe, "SALESMAN_NAME", 50, 1, 60).font.setBold(true);
    salesman.footer.heightMm = 7;
    label(salesman.footer, QStringLiteral("SalesmanTotalCaption"), QStringLiteral("Total for"), 50, 1, 18)
        .font.setBold(true);
    // The label ends at 50 + 18 = 68, where the name starts; the name ends at 68 + 43 = 111, just
    // short of Income at 112.
    field(salesman.footer, QStringLiteral("SalesmanTotalName"), pipe, "SALESMAN_NAME", 68, 1, 43).font.setBold(true);
    sums(salesman.footer, pipe, salesman.name, QStringLiteral("Salesman"));
    dept.footer.heightMm = 7;
    label(dept.footer, QStringLiteral("DeptTotalCaption"), QStringLiteral("Total for"), 50, 1, 18).font.setBold(true);
    field(dept.footer, QStringLiteral("DeptTotalName"), pipe, "DEPTNAME", 68, 1, 43).font.setBold(true);
    sums(dept.footer, pipe, dept.name, QStringLiteral("Dept"));

    ReportBand& d = layout->detail;
    d.heightMm = 6;
    // The count of JOB_NO restarts with each salesman group instead of running through the whole
    // report.
    auto& count = d.add<VariableComponent>(QStringLiteral("JobCount"), QRectF(50, 0.5, 20, 5));
    count.data = {pipe, QStringLiteral("JOB_NO")};
    count.aggregate = Aggregate::Count;
    count.reset = ResetScope::Group;
    count.resetGroup = salesman.name;
    count.alignment = Qt::AlignRight | Qt::AlignTop;
    field(d, QStringLiteral("JobNo"), pipe, "JOB_NO", 71, 0.5, 20);
    field(d, QStringLiteral("JobDate"), pipe, "JOB_DATE", 92, 0.5, 19).displayFormat = QStringLiteral("dd/mm/yyyy");
    amount(d, QStringLiteral("Income"), pipe, "INCOME", 112, 0.5, 26);
    amount(d, QStringLiteral("Expense"), pipe, "EXPENSE", 139, 0.5, 25);
    amount(d, QStringLiteral("Profit"), pipe, "PROFIT", 165, 0.5, 25);

    ReportBand& s = layout->summary;
    s.heightMm = 8;
    label(s, QStringLiteral("GrandTotalCaption"), QStringLiteral("Grand Total"), 50, 1, 40).font.setBold(true);
    sums(s, pipe, {}, QStringLiteral("Grand"));
    return layout;
}
