/*
 * Describes two printed reports as band layouts: each function creates a layout, places labels and
 * data fields at fixed positions and hands the result to the caller through a unique_ptr. Each
 * field names its pipeline, so a pipeline of the same name has to be set on the report before
 * printing. The empty labels Hlbl and LblCommission are filled by the commission dialog, which
 * finds them by component name. Column positions stand both in the caption row and in the detail
 * band and have to be changed together.
 */
#include "accounts/ledgers/ReportDialogLayouts.h"

#include "accounts/finrpt/FinRptLayouts.h"
#include "accounts/finrpt/FinRptListLayouts.h"
#include "platform/report/TextComponents.h"

using namespace report;
using namespace finrpt;

namespace {
// The width both layouts share. The last columns end exactly there, at 154 + 36 in the job list
// and 161 + 29 in the commission report, so a wider column has to take its room from another.
constexpr double width = 190;
}

// Rows are grouped by department and then by job date, so they have to arrive in that order, or a
// department would be printed under several headings.
std::unique_ptr<ReportLayout> JobListLayout()
{
    const QString pipe = JobListPipeline;
    auto layout = std::make_unique<ReportLayout>();
    layout->name = QStringLiteral("JobListRpt");
    layout->pipeline = pipe;
    ReportBand& head = layout->pageHeader;
    head.heightMm = 40;
    auto& company = label(head, QStringLiteral("CompNameLabel"), QString(), 0, 0, width);
    company.font.setPointSize(13);
    company.font.setBold(true);
    company.alignment = Qt::AlignHCenter | Qt::AlignTop;
    label(head, QStringLiteral("CompAddr1Label"), QString(), 0, 7, width).alignment = Qt::AlignHCenter | Qt::AlignTop;
    label(head, QStringLiteral("CompAddr2Label"), QString(), 0, 12, width).alignment = Qt::AlignHCenter | Qt::AlignTop;
    auto& heading = label(head, QStringLiteral("pplblJobListRptH"), QString(), 0, 20, width);
    heading.font.setBold(true);
    heading.alignment = Qt::AlignHCenter | Qt::AlignTop;
    label(head, QStringLiteral("ppHlbl"), QString(), 0, 26, width).alignment = Qt::AlignHCenter | Qt::AlignTop;
    // Each caption has the left edge and width of its detail field: Date at 29 with width 22 ends
    // at 51, which leaves 1 before Department at 52.
    captionRow(head,
               {{"JobNoCaption", "Job No", 0, 28},
                {"DateCaption", "Date", 29, 22},
                {"DeptCaption", "Department", 52, 40},
                {"DescCaption", "Description", 93, 60},
                {"SalesmanCaption", "Salesman", 154, 36}},
               34);
    ReportGroup& dept = layout->addGroup(QStringLiteral("DeptGroup"), QStringLiteral("DEPTNAME"));
    dept.header.heightMm = 7;
    field(dept.header, QStringLiteral("GroupDept"), pipe, "DEPTNAME", 0, 1, 120).font.setBold(true);
    // Breaks on the date inside a department; no field is placed in its bands.
    layout->addGroup(QStringLiteral("DateGroup"), QStringLiteral("JOB_DATE"));
    ReportBand& d = layout->detail;
    d.heightMm = 6;
    field(d, QStringLiteral("JobNo"), pipe, "JOB_NO", 0, 0.5, 28);
    field(d, QStringLiteral("JobDate"), pipe, "JOB_DATE", 29, 0.5, 22).displayFormat = QStringLiteral("dd/mm/yyyy");
    field(d, QStringLiteral("DeptName"), pipe, "DEPTNAME", 52, 0.5, 40);
    field(d, QStringLiteral("JobDescription"), pipe, "JOB_DESCRIPTION", 93, 0.5, 60);
    field(d, QStringLiteral("SalesmanName"), pipe, "SALESMAN_NAME", 154, 0.5, 36);
    layout->pageFooter.heightMm = 8;
    printStamp(layout->pageFooter, width);
    return layout;
}

// Builds on the shared list layout. The dialog's query sorts by salesman first, so each salesman
// forms one group with one pair of totals.
std::unique_ptr<ReportLayout> CommRptLayout()
{
    const QString pipe = CommRptPipeline;
    auto layout = listLayout(QStringLiteral("rptCommRpt"), pipe, false, 44);
    ReportBand& head = layout->pageHeader;
    label(head, QStringLiteral("Hlbl"), QString(), 0, 30, width).alignment = Qt::AlignHCenter | Qt::AlignTop;
    captionRow(head,
               {{"SalesmanCaption", "Salesman", 0, 40},
                {"DeptCaption", "Department", 41, 40},
                {"JobNoCaption", "Job No", 82, 28},
                {"JobDateCaption", "Job Date", 111, 20},
                {"AmountCaption", "Amount", 132, 28, true},
                {"CommissionCaption", "Commission", 161, 29, true}},
               37);
    ReportGroup& group = layout->addGroup(QStringLiteral("SalesmanGroup"), QStringLiteral("SALESMAN_NAME"));
    group.header.heightMm = 7;
    field(group.header, QStringLiteral("GroupSalesman"), pipe, "SALESMAN_NAME", 0, 1, 100).font.setBold(true);
    // Stands over the commission column and receives the percentage, such as 2.5%, before
    // printing.
    label(group.header, QStringLiteral("LblCommission"), QString(), 161, 1, 29).alignment = Qt::AlignRight | Qt::AlignTop;
    group.footer.heightMm = 7;
    label(group.footer, QStringLiteral("TotalCaption"), QStringLiteral("Total"), 82, 1, 40).font.setBold(true);
    // Passing group.name ties the sum to the salesman group. Tag and format are set on the
    // returned reference, so they replace what the helper has set.
    auto& amountTotal = total(group.footer, QStringLiteral("AmountTotal"), pipe, "AMOUNT", group.name, 132, 1, 28);
    amountTotal.tag = 0;  // three decimals whatever the currency
    amountTotal.displayFormat = QStringLiteral("#,0.000");
    total(group.footer, QStringLiteral("CommissionTotal"), pipe, "commission", group.name, 161, 1, 29);
    ReportBand& d = layout->detail;
    d.heightMm = 6;
    field(d, QStringLiteral("Salesman"), pipe, "SALESMAN_NAME", 0, 0.5, 40);
    field(d, QStringLiteral("DeptName"), pipe, "DEPTNAME", 41, 0.5, 40);
    field(d, QStringLiteral("JobNo"), pipe, "JOB_NO", 82, 0.5, 28);
    field(d, QStringLiteral("JobDate"), pipe, "JOB_DATE", 111, 0.5, 20).displayFormat = QStringLiteral("dd/mm/yyyy");
    // Made with field rather than amount, so alignment and format are given here, the format being
    // that of the total.
    auto& amountText = field(d, QStringLiteral("Amount"), pipe, "AMOUNT", 132, 0.5, 28);
    amountText.alignment = Qt::AlignRight | Qt::AlignTop;
    amountText.displayFormat = QStringLiteral("#,0.000");
    amount(d, QStringLiteral("Commission"), pipe, "commission", 161, 0.5, 29);
    label(layout->pageFooter, QStringLiteral("FinYr"), QString(), 70, 1, 50);
    return layout;
}
