/*
 * Sets up a pivot page and a bar chart page over one data set, cdsDeptAnalysis, showing income and
 * expense by department and month. The constructor only describes fields and pages; the rows come
 * when Load runs the query for the dates in the From and To editors.
 */
#include "accounts/statements/DeptAnalysisPivot.h"

#include "accounts/statements/AnalysisRows.h"
#include "accounts/statements/AnalysisScreens.h"
#include "platform/ui/PivotChart.h"

#include <QDateEdit>

using ui::PivotArea;

TDeptAnalysisPivotForm::TDeptAnalysisPivotForm(QWidget* parent)
    : TAnalysisPivotFrame(QStringLiteral("Department wise Analysis"), QStringLiteral("Execute"), parent)
{
    AddMonthCalcFields(cdsDeptAnalysis, false);
    // VOUCHER_DATE also feeds the quarter, year and month fields, so the column field gets a name
    // of its own, "Date".
    cxDBPivotGrid1 = AddPivotPage(QStringLiteral("Pivot Analysis"), cdsDeptAnalysis, {
        {.fieldName = "DEPARTMENT", .caption = "Department", .area = PivotArea::Row},
        {.fieldName = "VOUCHER_DATE", .name = "Date", .caption = "Date", .area = PivotArea::Column,
         .interval = ui::PivotInterval::Month},
        AmountField("INCOME", "Income"),
        AmountField("EXPENSE", "Expense"),
        PivotQuarter("VOUCHER_DATE"), PivotYear("VOUCHER_DATE"), PivotMonth("VOUCHER_DATE"),
    });
    AddChartPage(QStringLiteral("Graphical Analysis"), cdsDeptAnalysis,
                 {{.fieldName = "START_YEAR", .caption = "Start Year"}, {.fieldName = "DEPARTMENT", .caption = "Department"},
                  {.fieldName = "Month", .caption = "Month"}},
                 {AmountField("INCOME", "Income"), AmountField("EXPENSE", "Expense")}, ui::PivotChartKind::Bar);
    OfferPrintDesign();
    SetWorkingRange(*this);
}

TDeptAnalysisPivotForm::~TDeptAnalysisPivotForm() = default;

// Both pages read this same data set, so opening it once supplies the pivot and the chart.
void TDeptAnalysisPivotForm::Load()
{
    OpenAnalysisRows(cdsDeptAnalysis, DeptAnalysisSql(), cxDtFrom->date(), cxDtTo->date());
}
