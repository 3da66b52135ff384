/*
 * Works out the exchange gain or loss that a voucher line's allocations leave, keeps it in
 * EXCH_DIFF and mirrors it in a two-line journal. UpdateExchangeDifference stores the amount and
 * hands it to PostExchangeDifferenceJV, which reuses or creates the journal's header and has
 * InsertExchangeDifferenceLines write both sides. LineExchangeDifference only reads, and reads the
 * stored allocations, so these must be written before it is asked. The public functions that write
 * get their connection from accounts(), which insists on an open transaction.
 */
#include "accounts/vouchers/ExchangeDifference.h"

#include "accounts/core/VoucherSave.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/TransactionLog.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDateTime>

#include <stdexcept>

namespace exchange_difference {

namespace {

// The check is repeated at every level, so a direct call to one of the inner functions is stopped
// too. Either kind of transaction is enough: one opened through platform::db::Transaction or one
// that HasOpenTransaction finds on the connection.
QSqlDatabase accounts()
{
    const QSqlDatabase db = AccountsConnection();
    // Outside a save each statement would commit on its own: a failure would leave half a journal.
    if (!platform::db::Transaction::openOn(db) && !HasOpenTransaction(db))
        throw std::logic_error("An exchange difference is written only inside the save of its voucher.");
    return db;
}

QString narration(const QString& voucherNo)
{
    return QStringLiteral("Exchange Difference (") + voucherNo + QLatin1Char(')');
}

// A failed log entry becomes an exception, so the caller's save stops instead of going on with an
// unlogged journal. The amount is logged without its sign: a difference of -12.50 goes in as
// 12.50.
void log(int tranNo, int voucherNo, const QString& action, const QDate& voucherDate, Money exchDiff)
{
    if (!LogTransaction(JournalType, tranNo, voucherNo, action, QDateTime(voucherDate, QTime()), QDateTime(),
                        QStringLiteral("0"), QString(), 0, 0, exchDiff.abs().toDouble(), 0,
                        QStringLiteral("Exchange Difference")))
        throw EZnException(voucher_save::LogFailed);
}

} // namespace

Money LineExchangeDifference(int TranCode, int TranNo, int SerialNo, const QString& DrCr)
{
    const QVariant sum = platform::db::selectValue(
        AccountsConnection(),
        QStringLiteral("SELECT ROUND(SUM(B.APPL_AMOUNT - ROUND(SETTLED_FC(FALSE, B.APPL_FC_AMOUNT, H.CONV_RATE, "
                       "B.CONV_FACTOR) * I.CONV_RATE, BASE_DECIMALS())), BASE_DECIMALS()) FROM BILLALLO B "
                       "JOIN TRANHEAD H ON H.TRAN_CODE = B.TRAN_CODE AND H.TRAN_NO = B.TRAN_NO "
                       "JOIN TRANHEAD I ON I.TRAN_CODE = B.ALLOC_TRAN_CODE AND I.TRAN_NO = B.ALLOC_TRAN_NO "
                       "WHERE B.TRAN_CODE = ? AND B.TRAN_NO = ? AND B.SERIAL_NO = ? AND B.CONV_FACTOR > 0"),
        {TranCode, TranNo, SerialNo});
    // SUM over no rows gives null, so a line without allocations has a difference of 0.
    const Money difference = sum.isNull() ? Money() : Money::fromDouble(sum.toDouble());
    // The 25.00 of a credit line becomes -25.00 on a debit line. Trimming lets a blank-padded side
    // still match.
    return DrCr.trimmed() == QLatin1String("D") ? -difference : difference;
}

void UpdateExchangeDifference(TdmAccounts& module, int TranCode, int TranNo, int SerialNo, const QString& VoucherNo,
                              const QDate& VoucherDate, const QString& AcCode, Money ExchDiff)
{
    const QSqlDatabase db = accounts();
    const QVariantList key{TranCode, TranNo, SerialNo};
    const QString where = QStringLiteral(" WHERE TRAN_CODE = ? AND TRAN_NO = ? AND SERIAL_NO = ?");
    const bool stored = !platform::db::selectValue(db, QStringLiteral("SELECT FIRST 1 1 FROM EXCH_DIFF") + where, key)
                             .isNull();
    // A difference of 0 with no stored row passes all three branches and writes nothing here. In
    // the UPDATE the amount precedes the key because the values are bound in the order of the
    // question marks.
    if (stored && ExchDiff.isZero())
        platform::db::execute(db, QStringLiteral("DELETE FROM EXCH_DIFF") + where, key);
    else if (stored)
        platform::db::execute(db, QStringLiteral("UPDATE EXCH_DIFF SET AMOUNT = ?") + where,
                              QVariantList{ExchDiff.toDouble()} + key);
    else if (!ExchDiff.isZero())
        platform::db::execute(db, QStringLiteral("INSERT INTO EXCH_DIFF (TRAN_CODE, TRAN_NO, SERIAL_NO, AMOUNT) "
                                                 "VALUES (?, ?, ?, ?)"),
                              key + QVariantList{ExchDiff.toDouble()});
    // Called for 0 as well, because a journal from an earlier save would otherwise keep its old
    // amounts.
    PostExchangeDifferenceJV(module, TranCode, TranNo, SerialNo, VoucherNo, VoucherDate, AcCode, ExchDiff);
}

void PostExchangeDifferenceJV(TdmAccounts& module, int TranCode, int TranNo, int SerialNo, const QString& VoucherNo,
                              const QDate& VoucherDate, const QString& AcCode, Money ExchDiff)
{
    const QSqlDatabase db = accounts();
    QSqlQuery found = platform::db::execute(
        db,
        QStringLiteral("SELECT FIRST 1 TRAN_NO, VOUCHER_NO FROM TRANHEAD WHERE TRAN_CODE = ? AND OP_TRAN_CODE = ? "
                       "AND OP_TRAN_NO = ? AND OP_SERIAL_NO = ? AND MODULECODE = 'J' ORDER BY TRAN_NO"),
        {JournalType, TranCode, TranNo, SerialNo});
    if (found.next()) {
        const int journalNo = found.value(0).toInt();
        // The old lines must go first: the new ones take the same serial numbers, 1 and 2, again.
        platform::db::execute(db, QStringLiteral("DELETE FROM TRANDET WHERE TRAN_CODE = ? AND TRAN_NO = ?"),
                              {JournalType, journalNo});
        platform::db::execute(db, QStringLiteral("UPDATE TRANHEAD SET VOUCHER_DATE = ? WHERE TRAN_CODE = ? AND TRAN_NO = ?"),
                              {QDateTime(VoucherDate, QTime()), JournalType, journalNo});
        log(journalNo, found.value(1).toInt(), QStringLiteral("Edit"), VoucherDate, ExchDiff);
        InsertExchangeDifferenceLines(JournalType, journalNo, VoucherNo, AcCode, ExchDiff);
        return;
    }
    if (ExchDiff.isZero())
        return;
    // The journal gets two numbers: TRAN_NO, the internal key that its lines and log entry refer
    // to, and VOUCHER_NO, drawn per voucher type and financial year.
    const int journalNo = GetNextGenId(db, QStringLiteral("TRANNO"));
    const int year = module.AC_ActiveFinYrCode();
    const int voucherNo =
        DrawNextNo(db, QStringLiteral("TRANNO"), QStringLiteral("VR_NO"),
                   QStringLiteral(" WHERE TRAN_CODE = :TRAN_CODE AND FIN_YR_CODE = :FIN_YR_CODE"), JournalType,
                   module.AC_ActiveCompCode(), year,
                   {{QStringLiteral("TRAN_CODE"), JournalType}, {QStringLiteral("FIN_YR_CODE"), year}});
    // The header itself carries amounts of 0, in the base currency at rate 1; the money stands
    // only in the TRANDET lines. The three OP_ columns must hold the allocating line's key, since
    // the search above finds the journal by them on the next save.
    platform::db::execute(
        db,
        QStringLiteral("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, TRAN_DATE, TRAN_TYPE, TRAN_TYPE_ID, "
                       "USER_ID, VOUCHER_NO, VOUCHER_DATE, AC_CODE, OP_TRAN_CODE, OP_TRAN_NO, OP_SERIAL_NO, MODULECODE, "
                       "CURRENCY_CODE, CONV_RATE, AMOUNT, FC_AMOUNT, DISC_PERC, DISC_AMOUNT, DISC_FC_AMOUNT, "
                       "TRAN_STATUS, DR_CR, NARRATION, DOC_CR_REF) "
                       "VALUES (?, ?, ?, ?, 'N', 0, 'SYS', ?, ?, '0', ?, ?, ?, 'J', ?, 1, 0, 0, 0, 0, 0, 'A', 'D', ?, ?)"),
        {JournalType, journalNo, year, QDateTime(QDate::currentDate(), QTime()), voucherNo,
         QDateTime(VoucherDate, QTime()), TranCode, TranNo, SerialNo, module.AC_BaseCurrency(), narration(VoucherNo),
         VoucherNo.left(20)});
    log(journalNo, voucherNo, QStringLiteral("Insert"), VoucherDate, ExchDiff);
    InsertExchangeDifferenceLines(JournalType, journalNo, VoucherNo, AcCode, ExchDiff);
}

void InsertExchangeDifferenceLines(int TranCode, int TranNo, const QString& VoucherNo, const QString& AcCode,
                                   Money ExchDiff)
{
    const QSqlDatabase db = accounts();
    const QString account =
        platform::db::selectValue(db, QStringLiteral("SELECT FIRST 1 EXCH_DIFF_ACCODE FROM DEFA_AC")).toString().trimmed();
    // By now the journal's header and log entry are already written, so this refusal depends on
    // the caller rolling back.
    if (account.isEmpty())
        throw EZnException(AccountNotSet);
    // The sign picks the sides and the lines carry the absolute amount. A difference of -12.50
    // credits the party and debits the exchange-difference account with 12.50 each, so the journal
    // balances. AMOUNT and FC_AMOUNT are equal because the journal is in the base currency.
    const bool gain = ExchDiff >= Money();
    const double amount = ExchDiff.abs().toDouble();
    const auto line = [&](int serial, const QString& acCode, bool debit) {
        platform::db::execute(db,
                              QStringLiteral("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, TRAN_TYPE_ID, AC_CODE, "
                                             "AMOUNT, FC_AMOUNT, DR_CR, DISC_PERC, DISC_AMOUNT, DISC_FC_AMOUNT, NARRATION) "
                                             "VALUES (?, ?, ?, 0, ?, ?, ?, ?, 0, 0, 0, ?)"),
                              {TranCode, TranNo, serial, acCode, amount, amount,
                               debit ? QStringLiteral("D") : QStringLiteral("C"), narration(VoucherNo)});
    };
    line(1, AcCode, gain);
    line(2, account, !gain);
}

} // namespace exchange_difference
