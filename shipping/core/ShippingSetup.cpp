// The shipping setup of the data module: the setup row and its save, the carry-over of the job
// number series into a new year, the job screens' menu entries, and the closing of invoiced jobs.
#include "shipping/core/S_DataModule.h"

#include "app/shared/DataSetProcs.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReconcileErrorDialog.h"
#include "shipping/core/ApplyChanges.h"
#include "shipping/core/S_LkpDataModule.h"

using platform::db::ClientDataSet;

namespace {

// The PKGCODE under which the job screens' entries stand in MODULES.
const QString shippingPackage = QStringLiteral("SP");

// Reads the value from the database rather than from cdsSetup, which may already hold the user's
// new entry. SaveSetup compares the two to see whether the setting is being changed.
QString storedCosPosting()
{
    return platform::db::selectValue(AccountsConnection(), QStringLiteral("SELECT FIRST 1 COS_POSTING FROM S_SETUP"))
        .toString()
        .trimmed();
}

} // namespace

void TdmShipping::setUpSetupSets()
{
    // The one setup row has no key: it is found by everything it held when read.
    cdsSetup.SetUpdateMode(platform::db::UpdateMode::WhereAll);
    // With WhereAll, a setup row that someone else changed since it was read no longer matches,
    // and the update is reported as an error to this handler.
    cdsSetup.OnReconcileError = ui::ReconcileErrorDialogHandler();
    cdsJobNoS.OnReconcileError = ui::ReconcileErrorDialogHandler();
}

// Opens the series of the current year in cdsJobNoS and those of the year before in cdsJobNoS1.
// The previous year is found by subtracting 1, so year codes must be consecutive. CarryJobNoSeries
// works on both sets and needs this call first.
void TdmShipping::OpenJobNoSeries()
{
    cdsJobNoS.Close();
    cdsJobNoS.SetParam(QStringLiteral("FIN_YR_CODE"), finYrCode_);
    cdsJobNoS.Open();
    cdsJobNoS1.Close();
    cdsJobNoS1.SetParam(QStringLiteral("FIN_YR_CODE"), finYrCode_ - 1);
    cdsJobNoS1.Open();
}

// Copies into the current year the previous year's series whose JOB_TYPE is not there yet, and
// returns the number added. Series already present are left as they are, so a second run adds
// nothing.
int TdmShipping::CarryJobNoSeries()
{
    // Taken from the start date: a year starting on 1 April 2024 gives "/24". The new series get
    // this instead of last year's suffix.
    const QString suffix = QLatin1Char('/') + trStDate_.toString(QStringLiteral("yy"));
    const ClientDataSet& previous = cdsJobNoS1;
    // Reads by row number, so the loop does not move the cursor of cdsJobNoS1.
    const auto value = [&previous](int row, const char* field) {
        return previous.ValueAt(row, previous.FieldByName(QLatin1String(field)));
    };
    int added = 0;
    for (int row = 0; row < previous.ViewCount(); ++row) {
        const QVariant jobType = value(row, "JOB_TYPE");
        if (!cdsJobNoS.Lookup(QStringLiteral("JOB_TYPE"), {jobType}, QStringLiteral("JOB_TYPE")).isNull())
            continue;
        cdsJobNoS.Append();
        cdsJobNoS.FieldByName(QStringLiteral("JOB_TYPE")).SetValue(jobType);
        cdsJobNoS.FieldByName(QStringLiteral("PREFIX")).SetValue(value(row, "PREFIX"));
        cdsJobNoS.FieldByName(QStringLiteral("SUFFIX")).SetValue(suffix);
        for (const char* carried : {"JOB_DESC", "DEPTCODE", "FORMNO", "AC_CODE", "COSAC_CODE"})
            cdsJobNoS.FieldByName(QLatin1String(carried)).SetValue(value(row, carried));
        cdsJobNoS.Post();
        ++added;
    }
    if (added == 0)
        return 0;
    try {
        platform::db::Transaction transaction(AccountsConnection());
        ApplyOrRefuse(cdsJobNoS);
        transaction.commit();
    } catch (...) {
        // What the database refused is not shown as if it were stored.
        cdsJobNoS.CancelUpdates();
        throw;
    }
    return added;
}

// Fills the caption only when it is blank; a closed or empty setup set is left alone.
void TdmShipping::DefaultJobCategoryCaption()
{
    if (!cdsSetup.Active() || cdsSetup.IsEmpty() ||
        !cdsSetup.FieldByName(QStringLiteral("JOB_CATEGORY_CAPTION")).AsString().trimmed().isEmpty())
        return;
    cdsSetup.Edit();
    cdsSetup.FieldByName(QStringLiteral("JOB_CATEGORY_CAPTION")).SetValue(QStringLiteral("Job Category"));
    cdsSetup.Post();
    ApplyOrRefuse(cdsSetup);
}

// Returns false only when the user declines the change of COS_POSTING. Setup, job number series
// and menu captions are then written in one transaction, and the sets that show them are reread
// after the commit.
bool TdmShipping::SaveSetup()
{
    // Asked before anything is posted: declining leaves the entry in edit.
    if (cdsSetup.FieldByName(QStringLiteral("COS_POSTING")).AsString().trimmed() != storedCosPosting() &&
        ui::MessageDlg(QStringLiteral("Are you sure you want to change Accrued Expense Posting settings?"),
                       ui::MsgType::Warning, ui::MsgButton::Yes | ui::MsgButton::No) != ui::MsgButton::Yes)
        return false;
    // Posts a pending edit, since only posted rows can be applied below.
    cdsSetup.CheckBrowseMode();
    if (cdsJobNoS.Active())
        cdsJobNoS.CheckBrowseMode();

    const QSqlDatabase db = AccountsConnection();
    platform::db::Transaction transaction(db);
    ApplyOrRefuse(cdsSetup);
    if (cdsJobNoS.Active())
        ApplyOrRefuse(cdsJobNoS);
    // Each job screen's menu entry is captioned after the series of its form number.
    const QString ofYear = QStringLiteral("FROM S_JOBNO J WHERE J.FIN_YR_CODE = ? AND J.FORMNO = M.FORMNO");
    // The text for %1 occurs twice, so the year is bound twice, with the package between. EXISTS
    // leaves entries without a series this year untouched, which the subselect alone would set to
    // null. Where several series share a form number, the highest JOB_TYPE gives the caption.
    platform::db::execute(db,
                          QStringLiteral("UPDATE MODULES M SET M.FORMDESCRIPTION = (SELECT FIRST 1 J.JOB_DESC %1 "
                                         "ORDER BY J.JOB_TYPE DESC) WHERE M.PKGCODE = ? AND M.FORMNO > 20000000 "
                                         "AND M.FORMNO < 21000001 AND EXISTS (SELECT 1 %1)")
                              .arg(ofYear),
                          {finYrCode_, shippingPackage, finYrCode_});
    transaction.commit();

    LoadShippingSetup();
    // The lookup module is attached separately and may not be there yet; its own copy of the setup
    // row must be reread as well.
    if (lookups_)
        ReopenDataSet(lookups_->cdsSetup);
    if (cdsJobNoS.Active())
        cdsJobNoS.Refresh();
    return true;
}

// Does nothing when the package already has an entry for that form number, so repeated calls are
// harmless and an existing caption stays.
void TdmShipping::AddJobMenuEntry(int formNo, const QString& caption)
{
    const QSqlDatabase db = AccountsConnection();
    if (!platform::db::selectValue(db, QStringLiteral("SELECT 1 FROM MODULES WHERE PKGCODE = ? AND FORMNO = ?"),
                                   {shippingPackage, formNo})
             .isNull())
        return;
    platform::db::execute(db,
                          QStringLiteral("INSERT INTO MODULES (PKGCODE, FORMNO, FORMDESCRIPTION, SHOWITEM, ICONID, "
                                         "MENUORDER) VALUES (?, ?, ?, 1, 16, 10)"),
                          {shippingPackage, formNo, caption});
}

// Sets to 'C' the jobs billed from the first date to the last, both included. Jobs with status 'U'
// are passed over; a null status counts as blank, so those jobs are closed too.
void TdmShipping::CloseInvoicedJobs(const QDate& from, const QDate& to, bool shippingOnly)
{
    // The jobs billed by an active invoice (1) or cash memo (21) dated in the range.
    const QString invoiced = QStringLiteral(
        "JOB_NO IN (SELECT L.JOB_NO FROM VI_LEDGER L WHERE L.TRAN_CODE IN (1, 21) AND L.VOUCHER_DATE >= ? "
        "AND L.VOUCHER_DATE <= ? AND L.JOB_NO IS NOT NULL AND L.JOB_NO <> '')");
    QStringList statements;
    for (const char* table : {"S_AIRHDR", "S_SEAHDR", "S_MISCHDR"})
        statements << QStringLiteral("UPDATE %1 SET JOB_STATUS = 'C' WHERE COALESCE(JOB_STATUS, '') <> 'U' AND %2")
                          .arg(QLatin1String(table), invoiced);
    // Unless the call is for shipping only, the jobs in JOB_DEPT are closed by the same rule.
    if (!shippingOnly)
        statements << QStringLiteral("UPDATE JOB_DEPT SET STATUS = 'C' WHERE COALESCE(STATUS, '') <> 'U' AND %1")
                          .arg(invoiced);
    const QSqlDatabase db = AccountsConnection();
    platform::db::Transaction transaction(db);
    // The two placeholders in each statement come from the shared condition, so the same pair of
    // dates fits them all. One transaction covers the tables: if one update fails, none is kept.
    for (const QString& statement : statements)
        platform::db::execute(db, statement, {from, to});
    transaction.commit();
}
