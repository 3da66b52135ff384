#pragma once
// The one write of a bill-wise allocation: the BILLALLO row of a pair (allocating voucher line,
// open item). Only that row is written; the database's triggers work out both items' balances in
// UNALLOC from all the allocations that name them, so a rival's allocation committed meanwhile is
// counted, never overwritten by balances a screen worked out when it loaded.
//
// Every write runs inside the transaction its caller holds open on the connection (a voucher save,
// an allocation save) and neither begins nor ends one; a refusal or a database error propagates,
// and the caller rolls its whole save back.
#include "platform/money/Money.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace allocation {

inline const QString NegativeAmount = QStringLiteral("Cannot allocate a negative amount!");
// The items were changed by another user after the screen read them: what this save would
// allocate is no longer open.
inline const QString ItemsChanged = QStringLiteral(
    "Another user has allocated or changed these bills since they were shown, so the allocation cannot be "
    "saved. Nothing was saved; please open the allocation again.");
inline const QString NotNow = QStringLiteral(
    "The allocation cannot be saved now: another save is still in progress. Nothing was saved.");
inline const QString OtherUserSaving = QStringLiteral(
    "Another user was saving at the same time, so the allocation could not be saved. Nothing was saved; please "
    "save again.");
inline const QString NoTransaction =
    QStringLiteral("An allocation is written only inside the save of its voucher or allocation.");

// Stores the working state of one pair:
//  - a pair without a stored allocation gets one when ApplFcAmount is above 0 (0 writes nothing);
//  - a stored allocation takes the new amounts and rate when ApplFcAmount is not 0 and is deleted
//    when it is 0;
//  - a negative ApplAmount or ApplFcAmount is refused (NegativeAmount).
// An allocation written is refused (ItemsChanged) when either of its items is no longer an open
// item of AcCode, or when the allocations that name an item now settle more than its amount in its
// own currency: another user's allocation of the same bill got there first.
void UpdateBillAllocation(const QSqlDatabase& db, int TranCode, int TranNo, int SerialNo, int AllocTranCode,
                          int AllocTranNo, int AllocSerialNo, const QString& AcCode, Money ApplAmount,
                          Money ApplFcAmount, const QString& DrCr, double ConvFactor);

// What the active vouchers other than the line's own allocated against the line's open item
// (AcCode, TranCode, TranNo, SerialNo), in the line's own currency as the database settles it.
Money AllocatedByOthers(const QSqlDatabase& db, const QString& AcCode, int TranCode, int TranNo, int SerialNo);

// Runs the writes in a transaction of their own on the connection and commits. A save that meets
// another user's save on the same rows is tried again a few times; when it still fails the answer
// says so in plain words. Returns the reason nothing was saved, empty when saved. Refuses, writing
// nothing, while the connection already holds a transaction.
QString SaveInOwnTransaction(const QSqlDatabase& db, const std::function<void()>& writes);

} // namespace allocation
