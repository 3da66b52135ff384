// Writing a post-dated cheque voucher: numbered, logged and written in one transaction, so a
// failure leaves neither a drawn number nor a log line nor half the rows behind.
#include "accounts/core/PostDatedSets.h"

#include "accounts/core/VoucherRules.h"
#include "accounts/core/VoucherSaveRetry.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/TransactionLog.h"
#include "platform/db/DataSetErrors.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"

using platform::db::ClientDataSet;
using platform::db::DataSetEvent;
using platform::db::DetachHandler;
using namespace voucher_rules;

namespace {

// The number written into the header without running its edit and post rules again.
void setVoucherNo(ClientDataSet& h, int voucherNo)
{
    // The guards hold for this function's scope. With the handlers attached, Edit would repeat the
    // header's edit checks and Post would stamp LASTUSER and total the lines a second time,
    // although Save has already posted the header.
    DetachHandler<DataSetEvent> noEditRules(h.BeforeEdit);
    DetachHandler<DataSetEvent> noPostRules(h.BeforePost);
    h.Edit();
    field(h, "VOUCHER_NO").SetValue(voucherNo);
    h.Post();
}

} // namespace

// Works in three stages: pending edits are posted locally so that the rules run, the rows are
// written in a transaction that may be retried, and the sets are reopened on the saved voucher.
// Failures come back in the result's error text.
VoucherSaveResult TPostDatedSets::Save(const QString& remarks)
{
    VoucherSaveResult result;
    const QSqlDatabase db = AccountsConnection();
    // A commit or rollback here would also settle work that somebody else began on the same
    // connection, so the save is refused before any set is touched.
    if (platform::db::Transaction::openOn(db) || HasOpenTransaction(db)) {
        result.error = voucher_save::BusyConnection;
        return result;
    }
    ClientDataSet& h = cdsPdHdrTrans;
    // A new header that has not been posted yet can leave the set empty, so the state is looked at
    // as well before deciding that there is no voucher.
    const bool editing = h.State() == platform::db::DataSetState::Insert || h.State() == platform::db::DataSetState::Edit;
    if (!h.Active() || (h.IsEmpty() && !editing)) {
        result.error = voucher_save::NoVoucher;
        return result;
    }
    try {
        // Lines and narrations are posted before the header, because posting a line runs
        // UpdatePDTotals, which writes into the header.
        for (ClientDataSet* set : {&cdsPdDetTrans, &cdsPdAddlNarrTrans})
            if (set->Active())
                set->CheckBrowseMode();
        if (field(h, "AC_CODE").AsString().trimmed().isEmpty())
            throw EZnException(voucher_save::NoAccount);
        // An untouched header is put into edit too, so that the totals can be written and its
        // BeforePost rule tests the period on each save.
        editIfBrowsing(h);
        UpdatePDTotals();
        h.Post();
    } catch (const platform::db::SilentAbort&) {
        // A rule that aborts silently has shown its own message, as the posted-line checks do, so
        // the error stays empty and saved stays unset.
        return result;
    } catch (const std::exception& error) {
        result.error = QString::fromStdString(error.what());
        return result;
    }

    // Taken once, before the write, so that a retry still knows the voucher is new and draws a
    // number again.
    const bool isNew = h.RecordStatus() == platform::db::UpdateStatus::Inserted;
    const int code = field(h, "TRAN_CODE").AsInteger();
    const int year = field(h, "FIN_YR_CODE").AsInteger();
    result.tranNo = field(h, "TRAN_NO").AsInteger();
    const bool cancelled = field(h, "TRAN_STATUS").AsString() == QLatin1String("C");
    const QString logType = isNew ? QStringLiteral("Insert") : cancelled ? QStringLiteral("Cancel") : QStringLiteral("Edit");
    // A new voucher has no earlier values: the null QVariant reaches the log as an empty account
    // and 0. For an amount changed from 500 to 650, the log receives 650 and 500.
    const auto before = [&h, isNew](const char* name) { return isNew ? QVariant() : field(h, name).OldValue(); };
    const int originalNo = field(h, "VOUCHER_NO").AsInteger();

    result.saved = voucher_save::WithRetries(
        [&] {
            // This block can run several times, so the transaction, the batch and the number are
            // local and each attempt starts clean.
            platform::db::Transaction save(db);
            platform::db::UpdateBatch batch;
            int voucherNo = originalNo;
            if (isNew) {
                // Each transaction code counts separately within each financial year. The number
                // is drawn inside the transaction, so an attempt that fails does not use it up.
                voucherNo = DrawNextNo(db, QStringLiteral("TRANNO"), QStringLiteral("VR_NO"),
                                       QStringLiteral(" WHERE TRAN_CODE = :TRAN_CODE AND FIN_YR_CODE = :FIN_YR_CODE"),
                                       code, dm_.AC_ActiveCompCode(), year,
                                       {{QStringLiteral("TRAN_CODE"), code}, {QStringLiteral("FIN_YR_CODE"), year}});
                setVoucherNo(h, voucherNo);
            }
            const QDateTime date = field(h, "VOUCHER_DATE").AsDateTime();
            // The log is part of the save: when it cannot be written, the exception leaves the
            // block before the commit and no row is kept.
            if (!LogTransaction(code, result.tranNo, voucherNo, logType, date,
                                isNew ? date : before("VOUCHER_DATE").toDateTime(), field(h, "AC_CODE").AsString(),
                                before("AC_CODE").toString(), field(h, "AMOUNT").AsFloat(), before("AMOUNT").toDouble(),
                                field(h, "FC_AMOUNT").AsFloat(), before("FC_AMOUNT").toDouble(), remarks))
                throw EZnException(voucher_save::LogFailed);
            // The header first: its lines and narration hang on it by key.
            for (ClientDataSet* set : {&cdsPdHdrTrans, &cdsPdDetTrans, &cdsPdAddlNarrTrans})
                voucher_save::ApplyPending(batch, *set);
            save.commit();
            result.voucherNo = voucherNo;
            try {
                // Comes after the database commit, so the sets drop their pending changes only
                // once the rows are permanent. An exception let out here would make a finished
                // save look failed and could have it written twice.
                batch.Commit();
            } catch (const std::exception&) {
                // Only the sets' refresh failed; they are opened afresh below.
            }
        },
        result.error);
    if (!result.saved) {
        // The number drawn by the failed attempt was rolled back and may go to another voucher, so
        // the header gets its earlier one back and the entry stays pending for another try.
        if (isNew && field(h, "VOUCHER_NO").AsInteger() != originalNo)
            setVoucherNo(h, originalNo);
        return result;
    }
    dm_.TranDetEditFlag = false;
    Open(code, result.tranNo);
    return result;
}
