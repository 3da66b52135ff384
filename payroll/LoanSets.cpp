// Employee loans, their instalment schedule and their saves.
#include "payroll/LoanSets.h"

#include "accounts/core/VoucherSave.h"
#include "accounts/core/VoucherSaveRetry.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/TransactionLog.h"
#include "payroll/PayrollRows.h"
#include "payroll/PayrollVoucherLines.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/money/Rounding.h"

#include <QScopeGuard>
#include <QSqlQuery>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::FieldType;

namespace {

// The transaction code of loans: it is part of the key of the loan and its instalments, selects
// the number series and marks the log entries.
constexpr int LoanCode = 37;
const QString ClosedInstalment = QStringLiteral("This Payroll is Closed already");

platform::db::Field& field(const ClientDataSet& set, const char* name)
{
    return set.FieldByName(QLatin1String(name));
}

Money moneyOf(const ClientDataSet& set, const char* name)
{
    return Money::fromDouble(field(set, name).AsFloat());
}

bool editing(const ClientDataSet& set)
{
    return set.State() == DataSetState::Edit || set.State() == DataSetState::Insert;
}

// The value as the database holds it: a pending change of this session does not count.
QVariant storedValue(const platform::db::Field& f)
{
    // The edit guards depend on this: an instalment stored for a posted March and moved to June in
    // an unsaved edit is still judged as March, so changing the date does not unlock it. A field
    // without an old value counts with its current one.
    const QVariant old = f.OldValue();
    return old.isValid() ? old : f.Value();
}

// No failed row is tolerated. The exception type matters to the callers: a conflict with another
// save goes up as DbError and leads to a new attempt, while any other reason goes up as
// EZnException with its text.
void applyOrThrow(ClientDataSet& set)
{
    if (set.ApplyUpdates(0) == 0)
        return;
    const QString reason = set.LastApplyErrors().empty() ? QStringLiteral("Error: Unable to save")
                                                         : set.LastApplyErrors().front().Message();
    // Another user's save of the same rows: the save is tried again from the start.
    if (voucher_save::IsConcurrentSave(reason))
        throw platform::db::DbError(reason);
    throw EZnException(QStringLiteral("Error: ") + reason);
}

} // namespace

const QString TLoanSets::SaveRunning = QStringLiteral(
    "Another save is still running on this connection. Nothing was saved; please save again.");
const QString TLoanSets::UnsavedVoucher = QStringLiteral(
    "A voucher screen holds a voucher that is not saved yet. Save or undo it before saving the loan; nothing was "
    "saved.");

TLoanSets::TLoanSets(QObject* parent) : QObject(parent)
{
    UseAccountsConnection(cdsEmployees, QStringLiteral("select AC_CODE, EMPNAME, DOJ from E_EMPMAS order by AC_CODE"));
    cdsEmployees.SetReadOnly(true);
    // Offers named accounts by the marks of their level-1 group, leaving out three level-3 group
    // types. The coalesce on SUBGROUP_TYPE keeps groups that have no type, since a null compared
    // with "not in" is unknown and would drop them.
    UseAccountsConnection(
        cdsPaidBy,
        QStringLiteral("select M.AC_CODE, M.AC_NAME from ACMASTER M join ACLEVEL3 L3 on L3.L3_CODE = M.PARENT_CODE "
                       "join ACLEVEL2 L2 on L2.L2_CODE = L3.PARENT_CODE join ACLEVE1 L1 on L1.L1_CODE = L2.PARENT_CODE "
                       "where coalesce(trim(M.AC_NAME), '') <> '' and L1.PL_BS = 'B' and L1.DR_CR = 'D' "
                       "and coalesce(L3.SUBGROUP_TYPE, '') not in ('R', 'A', 'T') order by L3.L3_CODE, M.AC_NAME"));
    cdsPaidBy.SetReadOnly(true);

    UseAccountsConnection(cdsLoanHdr,
                          QStringLiteral("select FIN_YR_CODE, TRAN_CODE, TRAN_NO, VOUCHER_NO, VOUCHER_DATE, EMP_AC_CODE, "
                                         "LOAN_AMOUNT, OP_BALANCE, START_MONTH, START_YEAR, INSTALLMENTS, PTRAN_CODE, "
                                         "PTRAN_NO, CR_AC_CODE, LOANJV_VOUCHER_NO, ISACTIVE from E_LOANHDR "
                                         "order by VOUCHER_NO"));
    cdsLoanHdr.SetUpdateTable(QStringLiteral("E_LOANHDR"));
    cdsLoanHdr.SetKeyFields(QStringLiteral("FIN_YR_CODE;TRAN_CODE;TRAN_NO"));
    // A loan another user changed meanwhile is refused rather than overwritten.
    cdsLoanHdr.SetUpdateMode(platform::db::UpdateMode::WhereChanged);
    cdsLoanHdr.AddField(QStringLiteral("OP_BALANCE"), FieldType::Float);
    // cdsLoanHdrLOAN_AMOUNTValidate: the whole amount is to be repaid unless lowered by hand.
    cdsLoanHdr.AddField(QStringLiteral("LOAN_AMOUNT"), FieldType::Float).OnChange = [this](platform::db::Field& amount) {
        // Runs at each change of the loan amount and overwrites the balance, so a balance lowered
        // by hand has to be entered after the amount.
        field(cdsLoanHdr, "OP_BALANCE").SetValue(amount.Value());
    };
    // The ranges the editors of the schedule allow.
    const auto range = [this](const char* name, int low, int high, const QString& caption) {
        // A null passes, so an emptied field is not refused here; both limits are themselves
        // allowed.
        cdsLoanHdr.AddField(QLatin1String(name)).OnValidate = [low, high, caption](platform::db::Field& value) {
            if (!value.IsNull() && (value.AsInteger() < low || value.AsInteger() > high))
                throw EZnException(QStringLiteral("%1 must be from %2 to %3.").arg(caption).arg(low).arg(high));
        };
    };
    // The month range also keeps firstInstalmentDate on a real calendar date.
    range("START_MONTH", 1, 12, QStringLiteral("The starting month"));
    range("START_YEAR", 2005, 2050, QStringLiteral("The starting year"));
    range("INSTALLMENTS", 1, 99, QStringLiteral("The number of installments"));
    cdsLoanHdr.AddLookupField(QStringLiteral("EMPNAME"), FieldType::String, 50, QStringLiteral("EMP_AC_CODE"),
                              cdsEmployees, QStringLiteral("AC_CODE"), QStringLiteral("EMPNAME"));
    // cdsLoanHdrNewRecord
    cdsLoanHdr.OnNewRecord = [](ClientDataSet& loan) {
        // TRAN_NO is drawn at once, unlike the voucher number, because the instalments need it as
        // their key before the loan is saved. The schedule starts in the month of the voucher date
        // until the user chooses another.
        TdmAccounts& dm = dmAccounts();
        const int year = dm.AC_ActiveFinYrCode();
        // Keeps the default date inside the active year: with a year ending on 31 December 2024, a
        // work date of 5 January 2025 becomes 31 December 2024.
        const QDate date = std::clamp(gvWorkDate, dm.AC_TrStDate(), dm.AC_TrEnDate());
        const auto set = [&loan](const char* name, const QVariant& value) { field(loan, name).SetValue(value); };
        set("TRAN_CODE", LoanCode);
        set("TRAN_NO", GetGenId(QStringLiteral("E_LOANKEY")));
        set("FIN_YR_CODE", year);
        // Only a preview: the number is drawn when the loan is saved.
        set("VOUCHER_NO", DrawNextNo(AccountsConnection(), QStringLiteral("TRANNO"), QStringLiteral("VR_NO"),
                                     QStringLiteral(" WHERE TRAN_CODE = :TRAN_CODE AND FIN_YR_CODE = :FIN_YR_CODE"),
                                     LoanCode, dm.AC_ActiveCompCode(), year,
                                     {{QStringLiteral("TRAN_CODE"), LoanCode}, {QStringLiteral("FIN_YR_CODE"), year}}));
        set("VOUCHER_DATE", date);
        set("ISACTIVE", 1);
        set("START_MONTH", date.month());
        set("START_YEAR", date.year());
        set("LOAN_AMOUNT", 0);
        set("INSTALLMENTS", 1);
    };
    // cdsLoanHdrBeforeEdit
    cdsLoanHdr.BeforeEdit = [](ClientDataSet& loan) {
        // Tests the stored flag, not the edited one. CancelLoan needs that: after a failed save
        // the row holds a pending 0, and it must still be possible to edit it to put the 1 back.
        if (storedValue(field(loan, "ISACTIVE")).toInt() == 0)
            throw InitError(QStringLiteral("This Loan is Cancelled"));
    };
    // cdsLoanHdrBeforePost
    cdsLoanHdr.BeforePost = [](ClientDataSet& loan) {
        // Also runs for the posts made by the save itself, for instance when the drawn number is
        // written into the loan.
        if (!dmAccounts().GetPeriod(field(loan, "VOUCHER_DATE").AsDate()))
            throw EZnException(QStringLiteral("Date is outside the active financial year."));
    };
    // Keeps the instalments in step with the current loan; loadInstalments itself decides whether
    // pending rows must stay.
    cdsLoanHdr.AfterScroll = [this](ClientDataSet&) { loadInstalments(); };

    UseAccountsConnection(cdsLoanDet,
                          QStringLiteral("select TRAN_CODE, TRAN_NO, SERIAL_NO, INST_DATE, INST_AMOUNT from E_LOANDET "
                                         "where TRAN_CODE = :TRAN_CODE and TRAN_NO = :TRAN_NO order by SERIAL_NO"));
    cdsLoanDet.SetUpdateTable(QStringLiteral("E_LOANDET"));
    cdsLoanDet.SetKeyFields(QStringLiteral("TRAN_CODE;TRAN_NO;SERIAL_NO"));
    cdsLoanDet.SetUpdateMode(platform::db::UpdateMode::WhereChanged);
    cdsLoanDet.AddField(QStringLiteral("INST_AMOUNT"), FieldType::Float);
    cdsLoanDet.SetParam(QStringLiteral("TRAN_CODE"), LoanCode);
    // Transaction number 0 stands for no loan; loadInstalments uses it too when the loan set is
    // empty.
    cdsLoanDet.SetParam(QStringLiteral("TRAN_NO"), 0);
    // cdsLoanDetBeforeEdit, also before a deletion: a posted month's instalment has been retained.
    cdsLoanDet.BeforeEdit = [this](ClientDataSet& instalments) {
        if (IsMonthClosed(storedValue(field(instalments, "INST_DATE")).toDate()))
            throw InitError(ClosedInstalment);
    };
    // Copies the handler just assigned, so this line has to stay after it.
    cdsLoanDet.BeforeDelete = cdsLoanDet.BeforeEdit;
}

TLoanSets::~TLoanSets() = default;

void TLoanSets::Open()
{
    // The closed months come first because the edit guards and the paid amount depend on them, and
    // the employees are opened before the loans because EMPNAME is looked up there. The newest
    // voucher number becomes the current loan.
    readClosedMonths();
    ReopenDataSet(cdsEmployees);
    ReopenDataSet(cdsPaidBy);
    ReopenDataSet(cdsLoanHdr);
    cdsLoanHdr.Last();
    loadInstalments();
}

void TLoanSets::Close()
{
    for (ClientDataSet* set : {&cdsLoanDet, &cdsLoanHdr, &cdsPaidBy, &cdsEmployees})
        CloseDataSet(*set);
}

bool TLoanSets::Editing() const
{
    // Looks at rows open in an editor only; rows already posted but not yet written to the
    // database do not count.
    return editing(cdsLoanHdr) || editing(cdsLoanDet);
}

// Keeps the start dates of the periods whose payroll is closed. It is a snapshot that others can
// outdate by posting a payroll, so Save reads it again and recheckMonths asks the database once
// more.
void TLoanSets::readClosedMonths()
{
    closedMonths_.clear();
    QSqlQuery months = platform::db::execute(
        AccountsConnection(), QStringLiteral("select cast(P.START_DATE as date) from PERIODS P join E_PAYHDR Y on "
                                             "Y.FIN_YR_CODE = P.FIN_YR_CODE and Y.PERIOD = P.PERIOD where Y.ISCLOSED = 1"));
    while (months.next())
        closedMonths_.insert(months.value(0).toDate());
}

bool TLoanSets::IsMonthClosed(const QDate& start) const
{
    // An exact match with the start of a period: with a period starting on 1 March, 1 March is
    // found and 15 March is not. Generated instalments fit because they fall on the first of a
    // month. An invalid date counts as open.
    return start.isValid() && closedMonths_.contains(start);
}

void TLoanSets::loadInstalments()
{
    if (!cdsLoanHdr.Active())
        return;
    const int tranNo = cdsLoanHdr.IsEmpty() ? 0 : field(cdsLoanHdr, "TRAN_NO").AsInteger();
    // Pending instalments of the loan being edited stay.
    if (cdsLoanDet.Active() && cdsLoanDet.Param(QStringLiteral("TRAN_NO")).toInt() == tranNo &&
        (cdsLoanDet.ChangeCount() > 0 || editing(cdsLoanDet)))
        return;
    cdsLoanDet.Close();
    cdsLoanDet.SetParam(QStringLiteral("TRAN_NO"), tranNo);
    cdsLoanDet.Open();
}

QDate TLoanSets::firstInstalmentDate() const
{
    return QDate(field(cdsLoanHdr, "START_YEAR").AsInteger(), field(cdsLoanHdr, "START_MONTH").AsInteger(), 1);
}

// Compares with the first of the month: someone who joined on 15 March cannot start repaying on 1
// March, so April is the earliest month. An employee not found, or without a joining date, passes.
// The lookup moves the cursor of cdsEmployees.
void TLoanSets::checkJoiningDate(const QDate& first)
{
    const QString employee = field(cdsLoanHdr, "EMP_AC_CODE").AsString().trimmed();
    if (!cdsEmployees.Locate(QStringLiteral("AC_CODE"), employee))
        return;
    const QDate joined = field(cdsEmployees, "DOJ").AsDate();
    if (joined.isValid() && joined > first)
        throw InitError(QStringLiteral("Installment date cannot be less than Joining date"));
}

// The equal monthly amount, rounded to whole units: 1000 over 6 gives 166.67 and so 167. A balance
// of 10 over 30 rounds to 0 and is raised to 1, which means ten instalments instead of thirty. The
// count therefore sets the amount, not the exact number of rows.
Money TLoanSets::wholeInstalment() const
{
    const Money balance = moneyOf(cdsLoanHdr, "OP_BALANCE");
    const int count = std::max(1, field(cdsLoanHdr, "INSTALLMENTS").AsInteger());
    Money instalment = Money::fromDouble(RoundN(0, (balance / Money(count)).toDouble()));
    // A balance smaller than half a unit per instalment still repays: one whole unit a month
    // (the balance itself when smaller), never instalments of nothing without end.
    if (instalment <= Money())
        instalment = std::min(Money(1), balance);
    // Rounding up can exceed a small balance: 0.6 in one instalment rounds to 1 and is brought
    // back to 0.6.
    return std::min(instalment, balance);
}

// Takes its key from the current loan, so cdsLoanHdr must stand on the loan the schedule belongs
// to. The row remains a pending change until the loan is stored.
void TLoanSets::appendInstalment(int serial, const QDate& date, Money amount)
{
    cdsLoanDet.Append();
    field(cdsLoanDet, "TRAN_CODE").SetValue(LoanCode);
    field(cdsLoanDet, "TRAN_NO").SetValue(field(cdsLoanHdr, "TRAN_NO").Value());
    field(cdsLoanDet, "SERIAL_NO").SetValue(serial);
    field(cdsLoanDet, "INST_DATE").SetValue(date);
    field(cdsLoanDet, "INST_AMOUNT").SetValue(amount.toDouble());
    cdsLoanDet.Post();
}

// Throws the schedule away and builds it again from the start month, the balance and the count.
// Does nothing unless the loan is being edited.
void TLoanSets::ApplyReset()
{
    if (!editing(cdsLoanHdr))
        return;
    // All these checks come before the first deletion, so a refusal here leaves the old schedule
    // untouched.
    const QDate first = firstInstalmentDate();
    checkJoiningDate(first);
    if (IsMonthClosed(first))
        throw InitError(QStringLiteral("Cannot create Installment in a Closed Period"));
    cdsLoanDet.CheckBrowseMode();
    // Each Delete passes the BeforeDelete guard, so an instalment of a posted month stops the
    // reset with an exception.
    while (!cdsLoanDet.IsEmpty()) {
        cdsLoanDet.First();
        cdsLoanDet.Delete();
    }
    Money instalment = wholeInstalment();
    Money remaining = moneyOf(cdsLoanHdr, "OP_BALANCE");
    QDate date = first;
    // The last instalment takes what is left: 1000 at 167 gives five rows of 167, then 1000 - 835
    // = 165. With 333 a month the same loan gets three rows of 333 and a fourth of 1.
    for (int serial = 1; remaining > Money(); ++serial) {
        appendInstalment(serial, date, instalment);
        remaining -= instalment;
        instalment = std::min(instalment, remaining);
        date = date.addMonths(1);
    }
}

// Unlike ApplyReset, this keeps the instalments as the user left them, appends rows for any part
// of the balance they do not cover, then lowers amounts that exceed the loan. Save runs it each
// time, so a stored schedule covers the balance.
void TLoanSets::Recalculate()
{
    checkJoiningDate(firstInstalmentDate());
    cdsLoanDet.CheckBrowseMode();
    Money instalment = wholeInstalment();
    Money remaining = moneyOf(cdsLoanHdr, "OP_BALANCE");
    int lastSerial = 0;
    QDate lastDate;
    // The rows come in the order of their serials, so lastDate is the date of the last row, not
    // necessarily the latest date.
    for (cdsLoanDet.First(); !cdsLoanDet.Eof(); cdsLoanDet.Next()) {
        remaining -= moneyOf(cdsLoanDet, "INST_AMOUNT");
        lastSerial = std::max(lastSerial, field(cdsLoanDet, "SERIAL_NO").AsInteger());
        lastDate = field(cdsLoanDet, "INST_DATE").AsDate();
    }
    QDate date = lastDate.isValid() ? lastDate.addMonths(1) : firstInstalmentDate();
    // If four rows of 250 cover a balance of 1000 and one is lowered to 100, they add up to 850,
    // and a fifth row of 150 follows a month after the last. If the rows exceed the balance, the
    // remainder is negative and nothing is appended.
    instalment = std::min(instalment, std::max(remaining, Money()));
    while (remaining > Money()) {
        appendInstalment(++lastSerial, date, instalment);
        remaining -= instalment;
        instalment = std::min(instalment, remaining);
        date = date.addMonths(1);
    }
    // Never more repaid than was lent.
    Money left = moneyOf(cdsLoanHdr, "LOAN_AMOUNT");
    // Walks down the loan amount: with 500 lent and two rows of 300, the first leaves 200 and the
    // second is lowered to 200. Rows after that become 0 but are not removed.
    for (cdsLoanDet.First(); !cdsLoanDet.Eof(); cdsLoanDet.Next()) {
        left = std::max(left, Money());
        const Money amount = moneyOf(cdsLoanDet, "INST_AMOUNT");
        // Rows that fit are not opened for editing, which matters for posted months: their
        // BeforeEdit guard would refuse and stop the save.
        if (amount > left) {
            cdsLoanDet.Edit();
            field(cdsLoanDet, "INST_AMOUNT").SetValue(left.toDouble());
            cdsLoanDet.Post();
        }
        left -= std::min(amount, left);
    }
}

// Example: 1200 lent, an opening balance of 900 and 200 in posted months give 1200 - 900 + 200 =
// 500 paid and 900 - 200 = 700 left. The rows are read by index, so the cursor of the instalments
// does not move.
TLoanSets::PaidAndBalance TLoanSets::LoanPaidAndBalance() const
{
    Money retained;
    for (int row = 0; row < cdsLoanDet.ViewCount(); ++row)
        if (IsMonthClosed(cdsLoanDet.ValueAt(row, field(cdsLoanDet, "INST_DATE")).toDate()))
            retained += Money::fromDouble(cdsLoanDet.ValueAt(row, field(cdsLoanDet, "INST_AMOUNT")).toDouble());
    const Money amount = moneyOf(cdsLoanHdr, "LOAN_AMOUNT");
    const Money balance = moneyOf(cdsLoanHdr, "OP_BALANCE");
    return {amount - balance + retained, balance - retained};
}

// Checks the entries, completes the schedule and hands over to store. A refusal is thrown before
// anything reaches the database, and the edits remain pending.
void TLoanSets::Save(const QString& remarks)
{
    TdmAccounts& dm = dmAccounts();
    if (field(cdsLoanHdr, "EMP_AC_CODE").AsString().trimmed().isEmpty())
        throw InitError(QStringLiteral("Employee name cannot be empty"));
    const QDate date = field(cdsLoanHdr, "VOUCHER_DATE").AsDate();
    if (!dm.GetPeriod(date))
        throw InitError(QStringLiteral("Date is outside the active financial year"));
    if (field(cdsLoanHdr, "CR_AC_CODE").AsString().trimmed().isEmpty())
        throw InitError(QStringLiteral("Paid by cannot be empty"));
    // Has to precede Recalculate, whose changes to instalments are tested against these months.
    readClosedMonths();
    Recalculate();
    // This compares the voucher date with the joining date; the first instalment was tested
    // separately in Recalculate.
    if (cdsEmployees.Locate(QStringLiteral("AC_CODE"), field(cdsLoanHdr, "EMP_AC_CODE").AsString().trimmed())) {
        const QDate joined = field(cdsEmployees, "DOJ").AsDate();
        if (joined.isValid() && joined > date)
            throw InitError(QStringLiteral("Voucher date cannot be less than employee joining date"));
    }
    store(remarks);
}

void TLoanSets::CancelLoan(const QString& remarks)
{
    // A loan still being inserted, or one not being edited, is left alone without a message.
    if (cdsLoanHdr.State() != DataSetState::Edit)
        return;
    cdsLoanDet.CheckBrowseMode();
    // Set before store because it steers the save: PaysOut becomes false, so the journal is not
    // touched, and the log entry reads Cancel. The schedule is not recalculated.
    field(cdsLoanHdr, "ISACTIVE").SetValue(0);
    try {
        store(remarks);
    } catch (...) {
        // Not cancelled: the loan stays active, the edits pending.
        if (cdsLoanHdr.State() == DataSetState::Browse)
            cdsLoanHdr.Edit();
        field(cdsLoanHdr, "ISACTIVE").SetValue(1);
        throw;
    }
}

// Runs inside the saving transaction, because closedMonths_ may be out of date by then. It throws
// if the save would alter what a posted month holds.
void TLoanSets::recheckMonths(const QSqlDatabase& db) const
{
    // Every month an instalment is written into, or taken out of, as the database holds it now.
    QSet<QDate> touched;
    const auto note = [&touched](const QVariant& date) {
        if (date.isValid() && !date.isNull())
            touched.insert(date.toDate());
    };
    const platform::db::Field& dates = field(cdsLoanDet, "INST_DATE");
    // Both the edited and the stored dates are needed: an instalment moved from March to May
    // changes both months, and March appears only in the database.
    for (int row = 0; row < cdsLoanDet.ViewCount(); ++row)
        note(cdsLoanDet.ValueAt(row, dates));
    QSqlQuery stored = platform::db::execute(
        db, QStringLiteral("select INST_DATE from E_LOANDET where TRAN_CODE = ? and TRAN_NO = ?"),
        {LoanCode, field(cdsLoanHdr, "TRAN_NO").AsInteger()});
    while (stored.next())
        note(stored.value(0));
    for (const QDate& start : touched) {
        QSqlQuery period = platform::db::execute(
            db, QStringLiteral("select FIN_YR_CODE, PERIOD from PERIODS where cast(START_DATE as date) = ?"), {start});
        // A month that has no period yet cannot have a posted payroll.
        if (!period.next())
            continue;
        const std::optional<payroll::PayrollHeader> header =
            payroll::LockPayrollHeader(db, period.value(0).toInt(), period.value(1).toInt());
        if (!header || !header->closed)
            continue;
        // An unchanged instalment of a posted month may stay; any other change there may not.
        QSqlQuery same = platform::db::execute(
            db, QStringLiteral("select INST_AMOUNT from E_LOANDET where TRAN_CODE = ? and TRAN_NO = ? and INST_DATE = ?"),
            {LoanCode, field(cdsLoanHdr, "TRAN_NO").AsInteger(), start});
        QList<Money> before;
        while (same.next())
            before << Money::fromDouble(same.value(0).toDouble());
        QList<Money> after;
        for (int row = 0; row < cdsLoanDet.ViewCount(); ++row)
            if (cdsLoanDet.ValueAt(row, dates).toDate() == start)
                after << Money::fromDouble(cdsLoanDet.ValueAt(row, field(cdsLoanDet, "INST_AMOUNT")).toDouble());
        // Sorted so that only the amounts count, not serials or row order: 100 and 50 equal 50 and
        // 100, but a single 100 differs from two rows of 50.
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        if (before != after)
            throw EZnException(ClosedInstalment + QStringLiteral(": the payroll of ") +
                               QLocale::c().toString(start, QStringLiteral("MMMM yyyy")) +
                               QStringLiteral(" was posted meanwhile. Nothing was saved."));
    }
}

// Writes the log entry, the loan and its instalments within a transaction that belongs to the
// caller, so it must not commit. It can run more than once for one save, when an attempt is
// repeated. A journalNo of 0 means that no journal was written.
void TLoanSets::writeLoan(const QSqlDatabase& db, int journalNo, const QString& remarks)
{
    ClientDataSet& h = cdsLoanHdr;
    recheckMonths(db);
    // Read before the updates are applied, as the number, the log type and the old values below
    // all depend on it.
    const bool isNew = h.RecordStatus() == platform::db::UpdateStatus::Inserted;
    const bool cancelled = field(h, "ISACTIVE").AsInteger() == 0;
    const int year = field(h, "FIN_YR_CODE").AsInteger();
    const int tranNo = field(h, "TRAN_NO").AsInteger();
    int voucherNo = field(h, "VOUCHER_NO").AsInteger();
    if (isNew) {
        // Replaces the number previewed in OnNewRecord, which another user may have taken
        // meanwhile. Drawn on the saving connection, it is given back if the transaction fails;
        // drawnNo_ tells store that this happened.
        voucherNo = DrawNextNo(db, QStringLiteral("TRANNO"), QStringLiteral("VR_NO"),
                               QStringLiteral(" WHERE TRAN_CODE = :TRAN_CODE AND FIN_YR_CODE = :FIN_YR_CODE"), LoanCode,
                               dmAccounts().AC_ActiveCompCode(), year,
                               {{QStringLiteral("TRAN_CODE"), LoanCode}, {QStringLiteral("FIN_YR_CODE"), year}});
        drawnNo_ = voucherNo;
    }
    const auto before = [&h, isNew](const char* name) { return isNew ? QVariant() : field(h, name).OldValue(); };
    const QDateTime date(field(h, "VOUCHER_DATE").AsDate(), QTime(0, 0));
    const QVariant beforeDate = before("VOUCHER_DATE");
    const double balance = field(h, "OP_BALANCE").AsFloat();
    const QString logType = isNew ? QStringLiteral("Insert") : cancelled ? QStringLiteral("Cancel") : QStringLiteral("Edit");
    // A loan is not stored without its log entry: a failure here throws before the loan's own rows
    // are written.
    if (!LogTransaction(LoanCode, tranNo, voucherNo, logType, date,
                        beforeDate.isValid() ? QDateTime(beforeDate.toDate(), QTime(0, 0)) : QDateTime(),
                        field(h, "EMP_AC_CODE").AsString(), before("EMP_AC_CODE").toString(), balance,
                        before("OP_BALANCE").toDouble(), balance, before("OP_BALANCE").toDouble(), remarks))
        throw EZnException(voucher_save::LogFailed);
    // Writes the journal number into the loan when it differs from the one held there; an edit
    // that keeps its journal needs no further change.
    const bool newJournal = journalNo > 0 && journalNo != field(h, "LOANJV_VOUCHER_NO").AsInteger();
    if (isNew || newJournal) {
        if (h.State() == DataSetState::Browse)
            h.Edit();
        if (isNew)
            field(h, "VOUCHER_NO").SetValue(voucherNo);
        if (newJournal)
            field(h, "LOANJV_VOUCHER_NO").SetValue(journalNo);
        h.Post();
    }
    // The loan goes first, so a conflict over it is noticed before any instalment is written.
    applyOrThrow(h);
    applyOrThrow(cdsLoanDet);
}

// A loan of 1000 with a balance of 1000 pays out; one of 1000 with a balance of 800 does not. The
// amounts are compared as Money, not as floating-point numbers.
bool TLoanSets::PaysOut() const
{
    // A loan taken over partly repaid was paid out before; cancelling keeps the journal as it is.
    return field(cdsLoanHdr, "ISACTIVE").AsInteger() != 0 &&
           moneyOf(cdsLoanHdr, "OP_BALANCE") == moneyOf(cdsLoanHdr, "LOAN_AMOUNT");
}

// Carries out the save for both Save and CancelLoan. A loan that pays out is written together with
// its payment journal; any other is written alone. On success the sets are read again, on failure
// the shown number is restored and the reason thrown.
void TLoanSets::store(const QString& remarks)
{
    TdmAccounts& dm = dmAccounts();
    const QSqlDatabase db = AccountsConnection();
    cdsLoanDet.CheckBrowseMode();
    // The save needs a transaction of its own; joining one already running would tie the loan to
    // somebody else's commit or rollback.
    if (HasOpenTransaction(db))
        throw EZnException(SaveRunning);
    ClientDataSet& h = cdsLoanHdr;
    const bool payOut = PaysOut();
    const ClientDataSet& voucher = dm.cdsTranHdrTrans;
    // The journal is built in the voucher set that the voucher screens share, so opening it would
    // displace a voucher with unsaved changes. Loans that pay nothing out do not use that set and
    // skip the test.
    if (payOut && voucher.Active() && (voucher.ChangeCount() > 0 || voucher.State() != DataSetState::Browse))
        throw EZnException(UnsavedVoucher);
    h.CheckBrowseMode();
    // Remembered because writeLoan overwrites it with the drawn number. If 12 was shown, 13 drawn
    // and the save then failed, restoreNumber puts 12 back.
    const int shownNo = field(h, "VOUCHER_NO").AsInteger();
    drawnNo_ = 0;
    const auto restoreNumber = [&] {
        // The number drawn by a failed attempt went back with its transaction.
        if (drawnNo_ == 0 || field(h, "VOUCHER_NO").AsInteger() == shownNo)
            return;
        h.Edit();
        field(h, "VOUCHER_NO").SetValue(shownNo);
        h.Post();
    };

    QString error;
    bool saved = false;
    if (payOut) {
        // Closes the shared voucher sets however this block is left, by an exception too.
        const auto closeSets = qScopeGuard([] { payroll::CloseVoucherSets(); });
        const QString employee = field(h, "EMP_AC_CODE").AsString().trimmed();
        const QString narration =
            QStringLiteral("Loan Paid to ") + (cdsEmployees.Locate(QStringLiteral("AC_CODE"), employee)
                                                   ? field(cdsEmployees, "EMPNAME").AsString().trimmed()
                                                   : employee);
        const QDate date = field(h, "VOUCHER_DATE").AsDate();
        // Passes the journal number held in the loan, which ties a later save to the journal of
        // the earlier one.
        payroll::OpenPayrollJournal(field(h, "FIN_YR_CODE").AsInteger(), field(h, "LOANJV_VOUCHER_NO").AsInteger(),
                                    date, narration, QStringLiteral("P"), QString());
        ClientDataSet& journal = dm.cdsTranHdrTrans;
        journal.Edit();
        field(journal, "VOUCHER_DATE").SetValue(QDateTime(date, QTime(0, 0)));
        field(journal, "REF_DOC_NO").SetValue(QStringLiteral("P"));
        journal.Post();
        // Rounded once to the decimals of the base currency and used for both lines, so debit and
        // credit are equal: the employee's account is debited and the paying account credited.
        const Money amount = Money::fromDouble(RoundN(dm.AC_BaseCurrencyDecimals(), field(h, "OP_BALANCE").AsFloat()));
        payroll::FillJournalLines({{employee, QString(), narration, QStringLiteral("D"), amount, true},
                                   {field(h, "CR_AC_CODE").AsString().trimmed(), QString(), narration,
                                    QStringLiteral("C"), amount, false}});
        // The callback writes the loan while the voucher is being saved and receives the voucher
        // number, so the loan can record its journal and the two succeed or fail together.
        const VoucherSaveResult result = dm.SaveVoucher(
            remarks, [&](const QSqlDatabase& saving, const VoucherSaveResult& written) {
                writeLoan(saving, written.voucherNo, remarks);
            });
        saved = result.saved;
        error = result.error;
    } else {
        // Each attempt opens its own transaction, and commit is reached only when writeLoan
        // returns without an exception.
        saved = voucher_save::WithRetries(
            [&] {
                platform::db::Transaction save(db);
                writeLoan(db, 0, remarks);
                save.commit();
            },
            error);
    }
    if (!saved) {
        restoreNumber();
        throw EZnException(error.isEmpty() ? QStringLiteral("Error: Unable to save") : error);
    }
    readClosedMonths();
    // Read before reopening, which loses the position; the loan is then found again by this
    // number.
    const int tranNo = field(h, "TRAN_NO").AsInteger();
    ReopenDataSet(h);
    h.Locate(QStringLiteral("TRAN_NO"), tranNo);
    cdsLoanDet.SetParam(QStringLiteral("TRAN_NO"), -1);
    loadInstalments();
}

// Drops the instalments before the loan, so that a reload caused by the loan set finds no pending
// rows to keep. Cancel discards the row open in the editor, CancelUpdates the changes already
// posted but not written. An abandoned new loan disappears, and the instalments of the loan then
// current are read.
void TLoanSets::Undo()
{
    for (ClientDataSet* set : {&cdsLoanDet, &cdsLoanHdr}) {
        if (!set->Active())
            continue;
        if (editing(*set))
            set->Cancel();
        if (set->ChangeCount() > 0)
            set->CancelUpdates();
    }
    cdsLoanDet.SetParam(QStringLiteral("TRAN_NO"), -1);
    loadInstalments();
}
