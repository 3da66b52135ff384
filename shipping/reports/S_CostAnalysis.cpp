/*
 * Fills a pivot of what the shipping jobs cost, with one query built from the same select for
 * three job families. The constructor lays the pivot over fdqCostAnalysis and sets the default
 * period, and Load runs the query for the dates then in the two editors. The pivot finds its data
 * by field name alone, so a column renamed in the SQL must be renamed in the field list too.
 */
#include "shipping/reports/S_CostAnalysis.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/Globals.h"
#include "shipping/reports/ShippingAnalysisRows.h"

#include <QDateEdit>

using ui::PivotArea;

TS_CostAnalysisForm::TS_CostAnalysisForm(QWidget* parent)
    : TAnalysisPivotFrame(QStringLiteral("Cost Allocation"), QStringLiteral("Generate"), parent)
{
    // JOB_DATE serves several fields here: the month column and the year and month fields made by
    // the two helpers, so the query needs to deliver it just once.
    cxDBPivotGrid1 = AddPivotPage(QStringLiteral("Cost Analysis"), fdqCostAnalysis, {
        {.fieldName = "CHARGENAME", .caption = "Charge Name", .area = PivotArea::Row},
        {.fieldName = "JOB_NO", .caption = "Job No", .area = PivotArea::Row},
        {.fieldName = "JOB_DATE", .name = "JobDate", .caption = "Job Date", .area = PivotArea::Column,
         .interval = ui::PivotInterval::Month},
        PivotAmount(QStringLiteral("BUYAMOUNT"), QStringLiteral("Amount"), ShippingAmountFormat()),
        PivotYear(QStringLiteral("JOB_DATE")), PivotMonth(QStringLiteral("JOB_DATE")),
        {.fieldName = "CREDITOR", .caption = "Creditor", .area = PivotArea::Filter},
        {.fieldName = "CUSTOMER", .caption = "Customer", .area = PivotArea::Filter},
        {.fieldName = "JOB_TYPE", .caption = "Job Type", .area = PivotArea::Filter},
        {.fieldName = "DEPTCODE", .caption = "Department", .area = PivotArea::Filter},
    });
    SetPrintTitle(0, QStringLiteral("Cost Analysis"));
    SetExport(QStringLiteral("Cost Analysis"), {}, false);
    // The 0 is the page added first above, so the page must exist by now. The layout file is named
    // before RestoreLayouts asks for the kept layouts.
    KeepLayoutInFile(0, gvUserFolder + QStringLiteral("/S_CostAnalysis.ini"), QStringLiteral("cxDBPivotGrid1"));
    RestoreLayouts();
    cxDtFrom->setDate(dmAccounts().AC_TrStDate());
    cxDtTo->setDate(dmAccounts().AC_TrEnDate());
}

TS_CostAnalysisForm::~TS_CostAnalysisForm() = default;

namespace {

// The charge lines of one family with their house (for the customer) and header.
QString familyCharges(const char* header, const char* house, const char* charges)
{
    // A charge finds its house by job key and line number, and one without a house or header drops
    // out. The left joins keep charges whose customer, charge name or creditor is not found.
    // COALESCE is needed because a null status compared with 'U' is neither true nor false and
    // would drop the job.
    return QStringLiteral(
               "SELECT H.JOB_TYPE, H.JOB_NO, H.DEPTCODE, CAST(H.JOB_DATE AS DATE) AS JOB_DATE, M.AC_NAME AS CUSTOMER, "
               "G.CHARGENAME, C.BUYAMOUNT, CR.AC_NAME AS CREDITOR "
               "FROM %3 C JOIN %2 D ON D.JOB_KEY = C.JOB_KEY AND D.SLNO = C.SLNO "
               "JOIN %1 H ON H.JOB_KEY = C.JOB_KEY "
               "LEFT JOIN ACMASTER M ON M.AC_CODE = D.INVOICE_TO LEFT JOIN S_CHARGE G ON G.CHARGEKEY = C.CHARGEKEY "
               "LEFT JOIN ACMASTER CR ON CR.AC_CODE = C.CR_AC_CODE "
               "WHERE C.BUYAMOUNT > 0 AND COALESCE(H.JOB_STATUS, '') <> 'U' "
               "AND CAST(H.JOB_DATE AS DATE) BETWEEN :fromdate AND :todate")
        .arg(QLatin1String(header), QLatin1String(house), QLatin1String(charges));
}

} // namespace

QString TS_CostAnalysisForm::CostAnalysisSql()
{
    // UNION ALL keeps equal rows: two charges of 50 alike in every column add up to 100, where
    // UNION would leave one. The closing ORDER BY sorts the whole union by position: job type,
    // department, job date and customer. A column inserted in the select shifts these numbers.
    return familyCharges("S_AIRHDR", "S_AIRDET", "S_AIRCHARGES") + QStringLiteral(" UNION ALL ")
        + familyCharges("S_SEAHDR", "S_SEADET", "S_SEACHARGES") + QStringLiteral(" UNION ALL ")
        + familyCharges("S_MISCHDR", "S_MISCDET", "S_MISCCHARGES") + QStringLiteral(" ORDER BY 1, 3, 4, 5");
}

void TS_CostAnalysisForm::Load()
{
    OpenShippingRows(fdqCostAnalysis, CostAnalysisSql(), cxDtFrom->date(), cxDtTo->date());
}
