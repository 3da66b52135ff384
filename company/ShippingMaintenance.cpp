/*
 * Does the database side of the shipping maintenance: recalculating the cost of sales of vouchers
 * and merging customers that carry the same name. Both recalculations leave closed periods alone
 * and hand the real work to a stored procedure, one call per voucher. The merge finds the columns
 * holding customer keys in the schema, points them to the lowest key of each name and then deletes
 * the other customers. Each job commits once at its end, and database errors raised inside that
 * work come back in the outcome instead of being thrown.
 */
#include "company/ShippingMaintenance.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QLocale>

#include <algorithm>

namespace company {

using platform::db::execute;

namespace {

// True where the period that holds the voucher's date is closed: the first period of any year
// that holds it, as the accounting services decide it for a single date.
const QString voucherPeriodClosed = QStringLiteral(
    "COALESCE((SELECT FIRST 1 P.CLOSED FROM PERIODS P WHERE CAST(P.START_DATE AS DATE) <= CAST(T.VOUCHER_DATE AS DATE) "
    "AND CAST(P.END_DATE AS DATE) >= CAST(T.VOUCHER_DATE AS DATE) ORDER BY P.FIN_YR_CODE, P.PERIOD), 0) = 1");

// The voucher's active shipping document, the one the procedure rebuilds the voucher from.
const QString activeDocument = QStringLiteral(
    "JOIN S_INVHDR I ON I.TRAN_CODE = T.TRAN_CODE AND I.VOUCHER_NO = T.VOUCHER_NO AND I.FIN_YR_CODE = T.FIN_YR_CODE "
    "AND I.TRAN_STATUS = 'A'");

// Neither begins nor commits a transaction; the callers hold one around it. The procedure takes
// its arguments by position: year, document type, voucher number.
void runRecalculation(const QSqlDatabase& db, int finYrCode, int tranCode, int voucherNo)
{
    platform::db::executeProcedure(db, QStringLiteral("PROC_SP_INV_RECALC"), {finYrCode, tranCode, voucherNo});
}

// Names of the columns that hold a shipping customer's key wherever they occur.
const QStringList customerKeyNames = {
    QStringLiteral("SHIPPER_KEY"),       QStringLiteral("CONS_KEY"),          QStringLiteral("NOTIFY_KEY"),
    QStringLiteral("EXTRA_NOTIFIES_KEY"), QStringLiteral("ORIGIN_SHIPPERKEY"), QStringLiteral("ORIGIN_CONSKEY"),
    QStringLiteral("SHIPCUSTKEY"),       QStringLiteral("SHIPPERKEY"),        QStringLiteral("ADDR_KEY"),
};

// Makes a name usable as a quoted identifier by doubling the quotes inside it: A"B becomes "A""B".
// Firebird compares quoted names with regard to case, so the name must be spelled as the schema
// has it.
QString quoted(const QString& identifier)
{
    QString inner = identifier;
    return QLatin1Char('"') + inner.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Two customers carry the same name exactly: Firebird's equality ignores trailing blanks, the
// lengths do not.
QString sameName(const QString& a, const QString& b)
{
    // The arguments are table aliases. "ACME" and "ACME " are equal to Firebird but have lengths 4
    // and 5, so they stay two customers. A NULL name equals nothing, so customers without a name
    // are never merged.
    return QStringLiteral("%1.CUSTNAME = %2.CUSTNAME AND CHAR_LENGTH(%1.CUSTNAME) = CHAR_LENGTH(%2.CUSTNAME)").arg(a, b);
}

// The result is both a sort rank and an index into familyStatus, so a new rank needs an entry
// there too. S_INVHDR, for one, matches no prefix and gets 3.
int familyOrder(const QString& table)
{
    if (table.startsWith(QLatin1String("S_SEA")))
        return 0;
    if (table.startsWith(QLatin1String("S_AIR")))
        return 1;
    if (table.startsWith(QLatin1String("S_MISC")))
        return 2;
    return 3;
}

// Deliveries, quotations, invoices and suppliers are reported with the miscellaneous jobs.
const char* const familyStatus[] = {"Processing Sea...", "Processing Air...", "Processing Misc...",
                                    "Processing Misc..."};

} // namespace

const std::vector<ShippingDocumentType>& shippingDocumentTypes()
{
    // Built once and kept for the life of the program, so callers may hold references to its
    // entries. The order is also the order of the form's list.
    static const std::vector<ShippingDocumentType> types = {{1, QStringLiteral("Invoice")},
                                                            {21, QStringLiteral("Cash Memo")},
                                                            {11, QStringLiteral("Credit Note")},
                                                            {10, QStringLiteral("Debit Note")}};
    return types;
}

std::vector<OpenPeriodEntry> openPeriods(const QSqlDatabase& db, int finYrCode)
{
    std::vector<OpenPeriodEntry> periods;
    // Fixes the month names to English whatever the system's language.
    const QLocale english(QLocale::English);
    for (QSqlQuery q = execute(db,
                               QStringLiteral("SELECT CAST(START_DATE AS DATE), CAST(END_DATE AS DATE) FROM PERIODS "
                                              "WHERE FIN_YR_CODE = ? AND CLOSED = 0 ORDER BY PERIOD"),
                               {finYrCode});
         q.next();) {
        // The label comes from the start date alone: a period that starts on 1 April 2024 reads
        // "April 2024", wherever it ends.
        const QDate start = q.value(0).toDate();
        periods.push_back({english.toString(start, QStringLiteral("MMMM yyyy")), start, q.value(1).toDate()});
    }
    return periods;
}

RecalculationOutcome recalculateVoucher(const QSqlDatabase& db, int finYrCode, const ShippingDocumentType& type,
                                        int voucherNo)
{
    // The procedure works on the active shipping documents of the session's year only: another
    // year's voucher of that number, or one without an active document, would be reported updated
    // while nothing changed.
    QSqlQuery voucher = execute(db,
                                QStringLiteral("SELECT FIRST 1 %1 FROM TRANHEAD T %2 WHERE T.TRAN_CODE = ? AND "
                                               "T.VOUCHER_NO = ? AND T.FIN_YR_CODE = ?")
                                    .arg(voucherPeriodClosed, activeDocument),
                                {type.tranCode, voucherNo, finYrCode});
    // No row means no such voucher with an active document in this year. Here and below, the
    // second flag marks a database error; a plain refusal leaves it false and only carries a
    // message.
    if (!voucher.next())
        return {false, false, type.caption + QStringLiteral(" not found!")};
    // A voucher whose date falls in no period counts as open, because the expression then falls
    // back to 0.
    if (voucher.value(0).toBool())
        return {false, false, QStringLiteral("Period of this invoice is already closed!")};
    // Ends the lookup, so that no open result is left on the connection when the transaction
    // begins.
    voucher.finish();
    try {
        platform::db::Transaction recalculation(db);
        runRecalculation(db, finYrCode, type.tranCode, voucherNo);
        recalculation.commit();
    } catch (const platform::db::DbError& error) {
        return {false, true, error.message()};
    }
    return {true, false, QStringLiteral("Cost of sales for %1 %2 updated").arg(type.caption).arg(voucherNo)};
}

// Recalculates each voucher with an active document dated from the first day to the last, both
// included. Vouchers in closed periods are skipped without a word, and a range without vouchers,
// such as one with its ends swapped, counts as success.
RecalculationOutcome recalculatePeriod(const QSqlDatabase& db, int finYrCode, int tranCode, const QDate& from,
                                       const QDate& to)
{
    try {
        platform::db::Transaction recalculation(db);
        // The numbers are gathered before the first call, so the procedure does not change tables
        // that the query is still reading. DISTINCT keeps a voucher with several matching rows
        // from being run twice.
        std::vector<int> vouchers;
        for (QSqlQuery q = execute(
                 db,
                 QStringLiteral("SELECT DISTINCT I.VOUCHER_NO FROM TRANHEAD T %1 WHERE I.TRAN_CODE = ? AND "
                                "I.FIN_YR_CODE = ? AND CAST(I.VOUCHER_DATE AS DATE) BETWEEN ? AND ? AND NOT (%2) "
                                "ORDER BY I.VOUCHER_NO")
                     .arg(activeDocument, voucherPeriodClosed),
                 {tranCode, finYrCode, from, to});
             q.next();)
            vouchers.push_back(q.value(0).toInt());
        // All vouchers share one transaction: the first error ends the loop before the commit, so
        // the ones already done are not committed either.
        for (int voucherNo : vouchers)
            runRecalculation(db, finYrCode, tranCode, voucherNo);
        recalculation.commit();
    } catch (const platform::db::DbError& error) {
        return {false, true, error.message()};
    }
    // The empty message tells the form to show nothing.
    return {true, false, {}};
}

// Finds by column name where customer keys are stored, so a new S_ table using one of the listed
// names is covered at once. A key column with any other name must be added to customerKeyNames, or
// the merge would delete customers it still points to. Views and system tables are left out, and
// so is S_SHIPCUSTOMER, whose own keys must not be rewritten.
std::vector<CustomerKeyColumn> customerKeyColumns(const QSqlDatabase& db)
{
    QString names;
    QVariantList params;
    for (const QString& name : customerKeyNames) {
        // Builds one placeholder per name, "?, ?, ?" for three, in step with the values bound to
        // them.
        names += names.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        params << name;
    }
    std::vector<CustomerKeyColumn> columns;
    for (QSqlQuery q = execute(db,
                               QStringLiteral("SELECT TRIM(F.RDB$RELATION_NAME), TRIM(F.RDB$FIELD_NAME) "
                                              "FROM RDB$RELATION_FIELDS F JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = "
                                              "F.RDB$RELATION_NAME WHERE R.RDB$VIEW_BLR IS NULL AND "
                                              "COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$RELATION_NAME STARTING WITH 'S_' "
                                              "AND R.RDB$RELATION_NAME <> 'S_SHIPCUSTOMER' "
                                              "AND TRIM(F.RDB$FIELD_NAME) IN (%1) "
                                              "ORDER BY F.RDB$RELATION_NAME, F.RDB$FIELD_POSITION")
                                   .arg(names),
                               params);
         q.next();)
        columns.push_back({q.value(0).toString(), q.value(1).toString()});
    // Brings each family together so that its status appears once. The stable sort keeps the
    // query's order of tables and fields within a family.
    std::stable_sort(columns.begin(), columns.end(), [](const CustomerKeyColumn& a, const CustomerKeyColumn& b) {
        return familyOrder(a.table) < familyOrder(b.table);
    });
    return columns;
}

MergeOutcome mergeDuplicateCustomers(const QSqlDatabase& db, const std::function<void(const QString&)>& status)
{
    // The callback may be empty, and calling an empty std::function throws.
    const auto show = [&status](const QString& text) {
        if (status)
            status(text);
    };
    MergeOutcome outcome;
    try {
        // The rewritten keys and the deletion belong together: committing only one of them could
        // leave rows pointing to customers that are gone.
        platform::db::Transaction merge(db);
        // True for a row whose customer has a namesake with a lower key. This arg call fills only
        // %1; %2 stays open and takes the column name in the loop below.
        const QString lowerKeyOfSameName =
            QStringLiteral("SELECT 1 FROM S_SHIPCUSTOMER U JOIN S_SHIPCUSTOMER K ON %1 AND K.SHIPCUSTKEY < U.SHIPCUSTKEY "
                           "WHERE U.SHIPCUSTKEY = X.%2")
                .arg(sameName(QStringLiteral("K"), QStringLiteral("U")));
        QString shown;
        for (const CustomerKeyColumn& column : customerKeyColumns(db)) {
            const QString family = QLatin1String(familyStatus[familyOrder(column.table)]);
            // Shows a status only when the text changes. The last two families share one text, so
            // passing from one to the other shows nothing new.
            if (family != shown)
                show(family);
            shown = family;
            // The table and column come from the schema, never from the user.
            const QString col = quoted(column.column);
            // With keys 5, 9 and 12 under one name, a row holding 9 or 12 gets 5. A row holding 5
            // finds no lower key and is left alone, as are empty keys and keys without a customer.
            // The EXISTS condition also ensures that MIN has a row to work on, so no key is
            // overwritten with NULL.
            execute(db,
                    QStringLiteral("UPDATE %1 X SET %2 = (SELECT MIN(K.SHIPCUSTKEY) FROM S_SHIPCUSTOMER U JOIN "
                                   "S_SHIPCUSTOMER K ON %3 WHERE U.SHIPCUSTKEY = X.%2) WHERE EXISTS (%4)")
                        .arg(quoted(column.table), col, sameName(QStringLiteral("K"), QStringLiteral("U")),
                             QString(lowerKeyOfSameName).arg(col)));
        }
        show(QStringLiteral("Deleting duplicate records from Consignee file..."));
        // Has to follow the updates and use the same name rule, so that only customers whose
        // references have been moved are deleted. Of 5, 9 and 12 the last two go; 5 has no lower
        // namesake and stays, so the order of deletion does not matter.
        QSqlQuery deleted = execute(db, QStringLiteral("DELETE FROM S_SHIPCUSTOMER U WHERE EXISTS (SELECT 1 FROM "
                                                       "S_SHIPCUSTOMER K WHERE %1 AND K.SHIPCUSTKEY < U.SHIPCUSTKEY)")
                                            .arg(sameName(QStringLiteral("K"), QStringLiteral("U"))));
        outcome.deleted = deleted.numRowsAffected();
        merge.commit();
    } catch (const platform::db::DbError& error) {
        outcome.status = QStringLiteral("Process completed with errors!");
        outcome.error = error.message();
        show(outcome.status);
        return outcome;
    }
    // Reached only after the commit, so success is never reported for a merge that was not kept.
    outcome.succeeded = true;
    outcome.status = QString::number(outcome.deleted) + QStringLiteral(" Records Deleted");
    show(outcome.status);
    return outcome;
}

} // namespace company
