/*
 * Analyses invoiced charges over a date range, as a pivot and a bar chart. Both pages read
 * fdqChargesAnalysis, so one Load serves them whichever page is current. The constructor sets up
 * the fields, pages and kept layout and defaults the dates to the whole accounting year; rows are
 * fetched by Load with the statement from ChargesAnalysisSql.
 */
#include "shipping/reports/S_ChargesAnalysisPivot.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/Globals.h"
#include "platform/ui/PivotChart.h"
#include "shipping/reports/ShippingAnalysisRows.h"

#include <QDateEdit>
#include <QTabWidget>

using ui::PivotArea;

TS_ChargesAnalysisPivotForm::TS_ChargesAnalysisPivotForm(QWidget* parent)
    : TAnalysisPivotFrame(QStringLiteral("Charges Analysis"), QStringLiteral("Generate"), parent)
{
    const QString format = ShippingAmountFormat();
    // The text holds the month's name without a year, so a range covering two Marches puts both in
    // one chart group. The pivot has a separate year field to tell them apart.
    AddDateTextField(fdqChargesAnalysis, QStringLiteral("Month"), QStringLiteral("VOUCHER_DATE"), QStringLiteral("MMMM"));
    // VOUCHER_DATE feeds several fields here: year, month, quarter and the plain date. The plain
    // one gets the name "InvoiceDate" to tell it from the others.
    cxDBPivotGrid1 = AddPivotPage(QStringLiteral("Charges Analysis"), fdqChargesAnalysis, {
        {.fieldName = "CHARGENAME", .caption = "Charge Name", .area = PivotArea::Row},
        PivotYear(QStringLiteral("VOUCHER_DATE"), PivotArea::Column),
        PivotMonth(QStringLiteral("VOUCHER_DATE"), PivotArea::Column),
        PivotAmount(QStringLiteral("TOTAL"), QStringLiteral("Amount"), format),
        {.fieldName = "CUSTOMER", .caption = "Customer", .area = PivotArea::Filter},
        {.fieldName = "SALES_ACCOUNT", .caption = "Sales Account", .area = PivotArea::Filter},
        {.fieldName = "VOUCHER_DATE", .name = "InvoiceDate", .caption = "Invoice Date", .area = PivotArea::Filter},
        {.fieldName = "VOUCHER_NO", .caption = "Invoice No", .area = PivotArea::Filter},
        PivotQuarter(QStringLiteral("VOUCHER_DATE")),
        {.fieldName = "JOB_NO", .caption = "Job No", .area = PivotArea::Filter},
    });
    AddChartPage(QStringLiteral("Graphical Analysis"), fdqChargesAnalysis,
                 {{.fieldName = "CHARGENAME", .caption = "Charge Name"}, {.fieldName = "SALES_ACCOUNT", .caption = "Sales Account"},
                  {.fieldName = "Month", .caption = "Month"}},
                 {PivotAmount(QStringLiteral("TOTAL"), QStringLiteral("Amount"), format)}, ui::PivotChartKind::Bar);
    SetPrintTitle(0, QStringLiteral("Charges Analysis"));
    SetPrintTitle(1, QStringLiteral("Charges Analysis"));
    SetExport(QStringLiteral("Charges Analysis"), {}, true);
    // Only the pivot, page 0, has its layout kept; the chart on page 1 is given no place in the
    // file.
    KeepLayoutInFile(0, gvUserFolder + QStringLiteral("/S_ChargesAnalysisPivot.ini"), QStringLiteral("cxDBPivotGrid1"));
    RestoreLayouts();
    cxDtFrom->setDate(dmAccounts().AC_TrStDate());
    cxDtTo->setDate(dmAccounts().AC_TrEnDate());
}

TS_ChargesAnalysisPivotForm::~TS_ChargesAnalysisPivotForm() = default;

// Gives one row per invoice line. The left joins keep lines whose customer, sales account or
// charge isn't found, and a line without a charge name takes the sales account's name instead.
// Casting the voucher date drops its time, so an invoice of 17:30 on the last day still falls
// within the range, which includes both ends. The column aliases are the field names the
// constructor uses, so they must change together.
QString TS_ChargesAnalysisPivotForm::ChargesAnalysisSql()
{
    // Every line as stored: cancelled invoices and credit notes included.
    return QStringLiteral(
        "SELECT H.VOUCHER_NO, H.JOB_NO, H.JOB_TYPE, CAST(H.VOUCHER_DATE AS DATE) AS VOUCHER_DATE, "
        "C.AC_NAME AS CUSTOMER, S.AC_NAME AS SALES_ACCOUNT, COALESCE(G.CHARGENAME, S.AC_NAME) AS CHARGENAME, D.TOTAL "
        "FROM S_INVDET D JOIN S_INVHDR H ON H.INV_KEY = D.INV_KEY "
        "LEFT JOIN ACMASTER C ON C.AC_CODE = H.AC_CODE "
        "LEFT JOIN ACMASTER S ON S.AC_CODE = H.SALESAC_CODE "
        "LEFT JOIN S_CHARGE G ON G.CHARGEKEY = D.CHARGEKEY "
        "WHERE CAST(H.VOUCHER_DATE AS DATE) BETWEEN :fromdate AND :todate "
        "ORDER BY H.VOUCHER_DATE, H.VOUCHER_NO");
}

void TS_ChargesAnalysisPivotForm::Load()
{
    OpenShippingRows(fdqChargesAnalysis, ChargesAnalysisSql(), cxDtFrom->date(), cxDtTo->date());
}
