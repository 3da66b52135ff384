/*
 * Collects one line of text per inconsistency in a list, and the list alone decides the
 * assertion's result. The voucher checks are queries that return only offending rows, so a row
 * fetched is a problem found. The rebuild check reads three tables into memory, runs the stored
 * procedure inside a transaction, reads the tables again and compares both states by key. The
 * vouchers are checked first, and a database error in either part ends the run but keeps the lines
 * gathered so far.
 */
#include "testkit/LedgerCheck.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <cmath>
#include <iterator>
#include <map>
#include <vector>

namespace testkit {

namespace {

using platform::db::execute;

// Rows of one table by their key, every other column as its value.
struct TableRows
{
    // Holds the names of the key columns too, so the value at index i belongs to
    // columns[keyColumns + i].
    QStringList columns;
    std::map<QString, QVariantList> rows;
};

struct Table
{
    const char* name;
    // The key columns must come first in the select and together identify a row: with a repeated
    // key, readTable keeps only the later row.
    int keyColumns;
    const char* sql;
};

const Table kRebuiltTables[] = {
    {"ACBALANCE", 2, "SELECT FIN_YR_CODE, AC_CODE, OP_AMOUNT, CUR_AMOUNT FROM ACBALANCE"},
    {"UNALLOC", 3,
     "SELECT TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, AMOUNT, FC_AMOUNT, DR_CR, BAL_AMOUNT, BAL_FC_AMOUNT, BAL_DR_CR, "
     "ALLOC_TAG, TRAN_DATE FROM UNALLOC"},
    {"BILLALLO", 6,
     "SELECT TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, ALLOC_SERIAL_NO, AC_CODE, APPL_AMOUNT, "
     "APPL_FC_AMOUNT, CONV_FACTOR, DR_CR FROM BILLALLO"},
};

TableRows readTable(const QSqlDatabase& db, const Table& table)
{
    TableRows read;
    QSqlQuery query = execute(db, QString::fromLatin1(table.sql));
    for (int i = 0; i < query.record().count(); ++i)
        read.columns << query.record().fieldName(i);
    while (query.next()) {
        QStringList key;
        QVariantList values;
        for (int i = 0; i < query.record().count(); ++i) {
            if (i < table.keyColumns)
                key << query.value(i).toString();
            else
                values << query.value(i);
        }
        // For ACBALANCE, year 1 and account 1200 give the key "1/1200", with OP_AMOUNT and
        // CUR_AMOUNT as its two values.
        read.rows[key.join(QLatin1Char('/'))] = values;
    }
    return read;
}

bool same(const QVariant& a, const QVariant& b)
{
    // NULL matches only NULL, so a rebuild that turns NULL into 0 is reported as a change.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // One double is enough to compare both sides as numbers. The margin absorbs binary rounding
    // noise, while a difference of 0.01 still counts.
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return std::abs(a.toDouble() - b.toDouble()) < 1e-9;
    return a == b;
}

QString describe(const QVariant& value)
{
    return value.isNull() ? QStringLiteral("NULL") : value.toString();
}

// What the rebuild changed in one table, a line per row.
void compare(const char* name, int keyColumns, const TableRows& before, const TableRows& after, QStringList& problems)
{
    for (const auto& [key, values] : before.rows) {
        const auto found = after.rows.find(key);
        if (found == after.rows.end()) {
            problems << QStringLiteral("the rebuild deletes %1 %2").arg(QLatin1String(name), key);
            continue;
        }
        QStringList changes;
        // Both lists come from the same select, so they agree in length and order. In UNALLOC,
        // with 3 key columns, i = 1 is named by columns[4], AMOUNT.
        for (qsizetype i = 0; i < values.size(); ++i)
            if (!same(values[i], found->second[i]))
                changes << QStringLiteral("%1 %2 -> %3")
                               .arg(before.columns[keyColumns + i], describe(values[i]), describe(found->second[i]));
        if (!changes.isEmpty())
            problems << QStringLiteral("the rebuild changes %1 %2: %3").arg(QLatin1String(name), key, changes.join(QStringLiteral(", ")));
    }
    // The first loop meets only keys that existed before, so rows that the rebuild adds need this
    // pass of their own.
    for (const auto& [key, values] : after.rows)
        if (!before.rows.count(key))
            problems << QStringLiteral("the rebuild adds %1 %2").arg(QLatin1String(name), key);
}

void checkRebuild(const QSqlDatabase& db, QStringList& problems)
{
    platform::db::Transaction copy(db); // rolled back when it goes: the database stays as it was
    // Filled in the order of kRebuiltTables, because the comparison below pairs before[i] with
    // table i.
    std::vector<TableRows> before;
    for (const Table& table : kRebuiltTables)
        before.push_back(readTable(db, table));
    execute(db, QStringLiteral("EXECUTE PROCEDURE PROC_ACBALANCE_UPDATE('Y')"));
    // The second reading has to happen while the transaction is open, since the rebuild's result
    // is gone once it rolls back.
    for (size_t i = 0; i < std::size(kRebuiltTables); ++i)
        compare(kRebuiltTables[i].name, kRebuiltTables[i].keyColumns, before[i], readTable(db, kRebuiltTables[i]), problems);
}

void checkVouchers(const QSqlDatabase& db, QStringList& problems)
{
    // RDB$DATABASE is Firebird's one-row table, so the select calls the function once. With 2
    // decimals the tolerance is 0.01 / 100 = 0.0001: a sum off by 0.01 is reported, noise far
    // below that is not.
    const int decimals = platform::db::selectValue(db, QStringLiteral("SELECT BASE_DECIMALS() FROM RDB$DATABASE")).toInt();
    // Amounts stored to the base decimals differ by a whole unit of the last one or not at all.
    const double tolerance = std::pow(10.0, -decimals) / 100;
    // Each row is rounded before the sum. At 2 decimals, 10.006, -5.003 and -5.003 add up to 0
    // unrounded, but to 10.01 - 5.00 - 5.00 = 0.01 here, and the voucher is reported. The values
    // are bound in the order of the question marks.
    for (QSqlQuery q = execute(db, QStringLiteral(
                                       "SELECT L.TRAN_CODE, L.TRAN_NO, SUM(ROUND(L.NET_AMOUNT, CAST(? AS SMALLINT))) "
                                       "FROM VI_LEDGER L WHERE L.TRAN_CODE <> 0 GROUP BY L.TRAN_CODE, L.TRAN_NO "
                                       "HAVING ABS(SUM(ROUND(L.NET_AMOUNT, CAST(? AS SMALLINT)))) > ? ORDER BY 1, 2"),
                               {decimals, decimals, tolerance});
         q.next();)
        problems << QStringLiteral("voucher %1/%2: its ledger rows sum to %3, not 0")
                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    // Headers and lines are tested in one query, and a NULL SERIAL_NO marks a header in the
    // message. Codes 5 and 7 are exempt for their headers only, code 0 for its lines only.
    // COALESCE makes a missing amount or product count as 0: a row with neither passes, one with
    // AMOUNT 5 and no rate is reported. An FC_AMOUNT of 100 at rate 1.2345 requires 123.45 at 2
    // decimals.
    for (QSqlQuery q = execute(db, QStringLiteral(
                                       "SELECT TRAN_CODE, TRAN_NO, SERIAL_NO, AMOUNT, FC_AMOUNT, CONV_RATE FROM ("
                                       " SELECT H.TRAN_CODE, H.TRAN_NO, CAST(NULL AS SMALLINT) AS SERIAL_NO, H.AMOUNT,"
                                       "  H.FC_AMOUNT, H.CONV_RATE FROM TRANHEAD H"
                                       " WHERE H.TRAN_STATUS = 'A' AND H.TRAN_CODE NOT IN (5, 7)"
                                       " UNION ALL"
                                       " SELECT H.TRAN_CODE, H.TRAN_NO, D.SERIAL_NO, D.AMOUNT, D.FC_AMOUNT, H.CONV_RATE"
                                       " FROM TRANHEAD H JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO"
                                       " WHERE H.TRAN_STATUS = 'A' AND H.TRAN_CODE <> 0) R "
                                       "WHERE ABS(COALESCE(R.AMOUNT, 0) - COALESCE(ROUND(R.FC_AMOUNT * R.CONV_RATE, "
                                       "CAST(? AS SMALLINT)), 0)) > ? ORDER BY 1, 2, 3"),
                               {decimals, tolerance});
         q.next();)
        problems << QStringLiteral("voucher %1/%2 %3: AMOUNT %4 is not FC_AMOUNT %5 at rate %6")
                        .arg(q.value(0).toString(), q.value(1).toString(),
                             q.value(2).isNull() ? QStringLiteral("header") : QStringLiteral("line ") + q.value(2).toString(),
                             describe(q.value(3)), describe(q.value(4)), describe(q.value(5)));
}

} // namespace

::testing::AssertionResult ledgerIsConsistent(const QSqlDatabase& db)
{
    QStringList problems;
    try {
        checkVouchers(db, problems);
        checkRebuild(db, problems);
    } catch (const platform::db::DbError& error) {
        // Only DbError becomes a problem line; another exception passes on to the caller.
        problems << QStringLiteral("the ledger cannot be checked: ") + error.message();
    }
    if (problems.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the ledger is not what the vouchers say:\n"
                                         << problems.join(QLatin1Char('\n')).toStdString();
}

} // namespace testkit
