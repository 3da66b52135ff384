// The salesman commission report: the bills of the period with what credit notes took back, and
// the commission on the rest.
#include "accounts/finrpt/dmFinRpt.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/FinRptLayouts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/Rounding.h"
#include "app/shared/SystemProcs.h"
#include "platform/report/TextComponents.h"

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// Both subselects fall back to 0, so the net amount can be worked out without NULL checks. A
// missing status counts as 'A'; a plain comparison with NULL would drop such bills. The cast to
// DATE keeps a voucher with a time of day on the last date inside the period. Sorting starts with
// the salesman because the report groups on that code.
QString commissionSelect()
{
    return QStringLiteral(
        "SELECT H.TRAN_NO, H.TRAN_CODE, H.FC_AMOUNT, H.VOUCHER_NO, H.VOUCHER_DATE, H.REF_DOC_NO, H.NARRATION, "
        "H.AMOUNT, H.DISC_FC_AMOUNT, H.DISC_AMOUNT, H.SALESMAN_CODE, H.CURRENCY_CODE, H.CONV_RATE, H.AC_CODE, "
        "COALESCE((SELECT SUM(D.AMOUNT - COALESCE(D.DISC_AMOUNT, 0)) FROM TRANDET D WHERE D.TRAN_CODE = 7 "
        "AND D.TRAN_NO = H.TRAN_NO AND D.AC_CODE STARTING WITH '4'), 0) AS POSNETAMT, "
        "COALESCE((SELECT FIRST 1 B.APPL_AMOUNT FROM BILLALLO B WHERE B.TRAN_CODE = 11 "
        "AND B.ALLOC_TRAN_CODE = H.TRAN_CODE AND B.ALLOC_TRAN_NO = H.TRAN_NO), 0) AS ALLOCNETAMT, "
        "M.AC_NAME, S.SALESMAN_NAME "
        "FROM TRANHEAD H "
        "LEFT JOIN ACMASTER M ON M.AC_CODE = H.AC_CODE "
        "LEFT JOIN SALESMAN S ON S.SALESMAN_CODE = H.SALESMAN_CODE "
        "WHERE H.TRAN_CODE IN (1, 21, 7) AND COALESCE(H.TRAN_STATUS, 'A') <> 'C' "
        "AND CAST(H.VOUCHER_DATE AS DATE) BETWEEN :SDATE AND :EDATE "
        "AND (:ALL_SALESMEN = 1 OR H.SALESMAN_CODE = :SALESMAN_CODE) "
        "ORDER BY H.SALESMAN_CODE, H.TRAN_CODE, H.VOUCHER_NO");
}

} // namespace

void TdmFinRpt::buildCommissionSet()
{
    UseAccountsConnection(cdsSManComm, commissionSelect());
    cdsSManComm.SetReadOnly(true);
    // These three fields are not in the select; the handler below fills them for each row, and the
    // layout reads them like ordinary columns.
    cdsSManComm.AddCalcField(QStringLiteral("netamount"), FieldType::Float);
    cdsSManComm.AddCalcField(QStringLiteral("commperc"), FieldType::Float);
    cdsSManComm.AddCalcField(QStringLiteral("commamount"), FieldType::Float);
    // The handler reads the percentage and the base decimals when a row is calculated, not when it
    // is installed. SmanCommPerc must therefore hold the right value before the rows are read.
    cdsSManComm.OnCalcFields = [this](ClientDataSet& set) {
        const int decimals = accounts_.AC_BaseCurrencyDecimals();
        auto value = [&set](const char* name) { return set.FieldByName(QLatin1String(name)).AsFloat(); };
        // An amount of 1000 with a discount of 50 and 150 allocated nets 800, and at 5 percent
        // gives a commission of 40. The net is rounded first, so the commission is based on the
        // figure that is printed.
        const double net = RoundN(decimals, value("AMOUNT") - value("DISC_AMOUNT") + value("POSNETAMT")
                                                - value("ALLOCNETAMT"));
        set.FieldByName(QStringLiteral("netamount")).SetAsFloat(net);
        set.FieldByName(QStringLiteral("commperc")).SetAsFloat(SmanCommPerc);
        set.FieldByName(QStringLiteral("commamount")).SetAsFloat(RoundN(decimals, SmanCommPerc * net / 100));
    };
    commPipeline_ = std::make_unique<report::ClientDataSetPipeline>(cdsSManComm);
    SManCommReport.setLayout(SManCommLayout());
    SManCommReport.setPipeline(QStringLiteral("SManCommPipeline"), commPipeline_.get());
}

void TdmFinRpt::GenerateSManCommissionReport(const QDate& sDate, const QDate& eDate, const QString& smanCode,
                                             double commPerc)
{
    // Stored before Open, since the calculated fields take the rate from this member.
    SmanCommPerc = commPerc;
    CloseDataSet(cdsSManComm);
    cdsSManComm.SetParam(QStringLiteral("SDATE"), sDate);
    cdsSManComm.SetParam(QStringLiteral("EDATE"), eDate);
    // An empty code selects all salesmen: the flag 1 makes the condition true whatever
    // SALESMAN_CODE is bound to. With a code given, the flag is 0 and only that salesman's bills
    // pass.
    cdsSManComm.SetParam(QStringLiteral("ALL_SALESMEN"), smanCode.isEmpty() ? 1 : 0);
    cdsSManComm.SetParam(QStringLiteral("SALESMAN_CODE"), smanCode);
    cdsSManComm.Open();
    if (cdsSManComm.IsEmpty()) {
        ShowNoRecordsFound();
        return;
    }
    // The label shows the rate as passed in, so 2.5 prints as "2.5 %".
    SetReportComponentText(QStringLiteral("CommPercLabel"), QString::number(commPerc) + QStringLiteral(" %"),
                           SManCommReport);
    SetReportDecimalFormats(QStringLiteral("Amount"), SManCommReport, accounts_.AC_BaseCurrencyDecimals(), false);
    PrintReport(SManCommReport, QStringLiteral("SALESMAN COMMISSION"), true);
}
