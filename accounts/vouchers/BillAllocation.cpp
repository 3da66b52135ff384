/*
 * Keeps the BILLALLO rows that settle one voucher item against another and checks that neither
 * item is settled beyond its amount. UpdateBillAllocation writes inside a transaction that its
 * caller holds, and some of its checks run after the write, so an exception from it must lead to a
 * rollback. SaveInOwnTransaction gives such a transaction to callers that have none and repeats
 * the work when another user's save got in the way. AllocatedByOthers just reads.
 */
#include "accounts/vouchers/BillAllocation.h"

#include "accounts/core/VoucherSave.h"
#include "app/base/Exceptions.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <stdexcept>

namespace allocation {

namespace {

// The six placeholders are bound in the order of the key list in UpdateBillAllocation. The text
// starts with a space because it is appended straight to a statement.
const QString pairKey = QStringLiteral(" WHERE TRAN_CODE = ? AND TRAN_NO = ? AND SERIAL_NO = ? AND ALLOC_TRAN_CODE = ? "
                                       "AND ALLOC_TRAN_NO = ? AND ALLOC_SERIAL_NO = ?");

// A transaction may have been opened in either of two ways, and one of them is enough.
bool transactionOpen(const QSqlDatabase& db)
{
    return platform::db::Transaction::openOn(db) || HasOpenTransaction(db);
}

// Both items are open items of the account, on vouchers that are still active.
bool itemsOpen(const QSqlDatabase& db, const QString& acCode, const QVariantList& items)
{
    // The account is bound first, then the six key values of the two items.
    const QVariant found = platform::db::selectValue(
        db,
        QStringLiteral("SELECT COUNT(*) FROM UNALLOC U JOIN TRANHEAD H ON H.TRAN_CODE = U.TRAN_CODE AND H.TRAN_NO = "
                       "U.TRAN_NO WHERE U.AC_CODE = ? AND H.TRAN_STATUS = 'A' AND ((U.TRAN_CODE = ? AND U.TRAN_NO = ? "
                       "AND U.SERIAL_NO = ?) OR (U.TRAN_CODE = ? AND U.TRAN_NO = ? AND U.SERIAL_NO = ?))"),
        QVariantList{acCode} + items);
    // Each item adds one to the count. If one of them is gone, belongs to another account or sits
    // on a voucher whose status is not 'A', the count stays below 2 and the pair is refused.
    return found.toInt() == 2;
}

// An item whose allocations settle more than its amount in its own currency, as the triggers
// settle it (before they hold the balance at 0).
bool itemOverAllocated(const QSqlDatabase& db, const QVariantList& items)
{
    // The query gives a row when at least one of the two items is over, so a null result means
    // that neither is. The left joins keep an item in the check even if its voucher or currency is
    // not found, and the base decimals then apply.
    return !platform::db::selectValue(
                db,
                QStringLiteral(
                    "SELECT FIRST 1 1 FROM UNALLOC U "
                    "LEFT JOIN TRANHEAD H ON H.TRAN_CODE = U.TRAN_CODE AND H.TRAN_NO = U.TRAN_NO "
                    "LEFT JOIN CURRENCY C ON C.CURRENCY_CODE = H.CURRENCY_CODE "
                    "WHERE ((U.TRAN_CODE = ? AND U.TRAN_NO = ? AND U.SERIAL_NO = ?) "
                    "OR (U.TRAN_CODE = ? AND U.TRAN_NO = ? AND U.SERIAL_NO = ?)) "
                    "AND UNSETTLED(U.FC_AMOUNT, (SELECT SUM(S.SETTLED_FC) FROM VI_SETTLEMENTS S "
                    "WHERE S.TRAN_CODE = U.TRAN_CODE AND S.TRAN_NO = U.TRAN_NO AND S.SERIAL_NO = U.SERIAL_NO "
                    "AND S.AC_CODE = U.AC_CODE), COALESCE(C.DECIMALS, BASE_DECIMALS())) < 0"),
                items)
                .isNull();
}

} // namespace

// Sets the allocation of the pair to the given amounts and does not add to it: with 40 stored and
// 60 passed, 60 is stored afterwards. A foreign amount of 0 removes the row.
void UpdateBillAllocation(const QSqlDatabase& db, int TranCode, int TranNo, int SerialNo, int AllocTranCode,
                          int AllocTranNo, int AllocSerialNo, const QString& AcCode, Money ApplAmount,
                          Money ApplFcAmount, const QString& DrCr, double ConvFactor)
{
    // Outside a transaction each statement would commit on its own and a failure would leave half
    // an allocation behind.
    if (!transactionOpen(db))
        throw std::logic_error(NoTransaction.toStdString());
    if (ApplFcAmount < Money() || ApplAmount < Money())
        throw EZnException(NegativeAmount);
    const QVariantList key{TranCode, TranNo, SerialNo, AllocTranCode, AllocTranNo, AllocSerialNo};
    // COALESCE turns a null amount in an existing row into 0, so a null result can be read as "no
    // such row", and the choice between update and insert rests on that.
    const QVariant storedFc =
        platform::db::selectValue(db, QStringLiteral("SELECT COALESCE(APPL_FC_AMOUNT, 0) FROM BILLALLO") + pairKey, key);
    const bool stored = !storedFc.isNull();
    // The foreign amount alone decides on removal, whatever the base amount is. This comes before
    // the check for open items, so an allocation can still be removed when one of its items is no
    // longer open.
    if (ApplFcAmount.isZero()) {
        if (stored)
            platform::db::execute(db, QStringLiteral("DELETE FROM BILLALLO") + pairKey, key);
        return;
    }
    const QVariantList items{TranCode, TranNo, SerialNo, AllocTranCode, AllocTranNo, AllocSerialNo};
    if (!itemsOpen(db, AcCode, items))
        throw EZnException(ItemsChanged);
    // The update binds the new values first and the key last, as its placeholders stand. The
    // insert binds the key first.
    if (stored)
        platform::db::execute(db,
                              QStringLiteral("UPDATE BILLALLO SET APPL_AMOUNT = ?, APPL_FC_AMOUNT = ?, DR_CR = ?, "
                                             "CONV_FACTOR = ?") +
                                  pairKey,
                              QVariantList{ApplAmount.toDouble(), ApplFcAmount.toDouble(), DrCr, ConvFactor} + key);
    else
        platform::db::execute(db,
                              QStringLiteral("INSERT INTO BILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, "
                                             "ALLOC_TRAN_NO, ALLOC_SERIAL_NO, AC_CODE, APPL_AMOUNT, APPL_FC_AMOUNT, "
                                             "DR_CR, CONV_FACTOR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                              key + QVariantList{AcCode, ApplAmount.toDouble(), ApplFcAmount.toDouble(), DrCr,
                                                 ConvFactor});
    // Lowering an allocation can only give back; a bill allocated beyond its amount before stays
    // correctable.
    const bool raised = !stored || ApplFcAmount > Money::fromDouble(storedFc.toDouble());
    // Checked after the write so that the new amount is part of the sum. Going from 60 to 80 is
    // checked, going from 80 to 60 or storing 80 again is not. On a throw the row is already
    // written, and the transaction's owner has to undo it.
    if (raised && itemOverAllocated(db, items))
        throw EZnException(ItemsChanged);
}

// Sums what other vouchers have allocated to this item, which stands on the ALLOC side of those
// rows. The join is on the allocating voucher, so allocations of a voucher that is not active do
// not count, nor do rows without a positive factor. Without rows the SUM is null, which becomes
// zero.
Money AllocatedByOthers(const QSqlDatabase& db, const QString& AcCode, int TranCode, int TranNo, int SerialNo)
{
    const QVariant sum = platform::db::selectValue(
        db,
        QStringLiteral("SELECT SUM(SETTLED_FC(FALSE, B.APPL_FC_AMOUNT, H.CONV_RATE, B.CONV_FACTOR)) FROM BILLALLO B "
                       "JOIN TRANHEAD H ON H.TRAN_CODE = B.TRAN_CODE AND H.TRAN_NO = B.TRAN_NO "
                       "WHERE B.AC_CODE = ? AND B.ALLOC_TRAN_CODE = ? AND B.ALLOC_TRAN_NO = ? "
                       "AND B.ALLOC_SERIAL_NO = ? AND H.TRAN_STATUS = 'A' AND B.CONV_FACTOR > 0"),
        {AcCode, TranCode, TranNo, SerialNo});
    return sum.isNull() ? Money() : Money::fromDouble(sum.toDouble());
}

// Returns an empty text on success and otherwise the message for the user. The writes may run
// several times, so they must not depend on anything left over from a failed attempt.
QString SaveInOwnTransaction(const QSqlDatabase& db, const std::function<void()>& writes)
{
    // Inside a transaction that is already open nothing is run, since a commit here could not be
    // separate from the outer work.
    if (transactionOpen(db))
        return NotNow;
    for (int attempt = 1; attempt <= voucher_save::Attempts; ++attempt) {
        try {
            // Created inside the try block, so it is gone before a handler runs and the next
            // attempt begins with a new one.
            platform::db::Transaction save(db);
            writes();
            save.commit();
            return {};
        } catch (const platform::db::DbError& error) {
            // A clash with another save is worth another attempt. Any other database error would
            // come back the same way and is returned at once.
            if (!voucher_save::IsConcurrentSave(error.message()))
                return error.message();
        } catch (const std::exception& error) {
            return QString::fromStdString(error.what());
        }
    }
    // Reached when each attempt ended in such a clash.
    return OtherUserSaving;
}

} // namespace allocation
