#include "shipping/jobs/JobSave.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/TransactionLog.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"
#include "platform/ui/Messages.h"
#include "shipping/core/JobNoSeries.h"
#include "shipping/jobs/JobDialogs.h"

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::Transaction;
using platform::db::UpdateBatch;

namespace {

constexpr int JobCardLogCode = -9;

QString text(const ClientDataSet& set, const char* column)
{
    return set.Active() && !set.IsEmpty() ? set.FieldByName(QLatin1String(column)).AsString().trimmed() : QString();
}

bool editing(const ClientDataSet* set)
{
    return set && (set->State() == DataSetState::Edit || set->State() == DataSetState::Insert);
}

// The job's register row, when the register holds it, on the cursor of cdsJobDept.
bool locateJobDept(const QString& jobNo)
{
    ClientDataSet& dept = dmShipping().cdsJobDept;
    dept.Close();
    dept.SetParam(QStringLiteral("JOB_NO"), jobNo);
    dept.Open();
    return !dept.IsEmpty();
}

void refreshJobList()
{
    ClientDataSet& jobs = dmAccounts().fdqJobDeptL;
    if (jobs.Active())
        ReopenDataSet(jobs);
}

void applyOrStop(UpdateBatch& batch, ClientDataSet& set)
{
    if (batch.Apply(set, 0) > 0)
        throw EZnException(set.LastApplyErrors().empty() ? QStringLiteral("A row of the job was refused.")
                                                         : set.LastApplyErrors().front().Message());
}

// The register row of a job saved before takes the job's dates, salesman and booking party in
// the save's batch.
void updateJobDept(const JobFamilySets& sets, const QString& salesmanCode, UpdateBatch& batch)
{
    const ClientDataSet& header = *sets.header;
    if (!locateJobDept(text(header, "JOB_NO")))
        return;
    ClientDataSet& dept = dmShipping().cdsJobDept;
    dept.Edit();
    const QString bookingParty = text(*sets.houses, "INVOICE_TO");
    if (text(dept, "AC_CODE").isEmpty() && !bookingParty.isEmpty())
        dept.FieldByName(QStringLiteral("AC_CODE")).SetValue(bookingParty);
    if (!salesmanCode.isEmpty())
        dept.FieldByName(QStringLiteral("SALESMAN_CODE")).SetValue(salesmanCode);
    const QVariant jobDate = header.FieldByName(QStringLiteral("JOB_DATE")).Value();
    dept.FieldByName(QStringLiteral("JOB_DATE")).SetValue(jobDate);
    dept.FieldByName(QStringLiteral("STARTDATE")).SetValue(jobDate);
    dept.Post();
    applyOrStop(batch, dept);
}

// The header's new status, and the register's when given, written in one transaction.
void writeStatus(const JobFamilySets& sets, const QString& headerStatus, const QString& deptStatus)
{
    ClientDataSet& header = *sets.header;
    ClientDataSet& dept = dmShipping().cdsJobDept;
    const bool withDept = !deptStatus.isEmpty() && locateJobDept(text(header, "JOB_NO"));
    try {
        Transaction transaction(AccountsConnection());
        UpdateBatch batch;
        if (withDept) {
            dept.Edit();
            dept.FieldByName(QStringLiteral("STATUS")).SetValue(deptStatus);
            dept.Post();
            applyOrStop(batch, dept);
        }
        {
            // A cancelled job refuses edits; its status is what is being changed here.
            platform::db::DetachHandler unguarded(header.BeforeEdit);
            header.Edit();
        }
        header.FieldByName(QStringLiteral("JOB_STATUS")).SetValue(headerStatus);
        header.Post();
        applyOrStop(batch, header);
        transaction.commit();
        batch.Commit();
    } catch (...) {
        if (editing(&header))
            header.Cancel();
        header.CancelUpdates();
        if (editing(&dept))
            dept.Cancel();
        dept.CancelUpdates();
        throw;
    }
    if (withDept)
        refreshJobList();
}

} // namespace

namespace {

// How often a save that meets another workstation's save is tried in all. When the series row is
// released every waiting save meets the conflict and one of them gets the row next, so under a
// busy office a save may lose several times in a row; a lost try costs only one other save's wait.
constexpr int SaveAttempts = 20;

// One try of the save in one transaction; throws with the reason when anything refuses.
QString saveOnce(const JobFamilySets& sets, const QString& salesmanCode, const QSqlDatabase& db)
{
    ClientDataSet& header = *sets.header;
    Transaction transaction(db);
    const bool isNew = header.RecordStatus() == platform::db::UpdateStatus::Inserted;
    const QString logType = isNew                                                       ? QStringLiteral("Insert")
                            : text(header, "JOB_STATUS") == QLatin1String("C")            ? QStringLiteral("Cancel")
                                                                                           : QStringLiteral("Edit");
    // A detail row that cannot be posted stops the save with its reason; it stays in edit.
    for (ClientDataSet* detail : {sets.containers, sets.charges, sets.houses})
        if (editing(detail))
            detail->Post();
    if (editing(&header))
        header.Post();
    // A new job's number is drawn here, so a save that fails gives it back.
    dmShipping().DrawNewJobNo(header);
    const QDateTime jobDate = header.FieldByName(QStringLiteral("JOB_DATE")).AsDateTime();
    if (!LogTransaction(JobCardLogCode, 0, 0, logType, jobDate, jobDate, QString(), QString(), 0, 0, 0, 0,
                        QStringLiteral("Job No ") + text(header, "JOB_NO")))
        throw EZnException(QStringLiteral("Transaction log updation failed."));
    UpdateBatch batch;
    for (ClientDataSet* set : {sets.header, sets.houses, sets.charges, sets.containers})
        if (set)
            applyOrStop(batch, *set);
    // A new job's row is the one its header's trigger has just made.
    if (!isNew)
        updateJobDept(sets, salesmanCode, batch);
    transaction.commit();
    batch.Commit();
    return text(header, "JOB_NO");
}

// The register row follows the job: its changes go with a rolled-back save.
void forgetJobDeptChanges()
{
    ClientDataSet& dept = dmShipping().cdsJobDept;
    if (editing(&dept))
        dept.Cancel();
    if (dept.Active())
        dept.CancelUpdates();
}

} // namespace

JobSaveResult SaveJob(const JobFamilySets& sets, const QString& salesmanCode)
{
    JobSaveResult result;
    const QSqlDatabase db = AccountsConnection();
    // Another save holding the connection would take this job into its own transaction.
    if (Transaction::openOn(db) || HasOpenTransaction(db)) {
        result.error = QStringLiteral("The job cannot be saved now: another save is still in progress. "
                                      "Please try again.");
        return result;
    }
    for (int attempt = 1;; ++attempt) {
        try {
            result.jobNo = saveOnce(sets, salesmanCode, db);
            break;
        } catch (const std::exception& error) {
            forgetJobDeptChanges();
            const QString reason = QString::fromStdString(error.what());
            if (!jobno::IsConcurrentReservation(reason)) {
                result.error = reason;
                return result;
            }
            if (attempt == SaveAttempts) {
                result.error = OtherUserSavingJob;
                return result;
            }
        }
    }
    result.saved = true;
    refreshJobList();
    return result;
}

void CloseOrOpenJob(const JobFamilySets& sets)
{
    if (!gvCanDelete)
        throw InitError(QStringLiteral("Closing / Opening of Jobs denied."));
    const ClientDataSet& header = *sets.header;
    if (!header.Active() || header.IsEmpty())
        return;
    if (text(header, "JOB_STATUS") != QLatin1String("O")) {
        writeStatus(sets, QStringLiteral("O"), QStringLiteral("O"));
        return;
    }
    if (!gvIsAdmin && !dmShipping().IsInvoiced(text(header, "JOB_NO")))
        throw InitError(QStringLiteral("Cannot Close this Job! ") + QStringLiteral("There are no Invoices generated for this job.") +
                        QLatin1Char('\n'));
    if (ui::MessageDlg(QStringLiteral("Are you sure you want to close this Job?"), ui::MsgType::Confirmation,
                       ui::MsgButton::Yes | ui::MsgButton::No, ui::MsgButton::No) != ui::MsgButton::Yes)
        return;
    switch (TS_CloseJobForm::ConfirmCloseJob()) {
    case TS_CloseJobForm::CloseShippingAndAccounts:
        writeStatus(sets, QStringLiteral("C"), QStringLiteral("C"));
        break;
    case TS_CloseJobForm::CloseShippingSide:
        writeStatus(sets, QStringLiteral("C"), QString());
        break;
    default:
        break;
    }
}

void CancelJob(const JobFamilySets& sets)
{
    const ClientDataSet& header = *sets.header;
    const bool shown = header.Active() && !header.IsEmpty();
    if (shown && dmAccounts().IsPeriodClosed(header.FieldByName(QStringLiteral("JOB_DATE")).AsDate()))
        throw EZnException(QStringLiteral("Period is Closed, Can't create/alter transaction."));
    if (!gvCanDelete)
        throw InitError(QStringLiteral("Delete/Cancel access denied."));
    if (!shown || text(header, "JOB_STATUS") == QLatin1String("U"))
        return;
    const QString jobNo = text(header, "JOB_NO");
    if (!locateJobDept(jobNo))
        throw InitError(QStringLiteral("Unable to locate Job No"));
    const int lines = platform::db::selectValue(AccountsConnection(),
                                                QStringLiteral("SELECT COUNT(*) FROM TRANDET D JOIN TRANHEAD H "
                                                               "ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO "
                                                               "WHERE D.JOB_NO = ? AND H.TRAN_STATUS = 'A'"),
                                                {jobNo})
                          .toInt();
    if (lines > 0) {
        ui::MessageDlg(QStringLiteral("Transactions Exists for this Job! Cannot Cancel!"), ui::MsgType::Information,
                       ui::MsgButton::Ok);
        return;
    }
    if (!ui::ConfirmYesNo(QStringLiteral("Are you sure to Cancel this Job ?")))
        return;
    writeStatus(sets, QStringLiteral("U"), QStringLiteral("U"));
}
