/*
 * Sets job income against job cost in a pivot grid and a bar chart. Load opens the income rows and
 * the cost rows in two sets and merges them into mtJobCost, the table both pages are built on. The
 * constructor therefore defines that table first, then adds the pages, their layout storage and
 * the starting dates.
 */
#include "accounts/statements/JobCostAnalysis.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/AnalysisRows.h"
#include "accounts/statements/AnalysisScreens.h"
#include "app/shared/Globals.h"
#include "platform/ui/PivotChart.h"

#include <QDateEdit>

using ui::PivotArea;
using ui::PivotField;

TJobCostAnalysisForm::TJobCostAnalysisForm(QWidget* parent)
    : TAnalysisPivotFrame(QStringLiteral("Analysis"), QStringLiteral("Generate"), parent)
{
    DefineJobCostTable(mtJobCost);
    const QString format = AnalysisAmountFormat();
    // Profit and margin are pivot fields worked out from the fields named Income and Cost, not
    // columns of the table, so renaming either of those has to be done here as well. Income of 200
    // against a cost of 150 shows a profit of 50.
    PivotField profit = ui::pivotDifference(QStringLiteral("profit"), QStringLiteral("Profit"), QStringLiteral("Income"),
                                            QStringLiteral("Cost"));
    profit.displayFormat = format;
    PivotField margin = ui::pivotMarginPercent(QStringLiteral("profitperc"), QStringLiteral("%"), QStringLiteral("Income"),
                                               QStringLiteral("Cost"));
    margin.displayFormat = QStringLiteral("0.00");
    cxDBPivotGrid1 = AddPivotPage(QStringLiteral("Pivot Analysis"), mtJobCost, {
        {.fieldName = "Ac_Name", .caption = "Account", .area = PivotArea::Row},
        {.fieldName = "DeptCode", .caption = "Dept", .area = PivotArea::Row},
        {.fieldName = "Job_No", .caption = "Job No", .area = PivotArea::Row},
        {.fieldName = "Job_Date", .name = "JobDate", .caption = "Job Date", .area = PivotArea::Column,
         .interval = ui::PivotInterval::Month},
        AmountField("Income", "Income"),
        AmountField("Cost", "Cost"),
        profit,
        margin,
        PivotYear("Job_Date"), PivotQuarter("Job_Date"), PivotMonth("Job_Date"),
        {.fieldName = "Job_Description", .caption = "Job Description", .area = PivotArea::Filter},
    });
    AddChartPage(QStringLiteral("Graph"), mtJobCost,
                 {{.fieldName = "Month", .caption = "Month"}, {.fieldName = "Ac_Name", .caption = "Account"},
                  {.fieldName = "Job_No", .caption = "Job No"}},
                 {AmountField("Income", "Income"), AmountField("Cost", "Cost")}, ui::PivotChartKind::Bar);
    SetPrintTitle(0, QString(""));
    SetPrintable(1, false);
    SetExport(QStringLiteral("Analysis"), {}, false);
    // Pages are addressed by the order they were added: 0 is the pivot, 1 the graph. Both layouts
    // share one file and are told apart by the last argument, and RestoreLayouts has to follow
    // both calls to know about them.
    KeepLayoutInFile(0, gvUserFolder + QStringLiteral("/A_JCA.ini"), QStringLiteral("cxDBPivotGrid1"));
    KeepLayoutInFile(1, gvUserFolder + QStringLiteral("/A_JCA.ini"), QStringLiteral("cxGrid1DBChartView1"));
    RestoreLayouts();
    OfferPrintDesign();

    const TdmAccounts& dm = dmAccounts();
    cxDtFrom->setDate(dm.AC_TrStDate());
    // An end date already past is used as it is; otherwise the working date is taken. The next
    // line lifts a result before the start up to the start, so the range never opens reversed.
    const QDate to = dm.AC_TrEnDate() < QDate::currentDate() ? dm.AC_TrEnDate() : gvWorkDate;
    cxDtTo->setDate(to < dm.AC_TrStDate() ? dm.AC_TrStDate() : to);
}

TJobCostAnalysisForm::~TJobCostAnalysisForm() = default;

void TJobCostAnalysisForm::Load()
{
    // Both queries get the same dates, so income and cost cover one range, and both must be open
    // before the merge reads them.
    OpenAnalysisRows(fdqIncome, JobIncomeSql(), cxDtFrom->date(), cxDtTo->date());
    OpenAnalysisRows(fdqCost, JobCostSql(), cxDtFrom->date(), cxDtTo->date());
    FillJobCostTable(fdqIncome, fdqCost, mtJobCost);
    SetAmountFormats(mtJobCost, AnalysisAmountFormat());
}
