/*
 * Turns the choices of the job dialogs into SQL with named parameters, runs it on a dataset and
 * adds the profit figures the database does not supply. JobLedger and JobSummary only build a
 * Statement; OpenRows then loads it into the dataset and opens it. Each optional filter appends
 * its condition and its values in the same step, so placeholders and parameters stay matched, and
 * all conditions must be in place before GROUP BY is appended. The calculated fields rely on both
 * statements naming their amounts DEBIT and CREDIT.
 */
#include "accounts/statements/JobReportRows.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace job_reports {

namespace {

// The line's ledger amount without its side.
const QString lineNet = QStringLiteral("ABS(L.NET_AMOUNT)");
// The tax of the line's own code, in the voucher's currency rounded to its decimals and then at
// the voucher's rate, as the tax line posts it. Generated lines are themselves tax, discount or
// rounding and bear none.
const QString lineTax = QStringLiteral(
    "CASE WHEN COALESCE(L.TRAN_TYPE_ID, 0) = 99 THEN 0 ELSE COALESCE(ROUND(ROUND(CAST((COALESCE(L.FC_AMOUNT, 0) "
    "- COALESCE(L.DISC_FC_AMOUNT, 0)) * T.TAX_PERC / 100 AS DECIMAL(18,4)), COALESCE(CU.DECIMALS, BASE_DECIMALS())) "
    "* L.CONV_RATE, BASE_DECIMALS()), 0) END");

} // namespace

Statement JobLedger(const LedgerChoice& choice)
{
    Statement s;
    // A line without a tax code gets 0 from lineTax rather than null, so its net amount survives
    // the addition. As a worked case, 100.00 after discount at 5 % is 5.00, which at a rate of
    // 3.67 adds 18.35.
    const QString amount = choice.includeTax ? lineNet + QStringLiteral(" + ") + lineTax : lineNet;
    // Goes into both the SELECT list and GROUP BY, which must agree. It also keeps lines apart
    // that differ only in their tax code.
    const QString taxColumns = choice.includeTax ? QStringLiteral(", L.TAX_CODE, T.TAX_PERC") : QString();
    // The CASE has no ELSE, so a side without lines sums to null and not to 0. The inner joins to
    // JOB_DEPT and DEPT drop lines whose job or job department is unknown, while the left join to
    // ACMASTER keeps vouchers whose header has no matching account.
    s.sql = QStringLiteral(
                "SELECT DP.DEPTNAME, J.JOB_NO, J.JOB_DESCRIPTION, L.TRAN_ABBREV, L.VOUCHER_NO, L.VOUCHER_DATE, "
                "L.AC_NAME AS AC_NAME1, HM.AC_NAME AS AC_NAME2, L.NARRATION%1, "
                "CAST(SUM(CASE WHEN L.DR_CR = 'D' THEN %2 END) AS DOUBLE PRECISION) AS DEBIT, "
                "CAST(SUM(CASE WHEN L.DR_CR <> 'D' THEN %2 END) AS DOUBLE PRECISION) AS CREDIT "
                "FROM VI_LEDGER L "
                "JOIN TRANHEAD H ON H.TRAN_CODE = L.TRAN_CODE AND H.TRAN_NO = L.TRAN_NO "
                "LEFT JOIN ACMASTER HM ON HM.AC_CODE = H.AC_CODE "
                "JOIN JOB_DEPT J ON J.JOB_NO = L.JOB_NO "
                "JOIN DEPT DP ON DP.DEPTCODE = J.DEPTCODE ")
                .arg(taxColumns, amount);
    // T and CU are used only by the tax expression and columns, so they are joined only with them.
    // Left joins keep the lines that have no tax code or currency row.
    if (choice.includeTax)
        s.sql += QStringLiteral("LEFT JOIN TAX T ON T.TAX_CODE = L.TAX_CODE "
                                "LEFT JOIN CURRENCY CU ON CU.CURRENCY_CODE = L.CURRENCY_CODE ");
    s.sql += QStringLiteral("WHERE L.TRAN_CODE <> 0");
    if (choice.byDate) {
        s.sql += QStringLiteral(" AND L.VOUCHER_DATE BETWEEN :fromdate AND :todate");
        // This assigns the whole list, so it has to stay ahead of the filters below, which append
        // to it.
        s.params = {{QStringLiteral("fromdate"), choice.from}, {QStringLiteral("todate"), choice.to}};
    }
    // Tests the department of the ledger line itself; the name printed is that of the job's
    // department.
    if (!choice.deptCode.isEmpty()) {
        s.sql += QStringLiteral(" AND L.DEPTCODE = :deptcode");
        s.params.emplace_back(QStringLiteral("deptcode"), choice.deptCode);
    }
    // With only one end given the range is ignored and every job is listed. A range whose start
    // sorts after its end matches nothing.
    if (!choice.jobFrom.isEmpty() && !choice.jobTo.isEmpty()) {
        s.sql += QStringLiteral(" AND L.JOB_NO BETWEEN :jobfrom AND :jobto");
        s.params.emplace_back(QStringLiteral("jobfrom"), choice.jobFrom);
        s.params.emplace_back(QStringLiteral("jobto"), choice.jobTo);
    }
    s.sql += QStringLiteral(" GROUP BY DP.DEPTNAME, J.JOB_NO, J.JOB_DESCRIPTION, L.TRAN_ABBREV, L.VOUCHER_NO, "
                            "L.VOUCHER_DATE, L.AC_NAME, HM.AC_NAME, L.NARRATION%1 "
                            "ORDER BY J.JOB_NO, L.VOUCHER_DATE, L.TRAN_ABBREV, L.VOUCHER_NO")
                 .arg(taxColumns);
    return s;
}

Statement JobSummary(const SummaryChoice& choice)
{
    // Salesman before description in the order, so that each salesman's jobs print together
    // under one heading with one total.
    Statement s;
    // The column is picked by the DR_CR of the top-level account, not by the side of the line,
    // which only goes into LEDGER_AMOUNT. ELSE 0 makes the unused side 0, where the ledger leaves
    // it null. JOB_DATE is cast to a plain date so that a job entered at 15:00 on the last day
    // still falls within the range.
    s.sql = QStringLiteral(
        "SELECT D.DEPTCODE, DP.DEPTNAME, J.JOB_DESCRIPTION, S.SALESMAN_NAME, J.JOB_NO, CAST(J.JOB_DATE AS DATE) AS JOB_DATE, "
        "CAST(SUM(CASE WHEN G1.DR_CR = 'C' THEN -LEDGER_AMOUNT(D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE, "
        "BASE_DECIMALS()) ELSE 0 END) AS DOUBLE PRECISION) AS CREDIT, "
        "CAST(SUM(CASE WHEN G1.DR_CR = 'D' THEN LEDGER_AMOUNT(D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE, "
        "BASE_DECIMALS()) ELSE 0 END) AS DOUBLE PRECISION) AS DEBIT "
        "FROM TRANDET D "
        "JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO "
        "JOIN ACMASTER M ON M.AC_CODE = D.AC_CODE "
        "JOIN ACLEVEL3 G3 ON G3.L3_CODE = M.PARENT_CODE "
        "JOIN ACLEVEL2 G2 ON G2.L2_CODE = G3.PARENT_CODE "
        "JOIN ACLEVE1 G1 ON G1.L1_CODE = G2.PARENT_CODE "
        "JOIN DEPT DP ON DP.DEPTCODE = D.DEPTCODE "
        "JOIN JOB_DEPT J ON J.JOB_NO = D.JOB_NO "
        "LEFT JOIN SALESMAN S ON S.SALESMAN_CODE = J.SALESMAN_CODE "
        "WHERE H.TRAN_STATUS = 'A' AND G1.PL_BS = 'P' AND CAST(J.JOB_DATE AS DATE) BETWEEN :fromdate AND :todate");
    s.params = {{QStringLiteral("fromdate"), choice.from}, {QStringLiteral("todate"), choice.to}};
    if (!choice.deptCode.isEmpty()) {
        s.sql += QStringLiteral(" AND D.DEPTCODE = :deptcode");
        s.params.emplace_back(QStringLiteral("deptcode"), choice.deptCode);
    }
    if (!choice.salesmanCode.isEmpty()) {
        s.sql += QStringLiteral(" AND J.SALESMAN_CODE = :salesman");
        s.params.emplace_back(QStringLiteral("salesman"), choice.salesmanCode);
    }
    // The department comes from the transaction line, so a job with lines in two departments gives
    // one row in each.
    s.sql += QStringLiteral(" GROUP BY D.DEPTCODE, DP.DEPTNAME, S.SALESMAN_NAME, J.JOB_DESCRIPTION, J.JOB_NO, "
                            "CAST(J.JOB_DATE AS DATE) "
                            "ORDER BY D.DEPTCODE, DP.DEPTNAME, S.SALESMAN_NAME, J.JOB_DESCRIPTION, J.JOB_NO, "
                            "CAST(J.JOB_DATE AS DATE)");
    return s;
}

void OpenRows(ClientDataSet& rows, const Statement& statement)
{
    // The dataset is reused for each print, so the previous result is closed before the text
    // changes. The values follow the text whose placeholders they fill.
    rows.Close();
    rows.SetCommandText(statement.sql);
    for (const auto& [name, value] : statement.params)
        rows.SetParam(name, value);
    rows.Open();
}

void AddLedgerCalcFields(ClientDataSet& rows)
{
    rows.AddCalcField(QStringLiteral("balance"), FieldType::Currency);
    // Assigning the handler replaces any earlier one, so a dataset carries either these calculated
    // fields or those of the summary.
    rows.OnCalcFields = [](ClientDataSet& ds) {
        const platform::db::Field& debit = ds.FieldByName(QStringLiteral("DEBIT"));
        const platform::db::Field& credit = ds.FieldByName(QStringLiteral("CREDIT"));
        platform::db::Field& balance = ds.FieldByName(QStringLiteral("balance"));
        if (debit.IsNull() && credit.IsNull())
            balance.Clear();
        else
            balance.SetValue(credit.AsFloat() - debit.AsFloat());
    };
}

void AddSummaryCalcFields(ClientDataSet& rows)
{
    rows.AddCalcField(QStringLiteral("balance"), FieldType::Currency);
    rows.AddCalcField(QStringLiteral("perc"), FieldType::Float);
    rows.OnCalcFields = [](ClientDataSet& ds) {
        const double credit = ds.FieldByName(QStringLiteral("CREDIT")).AsFloat();
        const double balance = credit - ds.FieldByName(QStringLiteral("DEBIT")).AsFloat();
        ds.FieldByName(QStringLiteral("balance")).SetValue(balance);
        // CREDIT 1000 and DEBIT 750 give a balance of 250 and a perc of 25. The test avoids a
        // division by zero, and a negative CREDIT also yields 0.
        ds.FieldByName(QStringLiteral("perc")).SetValue(credit > 0 ? balance / credit * 100 : 0.0);
    };
}

} // namespace job_reports
