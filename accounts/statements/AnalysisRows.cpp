/*
 * Holds the SQL behind the analysis screens and the helpers that shape the rows it returns. Most
 * queries read VI_LEDGER for a date range, and several climb from a line's account to its level-1
 * group, which tells the debit or credit nature and whether the group belongs to profit and loss.
 * The job cost table is built in steps: DefineJobCostTable creates it, then FillJobCostTable joins
 * the rows of JobIncomeSql and JobCostSql in memory. That last step depends on the order in which
 * the income rows arrive.
 */
#include "accounts/statements/AnalysisRows.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"

#include <QHash>
#include <QLocale>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// The line's account groups up to its level-1 group.
const char* const kGroups = "JOIN ACLEVEL3 G3 ON G3.L3_CODE = L.PARENT_CODE "
                            "JOIN ACLEVEL2 G2 ON G2.L2_CODE = G3.PARENT_CODE "
                            "JOIN ACLEVE1 G1 ON G1.L1_CODE = G2.PARENT_CODE ";

} // namespace

// Returns the same three columns for each level, so the caller need not know which one it asked
// for. Only level 1 stores DR_CR; groups of levels 2 and 3 take it from the level-1 group above
// them.
QString AcLevelSql(AcGroupLevel level)
{
    switch (level) {
    case AcGroupLevel::Level1:
        return QStringLiteral("SELECT L1_NAME AS LNAME, L1_CODE AS LCODE, DR_CR FROM ACLEVE1 ORDER BY L1_NAME");
    case AcGroupLevel::Level2:
        return QStringLiteral("SELECT G2.L2_NAME AS LNAME, G2.L2_CODE AS LCODE, G1.DR_CR FROM ACLEVEL2 G2 "
                              "JOIN ACLEVE1 G1 ON G1.L1_CODE = G2.PARENT_CODE ORDER BY G2.L2_NAME");
    // Level 3 uses the return after the switch, which also gives the function a result on every
    // path.
    case AcGroupLevel::Level3:
        break;
    }
    return QStringLiteral("SELECT G3.L3_NAME AS LNAME, G3.L3_CODE AS LCODE, G1.DR_CR FROM ACLEVEL3 G3 "
                          "JOIN ACLEVEL2 G2 ON G2.L2_CODE = G3.PARENT_CODE "
                          "JOIN ACLEVE1 G1 ON G1.L1_CODE = G2.PARENT_CODE ORDER BY G3.L3_NAME");
}

// The caller binds the group's code, its side as NATURE, and both dates. The sign comes from
// comparing sides, not from the stored amount: for a group of nature C, a credit of 250 gives 250
// and a debit of 40 gives -40.
QString AccountsAnalysisSql(AcGroupLevel level)
{
    // A line's PARENT_CODE is already its level-3 code, so only the higher levels need a joined
    // table's column.
    const QString groupCondition = level == AcGroupLevel::Level3 ? QStringLiteral("L.PARENT_CODE = :LCODE")
        : level == AcGroupLevel::Level2                          ? QStringLiteral("G2.L2_CODE = :LCODE")
                                                                 : QStringLiteral("G1.L1_CODE = :LCODE");
    // PERIODS and the header's account are left joins, so a line without either is still listed.
    // The 3 in ORDER BY means the third selected column, MONTHNO; a column added before it would
    // change the sorting.
    return QStringLiteral(
               "SELECT L.FIN_YR_CODE, P.PERIOD, EXTRACT(MONTH FROM L.VOUCHER_DATE) AS MONTHNO, L.VOUCHER_DATE, "
               "L.VOUCHER_NO, L.AC_NAME AS ACCOUNT, L.NARRATION, HM.AC_NAME AS HEADER_ACCOUNT, L.TRAN_ABBREV, "
               "F.START_YEAR, F.START_MONTH, F.END_YEAR, F.END_MONTH, "
               "CASE WHEN L.DR_CR = :NATURE THEN 1 ELSE -1 END * ABS(L.NET_AMOUNT) AS AMOUNT "
               "FROM VI_LEDGER L JOIN FINYEAR F ON F.FIN_YR_CODE = L.FIN_YR_CODE "
               "JOIN TRANHEAD H ON H.TRAN_CODE = L.TRAN_CODE AND H.TRAN_NO = L.TRAN_NO "
               "LEFT JOIN ACMASTER HM ON HM.AC_CODE = H.AC_CODE "
               "LEFT JOIN PERIODS P ON P.FIN_YR_CODE = L.FIN_YR_CODE "
               "AND L.VOUCHER_DATE BETWEEN CAST(P.START_DATE AS DATE) AND CAST(P.END_DATE AS DATE) ")
        + QLatin1String(kGroups)
        + QStringLiteral("WHERE L.VOUCHER_DATE BETWEEN :fromdate AND :todate AND ") + groupCondition
        + QStringLiteral(" ORDER BY L.FIN_YR_CODE, P.PERIOD, 3");
}

// Profit and loss lines only, split by the line's own side and not by the account's nature: a
// credit of 100 is INCOME 100 and EXPENSE 0, whichever account it is on. Lines without a
// department stay in, under an empty name.
QString DeptAnalysisSql()
{
    return QStringLiteral("SELECT F.START_YEAR, COALESCE(D.DEPTNAME, '') AS DEPARTMENT, L.VOUCHER_DATE, "
                          "CASE WHEN L.DR_CR = 'C' THEN ABS(L.NET_AMOUNT) ELSE 0 END AS INCOME, "
                          "CASE WHEN L.DR_CR = 'D' THEN ABS(L.NET_AMOUNT) ELSE 0 END AS EXPENSE "
                          "FROM VI_LEDGER L JOIN FINYEAR F ON F.FIN_YR_CODE = L.FIN_YR_CODE ")
        + QLatin1String(kGroups)
        + QStringLiteral("LEFT JOIN DEPT D ON D.DEPTCODE = L.DEPTCODE "
                         "WHERE G1.PL_BS = 'P' AND L.VOUCHER_DATE BETWEEN :fromdate AND :todate "
                         "ORDER BY L.AC_NAME, D.DEPTNAME");
}

// Works on voucher headers, so a voucher gives one row and not one per line. The caller binds
// afterdate to the day after the range: for a range ending 31/03 it is 01/04, and a voucher
// entered at 17:30 on 31/03 is counted.
QString SalesmanAnalysisSql()
{
    // The last day counts whole: a voucher keeps the time it was entered at.
    return QStringLiteral(
        "SELECT COALESCE(S.SALESMAN_NAME, '') AS SALESMAN, CAST(H.VOUCHER_DATE AS DATE) AS VOUCHER_DATE, M.AC_NAME, "
        "LEDGER_AMOUNT(H.DR_CR, H.FC_AMOUNT, H.DISC_FC_AMOUNT, H.CONV_RATE, BASE_DECIMALS()) AS AMOUNT "
        "FROM TRANHEAD H LEFT JOIN SALESMAN S ON S.SALESMAN_CODE = H.SALESMAN_CODE "
        "LEFT JOIN ACMASTER M ON M.AC_CODE = H.AC_CODE "
        "WHERE H.TRAN_STATUS = 'A' AND H.TRAN_CODE IN (0, 1, 11, 21) "
        "AND H.VOUCHER_DATE >= :fromdate AND H.VOUCHER_DATE < :afterdate "
        "ORDER BY 1, 2");
}

// Description and department are fetched by subqueries that take the first department's row. A
// plain join would repeat a line for each department of the job, and 100 would add up to 200 for a
// job with two. The amount's sign is turned, so -100 shows as 100. For one side only, bind the
// same value to dr_cr1 and dr_cr2.
QString JobAnalysisSql()
{
    return QStringLiteral(
        "SELECT L.JOB_NO, (SELECT FIRST 1 J.JOB_DESCRIPTION FROM JOB_DEPT J WHERE J.JOB_NO = L.JOB_NO "
        "ORDER BY J.DEPTCODE) AS JOB_DESCRIPTION, L.VOUCHER_NO, L.VOUCHER_DATE, "
        "(SELECT FIRST 1 D.DEPTNAME FROM JOB_DEPT J JOIN DEPT D ON D.DEPTCODE = J.DEPTCODE WHERE J.JOB_NO = L.JOB_NO "
        "ORDER BY J.DEPTCODE) AS DEPARTMENT, L.AC_NAME, -L.NET_AMOUNT AS AMOUNT "
        "FROM VI_LEDGER L "
        "WHERE EXISTS (SELECT 1 FROM JOB_DEPT J WHERE J.JOB_NO = L.JOB_NO) "
        "AND L.VOUCHER_DATE BETWEEN :fromdate AND :todate AND L.DR_CR IN (:dr_cr1, :dr_cr2) "
        "ORDER BY L.JOB_NO, L.VOUCHER_DATE");
}

namespace {

// Lines of jobs on vouchers of the given types dated in the range; the header joined for its party.
QString jobLines(const char* codes)
{
    // The codes go into the text as they are, not as bound values, so callers pass a fixed
    // comma-separated list such as the ones below.
    return QStringLiteral("FROM VI_LEDGER L JOIN TRANHEAD H ON H.TRAN_CODE = L.TRAN_CODE AND H.TRAN_NO = L.TRAN_NO "
                          "LEFT JOIN ACMASTER HM ON HM.AC_CODE = H.AC_CODE "
                          "WHERE L.TRAN_CODE IN (%1) AND L.JOB_NO IS NOT NULL AND L.JOB_NO <> '' "
                          "AND L.VOUCHER_DATE BETWEEN :fromdate AND :todate ")
        .arg(QLatin1String(codes));
}

} // namespace

// A job can have several rows, one for each date, department and party. Sorting by job number and
// then date puts its earliest row first, and FillJobCostTable gives the job's cost to that row.
// The numbers in GROUP BY and ORDER BY are column positions and must follow any change to the
// column list.
QString JobIncomeSql()
{
    return QStringLiteral("SELECT L.VOUCHER_DATE, L.DEPTCODE, L.JOB_NO, "
                          "(SELECT FIRST 1 J.JOB_DESCRIPTION FROM JOB_DEPT J WHERE J.JOB_NO = L.JOB_NO "
                          "ORDER BY J.DEPTCODE) AS JOB_DESCRIPTION, HM.AC_NAME, SUM(-L.NET_AMOUNT) AS INCOME ")
        + jobLines("1, 21, 11") + QStringLiteral("GROUP BY 1, 2, 3, 4, 5 ORDER BY 3, 1, 2, 5");
}

// One total per job over the whole range, with the sign kept, unlike the income.
QString JobCostSql()
{
    return QStringLiteral("SELECT L.JOB_NO, SUM(L.NET_AMOUNT) AS COST ") + jobLines("2, 10, 5")
        + QStringLiteral("GROUP BY 1");
}

// ACCOUNT1 is the header's party for the listed voucher types and the line's own account for the
// others. Here the group's nature picks the column, unlike in DeptAnalysisSql, so a reversal
// lowers its own side: a net amount of 30 on an income account gives INCOME -30, not an expense.
QString SalesDataAnalysisSql()
{
    return QStringLiteral(
               "SELECT L.VOUCHER_DATE, L.TRAN_ABBREV, L.VOUCHER_NO, L.TRAN_CODE, L.FIN_YR_CODE, "
               "CASE WHEN L.TRAN_CODE IN (1, 2, 10, 11, 21) THEN HM.AC_NAME ELSE L.AC_NAME END AS ACCOUNT1, "
               "L.AC_NAME AS ACCOUNT2, G3.L3_NAME, DP.DEPTNAME, L.JOB_NO, L.SALESMAN_NAME, "
               "CASE WHEN G1.DR_CR = 'C' THEN -L.NET_AMOUNT ELSE 0 END AS INCOME, "
               "CASE WHEN G1.DR_CR = 'D' THEN L.NET_AMOUNT ELSE 0 END AS EXPENSE "
               "FROM VI_LEDGER L JOIN TRANHEAD H ON H.TRAN_CODE = L.TRAN_CODE AND H.TRAN_NO = L.TRAN_NO "
               "LEFT JOIN ACMASTER HM ON HM.AC_CODE = H.AC_CODE ")
        + QLatin1String(kGroups)
        + QStringLiteral("LEFT JOIN DEPT DP ON DP.DEPTCODE = L.DEPTCODE "
                         "WHERE G1.PL_BS = 'P' AND L.VOUCHER_DATE BETWEEN :fromdate AND :todate "
                         "ORDER BY L.VOUCHER_DATE, L.TRAN_CODE");
}

// The rows need a VOUCHER_DATE column, and START_YEAR and END_YEAR too when finYear is set. Years
// 2023 and 2024 give "2023 - 2024". This sets the dataset's OnCalcFields, so a handler assigned
// before is replaced.
void AddMonthCalcFields(ClientDataSet& rows, bool finYear)
{
    rows.AddCalcField(QStringLiteral("Month"), FieldType::String, 15);
    if (finYear)
        rows.AddCalcField(QStringLiteral("FinYear"), FieldType::String, 15);
    // finYear is captured by value because the handler runs after this function has returned.
    rows.OnCalcFields = [finYear](ClientDataSet& ds) {
        const QDate date = ds.FieldByName(QStringLiteral("VOUCHER_DATE")).AsDateTime().date();
        // The C locale gives English month names whatever the user's settings; a missing date
        // gives an empty name.
        ds.FieldByName(QStringLiteral("Month")).SetValue(date.isValid() ? QLocale::c().monthName(date.month()) : QString());
        if (finYear)
            ds.FieldByName(QStringLiteral("FinYear"))
                .SetValue(ds.FieldByName(QStringLiteral("START_YEAR")).AsString() + QStringLiteral(" - ")
                          + ds.FieldByName(QStringLiteral("END_YEAR")).AsString());
    };
}

// Has to run before FillJobCostTable, which sets these fields by name.
void DefineJobCostTable(ClientDataSet& table)
{
    table.AddField(QStringLiteral("Job_Date"), FieldType::Date);
    table.AddField(QStringLiteral("DeptCode"), FieldType::String, 10);
    table.AddField(QStringLiteral("Job_No"), FieldType::String, 15);
    table.AddField(QStringLiteral("Job_Description"), FieldType::String, 50);
    table.AddField(QStringLiteral("Ac_Name"), FieldType::String, 100);
    table.AddField(QStringLiteral("Income"), FieldType::Float);
    table.AddField(QStringLiteral("Cost"), FieldType::Float);
    table.AddField(QStringLiteral("Month"), FieldType::String, 20);
    table.AddField(QStringLiteral("profitperc"), FieldType::Float);
    table.AddField(QStringLiteral("profit"), FieldType::Float);
    table.CreateDataSet();
}

// Writes one table row per income row and puts a job's whole cost on the first of them. With a
// cost of 300 and income rows of 500 and 200, the rows carry 300 and 0, so the column adds up to
// 300 and not 600.
void FillJobCostTable(ClientDataSet& income, ClientDataSet& cost, ClientDataSet& table)
{
    QHash<QString, double> costOf;
    // insert keeps the last value for a key, so this counts on the cost query giving one row per
    // job.
    for (cost.First(); !cost.Eof(); cost.Next())
        costOf.insert(cost.FieldByName(QStringLiteral("JOB_NO")).AsString(), cost.FieldByName(QStringLiteral("COST")).AsFloat());
    // Clears the rows of an earlier run, which would otherwise be counted again.
    table.EmptyDataSet();
    for (income.First(); !income.Eof(); income.Next()) {
        const QString job = income.FieldByName(QStringLiteral("JOB_NO")).AsString();
        const QDate date = income.FieldByName(QStringLiteral("VOUCHER_DATE")).AsDateTime().date();
        table.Append();
        table.FieldByName(QStringLiteral("Job_Date")).SetValue(date);
        table.FieldByName(QStringLiteral("DeptCode")).SetValue(income.FieldByName(QStringLiteral("DEPTCODE")).Value());
        table.FieldByName(QStringLiteral("Job_No")).SetValue(job);
        table.FieldByName(QStringLiteral("Job_Description")).SetValue(income.FieldByName(QStringLiteral("JOB_DESCRIPTION")).Value());
        table.FieldByName(QStringLiteral("Ac_Name")).SetValue(income.FieldByName(QStringLiteral("AC_NAME")).Value());
        table.FieldByName(QStringLiteral("Income")).SetValue(income.FieldByName(QStringLiteral("INCOME")).AsFloat());
        // Taken out once handed, so that the job's further income rows carry none.
        table.FieldByName(QStringLiteral("Cost")).SetValue(costOf.take(job));
        // The year is part of the text, so the same month of two years stays apart.
        table.FieldByName(QStringLiteral("Month")).SetValue(date.toString(QStringLiteral("yyyy MMMM")));
        table.Post();
    }
    table.First();
}

// Only Float fields get the format. The fields must exist by now, as a dataset without any is left
// unchanged.
void SetAmountFormats(ClientDataSet& rows, const QString& format)
{
    for (int i = 0; i < rows.FieldCount(); ++i)
        if (rows.Fields(i).DataType() == FieldType::Float)
            rows.Fields(i).SetDisplayFormat(format);
}
