/*
 * Shows one dataset twice, as a pivot by salesman and month and as a bar chart of the same
 * amounts. The constructor prepares the month fields, hangs both pages on cdsSalesmanAnalysis and
 * sets the date range; Load then refills that dataset, so the two pages draw on the same rows.
 */
#include "accounts/statements/SalesmanAnalysisPivot.h"

#include "accounts/statements/AnalysisRows.h"
#include "accounts/statements/AnalysisScreens.h"
#include "platform/ui/PivotChart.h"

#include <QDateEdit>

using ui::PivotArea;

TSalesmanAnalysisPivotForm::TSalesmanAnalysisPivotForm(QWidget* parent)
    : TAnalysisPivotFrame(QStringLiteral("Salesman wise Analysis"), QStringLiteral("Generate"), parent)
{
    AddMonthCalcFields(cdsSalesmanAnalysis, false);
    cxDBPivotGrid1 = AddPivotPage(QStringLiteral("Pivot Analysis"), cdsSalesmanAnalysis, {
        {.fieldName = "SALESMAN", .caption = "Salesman", .area = PivotArea::Row},
        {.fieldName = "VOUCHER_DATE", .name = "Date", .caption = "Date", .area = PivotArea::Column,
         .interval = ui::PivotInterval::Month},
        AmountField("AMOUNT", "Amount"),
        {.fieldName = "AC_NAME", .caption = "Account", .area = PivotArea::Filter},
        PivotQuarter("VOUCHER_DATE"), PivotYear("VOUCHER_DATE"), PivotMonth("VOUCHER_DATE"),
    });
    AddChartPage(QStringLiteral("Graphical Analysis"), cdsSalesmanAnalysis,
                 {{.fieldName = "SALESMAN", .caption = "Salesman"}, {.fieldName = "AC_NAME", .caption = "Account"},
                  {.fieldName = "Month", .caption = "Month"}},
                 {AmountField("AMOUNT", "Amount")}, ui::PivotChartKind::Bar);
    SetWorkingRange(*this);
}

TSalesmanAnalysisPivotForm::~TSalesmanAnalysisPivotForm() = default;

// The afterdate parameter is the day after the To date: for 31 March it is 1 April, so a header
// entered at 15:00 on the 31st still lies before it.
void TSalesmanAnalysisPivotForm::Load()
{
    // Both dates as days: the headers keep the time they were entered at.
    OpenAnalysisRows(cdsSalesmanAnalysis, SalesmanAnalysisSql(), cxDtFrom->date(), cxDtTo->date(),
                     {{QStringLiteral("afterdate"), cxDtTo->date().addDays(1)}});
}
