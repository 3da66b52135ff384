// The rules of the job register's sets: defaults of a new job, the budget recalculation from the
// postings, the job's save with its number drawn in the save, and the contract-job details with
// their serials and the totals they keep on their job.
#include "accounts/core/JobSets.h"

#include "accounts/core/VoucherRules.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"

#include <QHash>

using platform::db::ClientDataSet;
using platform::db::Field;
using platform::db::FieldType;
using namespace voucher_rules;

namespace {

const QString usedJobDelete = QStringLiteral("Cannot Delete! \rAlready some transaction exists.");
const QString usedJobEdit = QStringLiteral("Cannot Edit! \rAlready some transaction exists.");

// The work date of the session at midnight, not the clock's date and time.
QDateTime workDate()
{
    return QDateTime(gvWorkDate, QTime(0, 0));
}

// The sum of a column over the rows the set shows; its position is kept.
double columnSum(ClientDataSet& set, const char* column)
{
    // The clone walks the rows on its own cursor, so the caller's set can be summed from inside
    // its own events. Adding up in Money rather than in double keeps the amounts from drifting.
    ClientDataSet rows;
    rows.CloneCursor(set);
    Money sum;
    for (rows.First(); !rows.Eof(); rows.Next())
        sum += money(rows, column);
    return sum.toDouble();
}

} // namespace

// The handlers set up here capture this object and references to its sets, so it must stay at one
// address for as long as the sets are in use.
TJobSets::TJobSets(TdmAccounts& module) : dm_(module)
{
    setUpJobScreenSets();
    setUpContractSets();
}

// Jobs and budget rows are not joined by a master source here: the job's AfterScroll reads the
// rows, and budgetFollowsJob keeps their number in step. That lets a new job's number change at
// save time without losing the rows entered under it.
void TJobSets::setUpJobScreenSets()
{
    ClientDataSet& j = cdsJobDept;
    UseAccountsConnection(j, QStringLiteral("SELECT * FROM JOB_DEPT ORDER BY DEPTCODE, JOB_NO"));
    j.SetUpdateTable(QStringLiteral("JOB_DEPT"));
    j.SetKeyFields(QStringLiteral("DEPTCODE;JOB_NO"));
    j.AddField(QStringLiteral("JOB_NO"));
    j.AddCalcField(QStringLiteral("totalcost"), FieldType::Currency);
    j.AddCalcField(QStringLiteral("profit"), FieldType::Currency);
    j.OnNewRecord = [](ClientDataSet& ds) {
        field(ds, "STATUS").SetValue(QStringLiteral("O"));
        field(ds, "JOB_DATE").SetValue(workDate());
        for (const char* cost : {"MATERIAL_COST", "LABOUR_COST", "OTHER_COST", "DIRECT_COST", "OVERHEAD_COST"})
            field(ds, cost).SetValue(0);
        field(ds, "PERCENT_COMPLETED").SetValue(0);
    };
    // Profit is the contract amount less the five costs: a contract of 1000 with costs of 300,
    // 200, 0, 50 and 50 has a total cost of 600 and a profit of 400.
    j.OnCalcFields = [](ClientDataSet& ds) {
        Money total;
        for (const char* cost : {"MATERIAL_COST", "LABOUR_COST", "OTHER_COST", "DIRECT_COST", "OVERHEAD_COST"})
            total += money(ds, cost);
        field(ds, "totalcost").SetValue(total.toDouble());
        field(ds, "profit").SetValue((money(ds, "CONTRACTAMT") - total).toDouble());
    };
    j.BeforeDelete = [this](ClientDataSet& ds) { refuseUsedJob(ds, usedJobDelete); };
    dm_.KeepReconcileErrors(j);

    // The budget rows are read per job and carry their job's number however it changes before
    // the save; the set reads the rows of the job that becomes current.
    ClientDataSet& b = cdsJobBudget;
    UseAccountsConnection(b, QStringLiteral("SELECT * FROM JOB_BUDG WHERE JOB_NO = :JOB_NO ORDER BY SERIALNO"));
    b.SetUpdateTable(QStringLiteral("JOB_BUDG"));
    b.SetKeyFields(QStringLiteral("JOB_NO;SERIALNO"));
    b.AddField(QStringLiteral("JOB_NO"));
    // Brings in the BeforeInsert that works out nextSerial_, which the OnNewRecord below depends
    // on.
    detailRules(b, j, QStringLiteral("SERIALNO"));
    b.OnNewRecord = [this](ClientDataSet& ds) {
        field(ds, "SERIALNO").SetValue(nextSerial_);
        field(ds, "JOB_NO").SetValue(field(cdsJobDept, "JOB_NO").Value());
    };
    j.AfterScroll = [this](ClientDataSet& ds) {
        const QVariant job = field(ds, "JOB_NO").Value();
        // Rows already read for this job are kept. Reading them again would drop budget entries
        // that are not saved yet.
        if (cdsJobBudget.Active() && cdsJobBudget.Param(QStringLiteral("JOB_NO")) == job)
            return;
        cdsJobBudget.Close();
        cdsJobBudget.SetParam(QStringLiteral("JOB_NO"), job);
        cdsJobBudget.Open();
    };
    b.AddField(QStringLiteral("BUDGETAMT"));
    b.AddField(QStringLiteral("VARIANCEAMT"));
    b.AddCalcField(QStringLiteral("Variance"), FieldType::Currency);
    b.OnCalcFields = [](ClientDataSet& ds) {
        // VARIANCEAMT holds the actuals, so the calculated Variance is budget less actuals, as in
        // the printed report.
        field(ds, "Variance").SetValue((money(ds, "BUDGETAMT") - money(ds, "VARIANCEAMT")).toDouble());
    };
}

// Sets up a detail set that follows its parent through a master source, with the shared rules and
// a serial for new rows. A caller that needs more defaults replaces OnNewRecord afterwards and
// must then set the serial itself.
void TJobSets::detailOf(ClientDataSet& detail, ClientDataSet& parent, const QString& select, const QString& table,
                        const QString& keys, const QString& linkFields, const QString& serialField)
{
    UseAccountsConnection(detail, select);
    detail.SetUpdateTable(table);
    detail.SetKeyFields(keys);
    detail.SetMasterSource(&parent, linkFields);
    detailRules(detail, parent, serialField);
    detail.OnNewRecord = [this, serialField](ClientDataSet& ds) { ds.FieldByName(serialField).SetValue(nextSerial_); };
}

// The rules shared by the detail sets: touching a row puts the parent into edit, so a change in
// the details also counts as a change of the parent, and a new row gets its serial. The handlers
// hold the parent by reference.
void TJobSets::detailRules(ClientDataSet& detail, ClientDataSet& parent, const QString& serialField)
{
    detail.AddField(serialField);
    detail.BeforeInsert = [this, &parent, serialField](ClientDataSet& ds) {
        editIfBrowsing(parent);
        // Decided just before the insert: the last row's serial plus one, 1 for the first.
        int last = 0;
        ClientDataSet rows;
        rows.CloneCursor(ds);
        for (rows.First(); !rows.Eof(); rows.Next())
            last = std::max(last, rows.FieldByName(serialField).AsInteger());
        // Rows with serials 1, 2 and 5 give 6; gaps are not filled. nextSerial_ is shared by all
        // the detail sets, so it is valid only from this event to the OnNewRecord of the same
        // insert.
        nextSerial_ = last + 1;
    };
    detail.BeforeEdit = [&parent](ClientDataSet&) { editIfBrowsing(parent); };
    detail.BeforeDelete = [&parent](ClientDataSet&) { editIfBrowsing(parent); };
    dm_.KeepReconcileErrors(detail);
}

void TJobSets::OpenJobs()
{
    for (ClientDataSet* set : {&cdsJobBudget, &cdsJobDept})
        set->Close();
    // The job's AfterScroll opens its budget rows.
    cdsJobBudget.SetParam(QStringLiteral("JOB_NO"), QString());
    cdsJobDept.Open();
    // Reached with the set still closed when opening the jobs did not fire AfterScroll; the budget
    // set is open afterwards in either case.
    if (!cdsJobBudget.Active())
        cdsJobBudget.Open();
}

void TJobSets::CloseJobs()
{
    cdsJobBudget.Close();
    cdsJobDept.Close();
}

// A job just entered and not yet saved passes without a look at the postings. For a stored job
// ValidateJobNo decides, and a true result refuses the change with the given text.
void TJobSets::refuseUsedJob(const ClientDataSet& job, const QString& text)
{
    if (job.RecordStatus() != platform::db::UpdateStatus::Inserted && dm_.ValidateJobNo(field(job, "JOB_NO").AsString()))
        throw EZnException(text);
}

// Brings the actuals of the budget rows up to date from the vouchers and adds rows for accounts
// posted to without a budget. It changes the set only; SaveJob writes the result. A job without a
// number is left alone.
void TJobSets::Recalculate()
{
    ClientDataSet& b = cdsJobBudget;
    const QString job = field(cdsJobDept, "JOB_NO").AsString();
    if (job.isEmpty())
        return;
    // Credits count as plus and debits as minus, each net of its discount: credits of 500 and
    // debits of 120 on an account give 380, and an account with debits only comes out negative.
    // Only vouchers with status A are taken.
    QSqlQuery actuals = platform::db::execute(
        AccountsConnection(),
        QStringLiteral("SELECT D.AC_CODE, SUM(CASE D.DR_CR WHEN 'C' THEN 1 ELSE -1 END * "
                       "(COALESCE(D.AMOUNT, 0) - COALESCE(D.DISC_AMOUNT, 0))) FROM TRANDET D "
                       "JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO "
                       "WHERE D.JOB_NO = ? AND H.TRAN_STATUS = 'A' AND D.DR_CR IN ('D', 'C') GROUP BY D.AC_CODE"),
        {job});
    QHash<QString, double> sums;
    while (actuals.next())
        sums.insert(actuals.value(0).toString(), Money::fromDouble(actuals.value(1).toDouble()).toDouble());
    // Rows of accounts no longer posted to show no actuals rather than what was posted once.
    for (b.First(); !b.Eof(); b.Next()) {
        const QString account = field(b, "ACCODE").AsString();
        // Taking the sum removes it from the hash, so what is left after the loop are the accounts
        // without a budget row. An account that is not in the hash gives 0.
        const double actual = sums.take(account);
        // Rows whose figure is unchanged are not edited, which keeps them out of the save.
        if (field(b, "VARIANCEAMT").IsNull() || field(b, "VARIANCEAMT").AsFloat() != actual) {
            b.Edit();
            field(b, "VARIANCEAMT").SetValue(actual);
            b.Post();
        }
    }
    QStringList missing = sums.keys();
    // A hash has no fixed order; sorting gives the new rows their serials in account order.
    missing.sort();
    for (const QString& account : missing) {
        // Append runs the set's events, which fill in the serial and the job number, so only the
        // account and amounts are set here.
        b.Append();
        field(b, "ACCODE").SetValue(account);
        field(b, "BUDGETAMT").SetValue(0);
        field(b, "VARIANCEAMT").SetValue(sums.value(account));
        b.Post();
    }
}

// Writes the job and its budget rows in one transaction: both are stored or neither is. For a new
// job with automatic numbering the final number is drawn inside that transaction and passed on to
// the budget rows before anything is applied.
void TJobSets::SaveJob()
{
    ClientDataSet& j = cdsJobDept;
    ClientDataSet& b = cdsJobBudget;
    // Pending entries are closed first, since the status, the number and the rows are read from
    // the sets below.
    j.CheckBrowseMode();
    b.CheckBrowseMode();
    const bool isNew = j.RecordStatus() == platform::db::UpdateStatus::Inserted;
    // Kept so that the handler below can put it back if the save fails after a number was drawn.
    const QString shownNo = field(j, "JOB_NO").AsString();
    try {
        platform::db::Transaction save(AccountsConnection());
        platform::db::UpdateBatch batch;
        if (isNew && gvAutoJobNo) {
            QString drawn;
            dm_.NewJobNo(field(j, "DEPTCODE").AsString(), true, drawn);
            if (drawn.isEmpty())
                throw EZnException(QStringLiteral("Job No cannot be empty."));
            setJobNo(drawn);
        }
        // Needed also when no number was drawn, as the user may have typed another number after
        // entering budget rows.
        budgetFollowsJob();
        applyInOneTransaction(batch, {&j, &b});
        save.commit();
        // The batch is settled only after the database has committed, so a failed commit does not
        // leave the sets marked as saved.
        batch.Commit();
    } catch (...) {
        // The drawn number went back with the save; the entry keeps the number it showed.
        if (field(j, "JOB_NO").AsString() != shownNo)
            setJobNo(shownNo);
        throw;
    }
    // The rows now belong to the final number. With the parameter still on the old one,
    // AfterScroll would take them for another job's rows.
    b.SetParam(QStringLiteral("JOB_NO"), field(j, "JOB_NO").Value());
}

// Completes a typed number that ends in a dash with the next serial; other input comes back as it
// is. With AB-0012 as the highest stored number, AB- becomes AB-0013, and with none stored
// AB-0001.
QString TJobSets::CompleteJobNo(const QString& typed)
{
    if (!typed.endsWith(QLatin1Char('-')))
        return typed;
    // Backslash, percent and underscore in the typed text are escaped so that LIKE takes them
    // literally. The backslash has to be replaced first, or it would double the ones added for the
    // other two.
    const QVariant highest = platform::db::selectValue(
        AccountsConnection(), QStringLiteral("SELECT MAX(JOB_NO) FROM JOB_DEPT WHERE JOB_NO LIKE ? ESCAPE '\\'"),
        {QString(typed).replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%"))
                 .replace(QLatin1Char('_'), QStringLiteral("\\_")) + QLatin1Char('%')});
    const QString last = highest.isNull() ? QString() : highest.toString();
    const qsizetype dash = last.indexOf(QLatin1Char('-'));
    const QString serial = last.isEmpty() || dash < 0 ? QStringLiteral("0000") : last.mid(dash + 1);
    bool digits = !serial.isEmpty();
    for (const QChar c : serial)
        digits = digits && c.isDigit();
    // A serial with letters in it cannot be counted up, so the text stays as typed.
    if (!digits)
        return typed;
    // The new serial is padded to the width of the last one, so 0099 is followed by 0100.
    return typed + QString::number(serial.toLongLong() + 1).rightJustified(serial.size(), QLatin1Char('0'));
}

// Changes the number on the job first and then on its budget rows, which read it from the job.
// SaveJob uses it both to set the drawn number and to put the shown one back.
void TJobSets::setJobNo(const QString& jobNo)
{
    if (field(cdsJobDept, "JOB_NO").AsString() == jobNo)
        return;
    cdsJobDept.Edit();
    field(cdsJobDept, "JOB_NO").SetValue(jobNo);
    cdsJobDept.Post();
    budgetFollowsJob();
}

void TJobSets::budgetFollowsJob()
{
    ClientDataSet& b = cdsJobBudget;
    const QVariant job = field(cdsJobDept, "JOB_NO").Value();
    for (b.First(); !b.Eof(); b.Next()) {
        // Rows that already carry the number are skipped, so they do not turn into changes to be
        // saved.
        if (field(b, "JOB_NO").Value() == job)
            continue;
        b.Edit();
        field(b, "JOB_NO").SetValue(job);
        b.Post();
    }
}

// Applies the sets in the order given and allows no errors: the first set that reports one ends
// the save with its message. The caller owns the transaction, and the exception has to leave it
// uncommitted.
void TJobSets::applyInOneTransaction(platform::db::UpdateBatch& batch, const std::vector<ClientDataSet*>& sets)
{
    for (ClientDataSet* set : sets) {
        if (batch.Apply(*set, 0) > 0) {
            const auto& errors = set->LastApplyErrors();
            throw EZnException(errors.empty() ? QStringLiteral("The changes could not be saved.")
                                              : errors.front().Message());
        }
    }
}

void TJobSets::setUpContractSets()
{
    ClientDataSet& c = cdsJobDeptC;
    UseAccountsConnection(c, QStringLiteral("SELECT * FROM JOB_DEPT ORDER BY DEPTCODE, JOB_NO"));
    c.SetUpdateTable(QStringLiteral("JOB_DEPT"));
    c.SetKeyFields(QStringLiteral("DEPTCODE;JOB_NO"));
    // The number of a stored job cannot be changed once it has transactions; a new job's number
    // can.
    c.AddField(QStringLiteral("JOB_NO")).OnValidate = [this](Field& f) {
        refuseUsedJob(f.DataSet(), usedJobEdit);
    };
    // Choosing the department of a new job shows the number it would get. Nothing is drawn yet, so
    // SaveContractJob has to check that the number still holds.
    c.AddField(QStringLiteral("DEPTCODE")).OnChange = [this](Field& f) {
        ClientDataSet& job = f.DataSet();
        if (!gvAutoJobNo || job.State() != platform::db::DataSetState::Insert)
            return;
        QString next;
        dm_.NewJobNo(f.AsString(), false, next);
        field(job, "JOB_NO").SetValue(next);
    };
    c.AddCalcField(QStringLiteral("revContAmt"), FieldType::Currency);
    c.AddCalcField(QStringLiteral("revEstAmt"), FieldType::Currency);
    c.OnNewRecord = [](ClientDataSet& ds) {
        for (const char* date : {"JOB_DATE", "STARTDATE", "COMPLETIONDATE"})
            field(ds, date).SetValue(workDate());
        field(ds, "STATUS").SetValue(QStringLiteral("O"));
    };
    // The revised amounts are the original ones plus the totals of the variations, which
    // sumVariations keeps on the job: a contract of 1000 with variations of -50 is revised to 950.
    c.OnCalcFields = [](ClientDataSet& ds) {
        field(ds, "revContAmt").SetValue((money(ds, "CONTRACTAMT") + money(ds, "CONTVARIANCETOTAL")).toDouble());
        field(ds, "revEstAmt").SetValue((money(ds, "ESTIMATEDAMT") + money(ds, "ESTVARIANCETOTAL")).toDouble());
    };
    c.BeforeDelete = [this](ClientDataSet& ds) { refuseUsedJob(ds, usedJobDelete); };
    dm_.KeepReconcileErrors(c);

    const QString byJob = QStringLiteral("JOB_NO");
    detailOf(cdsJobCCentre, c, QStringLiteral("SELECT * FROM JOB_CCENTRE WHERE JOB_NO = :JOB_NO ORDER BY SLNO"),
             QStringLiteral("JOB_CCENTRE"), QStringLiteral("JOB_NO;SLNO"), byJob, QStringLiteral("SLNO"));
    detailOf(cdsJobVar, c, QStringLiteral("SELECT * FROM JOB_VAR WHERE JOB_NO = :JOB_NO ORDER BY SERIALNO"),
             QStringLiteral("JOB_VAR"), QStringLiteral("JOB_NO;SERIALNO"), byJob, QStringLiteral("SERIALNO"));
    // Replaces the handler from detailOf, so the serial is set here again beside the date. The
    // same holds for the retentions below.
    cdsJobVar.OnNewRecord = [this](ClientDataSet& ds) {
        field(ds, "SERIALNO").SetValue(nextSerial_);
        field(ds, "VDATE").SetValue(workDate());
    };
    // The job's totals are summed anew after every post and delete, rather than adjusted by the
    // difference, so they cannot drift from the rows.
    cdsJobVar.AfterPost = [this](ClientDataSet&) { sumVariations(); };
    cdsJobVar.AfterDelete = [this](ClientDataSet&) { sumVariations(); };
    detailOf(cdsJobRetention, c,
             QStringLiteral("SELECT * FROM JOB_RETENTION WHERE JOB_NO = :JOB_NO ORDER BY SERIALNO"),
             QStringLiteral("JOB_RETENTION"), QStringLiteral("JOB_NO;SERIALNO"), byJob, QStringLiteral("SERIALNO"));
    cdsJobRetention.OnNewRecord = [this](ClientDataSet& ds) {
        field(ds, "SERIALNO").SetValue(nextSerial_);
        field(ds, "RETDATE").SetValue(workDate());
    };
    cdsJobRetention.AfterPost = [this](ClientDataSet&) { sumRetentions(); };
    cdsJobRetention.AfterDelete = [this](ClientDataSet&) { sumRetentions(); };
    detailOf(cdsJobTrans, c, QStringLiteral("SELECT * FROM JOB_TRANS WHERE JOB_NO = :JOB_NO ORDER BY FIN_YR_CODE"),
             QStringLiteral("JOB_TRANS"), QStringLiteral("JOB_NO;FIN_YR_CODE"), byJob, QStringLiteral("FIN_YR_CODE"));
    // One row per year: the year is the user's, not a serial.
    cdsJobTrans.OnNewRecord = [](ClientDataSet&) {};
    cdsJobTrans.AddCalcField(QStringLiteral("totexpenses"), FieldType::Currency);
    cdsJobTrans.OnCalcFields = [](ClientDataSet& ds) {
        field(ds, "totexpenses").SetValue((money(ds, "MATERIAL") + money(ds, "WAGES")).toDouble());
    };

    ClientDataSet& a = cdsPaymtApp;
    UseAccountsConnection(a, QStringLiteral("SELECT * FROM PAYMTAPP WHERE JOB_NO = :JOB_NO ORDER BY PAYMTKEY"));
    a.SetUpdateTable(QStringLiteral("PAYMTAPP"));
    a.SetKeyFields(QStringLiteral("PAYMTKEY"));
    a.SetMasterSource(&c, byJob);
    a.AddField(QStringLiteral("AMOUNT"));
    a.AddCalcField(QStringLiteral("revContAmt"), FieldType::Currency);
    // Taken from the job set's current record, so it shows the revised contract amount of the job
    // the application belongs to.
    a.OnCalcFields = [this](ClientDataSet& ds) { field(ds, "revContAmt").SetValue(field(cdsJobDeptC, "revContAmt").Value()); };
    a.OnNewRecord = [this](ClientDataSet& ds) {
        // The key is fetched as soon as the record is created, because the application's lines are
        // linked by it and can be entered before the application is saved.
        field(ds, "PAYMTKEY").SetValue(GetGenId(QStringLiteral("PAYMTKEY")));
        field(ds, "PAYMTDATE").SetValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
        field(ds, "PAYMTNO").SetValue(dm_.PreviewVoucherNo(dm_.AC_ActiveTranCode));
    };
    dm_.KeepReconcileErrors(a);
    // These lines hang on the payment application, not on the job: their serials run per
    // application, and changing one puts the application into edit.
    detailOf(cdsPaymtAppDet, a,
             QStringLiteral("SELECT * FROM PAYMTAPPDET WHERE PAYMTKEY = :PAYMTKEY ORDER BY SERIALNO"),
             QStringLiteral("PAYMTAPPDET"), QStringLiteral("PAYMTKEY;SERIALNO"), QStringLiteral("PAYMTKEY"),
             QStringLiteral("SERIALNO"));
    cdsPaymtAppDet.AddField(QStringLiteral("AMOUNT"));
    cdsPaymtAppDet.AfterPost = [this](ClientDataSet&) { sumApplicationLines(); };
    cdsPaymtAppDet.AfterDelete = [this](ClientDataSet&) { sumApplicationLines(); };
}

void TJobSets::sumVariations()
{
    // The job has to be in edit before its totals can be set. This also covers the delete and post
    // events, which can arrive while the job is only being browsed.
    editIfBrowsing(cdsJobDeptC);
    field(cdsJobDeptC, "CONTVARIANCETOTAL").SetValue(columnSum(cdsJobVar, "CONTVARIANCEAMT"));
    field(cdsJobDeptC, "ESTVARIANCETOTAL").SetValue(columnSum(cdsJobVar, "ESTVARIANCEAMT"));
}

void TJobSets::sumRetentions()
{
    editIfBrowsing(cdsJobDeptC);
    field(cdsJobDeptC, "RETTOTAL").SetValue(columnSum(cdsJobRetention, "RETAMT"));
}

// The amount of an application is the sum of its lines and is overwritten whenever one is posted
// or deleted.
void TJobSets::sumApplicationLines()
{
    editIfBrowsing(cdsPaymtApp);
    field(cdsPaymtApp, "AMOUNT").SetValue(columnSum(cdsPaymtAppDet, "AMOUNT"));
}

// Parents are opened before the sets linked to them, and CloseContractJobs closes in the reverse
// order, so a detail is not open without its parent.
void TJobSets::OpenContractJobs()
{
    CloseContractJobs();
    for (ClientDataSet* set : {&cdsJobDeptC, &cdsJobCCentre, &cdsJobVar, &cdsJobRetention, &cdsJobTrans, &cdsPaymtApp,
                               &cdsPaymtAppDet})
        set->Open();
}

void TJobSets::CloseContractJobs()
{
    for (ClientDataSet* set : {&cdsPaymtAppDet, &cdsPaymtApp, &cdsJobTrans, &cdsJobRetention, &cdsJobVar,
                               &cdsJobCCentre, &cdsJobDeptC})
        set->Close();
}

// Saves the job with all its details and payment applications in one transaction. Unlike SaveJob
// it does not renumber: the number drawn must be the one already shown, or the save is refused.
void TJobSets::SaveContractJob()
{
    ClientDataSet& c = cdsJobDeptC;
    // Details come before their parents, with the job last: posting a detail can run a sum that
    // puts its parent into edit again, and a parent closed earlier would then be left open.
    const std::vector<ClientDataSet*> sets = {&cdsJobCCentre, &cdsJobVar,   &cdsJobRetention, &cdsJobTrans,
                                              &cdsPaymtAppDet, &cdsPaymtApp, &c};
    for (ClientDataSet* set : sets)
        set->CheckBrowseMode();
    platform::db::Transaction save(AccountsConnection());
    platform::db::UpdateBatch batch;
    if (c.RecordStatus() == platform::db::UpdateStatus::Inserted && gvAutoJobNo) {
        QString drawn;
        dm_.NewJobNo(field(c, "DEPTCODE").AsString(), true, drawn);
        if (drawn.isEmpty())
            throw EZnException(QStringLiteral("Job No cannot be empty."));
        // The details were entered under the number shown; another number would part them
        // from their job.
        if (drawn != field(c, "JOB_NO").AsString())
            throw EZnException(QStringLiteral("Job No %1 was taken meanwhile. Please choose the department again "
                                              "and save.")
                                   .arg(field(c, "JOB_NO").AsString()));
    }
    try {
        // Here the parents go first, so a detail row is written after the row it belongs to.
        applyInOneTransaction(batch, {&c, &cdsJobCCentre, &cdsJobVar, &cdsJobRetention, &cdsJobTrans, &cdsPaymtApp,
                                      &cdsPaymtAppDet});
    } catch (const EZnException& refused) {
        // The message is also kept on the module before the exception goes on to the caller.
        // Refusals raised while drawing the number happen before this block and are not stored.
        dm_.SetAC_ErrorMessage(refused.message());
        throw;
    }
    save.commit();
    batch.Commit();
}

// Created on first use and then kept by the module, so every caller works on the same sets and
// sees the same current job.
TJobSets& TdmAccounts::Jobs()
{
    if (!jobs_)
        jobs_ = std::make_unique<TJobSets>(*this);
    return *jobs_;
}
