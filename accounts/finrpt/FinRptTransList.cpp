// The transaction lists: the vouchers the dialog lists, their lines, the per-account summary and
// the voucher types the dialog offers; and the total texts the list templates use.
#include "accounts/finrpt/dmFinRpt.h"

#include "accounts/finrpt/FinRptListLayouts.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"

#include <cmath>

using report::DetailPipeline;

namespace {

// Debit and credit of a signed (debit positive) amount expression.
QString sides(const QString& signedAmount)
{
    // Filling %1 once replaces all of its occurrences. An amount of -250 gives DRAMT 0 and CRAMT
    // 250; zero or null gives 0 on both sides, since neither comparison holds. The brackets keep
    // the minus in front of the whole expression.
    return QStringLiteral("CASE WHEN %1 > 0 THEN %1 ELSE 0 END AS DRAMT, CASE WHEN %1 < 0 THEN -(%1) ELSE 0 END AS CRAMT")
        .arg(signedAmount);
}

// The ledger amounts of a header and a line, each rounded as the balances take it (B is the base
// decimals, read once per statement).
const QString signedHead =
    QStringLiteral("LEDGER_AMOUNT(H.DR_CR, H.FC_AMOUNT, H.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS)");
// A line is converted at its header's rate, so a select using this needs TRANHEAD joined as H as
// well as TRANDET as D.
const QString signedLine =
    QStringLiteral("LEDGER_AMOUNT(D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS)");
// Goes between FROM and the first table name, hence the open CROSS JOIN at its end. RDB$DATABASE
// has exactly one row, so the join adds a column and multiplies nothing.
const QString baseDecimals = QStringLiteral("(SELECT BASE_DECIMALS() AS DECIMALS FROM RDB$DATABASE) B CROSS JOIN ");

} // namespace

// Sets up selects, layouts and pipelines without opening a set, so no dates are needed yet.
// Casting the voucher's date drops its time of day: a voucher of 15:30 on TO_DATE still falls in
// the range.
void TdmFinRpt::buildTransListSets()
{
    // The dialog replaces the selects; these list the active vouchers of a date range.
    UseAccountsConnection(
        cdsTransListVI,
        QStringLiteral("SELECT H.TRAN_CODE, H.TRAN_NO, H.VOUCHER_NO, H.VOUCHER_DATE, H.REF_DOC_NO, H.AC_CODE, M.AC_NAME, "
                       "H.NARRATION, ABS(%1) AS AMOUNT, H.DR_CR, %2, H.SALESMAN_CODE, H.TRAN_STATUS, H.FIN_YR_CODE, "
                       "H.PRINTCOUNT, H.VERIFIED, C.TRAN_ABBREV, C.TRAN_NAME_AC, %1 AS NETDRCRAMT FROM %3TRANHEAD H "
                       "LEFT JOIN ACMASTER M ON M.AC_CODE = H.AC_CODE LEFT JOIN TRANCTRL C ON C.TRAN_CODE = H.TRAN_CODE "
                       "WHERE H.TRAN_STATUS = 'A' AND CAST(H.VOUCHER_DATE AS DATE) BETWEEN :FROM_DATE AND :TO_DATE "
                       "ORDER BY H.TRAN_CODE, H.VOUCHER_NO")
            .arg(signedHead, sides(signedHead), baseDecimals));
    // The placeholders are the other way round from the select above: %1 is the debit and credit
    // pair, %2 the signed amount. Lines are not filtered by status here; the link to the listed
    // vouchers decides which of them print.
    UseAccountsConnection(
        cdsTransDetailsL,
        QStringLiteral("SELECT D.TRAN_CODE, D.TRAN_NO, D.SERIAL_NO, H.VOUCHER_NO, H.VOUCHER_DATE, H.REF_DOC_NO, D.AC_CODE, "
                       "M.AC_NAME, D.DEPTCODE, D.JOB_NO, D.NARRATION, "
                       "ABS(%2) AS AMOUNT, D.DR_CR, %1, "
                       "H.SALESMAN_CODE, H.TRAN_STATUS, H.FIN_YR_CODE, H.PRINTCOUNT, H.VERIFIED FROM %3TRANDET D "
                       "JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO "
                       "LEFT JOIN ACMASTER M ON M.AC_CODE = D.AC_CODE "
                       "WHERE CAST(H.VOUCHER_DATE AS DATE) BETWEEN :FROM_DATE AND :TO_DATE "
                       "ORDER BY D.TRAN_CODE, D.TRAN_NO, D.SERIAL_NO")
            .arg(sides(signedLine), signedLine, baseDecimals));
    // Grouped by DR_CR too, so an account with entries on both sides takes two rows, one for each
    // side.
    UseAccountsConnection(
        cdsAcTransSumm,
        QStringLiteral("SELECT V.AC_CODE, V.AC_NAME, V.DR_CR, SUM(ABS(V.NET_AMOUNT)) AS AMOUNT, "
                       "SUM(CASE WHEN V.NET_AMOUNT > 0 THEN V.NET_AMOUNT ELSE 0 END) AS DRAMT, "
                       "SUM(CASE WHEN V.NET_AMOUNT < 0 THEN -V.NET_AMOUNT ELSE 0 END) AS CRAMT, "
                       "SUM(V.NET_AMOUNT) AS NETDRCRAMT FROM VI_LEDGER V "
                       "WHERE V.TRAN_CODE <> 0 AND V.VOUCHER_DATE BETWEEN :FROM_DATE AND :TO_DATE "
                       "GROUP BY V.AC_CODE, V.AC_NAME, V.DR_CR ORDER BY V.AC_CODE, V.DR_CR"));
    UseAccountsConnection(
        cdsACTranCtrlL,
        QStringLiteral("SELECT TRAN_CODE, TRAN_ABBREV, TRAN_NAME_AC FROM TRANCTRL WHERE ENABLED = 1 AND ISACTRAN = 1 "
                       "AND COALESCE(TRAN_NAME_AC, '') <> '' AND TRAN_CODE NOT IN (8, 9) ORDER BY TRAN_CODE"));
    for (auto* set : {&cdsTransListVI, &cdsTransDetailsL, &cdsAcTransSumm, &cdsACTranCtrlL})
        set->SetReadOnly(true);

    // The reports are given bare pointers to these pipelines, so the pipelines have to live as
    // long as the reports use them.
    auto& list = pipelineOf(cdsTransListVI);
    auto& summary = pipelineOf(cdsAcTransSumm);
    // keepPipeline takes over the ownership; a local object would be gone when this function
    // returns. Both columns are linked because the voucher's key is the pair, as in the join of
    // the lines to their header.
    auto& lines = keepPipeline(std::make_unique<DetailPipeline>(
        list, pipelineOf(cdsTransDetailsL),
        std::vector<DetailPipeline::Link>{{QStringLiteral("TRAN_CODE"), QStringLiteral("TRAN_CODE")},
                                          {QStringLiteral("TRAN_NO"), QStringLiteral("TRAN_NO")}}));
    // The names must equal the strings written in the two layouts. Only the detailed list has
    // nested lines, so only that one gets the lines' pipeline afterwards.
    for (auto* report : {&TransSummReport, &TransDetReport}) {
        report->setLayout(report == &TransSummReport ? TransSummLayout() : TransDetLayout());
        report->setPipeline(QStringLiteral("TransListPipeline"), &list);
        report->setPipeline(QStringLiteral("AcTransSummPipeline"), &summary);
    }
    TransDetReport.setPipeline(QStringLiteral("TransDetailsPipeline"), &lines);
}

// Closed first so that the new dates take effect on opening. The range has to cover that of the
// voucher list, or a listed voucher outside it prints without lines.
void TdmFinRpt::OpenTransDetails(const QDate& fromDate, const QDate& toDate)
{
    CloseDataSet(cdsTransDetailsL);
    cdsTransDetailsL.SetParam(QStringLiteral("FROM_DATE"), fromDate);
    cdsTransDetailsL.SetParam(QStringLiteral("TO_DATE"), toDate);
    cdsTransDetailsL.Open();
}

QString TdmFinRpt::TotalText(double value)
{
    // Three fixed decimals, no thousands separator and no sign: -1234.5 becomes 1234.500.
    return QString::number(std::abs(value), 'f', 3);
}

// Does two things at once: it sets the caption in the report and returns the figure. TotalText
// drops the sign, so the caption has to carry it: -250 gives Credit Total with 250.000, and zero
// counts as a debit.
QString TdmFinRpt::TrSummTotalText(report::Report& report, double value)
{
    SetReportComponentText(QStringLiteral("pplblTrSummTotal"),
                           value >= 0 ? QStringLiteral("Debit Total") : QStringLiteral("Credit Total"), report);
    return TotalText(value);
}
