/*
 * Lets the user pivot and chart income from the ledger. The constructor gives the inherited frame
 * a pivot page and a chart page over one shared dataset, then presets the dates; Load fills that
 * dataset with the rows of SalesAnalysisSql for the dates in the editors. The field names in both
 * pages must match the query's column names, apart from Month, which is derived from VOUCHER_DATE.
 */
#include "shipping/reports/S_SalesAnalysis.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/Globals.h"
#include "platform/ui/PivotChart.h"
#include "shipping/reports/ShippingAnalysisRows.h"

#include <QDateEdit>

using ui::PivotArea;

TS_SalesAnalysisForm::TS_SalesAnalysisForm(QWidget* parent)
    : TAnalysisPivotFrame(QStringLiteral("Analysis"), QStringLiteral("Generate"), parent)
{
    const QString format = ShippingAmountFormat();
    // The chart groups by this text, for example "2024 March"; with the year in it, the same month
    // of two years stays apart.
    AddDateTextField(fdqSalesAnalysis, QStringLiteral("Month"), QStringLiteral("VOUCHER_DATE"), QStringLiteral("yyyy MMMM"));
    cxDBPivotGrid1 = AddPivotPage(QStringLiteral("Pivot Analysis"), fdqSalesAnalysis, {
        {.fieldName = "AC_NAME", .caption = "Account", .area = PivotArea::Row},
        {.fieldName = "DEPTCODE", .caption = "Dept", .area = PivotArea::Column},
        {.fieldName = "VOUCHER_DATE", .name = "Date", .caption = "Date", .area = PivotArea::Column,
         .interval = ui::PivotInterval::Month},
        PivotAmount(QStringLiteral("AMOUNT"), QStringLiteral("Amount"), format),
        PivotYear(QStringLiteral("VOUCHER_DATE")), PivotMonth(QStringLiteral("VOUCHER_DATE")),
        PivotQuarter(QStringLiteral("VOUCHER_DATE")),
        {.fieldName = "TRAN_ABBREV", .caption = "Type", .area = PivotArea::Filter},
        {.fieldName = "VOUCHER_NO", .caption = "Voucher No", .area = PivotArea::Filter},
        {.fieldName = "JOB_NO", .caption = "Job No", .area = PivotArea::Filter},
        {.fieldName = "SALESMAN_NAME", .caption = "Salesman", .area = PivotArea::Filter},
    });
    AddChartPage(QStringLiteral("Graph"), fdqSalesAnalysis,
                 {{.fieldName = "Month", .caption = "Month"}, {.fieldName = "DEPTNAME", .caption = "Department"},
                  {.fieldName = "JOB_NO", .caption = "Job No"}, {.fieldName = "AC_NAME", .caption = "Account"}},
                 {PivotAmount(QStringLiteral("AMOUNT"), QStringLiteral("Amount"), format)}, ui::PivotChartKind::Bar);
    SetExport(QStringLiteral("Analysis"), {}, false);
    KeepLayoutInFile(0, gvUserFolder + QStringLiteral("/S_SalesAnalysis.ini"), QStringLiteral("cxDBPivotGrid1"));
    RestoreLayouts();
    OfferPrintDesign();

    const TdmAccounts& dm = dmAccounts();
    // A year still running is preset up to the working date, a finished one up to its own last
    // day. If that date falls before the year's start, To becomes the start, so the preset range
    // is not inverted.
    const QDate to = dm.AC_TrEnDate() >= QDate::currentDate() ? gvWorkDate : dm.AC_TrEnDate();
    cxDtFrom->setDate(dm.AC_TrStDate());
    cxDtTo->setDate(to < dm.AC_TrStDate() ? dm.AC_TrStDate() : to);
}

TS_SalesAnalysisForm::~TS_SalesAnalysisForm() = default;

// The group filter tests the ledger line's own account, through L.PARENT_CODE, even where the
// account shown is the voucher head's (codes 1, 2, 10, 11 and 21). The sign is turned, so a net
// amount of -500 comes out as 500. DEPT is joined loosely: a line without a department stays, with
// DEPTNAME null.
QString TS_SalesAnalysisForm::SalesAnalysisSql()
{
    // Income accounts: under a profit-and-loss level-1 group of credit nature.
    return QStringLiteral(
        "SELECT L.VOUCHER_DATE, L.TRAN_ABBREV, L.VOUCHER_NO, "
        "CASE WHEN L.TRAN_CODE IN (1, 2, 10, 11, 21) THEN H.AC_CODE ELSE L.AC_CODE END AS AC_CODE, "
        "CASE WHEN L.TRAN_CODE IN (1, 2, 10, 11, 21) THEN HM.AC_NAME ELSE L.AC_NAME END AS AC_NAME, "
        "L.DEPTCODE, D.DEPTNAME, L.JOB_NO, L.SALESMAN_NAME, -L.NET_AMOUNT AS AMOUNT "
        "FROM VI_LEDGER L JOIN TRANHEAD H ON H.TRAN_CODE = L.TRAN_CODE AND H.TRAN_NO = L.TRAN_NO "
        "LEFT JOIN ACMASTER HM ON HM.AC_CODE = H.AC_CODE "
        "JOIN ACLEVEL3 G3 ON G3.L3_CODE = L.PARENT_CODE JOIN ACLEVEL2 G2 ON G2.L2_CODE = G3.PARENT_CODE "
        "JOIN ACLEVE1 G1 ON G1.L1_CODE = G2.PARENT_CODE "
        "LEFT JOIN DEPT D ON D.DEPTCODE = L.DEPTCODE "
        "WHERE G1.PL_BS = 'P' AND G1.DR_CR = 'C' AND L.VOUCHER_DATE BETWEEN :fromdate AND :todate "
        "ORDER BY L.VOUCHER_DATE, L.TRAN_CODE");
}

void TS_SalesAnalysisForm::Load()
{
    OpenShippingRows(fdqSalesAnalysis, SalesAnalysisSql(), cxDtFrom->date(), cxDtTo->date());
}
