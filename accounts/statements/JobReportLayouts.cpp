/*
 * Builds the two fixed job report layouts, placing every component in millimetres on its band.
 * Both builders take their page header and footer from jobLayout, then add groups with headers and
 * footers, the detail line and the closing summary. Components refer to query columns by name
 * through a named pipeline, so the layouts hold no data and the same pipeline name must be set on
 * the report that prints them. Captions, detail fields and totals repeat the same left offsets and
 * widths, so a column is moved or resized in all of them together.
 */
#include "accounts/statements/JobReportLayouts.h"

#include "accounts/finrpt/FinRptLayouts.h"
#include "accounts/finrpt/FinRptListLayouts.h"
#include "platform/report/TextComponents.h"

using namespace report;
using namespace finrpt;

namespace {

// The rightmost column of both reports ends here: 167 + 23 in the ledger and 178 + 12 in the
// summary both make 190.
constexpr double width = 190;
const QString dateFormat = QStringLiteral("dd/mm/yyyy");

LabelComponent& bold(ReportBand& band, const QString& name, const QString& text, double left, double top, double w)
{
    auto& l = label(band, name, text, left, top, w);
    l.font.setBold(true);
    return l;
}

// The label spans the page from the left edge, so centring the text in its box also centres it on
// the page.
LabelComponent& centred(ReportBand& band, const QString& name, const QString& text, double top)
{
    auto& l = label(band, name, text, 0, top, width);
    l.alignment = Qt::AlignHCenter | Qt::AlignTop;
    return l;
}

// A layout of the pipeline whose page header carries the company (the page header prints before
// the title band, so the company heads every page), the heading, the line under it and the
// column captions; the page footer carries the print stamp.
std::unique_ptr<ReportLayout> jobLayout(const QString& name, const QString& pipe, const QString& headingName,
                                        const QString& heading, const QString& subheadingName,
                                        std::initializer_list<Caption> captions)
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = name;
    layout->pipeline = pipe;
    ReportBand& head = layout->pageHeader;
    head.heightMm = 42;
    auto& company = centred(head, QStringLiteral("CompanyName"), QString(), 0);
    company.font.setPointSize(13);
    company.font.setBold(true);
    // The three address lines fall at 7, 12 and 17 mm (2 + 5 x i), below the company name and
    // clear of the heading at 22.
    for (int i = 1; i <= 3; ++i)
        centred(head, QStringLiteral("Address%1").arg(i), QString(), 2 + 5.0 * i);
    auto& headingLabel = centred(head, headingName, heading, 22);
    headingLabel.font.setBold(true);
    headingLabel.font.setPointSize(12);
    // Left without text because it depends on the dialog's choices. It is filled by component name
    // before printing, as the summary dialog does with lblDateRange, so a renamed label must be
    // renamed there too.
    centred(head, subheadingName, QString(), 29);
    captionRow(head, captions, 36);
    layout->pageFooter.heightMm = 8;
    printStamp(layout->pageFooter, width);
    return layout;
}

// The zero side of a detail line prints blank.
void blankWhenZero(ReportBand& band, std::vector<std::pair<QString, QString>> componentFields)
{
    // The list is captured by value because the handler runs long after this function has
    // returned. Visibility is set both ways on every record: the same component serves all detail
    // lines, so one hidden for a zero would otherwise stay hidden for the next amount. An empty
    // side converts to 0 and is hidden as well.
    band.beforePrint = [componentFields](ReportBand& printing, const RenderContext& record) {
        for (const auto& c : printing.components)
            for (const auto& [component, column] : componentFields)
                if (c->name == component)
                    c->visible = record.value(column).toDouble() != 0;
    };
}

// Adds one bold total per column, named prefix plus column, so "Job" and "DEBIT" give "JobDEBIT".
// The group name sets what is totalled; the report's summary band passes an empty one for its
// grand totals. The width here is the column's and hides the page width constant.
void sums(ReportBand& band, const QString& prefix, const QString& pipe, const QString& group,
          std::initializer_list<std::pair<const char*, double>> columns, double width, double top)
{
    for (const auto& [column, left] : columns)
        total(band, prefix + QLatin1String(column), pipe, column, group, left, top, width).font.setBold(true);
}

} // namespace

std::unique_ptr<ReportLayout> JobLedgerLayout()
{
    const QString pipe = JobLedgerPipeline;
    auto layout = jobLayout(QStringLiteral("rptJobLedger"), pipe, QStringLiteral("lblHeading"), QStringLiteral("JOB LEDGER"),
                            QStringLiteral("FromTo"),
                            {{"lblDate", "Date", 0, 20}, {"lblVoucherNo", "Voucher No", 21, 24},
                             {"lblAccountName", "Account Name", 46, 50}, {"lblNarration", "Narration", 97, 45},
                             {"lblDebit", "Debit", 143, 23, true}, {"lblCredit", "Credit", 167, 23, true}});

    // Lines of one job must arrive together for one heading and one total per job; the ledger
    // statement sorts by JOB_NO first for this reason.
    ReportGroup& job = layout->addGroup(QStringLiteral("JobGroup"), QStringLiteral("JOB_NO"));
    job.header.heightMm = 12;
    bold(job.header, QStringLiteral("lblJobNo"), QStringLiteral("Job No:"), 0, 1, 16);
    field(job.header, QStringLiteral("JobNo"), pipe, "JOB_NO", 17, 1, 30).font.setBold(true);
    bold(job.header, QStringLiteral("lblDepartment"), QStringLiteral("Department"), 60, 1, 26);
    field(job.header, QStringLiteral("DeptName"), pipe, "DEPTNAME", 87, 1, 103);
    bold(job.header, QStringLiteral("lblJobDescription"), QStringLiteral("Job Description"), 0, 6, 34);
    field(job.header, QStringLiteral("JobDescription"), pipe, "JOB_DESCRIPTION", 35, 6, 155);
    job.footer.heightMm = 13;
    bold(job.footer, QStringLiteral("lblJobTotal"), QStringLiteral("Total"), 97, 1, 40);
    sums(job.footer, QStringLiteral("Job"), pipe, job.name, {{"DEBIT", 143}, {"CREDIT", 167}}, 23, 1);
    // Adds up the calculated balance, which is credit less debit: credits of 500 and debits of 300
    // print 200, and a loss comes out negative. This caption and its value are shown or hidden by
    // name, as is the pair ending in 1 on the summary band, so all four names must stay as they
    // are.
    bold(job.footer, QStringLiteral("lblProfitFooter"), QStringLiteral("Profit / Loss"), 97, 6.5, 40);
    total(job.footer, QStringLiteral("lblProfitValue"), pipe, "balance", job.name, 167, 6.5, 23).font.setBold(true);

    ReportBand& detail = layout->detail;
    detail.heightMm = 10;
    field(detail, QStringLiteral("VoucherDate"), pipe, "VOUCHER_DATE", 0, 0.5, 20).displayFormat = dateFormat;
    // Abbreviation and number share the caption "Voucher No": 21 to 30 and 30 to 45 together fill
    // its 24 mm from 21.
    field(detail, QStringLiteral("TranAbbrev"), pipe, "TRAN_ABBREV", 21, 0.5, 9);
    field(detail, QStringLiteral("VoucherNo"), pipe, "VOUCHER_NO", 30, 0.5, 15);
    field(detail, QStringLiteral("AcName1"), pipe, "AC_NAME1", 46, 0.5, 50);
    amount(detail, QStringLiteral("Debit"), pipe, "DEBIT", 143, 0.5, 23);
    amount(detail, QStringLiteral("Credit"), pipe, "CREDIT", 167, 0.5, 23);
    blankWhenZero(detail, {{QStringLiteral("Debit"), QStringLiteral("DEBIT")}, {QStringLiteral("Credit"), QStringLiteral("CREDIT")}});
    // The account of the voucher's header goes under the line's own account in the same column.
    // Its top of 5 and height of 5 use up the 10 mm of the band.
    auto& headerAccount = detail.add<MemoComponent>(QStringLiteral("AcName2"), QRectF(46, 5, 50, 5));
    headerAccount.data = {pipe, QStringLiteral("AC_NAME2")};
    auto& narration = detail.add<MemoComponent>(QStringLiteral("Narration"), QRectF(97, 0.5, 45, 5));
    narration.data = {pipe, QStringLiteral("NARRATION")};

    ReportBand& summary = layout->summary;
    summary.heightMm = 14;
    bold(summary, QStringLiteral("lblGrandTotal"), QStringLiteral("Grand Total"), 97, 1.5, 40);
    sums(summary, QStringLiteral("Grand"), pipe, QString(), {{"DEBIT", 143}, {"CREDIT", 167}}, 23, 1.5);
    bold(summary, QStringLiteral("lblProfitFooter1"), QStringLiteral("Profit / Loss"), 97, 7, 40);
    total(summary, QStringLiteral("lblProfitValue1"), pipe, "balance", QString(), 167, 7, 23).font.setBold(true);
    return layout;
}

std::unique_ptr<ReportLayout> JobSummaryLayout()
{
    const QString pipe = JobSummaryPipeline;
    auto layout = jobLayout(QStringLiteral("rptJobSummary"), pipe, QStringLiteral("Heading"), QStringLiteral("JOB SUMMARY"),
                            QStringLiteral("lblDateRange"),
                            {{"lblJobNo", "Job No", 0, 25}, {"lblJobDate", "Job Date", 26, 20},
                             {"lblJobDescription", "Job Description", 47, 55}, {"lblIncome", "Income", 103, 25, true},
                             {"lblExpense", "Expense", 129, 25, true}, {"lblProfit", "Profit", 155, 22, true},
                             {"lblPerc", "%", 178, 12, true}});
    // Places the three money totals under their detail columns for any band, so department,
    // salesman and report totals cannot drift apart. The percentage has no total because
    // percentages do not add up: 50 % of 100 and 10 % of 900 make 140 of 1000, which is 14 %, not
    // 60 %.
    const auto totals = [&pipe](ReportBand& band, const QString& prefix, const QString& group, double top) {
        sums(band, prefix, pipe, group, {{"CREDIT", 103}, {"DEBIT", 129}}, 25, top);
        total(band, prefix + QStringLiteral("balance"), pipe, "balance", group, 155, top, 22).font.setBold(true);
    };

    // The department is added first and so is the outer group, with the salesman inside it. This
    // nesting has to match the statement's sort, which puts DEPTCODE ahead of SALESMAN_NAME.
    ReportGroup& dept = layout->addGroup(QStringLiteral("DeptGroup"), QStringLiteral("DEPTCODE"));
    dept.header.heightMm = 6;
    field(dept.header, QStringLiteral("DeptName"), pipe, "DEPTNAME", 0, 0.5, 100).font.setBold(true);
    dept.footer.heightMm = 7;
    bold(dept.footer, QStringLiteral("lblDeptTotal"), QStringLiteral("Total:"), 0, 1, 14);
    field(dept.footer, QStringLiteral("DeptTotalName"), pipe, "DEPTNAME", 15, 1, 85).font.setBold(true);
    totals(dept.footer, QStringLiteral("Dept"), dept.name, 1);

    // Breaks on the name, not the code, so jobs of salesmen with the same name in one department
    // share a heading and a total.
    ReportGroup& salesman = layout->addGroup(QStringLiteral("SalesmanGroup"), QStringLiteral("SALESMAN_NAME"));
    salesman.header.heightMm = 6;
    field(salesman.header, QStringLiteral("SalesmanName"), pipe, "SALESMAN_NAME", 5, 0.5, 95).font.setItalic(true);
    salesman.footer.heightMm = 7;
    bold(salesman.footer, QStringLiteral("lblSalesmanTotal"), QStringLiteral("Total:"), 5, 1, 14);
    totals(salesman.footer, QStringLiteral("Salesman"), salesman.name, 1);

    ReportBand& detail = layout->detail;
    detail.heightMm = 5;
    field(detail, QStringLiteral("JobNo"), pipe, "JOB_NO", 0, 0.5, 25);
    field(detail, QStringLiteral("JobDate"), pipe, "JOB_DATE", 26, 0.5, 20).displayFormat = dateFormat;
    field(detail, QStringLiteral("JobDescription"), pipe, "JOB_DESCRIPTION", 47, 0.5, 55);
    // Income comes before expense here, so CREDIT stands left of DEBIT, the reverse of the ledger.
    amount(detail, QStringLiteral("Credit"), pipe, "CREDIT", 103, 0.5, 25);
    amount(detail, QStringLiteral("Debit"), pipe, "DEBIT", 129, 0.5, 25);
    amount(detail, QStringLiteral("Balance"), pipe, "balance", 155, 0.5, 22);
    auto& perc = field(detail, QStringLiteral("Perc"), pipe, "perc", 178, 0.5, 12);
    // The calculated perc is already multiplied by 100, so a quarter arrives as 25.
    perc.displayFormat = QStringLiteral("0 %");
    perc.alignment = Qt::AlignRight | Qt::AlignTop;

    layout->summary.heightMm = 8;
    bold(layout->summary, QStringLiteral("lblTotal"), QStringLiteral("Total:"), 0, 1.5, 14);
    totals(layout->summary, QStringLiteral("Total"), QString(), 1.5);
    return layout;
}
