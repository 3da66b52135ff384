/*
 * Turns small structs with defaults into the statements that write, allocate and cancel vouchers,
 * and reads the resulting balances and open items back for comparison. The constructor stores the
 * currencies, company and accounts before a test body runs. After that the order matters: a header
 * comes before its lines, because line() takes the rate from the stored header, and an allocation
 * comes after the vouchers it joins. The helpers never write ACBALANCE or UNALLOC themselves; they
 * only read what the database has put there. All of them share the one connection in db_.
 */
#include "company/tests/PostingFixture.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDate>
#include <QSqlRecord>

#include <cmath>

namespace company::tests {

namespace {

// Gives the rows in the order of the query, so the caller's ORDER BY is what makes two listings
// comparable. No rows give an empty vector.
std::vector<QVariantList> allRows(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query = platform::db::execute(db, sql);
    std::vector<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << query.value(i);
        rows.push_back(row);
    }
    return rows;
}

// The stored base amount as the voucher screens write it; the triggers work from the foreign
// amount and the rate instead.
double baseAmount(double fc, double rate)
{
    // Rounds to two decimals, halves away from zero: 33.33 at 3.65 is 121.6545 and is stored as
    // 121.65.
    return std::round(fc * rate * 100) / 100;
}

} // namespace

PostingFixture::PostingFixture()
{
    // The base currency, named by BC_CODE below, has a factor of 1; head() relies on this when it
    // takes a rate of 1 to mean AED.
    run("INSERT INTO CURRENCY (CURRENCY_CODE, CONV_FACTOR, DECIMALS) VALUES ('AED', 1, 2)");
    run("INSERT INTO CURRENCY (CURRENCY_CODE, CONV_FACTOR, DECIMALS) VALUES ('USD', 3.6725, 2)");
    run("INSERT INTO COMPANY (COMPANY_CODE, BC_CODE) VALUES ('C1', 'AED')");
    // The parent is the first four digits of the code, so 12010001 goes under 1201. The group rows
    // themselves are not written here; a test that needs them adds them.
    for (const auto& [account, billWise] : std::vector<std::pair<QString, QString>>{
             {Customer, "Y"}, {Supplier, "Y"}, {Sales, "N"}, {Bank, "N"}, {TaxOutput, "N"}})
        run("INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, BILL_ALLOCATION) VALUES (?, ?, ?, ?)",
            {account, "ACCOUNT " + account, account.left(4), billWise});
}

void PostingFixture::run(const QString& sql, const QVariantList& params) const
{
    platform::db::execute(db_, sql, params);
}

// The switch is a context variable of the transaction, so it must be set inside the same
// transaction as the statement and lapses when that ends. Later calls to run() post again.
void PostingFixture::runWithoutPosting(const QString& sql, const QVariantList& params) const
{
    platform::db::Transaction save(db_);
    // Called for its effect; the function has to be selected from something, and the value
    // returned is not needed.
    value("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', 'Y') FROM RDB$DATABASE");
    run(sql, params);
    save.commit();
}

QVariant PostingFixture::value(const QString& sql, const QVariantList& params) const
{
    return platform::db::selectValue(db_, sql, params);
}

// The rate decides the currency: exactly 1 writes AED and anything else, 0 included, writes USD. A
// test that wants another currency must update the row afterwards.
void PostingFixture::head(const Head& h) const
{
    run("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
        "CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N')",
        {h.code, h.no, h.year, h.no, QDate::fromString(h.date, Qt::ISODate), h.account, h.rate == 1 ? "AED" : "USD",
         h.rate, h.fc, baseAmount(h.fc, h.rate), h.discFc, baseAmount(h.discFc, h.rate), h.side, h.status});
}

void PostingFixture::line(const Line& l) const
{
    // The line has no rate of its own, so its base amounts follow the stored header. A null rate
    // counts as 1 here, while a rate of 0 gives base amounts of 0.
    const QVariant rate = value("SELECT CONV_RATE FROM TRANHEAD WHERE TRAN_CODE = ? AND TRAN_NO = ?", {l.code, l.no});
    const double r = rate.isNull() ? 1 : rate.toDouble();
    run("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
        "DISC_AMOUNT, TRAN_TYPE_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
        {l.code, l.no, l.serial, l.account, l.side, l.fc, baseAmount(l.fc, r), l.discFc, baseAmount(l.discFc, r)});
}

// Amounts and factor are written just as given, without working one out from another, so a test
// can pass sets that do not agree. Account and factor are variants so that they can be null.
void PostingFixture::allocate(const Allocation& a) const
{
    run("INSERT INTO BILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, ALLOC_SERIAL_NO, AC_CODE, "
        "APPL_AMOUNT, APPL_FC_AMOUNT, CONV_FACTOR, DR_CR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'D')",
        {a.code, a.no, a.serial, a.itemCode, a.itemNo, a.itemSerial, a.account, a.applied, a.appliedFc, a.factor});
}

// Changes the status and nothing else; the voucher's rows stay, and taking its amounts off the
// balances is left to the triggers.
void PostingFixture::cancel(int code, int no) const
{
    run("UPDATE TRANHEAD SET TRAN_STATUS = 'C' WHERE TRAN_CODE = ? AND TRAN_NO = ?", {code, no});
}

void PostingFixture::rebuild(const QString& verifyAllocations) const
{
    run("EXECUTE PROCEDURE PROC_ACBALANCE_UPDATE(?)", {verifyAllocations});
}

// An empty result means the account has no row for the year, which is not the same as a row with
// nil amounts.
std::optional<Balance> PostingFixture::balance(const QString& account, int year) const
{
    QSqlQuery query = platform::db::execute(
        db_, "SELECT OP_AMOUNT, CUR_AMOUNT FROM ACBALANCE WHERE FIN_YR_CODE = ? AND AC_CODE = ?", {year, account});
    if (!query.next())
        return std::nullopt;
    return Balance{query.value(0).toDouble(), query.value(1).toDouble()};
}

// For tests that care only about the amount; it cannot tell a missing row from a nil one, which
// balance() can.
double PostingFixture::current(const QString& account, int year) const
{
    const std::optional<Balance> found = balance(account, year);
    return found ? found->current : 0;
}

// The serial is part of the key: the tests look up a header's item under 999. Empty when the
// voucher has left no such item.
std::optional<OpenItem> PostingFixture::item(int code, int no, int serial) const
{
    QSqlQuery query = platform::db::execute(
        db_,
        "SELECT AC_CODE, AMOUNT, FC_AMOUNT, DR_CR, BAL_AMOUNT, BAL_FC_AMOUNT, BAL_DR_CR, ALLOC_TAG, TRAN_DATE "
        "FROM UNALLOC WHERE TRAN_CODE = ? AND TRAN_NO = ? AND SERIAL_NO = ?",
        {code, no, serial});
    if (!query.next())
        return std::nullopt;
    return OpenItem{query.value(0).toString(), query.value(1).toDouble(), query.value(2).toDouble(),
                    query.value(3).toString(), query.value(4).toDouble(), query.value(5).toDouble(),
                    query.value(6).toString(), query.value(7).toString(), query.value(8).toDateTime()};
}

// Sorted by year and account, so listings taken before and after a rebuild can be compared as
// whole vectors.
std::vector<QVariantList> PostingFixture::balanceRows() const
{
    return allRows(db_, "SELECT FIN_YR_CODE, AC_CODE, OP_AMOUNT, CUR_AMOUNT FROM ACBALANCE ORDER BY 1, 2");
}

std::vector<QVariantList> PostingFixture::openItemRows() const
{
    return allRows(db_, "SELECT TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, AMOUNT, FC_AMOUNT, DR_CR, BAL_AMOUNT, "
                        "BAL_FC_AMOUNT, BAL_DR_CR, ALLOC_TAG, TRAN_DATE FROM UNALLOC ORDER BY 1, 2, 3");
}

} // namespace company::tests
