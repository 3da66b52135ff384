/*
 * Builds the cash flow tables straight from the voucher and balance tables. ReadCashAccounts comes
 * first, because its accounts and column keys feed GenerateSummary, which lays out the thirteen
 * rows, fetches openings and movements with one grouped query each, adds them up in memory and
 * then writes the cells. The counter tables take another path: GetTranCodeList finds the voucher
 * codes, ReadCounterAccounts sums their lines and FillCounterTable pivots the result into columns.
 * Both paths end in AddRowTotals. Statement amounts are signed with debit positive, so money going
 * out is negative, while the counter tables hold absolute amounts.
 */
#include "accounts/statements/CashFlowData.h"

#include "accounts/statements/TrialBalance.h"
#include "app/shared/SqlParams.h"
#include "app/shared/TextProcs.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"
#include "platform/money/Rounding.h"

#include <QSqlQuery>

#include <algorithm>
#include <map>
#include <set>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace cashflow {

// The position in this array is the row number that the CASE texts below return and that
// GenerateSummary uses in its cells: 0 is the opening, 1 to 6 are inflows, 7 to 12 outflows.
// Adding or moving a row means changing those numbers and the limit of 13 along with it. Some
// descriptions occur under both types, so a description alone does not identify a row.
const SummaryRow SummaryRows[13] = {
    {"", "Opening Balance"},
    {"Inflow", "    Accounts Receivables"},
    {"Inflow", "    Accounts Payables"},
    {"Inflow", "    Inter Bank Transfers"},
    {"Inflow", "    Sales"},
    {"Inflow", "    Sales of Assets"},
    {"Inflow", "    Others"},
    {"Outflow", "    Accounts Receivables"},
    {"Outflow", "    Accounts Payables"},
    {"Outflow", "    Expenses"},
    {"Outflow", "    Inter Bank Transfers"},
    {"Outflow", "    Purchase of Assets"},
    {"Outflow", "    Others"},
};

namespace {

// A cash or bank account: its group is of subgroup type "C" or "B".
const QString cashGroup = QStringLiteral("SUBGROUP_TYPE IN ('C', 'B')");

// TO_NEXT is the day after the last one and is compared with a strict less-than, so a voucher with
// a time of day on the last date still counts: a range ending 31 March tests for dates before 1
// April. ReadCashAccounts and GetTranCodeList build the same bounds themselves, without DECIMALS
// as they sum no amounts, so a change of the bounds has to be made there too.
SqlParams rangeParams(const Range& range)
{
    return {{QStringLiteral("FROM_DATE"), range.from},
            {QStringLiteral("TO_NEXT"), range.to.addDays(1)},
            {QStringLiteral("DECIMALS"), range.decimals}};
}

// The statement row (0 .. 12 of SummaryRows) of a cash account's share of a voucher line, by
// what the other account of the pair is and on which side it stands (C: the money came in).
// As voucher header the cash account meets each line's account; as a line it meets the
// header's account, and only another cash or bank account there is told apart (a transfer).
const QString headerRowClass = QStringLiteral(
    "CASE WHEN C3.SUBGROUP_TYPE IN ('B', 'C') THEN IIF(D.DR_CR = 'D', 10, 3) "
    "WHEN C3.SUBGROUP_TYPE = 'R' THEN IIF(D.DR_CR = 'D', 7, 1) "
    "WHEN C3.SUBGROUP_TYPE = 'P' THEN IIF(D.DR_CR = 'D', 8, 2) "
    "WHEN C3.SUBGROUP_TYPE = 'A' THEN IIF(D.DR_CR = 'D', 11, 5) "
    "WHEN C1.PL_BS = 'P' AND C1.DR_CR = 'C' THEN 4 "
    "WHEN C1.PL_BS = 'P' AND C1.DR_CR = 'D' THEN 9 "
    "ELSE IIF(D.DR_CR = 'D', 12, 6) END");
// A transfer shows once on each side: when a bank's voucher debits a cash account on a line with
// 300, this text gives the cash account row 3, while headerRowClass gives the bank row 10.
// Vouchers of codes 5 and 7 skip the transfer test; movementsSql gives their header no share, so
// there would be no opposite row. Their lines fall to row 6 or 12 whatever the header's account
// is.
const QString lineRowClass = QStringLiteral(
    "CASE WHEN H.TRAN_CODE NOT IN (5, 7) AND C3.SUBGROUP_TYPE IN ('B', 'C') THEN IIF(D.DR_CR = 'D', 3, 10) "
    "ELSE IIF(D.DR_CR = 'D', 6, 12) END");

// The groups of an account M (levels 3 to 1 as C3, C2, C1), left joined.
QString groupsOf(const QString& account)
{
    // The left joins keep a row whose account or group is not found. Its NULLs match no WHEN, so
    // the ELSE branch puts the amount under Others, where an inner join would drop it and upset
    // the column's balance. The trailing blank is needed because the callers continue with WHERE
    // directly after this text.
    return QStringLiteral("LEFT JOIN ACMASTER CM ON CM.AC_CODE = %1 LEFT JOIN ACLEVEL3 C3 ON C3.L3_CODE = CM.PARENT_CODE "
                          "LEFT JOIN ACLEVEL2 C2 ON C2.L2_CODE = C3.PARENT_CODE "
                          "LEFT JOIN ACLEVE1 C1 ON C1.L1_CODE = C2.PARENT_CODE ")
        .arg(account);
}

// The statement's accounts as a list of parameters ("(:AC0, :AC1)"), their codes bound in params:
// the voucher rows are then read through the indexes by account, not by walking every voucher.
QString accountList(const std::vector<CashAccount>& accounts, SqlParams& params)
{
    // An empty list would yield "()", which is not valid SQL, so both callers return early when
    // there are no accounts. The returned text may stand several times in one statement, as it
    // does in GetOpeningBalance, while each code is put into params once.
    QStringList names;
    for (size_t i = 0; i < accounts.size(); ++i) {
        names << QStringLiteral(":AC%1").arg(i);
        params.insert(QStringLiteral("AC%1").arg(i), accounts[i].acCode);
    }
    return QLatin1Char('(') + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The accounts' rows dated in the range (opening vouchers live in the openings), the amount of
// each signed for the account, summed per account and statement row.
QString movementsSql(const QString& accounts)
{
    // The first half gives the header's account the reverse of each line (SIGN -1), the second
    // gives a line's account its own amount. If a line credits an account of subgroup type R with
    // 500, its ledger amount is -500 and the header's cash account gets +500 in row 1. The inner
    // selects pass DR_CR, the two amounts and CONV_RATE through under their own names for
    // LedgerAmountExpression outside. UNION ALL matters: a plain UNION would merge two identical
    // lines and lose one amount.
    return QStringLiteral(
               "SELECT P.AC_CODE, P.ROWNO, SUM(P.SIGN * %1) FROM ("
               "SELECT H.AC_CODE, %2 AS ROWNO, -1 AS SIGN, D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE "
               "FROM TRANHEAD H JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO %4"
               "WHERE H.AC_CODE IN %6 AND H.TRAN_STATUS = 'A' AND H.TRAN_CODE NOT IN (0, 5, 7) "
               "AND H.VOUCHER_DATE >= :FROM_DATE AND H.VOUCHER_DATE < :TO_NEXT "
               "UNION ALL "
               "SELECT D.AC_CODE, %3, 1, D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE "
               "FROM TRANDET D JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO %5"
               "WHERE D.AC_CODE IN %6 AND H.TRAN_STATUS = 'A' AND H.TRAN_CODE <> 0 "
               "AND H.VOUCHER_DATE >= :FROM_DATE AND H.VOUCHER_DATE < :TO_NEXT) P "
               "GROUP BY P.AC_CODE, P.ROWNO")
        .arg(LedgerAmountExpression, headerRowClass, lineRowClass, groupsOf(QStringLiteral("D.AC_CODE")),
             groupsOf(QStringLiteral("H.AC_CODE")), accounts);
}

// Removes the binary tail that a sum of doubles can carry before the value becomes Money. RoundN
// takes the decimals first and the value second.
Money rounded(int decimals, double value)
{
    return Money::fromDouble(RoundN(decimals, value));
}

// Zero is stored as NULL, which leaves the cell empty. moneyOf later reads such cells, so the
// totals depend on an empty field reading as zero.
void setMoney(ClientDataSet& table, const QString& field, Money amount)
{
    table.FieldByName(field).SetValue(amount == Money() ? QVariant() : QVariant(amount.toDouble()));
}

Money moneyOf(const ClientDataSet& table, const QString& field)
{
    return Money::fromDouble(table.FieldByName(field).AsFloat());
}

} // namespace

// Accounts without a usable prefix share the column CASH or BANK, and accounts with equal prefixes
// share a column too. The result becomes a dataset field name in DefineSummary and
// FillCounterTable.
QString ColumnKey(const QString& prefix, const QString& subGroupType)
{
    const QString key = StripSymbolsAndSpaces(prefix);
    if (!key.isEmpty())
        return key;
    return subGroupType == QLatin1String("C") ? QStringLiteral("CASH") : QStringLiteral("BANK");
}

// The two EXISTS tests repeat the voucher filters of movementsSql and must stay in step with them.
// The statement is asked for just the accounts listed here, so an inactive account missed by these
// tests would have its movements left out without notice.
CashAccounts ReadCashAccounts(const QSqlDatabase& db, const Range& range)
{
    QSqlQuery q = ExecuteWithParams(
        db,
        QStringLiteral(
            "SELECT M.AC_CODE, M.PREFIX, L3.SUBGROUP_TYPE, L3.L3_CODE FROM ACMASTER M "
            "JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE AND L3.%1 "
            "WHERE M.ACTIVEACC = 1 "
            "OR EXISTS (SELECT 1 FROM TRANHEAD H WHERE H.AC_CODE = M.AC_CODE AND H.TRAN_STATUS = 'A' "
            "AND H.TRAN_CODE NOT IN (0, 5, 7) AND H.VOUCHER_DATE >= :FROM_DATE AND H.VOUCHER_DATE < :TO_NEXT) "
            "OR EXISTS (SELECT 1 FROM TRANDET D JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO "
            "WHERE D.AC_CODE = M.AC_CODE AND H.TRAN_STATUS = 'A' AND H.TRAN_CODE <> 0 "
            "AND H.VOUCHER_DATE >= :FROM_DATE AND H.VOUCHER_DATE < :TO_NEXT) "
            "ORDER BY M.AC_CODE")
            .arg(cashGroup),
        {{QStringLiteral("FROM_DATE"), range.from}, {QStringLiteral("TO_NEXT"), range.to.addDays(1)}});
    CashAccounts result;
    std::set<std::pair<QString, QString>> keysByGroup;
    while (q.next()) {
        const QString key = ColumnKey(q.value(1).toString(), q.value(2).toString());
        result.accounts.push_back({q.value(0).toString(), key});
        keysByGroup.insert({q.value(3).toString(), key});
    }
    // The set orders by group code, then key, but a key can still recur under another group or in
    // another case, so the first spelling is kept. With Hbl in group 101 and HBL in group 102 the
    // column is Hbl, and the loop below rewrites the second account's key to it. GenerateSummary
    // needs that, because its cells are looked up by exact spelling.
    for (const auto& [group, key] : keysByGroup)
        if (!result.keys.contains(key, Qt::CaseInsensitive))
            result.keys << key;
    // Keys that differ in case only are one column, as field names are.
    for (CashAccount& a : result.accounts)
        for (const QString& key : result.keys)
            if (key.compare(a.key, Qt::CaseInsensitive) == 0)
                a.key = key;
    return result;
}

// The open year's balance row gives its opening amount alone, since that year's movements are read
// from the vouchers from YEAR_START up to the day before FROM_DATE. An opening of 1000 and a debit
// of 200 in that span give 1200. The voucher codes left out are the same as in movementsSql, so
// openings and movements meet at FROM_DATE without gap or overlap. Header rows need no reversed
// sign here, as they bring their own DR_CR and amounts.
QHash<QString, Money> GetOpeningBalance(const QSqlDatabase& db, const Range& range,
                                        const std::vector<CashAccount>& accounts)
{
    QHash<QString, Money> openings;
    if (accounts.empty())
        return openings;
    SqlParams params{{QStringLiteral("FIN_YR_CODE"), range.finYrCode},
                     {QStringLiteral("YEAR_START"), range.yearStart},
                     {QStringLiteral("FROM_DATE"), range.from},
                     {QStringLiteral("DECIMALS"), range.decimals}};
    const QString list = accountList(accounts, params);
    // Earlier years count for balance-sheet accounts only, as their closing carries forward.
    QSqlQuery q = ExecuteWithParams(
        db,
        QStringLiteral(
            "SELECT X.AC_CODE, SUM(X.AMOUNT) FROM ("
            "SELECT B.AC_CODE, IIF(B.FIN_YR_CODE = :FIN_YR_CODE, COALESCE(B.OP_AMOUNT, 0), "
            "COALESCE(B.OP_AMOUNT, 0) + COALESCE(B.CUR_AMOUNT, 0)) AS AMOUNT "
            "FROM ACBALANCE B %1"
            "WHERE B.AC_CODE IN %2 AND (B.FIN_YR_CODE = :FIN_YR_CODE OR (B.FIN_YR_CODE < :FIN_YR_CODE AND C1.PL_BS = 'B')) "
            "UNION ALL "
            "SELECT P.AC_CODE, %3 FROM ("
            "SELECT H.AC_CODE, H.DR_CR, H.FC_AMOUNT, H.DISC_FC_AMOUNT, H.CONV_RATE "
            "FROM TRANHEAD H WHERE H.AC_CODE IN %2 AND H.TRAN_STATUS = 'A' AND H.TRAN_CODE NOT IN (0, 5, 7) AND %4 "
            "UNION ALL "
            "SELECT D.AC_CODE, D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE "
            "FROM TRANDET D JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO "
            "WHERE D.AC_CODE IN %2 AND H.TRAN_STATUS = 'A' AND H.TRAN_CODE <> 0 AND %4) P) X "
            "GROUP BY X.AC_CODE")
            .arg(groupsOf(QStringLiteral("B.AC_CODE")), list, LedgerAmountExpression,
                 QStringLiteral("H.FIN_YR_CODE = :FIN_YR_CODE AND H.VOUCHER_DATE >= :YEAR_START "
                                "AND H.VOUCHER_DATE < :FROM_DATE")),
        params);
    while (q.next())
        openings.insert(q.value(0).toString(), rounded(range.decimals, q.value(1).toDouble()));
    return openings;
}

// The fields are added before CreateDataSet, which builds the table from them. The rows go in by
// the order of SummaryRows, and GenerateSummary counts on that order, so the table must not be
// sorted in between.
void DefineSummary(ClientDataSet& cdsCashFlow, const QStringList& keys)
{
    cdsCashFlow.AddField(QStringLiteral("Type"), FieldType::String, 7);
    cdsCashFlow.AddField(QStringLiteral("Description"), FieldType::String, 50);
    for (const QString& key : keys)
        cdsCashFlow.AddField(key, FieldType::Currency);
    cdsCashFlow.AddField(QStringLiteral("Total"), FieldType::Currency);
    cdsCashFlow.CreateDataSet();
    for (const SummaryRow& row : SummaryRows) {
        cdsCashFlow.Append();
        cdsCashFlow.FieldByName(QStringLiteral("Type")).SetValue(QLatin1String(row.type));
        cdsCashFlow.FieldByName(QStringLiteral("Description")).SetValue(QLatin1String(row.description));
        cdsCashFlow.Post();
    }
    cdsCashFlow.First();
}

void GenerateSummary(ClientDataSet& cdsCashFlow, const QSqlDatabase& db, const Range& range,
                     const CashAccounts& accounts)
{
    DefineSummary(cdsCashFlow, accounts.keys);
    QHash<QString, QString> keyOf;
    for (const CashAccount& a : accounts.accounts)
        keyOf.insert(a.acCode, a.key);
    // Sums per statement row (0 .. 12) and key, then written once each.
    std::map<std::pair<int, QString>, Money> cells;
    // With no accounts there is nothing to query. AddRowTotals still runs, so the cursor ends on
    // the first row as it does on the full path.
    if (accounts.accounts.empty()) {
        AddRowTotals(cdsCashFlow, accounts.keys);
        return;
    }
    const QHash<QString, Money> openings = GetOpeningBalance(db, range, accounts.accounts);
    // Accounts with the same key add up in one cell: openings of 100 and -30 under BANK give 70 in
    // row 0.
    for (auto it = openings.cbegin(); it != openings.cend(); ++it)
        if (const auto key = keyOf.constFind(it.key()); key != keyOf.cend())
            cells[{0, *key}] += it.value();
    SqlParams params = rangeParams(range);
    const QString list = accountList(accounts.accounts, params);
    QSqlQuery q = ExecuteWithParams(db, movementsSql(list), params);
    while (q.next()) {
        const auto key = keyOf.constFind(q.value(0).toString());
        const int row = q.value(1).toInt();
        // Row 0 belongs to the openings, so movements are accepted for rows 1 to 12.
        if (key != keyOf.cend() && row >= 1 && row < 13)
            cells[{row, *key}] += rounded(range.decimals, q.value(2).toDouble());
    }
    // The counter moves along with the cursor and links each table row to its number in cells. A
    // key without a cell stays NULL, and so does one whose movements cancel out, through setMoney.
    int row = 0;
    for (cdsCashFlow.First(); !cdsCashFlow.Eof(); cdsCashFlow.Next(), ++row) {
        cdsCashFlow.Edit();
        for (const QString& key : accounts.keys)
            if (const auto cell = cells.find({row, key}); cell != cells.end())
                setMoney(cdsCashFlow, key, cell->second);
        cdsCashFlow.Post();
    }
    AddRowTotals(cdsCashFlow, accounts.keys);
}

// Total is overwritten, not added to, so a second call gives the same figures. The columns must
// exist as fields of the table, next to Total.
void AddRowTotals(ClientDataSet& table, const QStringList& columns)
{
    for (table.First(); !table.Eof(); table.Next()) {
        Money total;
        for (const QString& column : columns)
            total += moneyOf(table, column);
        table.Edit();
        setMoney(table, QStringLiteral("Total"), total);
        table.Post();
    }
    table.First();
}

std::vector<int> GetTranCodeList(const QSqlDatabase& db, const Range& range, const QString& side)
{
    QSqlQuery q = ExecuteWithParams(
        db,
        QStringLiteral("SELECT DISTINCT H.TRAN_CODE FROM TRANHEAD H JOIN ACMASTER M ON M.AC_CODE = H.AC_CODE "
                       "JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE AND L3.%1 "
                       "WHERE H.TRAN_STATUS = 'A' AND H.DR_CR = :SIDE AND H.VOUCHER_DATE >= :FROM_DATE "
                       "AND H.VOUCHER_DATE < :TO_NEXT ORDER BY 1")
            .arg(cashGroup),
        {{QStringLiteral("SIDE"), side},
         {QStringLiteral("FROM_DATE"), range.from},
         {QStringLiteral("TO_NEXT"), range.to.addDays(1)}});
    std::vector<int> codes;
    while (q.next())
        codes.push_back(q.value(0).toInt());
    // The fallback also keeps the list from being empty, as ReadCounterAccounts places it inside
    // IN (...).
    if (codes.empty())
        codes.push_back(side == QLatin1String("D") ? 3 : 4);
    return codes;
}

CounterAccounts ReadCounterAccounts(const QSqlDatabase& db, const Range& range, const std::vector<int>& codes,
                                    CounterColumns columns)
{
    // The codes are integers read from the database; each becomes a parameter of its own.
    QStringList placeholders;
    SqlParams params = rangeParams(range);
    for (size_t i = 0; i < codes.size(); ++i) {
        placeholders << QStringLiteral(":CODE%1").arg(i);
        params.insert(QStringLiteral("CODE%1").arg(i), codes[i]);
    }
    const bool byDepartment = columns == CounterColumns::Department;
    // ABS stands inside SUM, so a credit of 500 and a debit of 20 on one account count as 520, not
    // 480. The department variant selects a NULL for COL2 to keep the same six columns, on which
    // the value indexes below rely.
    QSqlQuery q = ExecuteWithParams(
        db,
        QStringLiteral("SELECT P.L3_NAME, P.AC_CODE, P.AC_NAME, P.COL1, P.COL2, SUM(ABS(%1)) FROM ("
                       "SELECT L3.L3_NAME, D.AC_CODE, M.AC_NAME, %2 AS COL1, %3 AS COL2, "
                       "D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE "
                       "FROM TRANHEAD H JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO "
                       "LEFT JOIN ACMASTER M ON M.AC_CODE = D.AC_CODE LEFT JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
                       "LEFT JOIN ACMASTER HM ON HM.AC_CODE = H.AC_CODE "
                       "LEFT JOIN ACLEVEL3 HL3 ON HL3.L3_CODE = HM.PARENT_CODE "
                       "WHERE H.TRAN_STATUS = 'A' AND H.TRAN_CODE IN (%4) "
                       "AND H.VOUCHER_DATE >= :FROM_DATE AND H.VOUCHER_DATE < :TO_NEXT) P "
                       "GROUP BY P.L3_NAME, P.AC_CODE, P.AC_NAME, P.COL1, P.COL2 ORDER BY 1, 2")
            .arg(LedgerAmountExpression,
                 byDepartment ? QStringLiteral("D.DEPTCODE") : QStringLiteral("HM.PREFIX"),
                 byDepartment ? QStringLiteral("CAST(NULL AS VARCHAR(1))") : QStringLiteral("HL3.SUBGROUP_TYPE"),
                 placeholders.join(QStringLiteral(", "))),
        params);
    CounterAccounts result;
    // One account may meet one column under several headers: its amounts add up.
    std::map<QString, Money> columnSums;
    QHash<QString, size_t> rowOf;
    while (q.next()) {
        QString column;
        if (byDepartment) {
            column = StripSymbolsAndSpaces(q.value(3).toString());
            if (column.isEmpty())
                column = QStringLiteral("None");
        } else {
            column = ColumnKey(q.value(3).toString(), q.value(4).toString());
        }
        const Money amount = rounded(range.decimals, q.value(5).toDouble());
        const QString acCode = q.value(1).toString();
        // Departments "A B" and "AB" both become AB, so amounts of 100 and 50 for one account end
        // as a single row of 150. Upper case makes spellings that differ in case meet as well.
        // rowOf holds an index because the vector may move its elements as it grows.
        const QString cell = acCode + QLatin1Char('\n') + column.toUpper();
        if (const auto found = rowOf.constFind(cell); found != rowOf.cend()) {
            result.rows[*found].amount += amount;
        } else {
            rowOf.insert(cell, result.rows.size());
            result.rows.push_back({q.value(0).toString(), acCode, q.value(2).toString(), column, amount});
        }
        columnSums[column] += amount;
    }
    // The map yields the columns in name order. A column that sums to zero is left out, though its
    // rows remain in the result.
    for (const auto& [column, sum] : columnSums)
        if (sum > Money() && !result.columns.contains(column, Qt::CaseInsensitive))
            result.columns << column;
    return result;
}

// Turns one entry per account and column into one table row per account: entries of 100 under CASH
// and 50 under BANK for the same code give one row with a Total of 150. Locate finds the row by
// AcCode, so group and name come from the account's first entry.
void FillCounterTable(ClientDataSet& table, const CounterAccounts& counters)
{
    table.AddField(QStringLiteral("AcGroup"), FieldType::String, 50);
    table.AddField(QStringLiteral("AcCode"), FieldType::String, 8);
    table.AddField(QStringLiteral("AcName"), FieldType::String, 100);
    for (const QString& column : counters.columns)
        table.AddField(column, FieldType::Currency);
    table.AddField(QStringLiteral("Total"), FieldType::Currency);
    table.CreateDataSet();
    for (const CounterAmount& row : counters.rows) {
        // An entry whose column was left out still gives its account a row, but there is no field
        // to write its amount to.
        const bool shown = counters.columns.contains(row.column, Qt::CaseInsensitive);
        if (table.Locate(QStringLiteral("AcCode"), row.acCode)) {
            table.Edit();
        } else {
            table.Append();
            table.FieldByName(QStringLiteral("AcGroup")).SetValue(row.group);
            table.FieldByName(QStringLiteral("AcCode")).SetValue(row.acCode);
            table.FieldByName(QStringLiteral("AcName")).SetValue(row.acName);
        }
        if (shown)
            setMoney(table, row.column, moneyOf(table, row.column) + row.amount);
        table.Post();
    }
    AddRowTotals(table, counters.columns);
}

} // namespace cashflow
