// The ledger's further data: the voucher lines under each ledger row (the ledger with lines),
// the chosen accounts, the screen's ledger and discount queries and the account list.
#include "accounts/finrpt/dmFinRpt.h"

#include "accounts/finrpt/FinRptListLayouts.h"
#include "app/shared/DataSetProcs.h"

using platform::db::FieldType;
using report::DetailPipeline;

// Needs buildLedgerSets to have run, since the pipelines created there are reused below. The
// queries are only defined here; their parameters must be set before they are opened.
void TdmFinRpt::buildLedgerDetailSets()
{
    // RDB$DATABASE holds a single row, so the cross join supplies the decimals without multiplying
    // the lines. The cast drops any time of day, which keeps vouchers of the last day in range,
    // and the left join keeps lines whose account has no master record.
    UseAccountsConnection(
        cdsLedgerDet,
        QStringLiteral("SELECT D.TRAN_CODE, D.TRAN_NO, D.SERIAL_NO, D.AC_CODE, M.AC_NAME, "
                       "LEDGER_BASE(D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS) AS AMOUNT, D.DR_CR, "
                       "D.NARRATION, D.DEPTCODE, D.JOB_NO "
                       "FROM (SELECT BASE_DECIMALS() AS DECIMALS FROM RDB$DATABASE) B CROSS JOIN TRANDET D "
                       "JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO "
                       "LEFT JOIN ACMASTER M ON M.AC_CODE = D.AC_CODE "
                       "WHERE H.TRAN_STATUS = 'A' AND CAST(H.VOUCHER_DATE AS DATE) BETWEEN :FROM_DATE AND :TO_DATE "
                       "ORDER BY D.TRAN_CODE, D.TRAN_NO, D.SERIAL_NO"));
    cdsLedgerDet.SetReadOnly(true);

    // An in-memory list whose column sizes match the account code and name of cdsLedgMas.
    SelectedList.AddField(QStringLiteral("AC_CODE"), FieldType::String, 8);
    SelectedList.AddField(QStringLiteral("AC_NAME"), FieldType::String, 100);
    SelectedList.CreateDataSet();
    // Reads one account at a time and, unlike the query in AddLedgerAccount, does not filter out
    // TRAN_CODE 0.
    UseAccountsConnection(
        qryLedger,
        QStringLiteral("SELECT TRAN_CODE, TRAN_NO, SERIAL_NO, TRAN_ABBREV, VOUCHER_NO, VOUCHER_DATE, AC_CODE, AC_NAME, "
                       "REF_DOC_NO, REF_DOC_DATE, CURRENCY_CODE, CONV_RATE, AMOUNT, FC_AMOUNT, DR_CR, DISC_AMOUNT, "
                       "DISC_FC_AMOUNT, NARRATION, DEPTCODE, JOB_NO FROM VI_LEDGER WHERE AC_CODE = :AC_CODE "
                       "AND VOUCHER_DATE BETWEEN :FROM_DATE AND :TO_DATE ORDER BY VOUCHER_DATE, TRAN_CODE, VOUCHER_NO"));
    // A header discount is posted as a line on the discount account, which the ledger already
    // shows; only a discount that no line carries is left for the ledger to add, so that none is
    // counted twice.
    UseAccountsConnection(
        qryLedgerDisc,
        QStringLiteral("SELECT H.TRAN_CODE, H.TRAN_NO, H.VOUCHER_NO, H.VOUCHER_DATE, H.AC_CODE, H.DR_CR, H.DISC_AMOUNT, "
                       "H.DISC_FC_AMOUNT, H.CURRENCY_CODE, H.CONV_RATE, H.NARRATION, C.TRAN_ABBREV FROM TRANHEAD H "
                       "LEFT JOIN TRANCTRL C ON C.TRAN_CODE = H.TRAN_CODE WHERE H.TRAN_STATUS = 'A' "
                       "AND H.DISC_AMOUNT > 0 AND CAST(H.VOUCHER_DATE AS DATE) BETWEEN :VFDATE AND :VTDATE "
                       "AND NOT EXISTS (SELECT 1 FROM TRANDET D JOIN DEFA_AC A ON D.AC_CODE = "
                       "IIF(H.DR_CR = 'D', A.SALES_DISC_ACCODE, A.PURCH_DISC_ACCODE) "
                       "WHERE D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO AND D.DR_CR = H.DR_CR)"));
    // Every account with its group type and its balance of the year.
    UseAccountsConnection(
        cdsLedgAcL,
        QStringLiteral("SELECT M.AC_CODE, M.AC_NAME, M.PARENT_CODE, L3.SUBGROUP_TYPE, "
                       "CASE L3.SUBGROUP_TYPE WHEN 'R' THEN 'Debtor' WHEN 'P' THEN 'Creditor' WHEN 'A' THEN 'Asset' "
                       "WHEN 'C' THEN 'Cash' WHEN 'B' THEN 'Bank' WHEN 'N' THEN 'N/A' ELSE 'Others' END AS GROUP_TYPE, "
                       "COALESCE(B.CUR_AMOUNT, 0) + COALESCE(B.OP_AMOUNT, 0) AS AMOUNT FROM ACMASTER M "
                       "LEFT JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
                       "LEFT JOIN ACBALANCE B ON B.AC_CODE = M.AC_CODE AND B.FIN_YR_CODE = :FIN_YR_CODE "
                       "ORDER BY M.AC_CODE"));
    // The parameter names differ between these sets: qryLedger takes AC_CODE, FROM_DATE and
    // TO_DATE, qryLedgerDisc takes VFDATE and VTDATE, and cdsLedgAcL takes FIN_YR_CODE.
    for (auto* set : {&qryLedger, &qryLedgerDisc, &cdsLedgAcL})
        set->SetReadOnly(true);

    // Both keys are needed to pick out one voucher: a ledger row with code 3 and number 41 gets
    // the lines of 3/41, not those of 4/41. The link ignores the account, so a voucher that
    // appears under two accounts shows its full set of lines under each.
    auto& lines = keepPipeline(std::make_unique<DetailPipeline>(
        *ledgPipeline_, pipelineOf(cdsLedgerDet),
        std::vector<DetailPipeline::Link>{{QStringLiteral("Tran_Code"), QStringLiteral("TRAN_CODE")},
                                          {QStringLiteral("Tran_No"), QStringLiteral("TRAN_NO")}}));
    LedgerReport2.setLayout(LedgerLayout2());
    // Shares the ledger and summary pipelines with LedgerReport1, so one filling by
    // AddLedgerAccount serves both reports.
    LedgerReport2.setPipeline(QStringLiteral("LedgMasPipeline"), ledgPipeline_.get());
    LedgerReport2.setPipeline(QStringLiteral("LedgSummPipeline"), summPipeline_.get());
    LedgerReport2.setPipeline(QStringLiteral("LedgerDetPipeline"), &lines);
}

// Call it with the same period as AddLedgerAccount; ledger rows dated outside the range given here
// would print without their lines.
void TdmFinRpt::OpenLedgerDetails(const QDate& fromDate, const QDate& toDate)
{
    // Closed first so that the query runs again with the new dates instead of keeping the rows of
    // the previous period.
    CloseDataSet(cdsLedgerDet);
    cdsLedgerDet.SetParam(QStringLiteral("FROM_DATE"), fromDate);
    cdsLedgerDet.SetParam(QStringLiteral("TO_DATE"), toDate);
    cdsLedgerDet.Open();
}
