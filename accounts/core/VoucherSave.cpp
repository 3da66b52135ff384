// Saving and cancelling the voucher of the accounting data module's edit sets: the one write
// sequence of every voucher (VoucherSave.h).
#include "accounts/core/dmAccounts.h"

#include "accounts/core/AccountsQuery.h"
#include "accounts/core/VoucherRules.h"
#include "accounts/core/VoucherSaveRetry.h"
#include "app/base/Exceptions.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/TransactionLog.h"
#include "platform/db/DataSetErrors.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"

#include <stdexcept>

using platform::db::ClientDataSet;
using platform::db::DataSetEvent;
using platform::db::DetachHandler;
using namespace voucher_rules;

namespace {

// A failure that trying again may cure.
struct ConcurrentSave : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// A row the database refused while a set was applied.
struct RefusedRow : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

bool editing(const ClientDataSet& set)
{
    return set.State() == platform::db::DataSetState::Edit || set.State() == platform::db::DataSetState::Insert;
}

// A cancelled voucher's allocations no longer count, so neither does the exchange difference they
// left: the system journals of its lines are cancelled with it, each logged, and their differences
// forgotten.
void cancelExchangeDifferenceJournals(const QSqlDatabase& db, int tranCode, int tranNo)
{
    // Only journals still active are picked, so one cancelled earlier is not logged again. A
    // journal is found by the voucher's code and TRAN_NO held in its OP_ columns.
    QSqlQuery journals = platform::db::execute(
        db,
        QStringLiteral("SELECT TRAN_NO, VOUCHER_NO, VOUCHER_DATE FROM TRANHEAD WHERE TRAN_CODE = 19 AND MODULECODE = 'J' "
                       "AND OP_TRAN_CODE = ? AND OP_TRAN_NO = ? AND TRAN_STATUS = 'A'"),
        {tranCode, tranNo});
    while (journals.next()) {
        const int journalNo = journals.value(0).toInt();
        platform::db::execute(db, QStringLiteral("UPDATE TRANHEAD SET TRAN_STATUS = 'C' WHERE TRAN_CODE = 19 AND TRAN_NO = ?"),
                              {journalNo});
        if (!LogTransaction(19, journalNo, journals.value(1).toInt(), QStringLiteral("Cancel"),
                            journals.value(2).toDateTime(), journals.value(2).toDateTime(), QStringLiteral("0"),
                            QStringLiteral("0"), 0, 0, 0, 0, QStringLiteral("Exchange Difference")))
            throw EZnException(voucher_save::LogFailed);
    }
    platform::db::execute(db, QStringLiteral("DELETE FROM EXCH_DIFF WHERE TRAN_CODE = ? AND TRAN_NO = ?"),
                          {tranCode, tranNo});
}

} // namespace

// The two key names cover a row that two workstations insert at the same moment: the later one
// gets a duplicate key error, yet on the next try the row exists and can be updated. Case is
// ignored, and the name may stand anywhere in the text.
bool voucher_save::IsConcurrentSave(const QString& engineText)
{
    return platform::db::DbError(engineText).isConcurrentChange() ||
           engineText.contains(QLatin1String("TRANNOPRIMARYKEY"), Qt::CaseInsensitive) ||
           engineText.contains(QLatin1String("PK_ACBALANCE"), Qt::CaseInsensitive);
}

// Turns the set's row errors into exceptions, so that the first refused set ends the attempt
// before the next one is applied. The text of the first error decides the kind: ConcurrentSave
// leads to another try, RefusedRow ends the save with that text. A set that is not open is passed
// over.
void voucher_save::ApplyPending(platform::db::UpdateBatch& batch, ClientDataSet& set)
{
    if (!set.Active() || batch.Apply(set, 0) == 0)
        return;
    const QString reason = set.LastApplyErrors().front().Message();
    if (IsConcurrentSave(reason))
        throw ConcurrentSave(reason.toStdString());
    throw RefusedRow(reason.toStdString());
}

// Runs the attempt up to four times, with no pause between. Success on the third try returns true
// and leaves error untouched; four concurrent failures return false with OtherUserSaving.
// ConcurrentSave has to be caught ahead of std::exception, its base, because the general handler
// would end the loop.
bool voucher_save::WithRetries(const std::function<void()>& attempt, QString& error)
{
    for (int n = 1; n <= Attempts; ++n) {
        try {
            attempt();
            return true;
        } catch (const ConcurrentSave&) {
            // Rolled back with every change pending again: the next attempt starts afresh.
        } catch (const platform::db::DbError& failure) {
            if (!IsConcurrentSave(failure.message())) {
                error = failure.message();
                return false;
            }
        } catch (const platform::db::SilentAbort&) {
            return false;
        } catch (const std::exception& failure) {
            error = QString::fromStdString(failure.what());
            return false;
        }
    }
    error = OtherUserSaving;
    return false;
}

bool TdmAccounts::OpenVoucherByNo(int tranCode, int voucherNo)
{
    const QVariant tranNo = accounts_query::value(
        QStringLiteral("SELECT FIRST 1 TRAN_NO FROM TRANHEAD WHERE TRAN_CODE = ? AND VOUCHER_NO = ? AND FIN_YR_CODE = ?"),
        {tranCode, voucherNo, AC_ActiveFinYrCode()});
    // A number that is not found still calls OpenVoucher, with 0, so a false answer does not mean
    // that the sets were left alone.
    OpenVoucher(tranCode, tranNo.isNull() ? 0 : tranNo.toInt());
    return !tranNo.isNull();
}

VoucherSaveResult TdmAccounts::SaveVoucher(const QString& remarks)
{
    return SaveVoucher(remarks, {});
}

VoucherSaveResult TdmAccounts::SaveVoucher(const QString& remarks, const VoucherSideWrites& alsoWrite)
{
    return SaveVoucher(remarks, {}, alsoWrite);
}

VoucherSaveResult TdmAccounts::SaveVoucher(const QString& remarks, const VoucherSideWrites& writeFirst,
                                           const VoucherSideWrites& alsoWrite)
{
    VoucherSaveResult result;
    const QSqlDatabase db = AccountsConnection();
    // A save of this voucher inside another save's transaction would commit or roll back with it.
    if (platform::db::Transaction::openOn(db) || HasOpenTransaction(db)) {
        result.error = voucher_save::BusyConnection;
        return result;
    }
    ClientDataSet& h = cdsTranHdrTrans;
    // A header still being inserted can leave the set empty, so an empty set is refused only when
    // no edit is under way.
    if (!h.Active() || (h.IsEmpty() && !editing(h))) {
        result.error = voucher_save::NoVoucher;
        return result;
    }
    try {
        for (ClientDataSet* set : {&cdsTranDetDTrans, &cdsTranDetTrans, &cdsAddlNarrTrans})
            if (set->Active())
                set->CheckBrowseMode();
        // A voucher without its account would post its amount nowhere.
        if (!isJournal(field(h, "TRAN_CODE").AsInteger()) && field(h, "AC_CODE").AsString().trimmed().isEmpty())
            throw EZnException(voucher_save::NoAccount);
        if (field(h, "TRAN_STATUS").AsString() != QLatin1String("C") && cdsTranDetTrans.Active())
            PostTaxEntry();
        h.CheckBrowseMode();
    } catch (const platform::db::SilentAbort&) {
        return result;
    } catch (const std::exception& error) {
        result.error = QString::fromStdString(error.what());
        return result;
    }

    // Read before any row is applied, so that every attempt treats the voucher as new or stored
    // alike and the log type stays the same between tries.
    const bool isNew = h.RecordStatus() == platform::db::UpdateStatus::Inserted;
    const int code = field(h, "TRAN_CODE").AsInteger();
    const int year = field(h, "FIN_YR_CODE").AsInteger();
    result.tranNo = field(h, "TRAN_NO").AsInteger();
    // A new voucher is logged as Insert whatever its status, so the journals further down are
    // cancelled only for a voucher that was already stored.
    const QString logType = isNew ? QStringLiteral("Insert")
                            : field(h, "TRAN_STATUS").AsString() == QLatin1String("C") ? QStringLiteral("Cancel")
                                                                                       : QStringLiteral("Edit");
    const QDateTime voucherDate = field(h, "VOUCHER_DATE").AsDateTime();
    const int originalNo = field(h, "VOUCHER_NO").AsInteger();

    result.saved = voucher_save::WithRetries(
        [&] {
            platform::db::Transaction save(db);
            platform::db::UpdateBatch batch;
            // Runs inside the transaction before the number is drawn, so result.voucherNo is still
            // 0 here. Both callbacks run again on a repeated attempt: what they write through db
            // is rolled back, but what they change in memory is not, so they must bear repeating.
            if (writeFirst)
                writeFirst(db, result);
            int voucherNo = originalNo;
            // Each attempt draws afresh, since a rollback gives the earlier number back. The
            // header must carry the number before its row is applied.
            if (isNew) {
                voucherNo = DrawNextNo(db, QStringLiteral("TRANNO"), QStringLiteral("VR_NO"),
                                       QStringLiteral(" WHERE TRAN_CODE = :TRAN_CODE AND FIN_YR_CODE = :FIN_YR_CODE"),
                                       code, AC_ActiveCompCode(), year,
                                       {{QStringLiteral("TRAN_CODE"), code}, {QStringLiteral("FIN_YR_CODE"), year}});
                // The number only; the header's rules ran when it was posted.
                DetachHandler<DataSetEvent> noEditRules(h.BeforeEdit);
                DetachHandler<DataSetEvent> noPostRules(h.BeforePost);
                h.Edit();
                field(h, "VOUCHER_NO").SetValue(voucherNo);
                h.Post();
            }
            // A new voucher has no earlier state, so its own date, an empty account and zero
            // amounts take the place of the gvPrev values. For an edit those globals must still
            // hold the figures from before the change.
            if (!LogTransaction(code, result.tranNo, voucherNo, logType, voucherDate,
                                isNew ? voucherDate : gvPrevVoucherDate, field(h, "AC_CODE").AsString(),
                                isNew ? QString() : gvPrevHeaderAcCode, field(h, "AMOUNT").AsFloat(),
                                isNew ? 0 : gvPrevAmount, field(h, "TOTALFC").AsFloat(), isNew ? 0 : gvPrevFcAmount,
                                remarks))
                throw EZnException(voucher_save::LogFailed);
            for (ClientDataSet* set : {&cdsTranHdrTrans, &cdsTranDetTrans, &cdsTranDetDTrans, &cdsAddlNarrTrans})
                voucher_save::ApplyPending(batch, *set);
            if (alsoWrite) {
                // A copy carries the number to the callback. The result itself gets it only after
                // the commit, so a failed save does not report a number that was rolled back.
                VoucherSaveResult written = result;
                written.voucherNo = voucherNo;
                alsoWrite(db, written);
            }
            if (logType == QLatin1String("Cancel"))
                cancelExchangeDifferenceJournals(db, code, result.tranNo);
            save.commit();
            // From here on the voucher is stored. An exception let out of this block would make
            // WithRetries report it as unsaved, or write it a second time, so what batch.Commit
            // throws ends here.
            result.voucherNo = voucherNo;
            try {
                batch.Commit();
            } catch (const std::exception&) {
                // Only a refresh of the sets failed; they are opened afresh from the database below.
            }
        },
        result.error);
    if (!result.saved) {
        // The number drawn in a failed attempt went back with its transaction.
        if (isNew && field(h, "VOUCHER_NO").AsInteger() != originalNo) {
            // The rollback does not reach the number set on the header in memory. Left there, the
            // unsaved voucher would show a number that another user may draw.
            DetachHandler<DataSetEvent> noEditRules(h.BeforeEdit);
            DetachHandler<DataSetEvent> noPostRules(h.BeforePost);
            h.Edit();
            field(h, "VOUCHER_NO").SetValue(originalNo);
            h.Post();
        }
        return result;
    }
    TranDetEditFlag = false;
    OpenVoucher(code, result.tranNo);
    return result;
}

VoucherSaveResult TdmAccounts::CancelVoucher(const QString& remarks)
{
    VoucherSaveResult result;
    // Checked here as well as in SaveVoucher, because TranHdrCancel works on the header first and
    // a busy connection should leave it untouched.
    if (platform::db::Transaction::openOn(AccountsConnection()) || HasOpenTransaction(AccountsConnection())) {
        result.error = voucher_save::BusyConnection;
        return result;
    }
    ClientDataSet& h = cdsTranHdrTrans;
    if (!h.Active() || h.IsEmpty() || h.RecordStatus() == platform::db::UpdateStatus::Inserted) {
        result.error = voucher_save::NoVoucher;
        return result;
    }
    try {
        TranHdrCancel(h);
    } catch (const platform::db::SilentAbort&) {
        return result;
    } catch (const std::exception& error) {
        if (editing(h))
            h.Cancel();
        result.error = QString::fromStdString(error.what());
        return result;
    }
    // A header status of C makes SaveVoucher leave the generated lines alone, log a Cancel and
    // cancel the exchange-difference journals.
    result = SaveVoucher(remarks);
    if (!result.saved)
        h.CancelUpdates();  // still active, as it is in the database
    return result;
}
