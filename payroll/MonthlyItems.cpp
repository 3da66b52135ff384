// The monthly additions and deductions of a payroll month and their saves.
#include "payroll/MonthlyItems.h"

#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/SessionConnections.h"
#include "payroll/MonthLookup.h"
#include "payroll/PayrollRows.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::FieldType;

namespace {

// A save that meets another user's save of the same month is tried again this often.
constexpr int SaveAttempts = 3;

} // namespace

const QString TMonthlyItems::SaveRunning = QStringLiteral(
    "Another save is still running on this connection. Nothing was saved; please save again.");
const QString TMonthlyItems::ChangedMeanwhile = QStringLiteral(
    "Another user changed the payroll of this month meanwhile. Nothing was saved; please save again.");

QString TMonthlyItems::PostedText(const QString& monthYear)
{
    return QStringLiteral("The payroll of ") + monthYear +
           QStringLiteral(" is posted; its additions and deductions can no longer be changed. Nothing was saved.");
}

// The names are joined as given, so Employee and Amount missing together read "without its
// Employee, Amount".
QString TMonthlyItems::IncompleteText(const QStringList& missing)
{
    return QStringLiteral("This item cannot be saved without its ") + missing.join(QStringLiteral(", ")) +
           QStringLiteral(". Nothing was saved; please complete or undo it.");
}

// Only configures the sets; LoadPeriods and LoadMonthlyItems read them. The handlers capture this
// and look at the month's members when they fire, so they follow whichever month is loaded.
TMonthlyItems::TMonthlyItems(QObject* parent) : QObject(parent)
{
    // cdsPeriodsCalcFields: each month shown by its name and year.
    payroll::UseActiveYearPeriods(cdsPeriods);

    // Offers only employees who had joined by the month's first day: with a start of 1 January,
    // someone joining on 10 January is first listed for February.
    UseAccountsConnection(cdsEmployees, QStringLiteral("select AC_CODE, EMPNAME, ID from E_EMPMAS "
                                                       "where DOJ <= :START_DATE order by AC_CODE"));
    cdsEmployees.SetReadOnly(true);
    // Has no joining-date condition, so the name lookups below also resolve rows whose employee is
    // left out of cdsEmployees.
    UseAccountsConnection(cdsEmployeeNames, QStringLiteral("select AC_CODE, EMPNAME, ID from E_EMPMAS"));
    cdsEmployeeNames.SetReadOnly(true);
    UseAccountsConnection(cdsPayments, QStringLiteral("select PAYMENTID, PAYMENTDESC from E_PAYMENTS "
                                                      "where PAYTYPE in ('3', '4') order by PAYMENTID"));
    cdsPayments.SetReadOnly(true);

    UseAccountsConnection(cdsPayTrans,
                          QStringLiteral("select FIN_YR_CODE, PERIOD, SLNO, AC_CODE, PAYMENTID, NARRATION, AMOUNT, "
                                         "TSPOSTING from E_PAYTRANS where FIN_YR_CODE = :FIN_YR_CODE and "
                                         "PERIOD = :PERIOD order by SLNO"));
    cdsPayTrans.SetUpdateTable(QStringLiteral("E_PAYTRANS"));
    cdsPayTrans.SetKeyFields(QStringLiteral("FIN_YR_CODE;PERIOD;SLNO"));
    // Only the columns a user changed are written, and only while they still hold what he saw.
    cdsPayTrans.SetUpdateMode(platform::db::UpdateMode::WhereChanged);
    // Declared, so that the screens' display format stays across the month's reloads.
    cdsPayTrans.AddField(QStringLiteral("AMOUNT"), FieldType::Float);
    cdsPayTrans.AddLookupField(QStringLiteral("EMPNAME"), FieldType::String, 50, QStringLiteral("AC_CODE"),
                               cdsEmployeeNames, QStringLiteral("AC_CODE"), QStringLiteral("EMPNAME"));
    cdsPayTrans.AddLookupField(QStringLiteral("ID"), FieldType::String, 20, QStringLiteral("AC_CODE"),
                               cdsEmployeeNames, QStringLiteral("AC_CODE"), QStringLiteral("ID"));
    cdsPayTrans.AddLookupField(QStringLiteral("PAYMENTDESC"), FieldType::String, 30, QStringLiteral("PAYMENTID"),
                               cdsPayments, QStringLiteral("PAYMENTID"), QStringLiteral("PAYMENTDESC"));
    // cdsPayTransNewRecord
    cdsPayTrans.OnNewRecord = [this](ClientDataSet& items) {
        // Year and period come from the loaded month, which keeps a new row within the set's query
        // and completes its key together with the drawn SLNO.
        items.FieldByName(QStringLiteral("FIN_YR_CODE")).SetValue(finYrCode_);
        items.FieldByName(QStringLiteral("PERIOD")).SetValue(period_);
        items.FieldByName(QStringLiteral("SLNO")).SetValue(GetGenId(QStringLiteral("E_PAYTRANSSLNO")));
    };
    // Stops a change to a posted month before it begins. It relies on editable_ as last read, so
    // store checks again under the lock.
    cdsPayTrans.BeforeInsert = [this](ClientDataSet&) {
        if (!editable_)
            throw EZnException(PostedText(monthYear_));
    };
    cdsPayTrans.BeforeEdit = cdsPayTrans.BeforeInsert;
    cdsPayTrans.BeforeDelete = cdsPayTrans.BeforeInsert;
}

TMonthlyItems::~TMonthlyItems() = default;

// Must run before LoadMonthlyItems, which returns false while cdsPeriods is closed.
void TMonthlyItems::LoadPeriods()
{
    payroll::OpenActiveYearPeriods(cdsPeriods);
    ReopenDataSet(cdsPayments);
    ReopenDataSet(cdsEmployeeNames);
}

// Makes one period of the active year the current month. An unknown period returns false before
// any member is changed, so the month loaded earlier stays as it was.
bool TMonthlyItems::LoadMonthlyItems(int period)
{
    if (!cdsPeriods.Active() || !cdsPeriods.Locate(QStringLiteral("PERIOD"), period))
        return false;
    // Locate has placed cdsPeriods on the wanted row, so these reads belong to that period. They
    // come before the queries and readState, which use them.
    finYrCode_ = cdsPeriods.FieldByName(QStringLiteral("FIN_YR_CODE")).AsInteger();
    period_ = period;
    start_ = cdsPeriods.FieldByName(QStringLiteral("START_DATE")).AsDate();
    monthYear_ = cdsPeriods.FieldByName(QStringLiteral("MonthYear")).AsString();
    cdsPayTrans.Close();
    cdsEmployees.Close();
    cdsEmployees.SetParam(QStringLiteral("START_DATE"), start_);
    cdsEmployees.Open();
    cdsPayTrans.SetParam(QStringLiteral("FIN_YR_CODE"), finYrCode_);
    cdsPayTrans.SetParam(QStringLiteral("PERIOD"), period_);
    cdsPayTrans.Open();
    readState();
    return true;
}

void TMonthlyItems::readState()
{
    const QVariant closed = platform::db::selectValue(
        AccountsConnection(), QStringLiteral("select ISCLOSED from E_PAYHDR where FIN_YR_CODE = ? and PERIOD = ?"),
        {finYrCode_, period_});
    // A month without a payroll row gives null and counts as open, as does ISCLOSED 0; any other
    // number makes it read-only.
    editable_ = closed.isNull() || closed.toInt() == 0;
}

bool TMonthlyItems::Editing() const
{
    return cdsPayTrans.State() == DataSetState::Edit || cdsPayTrans.State() == DataSetState::Insert;
}

void TMonthlyItems::Add()
{
    cdsPayTrans.Append();
}

void TMonthlyItems::EditCurrent()
{
    if (!cdsPayTrans.IsEmpty())
        cdsPayTrans.Edit();
}

// Throws on the first incomplete row, before anything is sent to the database. An amount of 0
// passes, because only null or blank values count as missing.
void TMonthlyItems::refuseIncomplete()
{
    // A row without its employee, component or amount cannot be paid: it is named and kept for
    // correction rather than dropped.
    const auto missingOf = [this](int row) {
        QStringList missing;
        const auto empty = [&](const char* field) {
            const QVariant value = cdsPayTrans.ValueAt(row, cdsPayTrans.FieldByName(QLatin1String(field)));
            return value.isNull() || value.toString().trimmed().isEmpty();
        };
        if (empty("AC_CODE"))
            missing << QStringLiteral("Employee");
        if (empty("PAYMENTID"))
            missing << QStringLiteral("Payment");
        if (empty("AMOUNT"))
            missing << QStringLiteral("Amount");
        return missing;
    };
    if (Editing()) {
        // The row in edit is checked before Post, so that a refusal leaves it in edit with the
        // user's entries intact.
        const QStringList missing = missingOf(cdsPayTrans.CurrentViewRow());
        if (!missing.isEmpty())
            throw EZnException(IncompleteText(missing));
        cdsPayTrans.Post();
    }
    // Rows posted to the set earlier are checked too, since the save sends every pending change
    // and not just the current row.
    for (int row = 0; row < cdsPayTrans.ViewCount(); ++row) {
        const QStringList missing = missingOf(row);
        if (missing.isEmpty())
            continue;
        // Moves to the faulty row before throwing, so the user finds the cursor on the item the
        // message is about.
        cdsPayTrans.Locate(QStringLiteral("SLNO"),
                           cdsPayTrans.ValueAt(row, cdsPayTrans.FieldByName(QStringLiteral("SLNO"))));
        throw EZnException(IncompleteText(missing));
    }
}

void TMonthlyItems::Save()
{
    refuseIncomplete();
    store();
}

void TMonthlyItems::store()
{
    const QSqlDatabase db = AccountsConnection();
    // Checked before the loop because the save needs a transaction of its own: joining one already
    // open would tie its commit to someone else's work.
    if (platform::db::Transaction::openOn(db))
        throw EZnException(SaveRunning);
    // Concurrent-change errors on attempts 1 and 2 go round again with a new transaction; on
    // attempt 3 the user gets ChangedMeanwhile. Other database errors leave at once.
    for (int attempt = 1;; ++attempt) {
        try {
            platform::db::Transaction transaction(db);
            // The lock comes before the closed check and is held until the transaction ends, so
            // the month cannot be posted between the check and the writing of the items. No header
            // means there is no posted payroll to protect.
            const std::optional<payroll::PayrollHeader> header = payroll::LockPayrollHeader(db, finYrCode_, period_);
            if (header && header->closed) {
                // Remembered outside the transaction, so later inserts, edits and deletes are
                // refused by the handlers without another trip to the database.
                editable_ = false;
                throw EZnException(PostedText(monthYear_));
            }
            // Zero tolerated errors makes the save all or nothing: any failed row throws before
            // commit, and the first row error, if there is one, is added to the message.
            if (cdsPayTrans.ApplyUpdates(0) != 0) {
                const auto& errors = cdsPayTrans.LastApplyErrors();
                const QString unable = QStringLiteral("Error: Unable to save");
                throw EZnException(errors.empty() ? unable : unable + QLatin1Char('\n') + errors.front().Message());
            }
            transaction.commit();
            break;
        } catch (const platform::db::DbError& error) {
            if (!error.isConcurrentChange())
                throw;
            if (attempt == SaveAttempts)
                throw EZnException(ChangedMeanwhile);
        }
    }
    // Reads the month again only after the commit, which also brings in rows that other users have
    // stored meanwhile.
    ReopenDataSet(cdsPayTrans);
}

// Deletes and saves in one step. It goes straight to store, so an incomplete item elsewhere in the
// set is not checked here as it would be by Save.
void TMonthlyItems::DeleteCurrent()
{
    if (cdsPayTrans.IsEmpty())
        return;
    cdsPayTrans.Delete();
    store();
}

// Cancel ends the row still in edit; CancelUpdates then drops changes already posted to the set
// but not saved, such as those left by a refused save.
void TMonthlyItems::Undo()
{
    if (Editing())
        cdsPayTrans.Cancel();
    cdsPayTrans.CancelUpdates();
}
