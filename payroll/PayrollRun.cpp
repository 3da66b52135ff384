// The payroll run's sets, the period's state, and the generation and clearing of a period.
#include "payroll/PayrollRun.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "payroll/PayrollRows.h"
#include "payroll/PayrollVoucherLines.h"
#include "platform/db/DataSetErrors.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDateTime>
#include <QScopeGuard>

using platform::db::ClientDataSet;
using platform::db::FieldType;

// Thrown inside the save when the header read under the lock no longer matches the one read
// before, or when another user's insert of it came first.
const QString TPayrollRun::GeneratedMeanwhile = QStringLiteral(
    "Another user changed the payroll of this month meanwhile. Nothing was saved; please look at the month again.");
const QString TPayrollRun::PostedMeanwhile = QStringLiteral(
    "Another user posted the payroll of some of these employees meanwhile. Nothing was saved; please post the "
    "employees still shown again.");

QString TPayrollRun::ClosedText(const QString& monthYear)
{
    return QStringLiteral("The payroll of ") + monthYear +
           QStringLiteral(" is posted; it can no longer be generated or cleared.");
}

// Sets up the queries and handlers once; the parameters are filled in later by the Load and
// Refresh methods, which close a set, bind it and open it again.
TPayrollRun::TPayrollRun(QObject* parent) : QObject(parent)
{
    // The active year's periods and the last period before the year's first.
    UseAccountsConnection(cdsPeriods,
                          QStringLiteral("select P.FIN_YR_CODE, P.PERIOD, P.START_DATE, P.END_DATE from PERIODS P "
                                         "where P.FIN_YR_CODE = :FIN_YR_CODE or P.START_DATE = (select max(Q.START_DATE) "
                                         "from PERIODS Q where Q.START_DATE < (select min(R.START_DATE) from PERIODS R "
                                         "where R.FIN_YR_CODE = :YEAR)) order by P.FIN_YR_CODE, P.PERIOD"));
    cdsPeriods.AddCalcField(QStringLiteral("MonthYear"), FieldType::String, 20);
    // SelectPeriod copies this text into the current period, from where it reaches the journal's
    // narration and the refusal messages.
    cdsPeriods.OnCalcFields = [](ClientDataSet& periods) {
        periods.FieldByName(QStringLiteral("MonthYear"))
            .SetValue(payroll::MonthYearText(periods.FieldByName(QStringLiteral("START_DATE")).AsDate()));
    };
    cdsPeriods.SetReadOnly(true);

    // The second half adds the loan instalments as one line per employee: instalments of 100 and
    // 150 due on the start date appear as -250. Its display order, 32767, is the largest smallint,
    // which puts the loan behind the other lines for a reader sorting by that column. The columns
    // of both halves must stay matched in number and type, and the sort refers to them by
    // position: employee, payments before deductions, then basic pay first.
    UseAccountsConnection(
        cdsPayslip,
        QStringLiteral(
            "select S.AC_CODE, E.ID, E.EMPNAME, E.SALUTATION, PO.POSITIONDESC, S.PAYTYPE, M.PAYMENTCODE, M.PAYMENTDESC, "
            "S.NARRATION, S.BASICPAY, E.BANKACNO, S.AMOUNT, M.DISPLAY_ORDER "
            "from E_PAYSLIP S join E_EMPMAS E on E.AC_CODE = S.AC_CODE "
            "left join E_POSITIONS PO on PO.POSITIONID = S.POSITIONID "
            "join E_PAYMENTS M on M.PAYMENTID = S.PAYMENTID "
            "where S.FIN_YR_CODE = :FIN_YR_CODE and S.PERIOD = :PERIOD "
            "union all "
            "select H.EMP_AC_CODE, E.ID, E.EMPNAME, E.SALUTATION, cast(null as varchar(50)), 'Deductions', 'LOAN', "
            "'Loan Installment', cast(null as varchar(100)), 0, E.BANKACNO, -sum(D.INST_AMOUNT), cast(32767 as smallint) "
            "from E_LOANDET D join E_LOANHDR H on H.TRAN_CODE = D.TRAN_CODE and H.TRAN_NO = D.TRAN_NO "
            "join E_EMPMAS E on E.AC_CODE = H.EMP_AC_CODE "
            "where D.INST_DATE = :INST_DATE and D.INST_AMOUNT > 0 "
            "group by H.EMP_AC_CODE, E.ID, E.EMPNAME, E.SALUTATION, E.BANKACNO "
            "order by 1, 6 desc, 10 desc"));
    cdsPayslip.AddCalcField(QStringLiteral("loan_amount"), FieldType::Currency);
    cdsPayslip.AddCalcField(QStringLiteral("loan_balance"), FieldType::Currency);
    // Looks the employee up in loans_, which stays empty until LoadLoanDetails has run. An
    // employee not found there keeps both loan fields unset.
    cdsPayslip.OnCalcFields = [this](ClientDataSet& lines) {
        const auto found = loans_.constFind(lines.FieldByName(QStringLiteral("AC_CODE")).AsString().trimmed());
        if (found == loans_.constEnd())
            return;
        lines.FieldByName(QStringLiteral("loan_amount")).SetValue(found->amount);
        lines.FieldByName(QStringLiteral("loan_balance")).SetValue(found->balance);
    };
    cdsPayslip.SetReadOnly(true);

    // netpay and pselect are constants in the query, there to give the working list columns that
    // can be filled in memory. The left join keeps an employee in the list even when his master
    // row is not found.
    UseAccountsConnection(cdsPayDet,
                          QStringLiteral("select D.AC_CODE, E.EMPNAME as empname, E.PAC_CODE as pac_code, "
                                         "cast(0 as double precision) as netpay, cast(0 as smallint) as pselect "
                                         "from E_PAYDET D left join E_EMPMAS E on E.AC_CODE = D.AC_CODE "
                                         "where D.FIN_YR_CODE = :FIN_YR_CODE and D.PERIOD = :PERIOD and D.ISPOSTED = 0 "
                                         "order by D.AC_CODE"));
    // The list is the period's employees: rows are chosen, not added or removed.
    cdsPayDet.BeforeInsert = [](ClientDataSet&) { platform::db::Abort(); };
    cdsPayDet.BeforeDelete = [](ClientDataSet&) { platform::db::Abort(); };

    UseAccountsConnection(cdsCashBank, QStringLiteral("select M.AC_CODE, M.AC_NAME from ACMASTER M "
                                                      "join ACLEVEL3 L3 on L3.L3_CODE = M.PARENT_CODE "
                                                      "where L3.SUBGROUP_TYPE in ('C', 'B') order by M.AC_CODE"));
    cdsCashBank.SetReadOnly(true);

    // The inner join to DEPT limits the ledger to employees whose department exists, while the
    // left join to ACMASTER keeps a line whose payment has no matching expense account.
    UseAccountsConnection(cdsSalaryLedger,
                          QStringLiteral("select D.DEPTCODE, D.DEPTNAME, S.AC_CODE, E.EMPNAME, M.PAYMENTDESC, S.NARRATION, "
                                         "M.AC_CODE as EXP_AC_CODE, A.AC_NAME, S.AMOUNT "
                                         "from E_PAYSLIP S join E_EMPMAS E on E.AC_CODE = S.AC_CODE "
                                         "join DEPT D on D.DEPTCODE = E.DEPTCODE "
                                         "join E_PAYMENTS M on M.PAYMENTID = S.PAYMENTID "
                                         "left join ACMASTER A on A.AC_CODE = M.AC_CODE "
                                         "where S.FIN_YR_CODE = :FIN_YR_CODE and S.PERIOD = :PERIOD "
                                         "order by D.DEPTCODE, E.EMPNAME"));
    cdsSalaryLedger.SetReadOnly(true);
}

TPayrollRun::~TPayrollRun() = default;

void TPayrollRun::LoadPeriods()
{
    const int year = dmAccounts().AC_ActiveFinYrCode();
    cdsPeriods.Close();
    // The query needs the year under two names, and both must be set. The second finds the last
    // period starting before this year's first; when there is none, the maximum is null and no
    // extra row comes back.
    cdsPeriods.SetParam(QStringLiteral("FIN_YR_CODE"), year);
    cdsPeriods.SetParam(QStringLiteral("YEAR"), year);
    cdsPeriods.Open();
}

// LoadPeriods must have opened the list. On false, the current period and its sets stay as they
// were.
bool TPayrollRun::SelectPeriod(int finYrCode, int period)
{
    if (!cdsPeriods.Active() ||
        !cdsPeriods.Locate(QStringLiteral("FIN_YR_CODE;PERIOD"), QVariantList{finYrCode, period}))
        return false;
    // Locate has placed the set on the period's row. Its values are copied, so moving through the
    // list later does not change the current period.
    current_ = {finYrCode, period, cdsPeriods.FieldByName(QStringLiteral("START_DATE")).AsDate(),
                cdsPeriods.FieldByName(QStringLiteral("END_DATE")).AsDate(),
                cdsPeriods.FieldByName(QStringLiteral("MonthYear")).AsString()};
    RefreshPayrollPeriod();
    RefreshPayslipLines();
    return true;
}

// Reads without taking a lock, so the answer may be out of date by the time of a save; Generate
// and Clear therefore compare it with the locked row.
void TPayrollRun::readHeader()
{
    QSqlQuery row = platform::db::execute(
        AccountsConnection(),
        QStringLiteral("select ISCLOSED, GENJV_VOUCHER_NO from E_PAYHDR where FIN_YR_CODE = ? and PERIOD = ?"),
        {current_.finYrCode, current_.period});
    // Cleared first, so that a period without a row does not keep the header of the one selected
    // before.
    header_.reset();
    if (row.next())
        header_ = Header{row.value(0).toInt() == 1, row.value(1).toInt()};
}

// Reopening cdsPayDet discards whatever was entered in the working list, such as selections and
// net pay.
void TPayrollRun::RefreshPayrollPeriod()
{
    readHeader();
    cdsPayDet.Close();
    cdsPayDet.SetParam(QStringLiteral("FIN_YR_CODE"), current_.finYrCode);
    cdsPayDet.SetParam(QStringLiteral("PERIOD"), current_.period);
    cdsPayDet.Open();
    ReopenDataSet(cdsCashBank);
}

void TPayrollRun::RefreshPayslipLines()
{
    cdsPayslip.Close();
    cdsPayslip.SetParam(QStringLiteral("FIN_YR_CODE"), current_.finYrCode);
    cdsPayslip.SetParam(QStringLiteral("PERIOD"), current_.period);
    // Instalments are matched by equality with the period's start, so one dated on another day of
    // the month does not appear.
    cdsPayslip.SetParam(QStringLiteral("INST_DATE"), current_.start);
    cdsPayslip.Open();
}

// Not part of SelectPeriod: after a change of period, the ledger keeps the old rows until this is
// called.
void TPayrollRun::LoadSalaryLedger()
{
    cdsSalaryLedger.Close();
    cdsSalaryLedger.SetParam(QStringLiteral("FIN_YR_CODE"), current_.finYrCode);
    cdsSalaryLedger.SetParam(QStringLiteral("PERIOD"), current_.period);
    cdsSalaryLedger.Open();
}

// Works in three steps: loan totals per employee, less the instalments of closed periods, then the
// payslip lines opened again. The balance begins from OP_BALANCE, not from LOAN_AMOUNT, which is
// only carried along for display.
void TPayrollRun::LoadLoanDetails()
{
    loans_.clear();
    const QSqlDatabase db = AccountsConnection();
    // The end day at midnight is the upper limit for voucher dates in both queries, so both cover
    // the same loans.
    const QDateTime end(current_.end, QTime(0, 0));
    QSqlQuery loans = platform::db::execute(db,
                                            QStringLiteral("select EMP_AC_CODE, sum(LOAN_AMOUNT), sum(OP_BALANCE) "
                                                           "from E_LOANHDR where VOUCHER_DATE <= ? group by EMP_AC_CODE"),
                                            {end});
    QHash<QString, Loans> found;
    while (loans.next())
        found.insert(loans.value(0).toString().trimmed(), {loans.value(1).toDouble(), loans.value(2).toDouble()});
    // Instalments of months whose payroll is posted have been retained from the pay.
    QSqlQuery paid = platform::db::execute(
        db,
        QStringLiteral("select H.EMP_AC_CODE, sum(D.INST_AMOUNT) from E_LOANDET D "
                       "join E_LOANHDR H on H.TRAN_CODE = D.TRAN_CODE and H.TRAN_NO = D.TRAN_NO "
                       "where H.VOUCHER_DATE <= ? and exists (select 1 from PERIODS P join E_PAYHDR Y "
                       "on Y.FIN_YR_CODE = P.FIN_YR_CODE and Y.PERIOD = P.PERIOD "
                       "where cast(P.START_DATE as date) = D.INST_DATE and Y.ISCLOSED = 1) "
                       "group by H.EMP_AC_CODE"),
        {end});
    // Kept apart from the loan totals, because joining instalments into the first query would
    // repeat a loan's amount for each of its instalments.
    QHash<QString, double> instalments;
    while (paid.next())
        instalments.insert(paid.value(0).toString().trimmed(), paid.value(1).toDouble());
    // An employee without closed instalments has 0 deducted. With an opening balance of 1200 and
    // 300 retained, 900 remains; at 1200 retained the balance is 0, the entry is left out and his
    // loan fields stay unset.
    for (auto loan = found.cbegin(); loan != found.cend(); ++loan) {
        const double balance = loan->balance - instalments.value(loan.key());
        if (balance > 0)
            loans_.insert(loan.key(), {loan->amount, balance});
    }
    // The loan fields are calculated from loans_, so the lines are read again now that it is
    // filled.
    RefreshPayslipLines();
}

// Counts in the database rather than in cdsPayDet, so edits to the working list have no influence
// and another user's committed posting can be seen.
int TPayrollRun::CountUnpostedEmployees() const
{
    return platform::db::selectValue(AccountsConnection(),
                                     QStringLiteral("select count(*) from E_PAYDET where FIN_YR_CODE = ? and PERIOD = ? "
                                                    "and ISPOSTED = 0"),
                                     {current_.finYrCode, current_.period})
        .toInt();
}

void TPayrollRun::closeVoucherSets()
{
    payroll::CloseVoucherSets();
}

int TPayrollRun::journalTranNo(int voucherNo) const
{
    return payroll::PayrollJournalTranNo(current_.finYrCode, voucherNo);
}

void TPayrollRun::openJournal(int finYrCode, int voucherNo, const QDate& voucherDate, const QString& narration,
                              const QString& refDocNo)
{
    payroll::OpenPayrollJournal(finYrCode, voucherNo, voucherDate, narration, refDocNo, QStringLiteral("C"));
}

// Reads the state without a lock, builds the journal in the voucher sets, then saves it together
// with the payroll rows. The callback given to SaveVoucher repeats the checks under the lock,
// since another user may have acted between reading and saving. A closed period returns at once
// with an empty message.
TPayrollRun::Outcome TPayrollRun::Generate(const QString& remarks)
{
    Outcome outcome;
    RefreshPayrollPeriod();
    if (IsClosed())
        return outcome;
    // The period and header as first read are kept aside; the header copy is what the locked row
    // is compared with.
    const Period period = current_;
    const std::optional<Header> seen = header_;
    TdmAccounts& dm = dmAccounts();
    const std::vector<payroll::PayslipItem> rows =
        payroll::ReadSalaryItems(AccountsConnection(), period.finYrCode, period.period, period.start);
    // Only rows with a component go into the journal. The full list is still needed by
    // WriteGeneratedRows, which lists employees without one in E_PAYDET.
    std::vector<payroll::SalaryItem> items;
    items.reserve(rows.size());
    for (const payroll::PayslipItem& row : rows)
        if (!row.paymentId.isNull())
            items.push_back(row.item);

    // Set before the journal is opened, so the voucher sets are closed on each way out, including
    // a failure half way through opening.
    const auto closeSets = qScopeGuard([this] { closeVoucherSets(); });
    try {
        // A month not generated before passes 0 and gets a new journal; a repeated generation
        // opens the recorded number again, so the month keeps one salary journal.
        openJournal(period.finYrCode, seen ? seen->voucherNo : 0, period.end,
                    QStringLiteral("Salary Generation for ") + period.monthYear, {});
        payroll::FillJournalLines(payroll::BuildSalaryJournal(items, dm.AC_BaseCurrencyDecimals(), period.monthYear));
    } catch (const platform::db::SilentAbort&) {
        // A silent abort carries nothing to show, so the message stays empty. This handler stands
        // before the general one, which would otherwise be able to turn it into a message.
        return outcome;
    } catch (const std::exception& error) {
        outcome.message = QString::fromStdString(error.what());
        return outcome;
    }

    // The rows are written in a callback because the voucher number to record in E_PAYHDR is taken
    // from the save's own result. Throwing from it refuses the save, journal included.
    const VoucherSaveResult saved = dm.SaveVoucher(remarks, [&](const QSqlDatabase& db, const VoucherSaveResult& written) {
        // From here the existing header row is held until the transaction ends. Closed is tested
        // before the comparison, so a month posted meanwhile gets the more exact text.
        const std::optional<payroll::PayrollHeader> now = payroll::LockPayrollHeader(db, period.finYrCode, period.period);
        if (now && now->closed)
            throw EZnException(ClosedText(period.monthYear));
        // Another generation or clearing of the month since it was read would be overwritten.
        if (now.has_value() != seen.has_value() || (now && now->voucherNo != seen->voucherNo))
            throw EZnException(GeneratedMeanwhile);
        // A missing header row cannot be locked, so two users generating a month for the first
        // time can both reach the insert. The primary key lets one through, and the other is told
        // of it here.
        try {
            payroll::WriteGeneratedRows(db, period.finYrCode, period.period, written.voucherNo, now.has_value(), rows);
        } catch (const platform::db::DbError& error) {
            // Another user's first generation of the month made its row at the same moment.
            if (error.message().contains(QLatin1String("PK_E_PAYHDR"), Qt::CaseInsensitive))
                throw EZnException(GeneratedMeanwhile);
            // Other database errors keep their own text.
            throw;
        }
    });
    outcome.saved = saved.saved;
    outcome.voucherNo = saved.voucherNo;
    outcome.message = saved.error;
    // Read again after a refused save as well, so that the sets show what the other user changed.
    RefreshPayrollPeriod();
    RefreshPayslipLines();
    return outcome;
}

// Empties a generated period in one of two ways, depending on whether its journal can still be
// found. Both run the same checks and deletions under the lock; they differ in who owns the
// transaction.
TPayrollRun::Outcome TPayrollRun::Clear(const QString& remarks)
{
    Outcome outcome;
    RefreshPayrollPeriod();
    if (!CanClear())
        return outcome;
    const Period period = current_;
    // CanClear has just confirmed that there is a header, so it can be read directly.
    const Header seen = *header_;
    // Must run inside a transaction, as the lock is what keeps the checks true until the deletion
    // is committed. A header that has disappeared or has another voucher number means that the
    // month was changed since it was read.
    const auto sideWrites = [period, seen](const QSqlDatabase& db) {
        const std::optional<payroll::PayrollHeader> now = payroll::LockPayrollHeader(db, period.finYrCode, period.period);
        if (!now || now->voucherNo != seen.voucherNo)
            throw EZnException(GeneratedMeanwhile);
        if (now->closed)
            throw EZnException(ClosedText(period.monthYear));
        // The E_PAYHDR row remains with its voucher number, so the period still has a header after
        // clearing and a later Generate goes back to the same number.
        payroll::DeleteGeneratedRows(db, period.finYrCode, period.period);
    };

    if (journalTranNo(seen.voucherNo) == 0) {
        // The journal is gone: only the payroll rows are cleared.
        try {
            // There is no voucher save to join here, so this branch opens its own transaction. An
            // exception from the checks skips the commit.
            platform::db::Transaction save(AccountsConnection());
            sideWrites(AccountsConnection());
            save.commit();
            // Set only once the commit has succeeded. The voucher number stays 0, as no journal
            // was saved.
            outcome.saved = true;
        } catch (const std::exception& error) {
            outcome.message = QString::fromStdString(error.what());
        }
    } else {
        const auto closeSets = qScopeGuard([this] { closeVoucherSets(); });
        try {
            openJournal(period.finYrCode, seen.voucherNo, period.end,
                        QStringLiteral("Salary Generation for ") + period.monthYear, {});
            // The journal takes the same path of opening, filling and saving as in Generate, but
            // with an empty list of lines, rather than being deleted here.
            payroll::FillJournalLines({});
        } catch (const platform::db::SilentAbort&) {
            return outcome;
        } catch (const std::exception& error) {
            outcome.message = QString::fromStdString(error.what());
            return outcome;
        }
        // The save's result is ignored inside the callback, because clearing does not write the
        // voucher number to the header.
        const VoucherSaveResult saved = dmAccounts().SaveVoucher(
            remarks, [&](const QSqlDatabase& db, const VoucherSaveResult&) { sideWrites(db); });
        outcome.saved = saved.saved;
        outcome.voucherNo = saved.voucherNo;
        outcome.message = saved.error;
    }
    RefreshPayrollPeriod();
    RefreshPayslipLines();
    return outcome;
}
