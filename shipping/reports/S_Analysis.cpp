/*
 * Shows shipping profit and income for a date range, each as a pivot page and a chart page. The
 * two pages of a side read the same data set, so Load fills only the side of the current page and
 * serves both. The profit rows come through profitSet_, which works on fdqProfitAnalysis, while
 * the income rows are opened straight into cdsAnalysis. The constructor adds the pages first,
 * because titles, print settings and kept layouts are then assigned by page number.
 */
#include "shipping/reports/S_Analysis.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/Globals.h"
#include "platform/ui/PivotChart.h"
#include "shipping/reports/ShippingAnalysisRows.h"
#include "shipping/reports/ShippingProfitRows.h"

#include <QDateEdit>

using ui::PivotArea;

namespace {

// The values are page positions and must follow the order of the AddPivotPage and AddChartPage
// calls. Load and ExportedPivot also rely on both income pages coming after both profit pages.
enum Page { ProfitPivot, ProfitChart, IncomePivot, IncomeChart };

QString layoutFile()
{
    return gvUserFolder + QStringLiteral("/S_SA01.ini");
}

} // namespace

TS_AnalysisForm::TS_AnalysisForm(QWidget* parent)
    : TAnalysisPivotFrame(QStringLiteral("Analysis"), QStringLiteral("Generate"), parent)
{
    const QString format = ShippingAmountFormat();
    // Putting the year and month number first makes the texts sort by calendar and keeps years
    // apart: March 2024 reads "2024-03 (Mar)" in an English locale. The income chart groups by
    // this field.
    AddDateTextField(cdsAnalysis, QStringLiteral("Month"), QStringLiteral("JOB_DATE"), QStringLiteral("yyyy-MM (MMM)"));

    // The percentage refers to the income and expense columns by field name, so those names have
    // to match the two amounts in the pivot below.
    ui::PivotField percent = ui::pivotMarginPercent(QStringLiteral("profitperc"), QStringLiteral("%"),
                                                    QStringLiteral("INV_AMOUNT"), QStringLiteral("EXP_AMOUNT"));
    cxDBPivotGrid2 = AddPivotPage(QStringLiteral("Profit Analysis"), fdqProfitAnalysis, {
        {.fieldName = "AC_NAME", .caption = "Customer", .area = PivotArea::Row},
        PivotYear(QStringLiteral("VOUCHER_DATE"), PivotArea::Column), PivotMonth(QStringLiteral("VOUCHER_DATE"), PivotArea::Column),
        PivotAmount(QStringLiteral("INV_AMOUNT"), QStringLiteral("Income"), format),
        PivotAmount(QStringLiteral("EXP_AMOUNT"), QStringLiteral("Expense"), format),
        PivotAmount(QStringLiteral("profit"), QStringLiteral("Profit"), format),
        percent,
        {.fieldName = "JOB_NO", .caption = "Job No", .area = PivotArea::Filter},
        {.fieldName = "DEPTNAME", .caption = "Department", .area = PivotArea::Filter},
        {.fieldName = "JOB_DESC", .caption = "Description", .area = PivotArea::Filter},
        {.fieldName = "SALESMAN_NAME", .caption = "Salesman", .area = PivotArea::Filter},
    });
    AddChartPage(QStringLiteral("Graph - Profit Analysis"), fdqProfitAnalysis,
                 {{.fieldName = "JOB_DESC", .caption = "Description"}, {.fieldName = "DEPTNAME", .caption = "Department"},
                  {.fieldName = "AC_NAME", .caption = "Customer"}},
                 {PivotAmount(QStringLiteral("INV_AMOUNT"), QStringLiteral("Income"), format),
                  PivotAmount(QStringLiteral("EXP_AMOUNT"), QStringLiteral("Expense"), format),
                  PivotAmount(QStringLiteral("profit"), QStringLiteral("Profit"), format)},
                 ui::PivotChartKind::Bar);
    cxDBPivotGrid1 = AddPivotPage(QStringLiteral("Income Analysis"), cdsAnalysis, {
        {.fieldName = "JOB_DESC", .caption = "Job Description", .area = PivotArea::Row},
        PivotYear(QStringLiteral("JOB_DATE"), PivotArea::Column), PivotMonth(QStringLiteral("JOB_DATE"), PivotArea::Column),
        PivotAmount(QStringLiteral("AMOUNT"), QStringLiteral("Amount"), format),
        {.fieldName = "JOB_NO", .caption = "Job No", .area = PivotArea::Filter},
        {.fieldName = "JOB_CATEGORY", .caption = "Category", .area = PivotArea::Filter},
        {.fieldName = "DEPTNAME", .caption = "Department", .area = PivotArea::Filter},
    });
    AddChartPage(QStringLiteral("Graph - Income Analysis"), cdsAnalysis,
                 {{.fieldName = "DEPTNAME", .caption = "Department"}, {.fieldName = "JOB_CATEGORY", .caption = "Category"},
                  {.fieldName = "JOB_DESC", .caption = "Job Description"}, {.fieldName = "Month", .caption = "Month"}},
                 {PivotAmount(QStringLiteral("AMOUNT"), QStringLiteral("Amount"), format)}, ui::PivotChartKind::Bar);
    SetExport(QStringLiteral("Analysis"), {}, false);
    SetPrintTitle(ProfitPivot, QStringLiteral("Profit Analysis"));
    SetPrintTitle(IncomePivot, QStringLiteral("Income Analysis"));
    SetPrintable(ProfitChart, false);
    SetPrintable(IncomeChart, false);
    // All four pages share one file, so each needs its own section name. Changing a name would
    // leave a user's saved layout unfound.
    KeepLayoutInFile(ProfitPivot, layoutFile(), QStringLiteral("cxDBPivotGrid2"));
    KeepLayoutInFile(ProfitChart, layoutFile(), QStringLiteral("cxGridDBChartView1"));
    KeepLayoutInFile(IncomePivot, layoutFile(), QStringLiteral("cxDBPivotGrid1"));
    KeepLayoutInFile(IncomeChart, layoutFile(), QStringLiteral("Grid2DBChartView1"));
    // Comes after the pages exist and each has been given its place in the file.
    RestoreLayouts();
    setWhatsThis(HelpText());

    const TdmAccounts& dm = dmAccounts();
    // Once the year has ended the range stops at its last day; until then it stops at the working
    // date.
    const QDate to = QDate::currentDate() > dm.AC_TrEnDate() ? dm.AC_TrEnDate() : gvWorkDate;
    cxDtFrom->setDate(dm.AC_TrStDate());
    // A working date before the year would turn the range round. With a year starting 1 January
    // and a working date of 28 December before it, both dates become 1 January.
    cxDtTo->setDate(to < dm.AC_TrStDate() ? dm.AC_TrStDate() : to);
}

TS_AnalysisForm::~TS_AnalysisForm() = default;

// This is only wording: the counting itself is done by the queries and profitSet_, so a change to
// their rules has to be repeated here.
QString TS_AnalysisForm::HelpText()
{
    return QStringLiteral(
        "How the analysis counts:\n"
        "- A job's lines count once, under the party of their own invoice (the job's first invoice "
        "for its other vouchers) and under one description of the job type.\n"
        "- An invoice whose lines carry two departments counts each line under its own department; "
        "its tax, discount and rounding count with its first job line.\n"
        "- Cash memos count as income, as invoices do.\n"
        "- The income analysis matches invoices to jobs on the job key and the job type.\n"
        "- The income analysis converts each invoice by its exchange rate; credit notes subtract.\n"
        "- \"Export\" on the profit graph page writes the profit pivot.");
}

void TS_AnalysisForm::Load()
{
    // Pages 0 and 1 load profit, 2 and 3 load income. The other side keeps whatever it held, even
    // if the dates have changed since.
    if (cxPageControl1->currentIndex() >= IncomePivot)
        OpenShippingRows(cdsAnalysis, ShippingIncomeSql(), cxDtFrom->date(), cxDtTo->date());
    else
        profitSet_.Open(cxDtFrom->date(), cxDtTo->date());
}

ui::PivotGrid* TS_AnalysisForm::ExportedPivot(int page) const
{
    // A chart page answers with the pivot of its own side: page 1 gives the profit pivot and page
    // 3 the income pivot.
    return page >= IncomePivot ? cxDBPivotGrid1 : cxDBPivotGrid2;
}
