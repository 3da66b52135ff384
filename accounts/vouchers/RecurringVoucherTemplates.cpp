/*
 * Checks, saves and deletes the template open on the screen's edit sets. CheckTemplate finishes
 * pending line and narration edits and tests the balance; SaveTemplate writes the three sets in
 * one transaction; DeleteTemplate removes the rows by direct SQL. SaveTemplate does not test the
 * balance itself, so the check has to be called first. Both writers report through TemplateWrite,
 * and a result with neither written nor error set means that nothing was done and there is no
 * message to show.
 */
#include "accounts/vouchers/RecurringVoucherTemplates.h"

#include "accounts/core/PeriodicJournalSets.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/TransactionLog.h"
#include "platform/db/DataSetErrors.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"
#include "platform/db/DataSetEvents.h"
#include "platform/money/Money.h"

#include <QSqlQuery>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace recurring {
namespace {

constexpr int TemplateCode = 6;

bool editing(const ClientDataSet& set)
{
    return set.State() == DataSetState::Insert || set.State() == DataSetState::Edit;
}

QVariant value(const ClientDataSet& set, const char* name)
{
    return set.FieldByName(QLatin1String(name)).Value();
}

// Sends one set's changes through the shared batch, skipping a set that is not open. The first
// error is thrown, which takes SaveTemplate out before its commit, so the sets are saved together
// or not at all.
void apply(platform::db::UpdateBatch& batch, ClientDataSet& set)
{
    if (set.Active() && batch.Apply(set, 0) > 0)
        throw EZnException(set.LastApplyErrors().front().Message());
}

} // namespace

// Returns an empty text when the template balances and Mismatch when it does not; a date outside
// the active year throws instead. It also changes the sets, by posting or cancelling the line
// being edited.
QString CheckTemplate(TdmAccounts& dm)
{
    TPeriodicJournalSets& sets = dm.PeriodicJournals();
    ClientDataSet& h = sets.cdsPJHdrTrans;
    ClientDataSet& l = sets.cdsPJDetTrans;
    if (!dm.GetPeriod(h.FieldByName(QStringLiteral("VOUCHER_DATE")).AsDate()))
        throw EZnException(QStringLiteral("Date is outside the active financial year"));
    // A line still without an account is dropped as an unused entry, and one with an account is
    // kept. This is settled before the totals are read below.
    if (editing(l)) {
        if (l.FieldByName(QStringLiteral("AC_CODE")).AsString().trimmed().isEmpty())
            l.Cancel();
        else
            l.Post();
    }
    if (sets.cdsPJAddlNarrTrans.Active())
        sets.cdsPJAddlNarrTrans.CheckBrowseMode();
    const Money amount = Money::fromDouble(value(h, "AMOUNT").toDouble());
    const Money debit = Money::fromDouble(value(h, "PJvDrTotal").toDouble());
    const Money credit = Money::fromDouble(value(h, "PJvCrTotal").toDouble());
    // Debit and credit are compared as Money, not as raw doubles. Totals of 500 and 450 give a
    // mismatch, and so does a header AMOUNT above the small threshold, even with equal totals.
    if (amount > Money::fromDouble(0.0001) || debit != credit)
        return Mismatch;
    return {};
}

TemplateWrite SaveTemplate(TdmAccounts& dm, const QString& remarks)
{
    TemplateWrite result;
    const QSqlDatabase db = AccountsConnection();
    // The save needs a transaction of its own, so it does nothing while another is open on the
    // connection.
    if (platform::db::Transaction::openOn(db))
        return result;
    TPeriodicJournalSets& sets = dm.PeriodicJournals();
    ClientDataSet& h = sets.cdsPJHdrTrans;
    try {
        // Decided before the header is posted below, since posting changes its state. The record
        // status covers a new template whose header was posted earlier but not yet written to the
        // database.
        const bool isNew = h.State() == DataSetState::Insert || h.RecordStatus() == platform::db::UpdateStatus::Inserted;
        const int tranNo = value(h, "TRAN_NO").toInt();
        const int year = dm.AC_ActiveFinYrCode();
        platform::db::Transaction save(db);
        platform::db::UpdateBatch batch;
        int voucherNo = value(h, "VOUCHER_NO").toInt();
        // What the log compares with: the template as it was saved before this edit.
        QSqlQuery before = platform::db::execute(db, QStringLiteral("SELECT AMOUNT, FC_AMOUNT, VOUCHER_DATE FROM PJHEAD "
                                                                    "WHERE TRAN_CODE = ? AND TRAN_NO = ?"),
                                                 {TemplateCode, tranNo});
        const bool found = before.next();
        // Only a new template draws a number, and it does so inside the transaction; an edited one
        // keeps the number it has.
        if (isNew) {
            voucherNo = DrawNextNo(db, QStringLiteral("TRANNO"), QStringLiteral("VR_NO"),
                                   QStringLiteral(" WHERE TRAN_CODE = :TRAN_CODE AND FIN_YR_CODE = :FIN_YR_CODE"),
                                   TemplateCode, dm.AC_ActiveCompCode(), year,
                                   {{QStringLiteral("TRAN_CODE"), TemplateCode}, {QStringLiteral("FIN_YR_CODE"), year}});
            if (voucherNo <= 0)
                throw EZnException(QStringLiteral("Voucher No already allocated to another user.\rSave again!!"));
            // A header already posted must be reopened to take its number. Its BeforeEdit handler
            // is detached for this, so the rules for a user's edit do not run.
            if (!editing(h)) {
                platform::db::DetachHandler<platform::db::DataSetEvent> noEditRules(h.BeforeEdit);
                h.Edit();
            }
            h.FieldByName(QStringLiteral("VOUCHER_NO")).SetValue(voucherNo);
        }
        if (editing(h))
            h.Post();
        // When no earlier row was found, the log gets the new date as the old one too, and 0 for
        // the old amounts.
        const QDateTime date = h.FieldByName(QStringLiteral("VOUCHER_DATE")).AsDateTime();
        // The log line is a record of the save, not part of it.
        LogTransaction(TemplateCode, tranNo, voucherNo, isNew || !found ? QStringLiteral("Insert") : QStringLiteral("Edit"),
                       date, found ? before.value(2).toDateTime() : date, QString(), QString(),
                       value(h, "AMOUNT").toDouble(), found ? before.value(0).toDouble() : 0, 0,
                       found ? before.value(1).toDouble() : 0, remarks);
        apply(batch, sets.cdsPJDetTrans);
        apply(batch, sets.cdsPJAddlNarrTrans);
        apply(batch, h);
        save.commit();
        // The database has committed by now, so a failure while settling the sets must not be
        // reported as a failed save.
        try {
            batch.Commit();
        } catch (const std::exception&) {
            // Saved; the screen loads the template afresh.
        }
        result.written = true;
        result.voucherNo = voucherNo;
    } catch (const platform::db::SilentAbort&) {
    } catch (const std::exception& error) {
        result.error = QString::fromUtf8(error.what());
    }
    return result;
}

// Works on the header's current row but deletes straight from the tables. The edit sets are not
// reloaded here, so the caller has to refresh them.
TemplateWrite DeleteTemplate(TdmAccounts& dm)
{
    TemplateWrite result;
    const QSqlDatabase db = AccountsConnection();
    ClientDataSet& h = dm.PeriodicJournals().cdsPJHdrTrans;
    if (!h.Active() || h.IsEmpty() || platform::db::Transaction::openOn(db))
        return result;
    try {
        // The header's rule asks the delete right before anything is removed.
        if (h.BeforeDelete)
            h.BeforeDelete(h);
        result.voucherNo = value(h, "VOUCHER_NO").toInt();
        const int tranNo = value(h, "TRAN_NO").toInt();
        platform::db::Transaction remove(db);
        // Lines and narration go before the header they belong to, all in one transaction, so a
        // failure part way leaves the template whole.
        for (const char* table : {"PJDET", "PJADNARR", "PJHEAD"})
            platform::db::execute(db, QStringLiteral("DELETE FROM %1 WHERE TRAN_CODE = ? AND TRAN_NO = ?")
                                          .arg(QLatin1String(table)),
                                  {TemplateCode, tranNo});
        remove.commit();
        result.written = true;
    } catch (const platform::db::SilentAbort&) {
    } catch (const std::exception& error) {
        result.error = QString::fromUtf8(error.what());
    }
    return result;
}

} // namespace recurring
