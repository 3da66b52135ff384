/*
 * Keeps a bank's chain of reconciliation months and the lines of the loaded one. LoadReconMonth
 * sets the bank and month start that the other methods work on, then opens the month row and its
 * lines. Refreshing, ticking and balance calculation change those sets in memory; SaveRecon and
 * LockAndCreateNext write them in one transaction, and RefreshReconLines writes the month row
 * alone. In each of these saves the database commits before the batch does, so a failed commit
 * leaves the rows pending. Locking carries the closing balance into the next month's opening
 * balance, which is what links the chain.
 */
#include "accounts/vouchers/BankReconSets.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/dmFinRpt.h"
#include "accounts/vouchers/BankAccounts.h"
#include "accounts/vouchers/BankReconLines.h"
#include "accounts/vouchers/BankReconSave.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DateProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"
#include "platform/money/Money.h"
#include "platform/money/Rounding.h"

#include <QScopeGuard>
#include <QSqlQuery>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::FieldType;

namespace {

// The condition that picks a month's lines, written for the alias R. The line query and the stored
// sums in LockAndCreateNext share it, so the lock checks the same lines the screen loads. Both
// have to bind AC_CODE, PERIOD_FROM, PERIOD_TO and START_DATE.
const QString& monthLinesWhere = bankrecon::MonthLinesWhere();

const QString concurrentSave = QStringLiteral(
    "Another user was saving this reconciliation at the same time; nothing was saved. Please load the month again.");

platform::db::Field& field(const ClientDataSet& set, const char* name)
{
    return set.FieldByName(QLatin1String(name));
}

// A null amount counts as zero, so a balance not yet filled in can still be calculated with.
Money amountOf(const ClientDataSet& set, const char* name)
{
    const platform::db::Field& f = field(set, name);
    return f.IsNull() ? Money() : Money::fromDouble(f.AsFloat());
}

// +magnitude for side "D", -magnitude otherwise.
Money signedBalance(const ClientDataSet& set, const char* balance, const char* side)
{
    const Money magnitude = amountOf(set, balance);
    return field(set, side).AsString() == QLatin1String("D") ? magnitude : -magnitude;
}

// Zero takes side "D", so a balance of nothing is stored as 0 D.
QString sideOf(const Money& value)
{
    return value >= Money() ? QStringLiteral("D") : QStringLiteral("C");
}

// The inverse of signedBalance: -250.75 is stored as 250.75 with side "C" and read back as
// -250.75. Balance and side have to be written together, since the amount alone has lost its sign.
void storeSigned(ClientDataSet& set, const char* balance, const char* side, const Money& value)
{
    field(set, balance).SetValue(value.abs().toDouble());
    field(set, side).SetValue(sideOf(value));
}

// Ends an edit still in progress, so that its values count in the sums and go along with the save.
// A closed set or one at rest is left alone.
void postPending(ClientDataSet& set)
{
    if (set.Active() && set.State() != DataSetState::Browse)
        set.Post();
}

void applyAll(platform::db::UpdateBatch& batch, std::initializer_list<ClientDataSet*> sets)
{
    bankrecon::ApplyAll(batch, sets, concurrentSave);
}

template <typename Save>
void savingAlone(Save save)
{
    bankrecon::SavingAlone(save, concurrentSave);
}

} // namespace

TBankReconSets::TBankReconSets()
{
    UseAccountsConnection(cdsBank, BankAccountsSql);
    cdsBank.SetReadOnly(true);

    // A month is listed only where an accounting period of the open or an earlier year starts.
    UseAccountsConnection(fdqPeriods,
                          QStringLiteral("SELECT B.RECON_ID, B.AC_CODE, M.AC_NAME, B.PERIOD_FROM, B.PERIOD_TO, B.STATUS "
                                         "FROM BANKBALANCE B JOIN ACMASTER M ON M.AC_CODE = B.AC_CODE "
                                         "WHERE B.AC_CODE = :AC_CODE AND EXISTS (SELECT 1 FROM PERIODS P "
                                         "WHERE CAST(P.START_DATE AS DATE) = B.PERIOD_FROM AND P.FIN_YR_CODE <= :FIN_YR_CODE) "
                                         "ORDER BY B.PERIOD_FROM"));
    fdqPeriods.SetReadOnly(true);
    fdqPeriods.AddCalcField(QStringLiteral("MonthYear"), FieldType::String, 20);
    fdqPeriods.OnCalcFields = [](ClientDataSet& set) {
        field(set, "MonthYear").SetValue(field(set, "PERIOD_FROM").AsDate().toString(QStringLiteral("MMMM yyyy")));
    };

    UseAccountsConnection(cdsBankBalance, QStringLiteral("SELECT B.* FROM BANKBALANCE B "
                                                         "WHERE B.AC_CODE = :AC_CODE AND B.PERIOD_FROM = :PERIOD_FROM"));
    cdsBankBalance.SetUpdateTable(QStringLiteral("BANKBALANCE"));
    cdsBankBalance.SetKeyFields(QStringLiteral("AC_CODE;PERIOD_FROM"));
    // The name is looked up in cdsBank, which is why LoadReconMonth opens that set before this
    // one.
    cdsBankBalance.AddLookupField(QStringLiteral("AC_NAME"), FieldType::String, 60, QStringLiteral("AC_CODE"), cdsBank,
                                  QStringLiteral("AC_CODE"), QStringLiteral("AC_NAME"));

    UseAccountsConnection(cdsBankRecon, QStringLiteral("SELECT R.* FROM BANKRECON R WHERE ") + monthLinesWhere +
                                            QStringLiteral(" ORDER BY R.ADATE, R.TRAN_CODE, R.VOUCHER_NO"));
    cdsBankRecon.SetUpdateTable(QStringLiteral("BANKRECON"));
    cdsBankRecon.SetKeyFields(QStringLiteral("ID"));
    cdsBankRecon.AddCalcField(QStringLiteral("ReconMonth"), FieldType::String, 10);
    cdsBankRecon.AddCalcField(QStringLiteral("MoveRight"), FieldType::String, 2);
    cdsBankRecon.OnCalcFields = [](ClientDataSet& set) {
        field(set, "MoveRight").SetValue(QStringLiteral("\u25BA"));
        const platform::db::Field& bdate = field(set, "BDATE");
        // A line without a bank date gets no ReconMonth.
        if (!bdate.IsNull())
            field(set, "ReconMonth").SetValue(bdate.AsDate().toString(QStringLiteral("MMM-yy")));
    };
    // Takes its key from the same generator that newLineIds draws blocks from, so the two cannot
    // hand out the same ID.
    cdsBankRecon.OnNewRecord = [](ClientDataSet& set) { field(set, "ID").SetValue(GetGenId(QStringLiteral("BANKRECON_ID"))); };
    // Lines come and go with the vouchers only ("Refresh"); the grid neither adds nor removes one.
    const auto onlyByRefresh = [this](ClientDataSet&) {
        if (!refreshing_)
            platform::db::Abort();
    };
    cdsBankRecon.BeforeInsert = onlyByRefresh;
    cdsBankRecon.BeforeDelete = onlyByRefresh;

    // An item is outstanding when its voucher date is within the month end and the bank date is
    // missing or later. For a month ending 31 March, a cheque of 28 March cleared on 2 April is
    // listed, and one cleared on 31 March is not. The query reads the table, so ticks still
    // pending in cdsBankRecon do not show until they are saved.
    UseAccountsConnection(
        cdsOutstanding,
        QStringLiteral("SELECT * FROM (SELECT 1 AS GROUP_NO, 'Outstanding Deposits' AS GROUP_TEXT, R.* FROM BANKRECON R "
                       "WHERE R.AC_CODE = :AC_CODE AND R.ADATE <= :PERIOD_TO AND R.ADEBIT > 0 "
                       "AND (R.BDATE IS NULL OR R.BDATE > :PERIOD_TO) "
                       "UNION ALL SELECT 2, 'Outstanding Withdrawals', R.* FROM BANKRECON R "
                       "WHERE R.AC_CODE = :AC_CODE AND R.ADATE <= :PERIOD_TO AND R.ACREDIT > 0 "
                       "AND (R.BDATE IS NULL OR R.BDATE > :PERIOD_TO)) "
                       "ORDER BY GROUP_NO, TRAN_ABBREV, ADATE, VOUCHER_NO"));
    cdsOutstanding.SetReadOnly(true);
}

// Both dates are moved back to the first of their month, while the fallback date is used as it
// stands. With a first voucher on 17 April and an opening date of 5 July, the result is 1 July. An
// empty ledger gives a null minimum, hence an invalid date and the fallback.
QDate TBankReconSets::GetReconStartDate() const
{
    const QDate working = dmAccounts().AC_TrStDate();
    const QSqlDatabase db = AccountsConnection();
    const QDate first = platform::db::selectValue(db, QStringLiteral("SELECT MIN(VOUCHER_DATE) FROM VI_LEDGER")).toDate();
    const QDate a = first.isValid() ? QDate(first.year(), first.month(), 1) : working;
    const QDate opening = platform::db::selectValue(db, QStringLiteral("SELECT FIRST 1 BANKRECON_OPDATE FROM COMPANY")).toDate();
    const QDate b = opening.isValid() ? QDate(opening.year(), opening.month(), 1) : working;
    return std::max(a, b);
}

// The new month starts open, with closing, reconciled and difference balances of 0 D, and ends on
// the last day of the month of its start date. Both callers run this inside a transaction of their
// own and commit it themselves.
void TBankReconSets::insertMonth(const QString& acCode, const QDate& from, double opening, const QString& openingSide,
                                 double system, const QString& systemSide) const
{
    bankrecon::RunNamed(
        AccountsConnection(),
        QStringLiteral("INSERT INTO BANKBALANCE (AC_CODE, PERIOD_FROM, PERIOD_TO, RECON_ID, OP_BALANCE, OP_DRCR, "
                       "CL_BALANCE, CL_DRCR, SYS_BALANCE, SYS_DRCR, REC_BALANCE, REC_DRCR, DIF_BALANCE, DIF_DRCR, STATUS) "
                       "VALUES (:AC_CODE, :PERIOD_FROM, :PERIOD_TO, :RECON_ID, :OP_BALANCE, :OP_DRCR, 0, 'D', "
                       ":SYS_BALANCE, :SYS_DRCR, 0, 'D', 0, 'D', 'O')"),
        {{QStringLiteral("AC_CODE"), acCode}, {QStringLiteral("PERIOD_FROM"), from},
         {QStringLiteral("PERIOD_TO"), EndOfMonthOf(from)}, {QStringLiteral("RECON_ID"), GetGenId(QStringLiteral("RECON_ID"))},
         {QStringLiteral("OP_BALANCE"), RoundN(Money::Decimals, opening)}, {QStringLiteral("OP_DRCR"), openingSide},
         {QStringLiteral("SYS_BALANCE"), RoundN(Money::Decimals, system)}, {QStringLiteral("SYS_DRCR"), systemSide}});
}

void TBankReconSets::CreateFirstMonths()
{
    const QDate start = GetReconStartDate();
    const QSqlDatabase db = AccountsConnection();
    ReopenDataSet(cdsBank);
    for (int row = 0; row < cdsBank.ViewCount(); ++row) {
        const QString acCode = cdsBank.ValueAt(row, field(cdsBank, "AC_CODE")).toString();
        const auto exists = [&] {
            return platform::db::selectValue(db, QStringLiteral("SELECT COUNT(*) FROM BANKBALANCE WHERE AC_CODE = ? "
                                                                "AND PERIOD_FROM = ?"),
                                             {acCode, start})
                       .toInt() > 0;
        };
        if (exists())
            continue;
        QString side;
        // The first month has no earlier closing balance to carry on from, so its opening balance
        // comes from the books. The system balance starts at 0 D and is filled in by
        // RefreshReconLines.
        const double opening = dmFinRpt().GetOpeningBalance(acCode, start, side);
        // Each account has its own transaction, so months already made for earlier accounts stay
        // if a later one fails. The transaction object is gone by the time the handler runs, so
        // the second check looks at the table after the failed insert has been left behind.
        try {
            platform::db::Transaction save(db);
            insertMonth(acCode, start, opening, side, 0, QStringLiteral("D"));
            save.commit();
        } catch (const platform::db::DbError&) {
            // Another workstation opening the screen at the same moment made the month first.
            if (!exists())
                throw;
        }
    }
}

void TBankReconSets::LoadPeriods(const QString& acCode)
{
    CloseDataSet(fdqPeriods);
    fdqPeriods.SetParam(QStringLiteral("AC_CODE"), acCode);
    fdqPeriods.SetParam(QStringLiteral("FIN_YR_CODE"), gvFinYrCode);
    fdqPeriods.Open();
    // The query sorts by PERIOD_FROM, so the last row is the bank's latest month.
    fdqPeriods.Last();
}

void TBankReconSets::LoadReconMonth(const QString& acCode, const QDate& periodFrom)
{
    // Remembered before the sets open, because LoadReconLines takes its parameters from these two
    // members and can then be called again on its own.
    acCode_ = acCode;
    periodFrom_ = periodFrom;
    if (!cdsBank.Active())
        cdsBank.Open();
    CloseDataSet(cdsBankBalance);
    cdsBankBalance.SetParam(QStringLiteral("AC_CODE"), acCode);
    cdsBankBalance.SetParam(QStringLiteral("PERIOD_FROM"), periodFrom);
    cdsBankBalance.Open();
    LoadReconLines();
}

void TBankReconSets::LoadReconLines()
{
    CloseDataSet(cdsBankRecon);
    cdsBankRecon.SetParam(QStringLiteral("AC_CODE"), acCode_);
    cdsBankRecon.SetParam(QStringLiteral("PERIOD_FROM"), periodFrom_);
    // Without a month row there is no PERIOD_TO to read, so the month start stands in and the
    // query still gets a valid date.
    cdsBankRecon.SetParam(QStringLiteral("PERIOD_TO"), HasMonth() ? PeriodTo() : periodFrom_);
    cdsBankRecon.SetParam(QStringLiteral("START_DATE"), GetReconStartDate());
    cdsBankRecon.Open();
}

bool TBankReconSets::HasMonth() const
{
    return cdsBankBalance.Active() && !cdsBankBalance.IsEmpty();
}

bool TBankReconSets::MonthOpen() const
{
    // "O" is an open month; LockAndCreateNext turns it into "C".
    return HasMonth() && field(cdsBankBalance, "STATUS").AsString() == QLatin1String("O");
}

// Reads the current month row, so a month has to be loaded. LoadReconLines and RefreshReconLines
// ask HasMonth first.
QDate TBankReconSets::PeriodTo() const
{
    return field(cdsBankBalance, "PERIOD_TO").AsDate();
}

QString TBankReconSets::BankName() const
{
    return cdsBank.Lookup(QStringLiteral("AC_CODE"), {acCode_}, QStringLiteral("AC_NAME")).toString();
}

QString TBankReconSets::MonthYear() const
{
    return periodFrom_.toString(QStringLiteral("MMMM yyyy"));
}

// Returns the first ID of the block. GEN_ID gives the value after the step: with the generator at
// 500 and a count of 20 it returns 520, and 520 - 20 + 1 = 501, so the caller owns 501 to 520.
int TBankReconSets::newLineIds(int count) const
{
    // One step of the generator reserves the whole block, so that a month of new lines does not
    // cost a round trip per line.
    return platform::db::selectValue(SecondConnection(),
                                     QStringLiteral("SELECT GEN_ID(BANKRECON_ID, %1) FROM RDB$DATABASE").arg(count))
               .toInt() -
           count + 1;
}

void TBankReconSets::RefreshReconLines()
{
    if (!HasMonth())
        return;
    cdsBankRecon.DisableControls();
    refreshing_ = true;
    // Closes the set to inserts and deletes again on every way out, an exception included. A flag
    // left on would let the grid add and remove lines.
    const auto done = qScopeGuard([this] { refreshing_ = false; });
    try {
        bankrecon::RefreshLines(cdsBankRecon, AccountsConnection(), acCode_, periodFrom_, PeriodTo(),
                                dmAccounts().AC_BaseCurrencyDecimals(), [this](int count) { return newLineIds(count); });
    } catch (...) {
        // The controls are switched on again on the failure path too, so that each DisableControls
        // has its matching call.
        cdsBankRecon.EnableControls();
        throw;
    }
    cdsBankRecon.EnableControls();

    QString side;
    // The opening balance of the day after the month end is the balance at the month end: for a
    // month to 31 March the books are asked for 1 April.
    const double system = dmFinRpt().GetOpeningBalance(acCode_, PeriodTo().addDays(1), side);
    cdsBankBalance.Edit();
    field(cdsBankBalance, "SYS_BALANCE").SetValue(RoundN(Money::Decimals, system));
    field(cdsBankBalance, "SYS_DRCR").SetValue(side);
    cdsBankBalance.Post();
    // Only the month row is stored here, but with its other pending changes, such as a closing
    // balance not yet saved. The lines wait for SaveRecon or the lock.
    savingAlone([this] {
        platform::db::Transaction save(AccountsConnection());
        platform::db::UpdateBatch batch;
        applyAll(batch, {&cdsBankBalance});
        save.commit();
        batch.Commit();
    });
}

void TBankReconSets::ReconcileLine()
{
    ClientDataSet& r = cdsBankRecon;
    if (r.IsEmpty())
        return;
    r.Edit();
    const QDate adate = field(r, "ADATE").AsDate();
    // The bank date never falls before the loaded month. In March, a voucher of 12 March gets 12
    // March, while one carried over from 20 February gets 1 March.
    field(r, "BDATE").SetValue(adate >= periodFrom_ ? adate : periodFrom_);
    // An amount the voucher side lacks leaves the bank side as it was, and the same goes for the
    // cheque date below. The cheque number is copied even when it is null.
    if (!field(r, "ADEBIT").IsNull())
        field(r, "BDEBIT").SetValue(field(r, "ADEBIT").Value());
    if (!field(r, "ACREDIT").IsNull())
        field(r, "BCREDIT").SetValue(field(r, "ACREDIT").Value());
    field(r, "BCHEQUE_NO").SetValue(field(r, "ACHEQUE_NO").Value());
    if (!field(r, "ACHEQUE_DATE").IsNull())
        field(r, "BCHEQUE_DATE").SetValue(field(r, "ACHEQUE_DATE").Value());
    r.Post();
}

void TBankReconSets::UnreconcileLine()
{
    ClientDataSet& r = cdsBankRecon;
    if (r.IsEmpty())
        return;
    r.Edit();
    // The same five fields that ReconcileLine fills. With BDATE empty, the line counts as
    // outstanding again once saved.
    for (const char* name : {"BDATE", "BDEBIT", "BCREDIT", "BCHEQUE_NO", "BCHEQUE_DATE"})
        field(r, name).Clear();
    r.Post();
}

void TBankReconSets::ReconcileAll()
{
    cdsBankRecon.DisableControls();
    // Lines already ticked are filled again as well, so a bank date that differs from the one
    // ReconcileLine works out is replaced.
    for (cdsBankRecon.First(); !cdsBankRecon.Eof(); cdsBankRecon.Next())
        ReconcileLine();
    cdsBankRecon.First();
    cdsBankRecon.EnableControls();
}

void TBankReconSets::UnreconcileAll()
{
    cdsBankRecon.DisableControls();
    for (cdsBankRecon.First(); !cdsBankRecon.Eof(); cdsBankRecon.Next())
        UnreconcileLine();
    cdsBankRecon.First();
    cdsBankRecon.EnableControls();
}

// Deposits less withdrawals at the bank, added to the signed opening balance.
Money TBankReconSets::reconciled(const Money& bankSum) const
{
    return signedBalance(cdsBankBalance, "OP_BALANCE", "OP_DRCR") + bankSum;
}

void TBankReconSets::RefreshBalances()
{
    if (!cdsBankBalance.Active() || !cdsBankRecon.Active() || cdsBankBalance.IsEmpty())
        return;
    // Both sets are posted first; otherwise a closing balance or bank amount still being edited
    // would be missing from the result.
    postPending(cdsBankBalance);
    postPending(cdsBankRecon);
    Money bankSum;
    const platform::db::Field& debit = field(cdsBankRecon, "BDEBIT");
    const platform::db::Field& credit = field(cdsBankRecon, "BCREDIT");
    for (int row = 0; row < cdsBankRecon.ViewCount(); ++row) {
        const QVariant d = cdsBankRecon.ValueAt(row, debit);
        const QVariant c = cdsBankRecon.ValueAt(row, credit);
        if (!d.isNull())
            bankSum += Money::fromDouble(d.toDouble());
        if (!c.isNull())
            bankSum -= Money::fromDouble(c.toDouble());
    }
    // With an opening balance of 1000 D, bank debits of 500 and credits of 200, the reconciled
    // balance is 1300 D. Against a closing balance of 1350 D the difference is -50, stored as 50
    // with side "C". The results stay pending in the month row until a save.
    const Money rec = reconciled(bankSum);
    const Money closing = signedBalance(cdsBankBalance, "CL_BALANCE", "CL_DRCR");
    cdsBankBalance.Edit();
    storeSigned(cdsBankBalance, "REC_BALANCE", "REC_DRCR", rec);
    storeSigned(cdsBankBalance, "DIF_BALANCE", "DIF_DRCR", rec - closing);
    cdsBankBalance.Post();
}

// The reconciled balance and difference are stored as they stand, so RefreshBalances has to be
// called first when lines or balances have changed.
void TBankReconSets::SaveRecon()
{
    postPending(cdsBankBalance);
    postPending(cdsBankRecon);
    savingAlone([this] {
        platform::db::Transaction save(AccountsConnection());
        platform::db::UpdateBatch batch;
        applyAll(batch, {&cdsBankBalance, &cdsBankRecon});
        save.commit();
        batch.Commit();
    });
}

double TBankReconSets::Difference() const
{
    return signedBalance(cdsBankBalance, "DIF_BALANCE", "DIF_DRCR").toDouble();
}

// Expects the magnitude without a sign, since the side is appended straight after it.
QString TBankReconSets::NotReconciledText(double difference, const QString& side)
{
    return QStringLiteral("Bank balance not reconciled!  \n\rThere is a difference of ") +
           Money::fromDouble(difference).toString() + side;
}

QDate TBankReconSets::LockAndCreateNext()
{
    // Posts open edits in both sets and brings the balances up to date before the month is
    // applied.
    RefreshBalances();
    const QSqlDatabase db = AccountsConnection();
    const QDate next = PeriodTo().addDays(1);
    // A refused lock leaves the month open on screen, with the user's changes still pending.
    auto reopen = qScopeGuard([this] {
        cdsBankBalance.Edit();
        field(cdsBankBalance, "STATUS").SetValue(QStringLiteral("O"));
        cdsBankBalance.Post();
    });
    savingAlone([&] {
        platform::db::Transaction save(db);
        platform::db::UpdateBatch batch;
        // The closed status is set in the pending row so that it is stored together with the
        // balances and lines. It also means that a failure has to undo it in memory, which rolling
        // back the database does not do; the guard above sees to that.
        cdsBankBalance.Edit();
        field(cdsBankBalance, "STATUS").SetValue(QStringLiteral("C"));
        cdsBankBalance.Post();
        // Applied before the check, so that the query below, on the same connection and in the
        // same transaction, sees the user's own changes. A throw after this point skips the
        // commit.
        applyAll(batch, {&cdsBankBalance, &cdsBankRecon});

        // What is stored decides, not what the screen computed last: the month as the database
        // now holds it must reconcile to the cent.
        QSqlQuery month = bankrecon::RunNamed(
            db,
            QStringLiteral("SELECT B.OP_BALANCE, B.OP_DRCR, B.CL_BALANCE, B.CL_DRCR, B.STATUS, "
                           "(SELECT SUM(COALESCE(R.BDEBIT, 0)) FROM BANKRECON R WHERE ") +
                monthLinesWhere +
                QStringLiteral("), (SELECT SUM(COALESCE(R.BCREDIT, 0)) FROM BANKRECON R WHERE ") + monthLinesWhere +
                QStringLiteral(") FROM BANKBALANCE B WHERE B.AC_CODE = :AC_CODE AND B.PERIOD_FROM = :PERIOD_FROM"),
            {{QStringLiteral("AC_CODE"), acCode_}, {QStringLiteral("PERIOD_FROM"), periodFrom_},
             {QStringLiteral("PERIOD_TO"), PeriodTo()}, {QStringLiteral("START_DATE"), GetReconStartDate()}});
        if (!month.next())
            throw EZnException(concurrentSave);
        // The rule of signedBalance, applied to columns of the query: 0 and 1 are the opening
        // balance and its side, 2 and 3 the closing one.
        const auto signedAt = [&month](int balance, int side) {
            const Money magnitude = Money::fromDouble(month.value(balance).toDouble());
            return month.value(side).toString() == QLatin1String("D") ? magnitude : -magnitude;
        };
        // Columns 5 and 6 are the debit and credit sums. A month without lines gives null sums,
        // which read as 0. Rounding removes the traces of floating-point addition that would
        // otherwise spoil the exact test for zero.
        const Money bankSum = Money::fromDouble(RoundN(Money::Decimals, month.value(5).toDouble())) -
                              Money::fromDouble(RoundN(Money::Decimals, month.value(6).toDouble()));
        // Opening 1000 D, sums of 500 and 200 and closing 1350 D give 1000 + 300 - 1350 = -50, so
        // the lock is refused with a difference of 50 on side "C".
        const Money difference = signedAt(0, 1) + bankSum - signedAt(2, 3);
        if (!difference.isZero())
            throw EZnException(NotReconciledText(difference.abs().toDouble(), sideOf(difference)));

        QString side;
        const double system = dmFinRpt().GetOpeningBalance(acCode_, next, side);
        // This month's closing balance becomes the next month's opening balance, with its side.
        // The system balance comes from the books as at the first day of the new month.
        insertMonth(acCode_, next, field(cdsBankBalance, "CL_BALANCE").AsFloat(),
                    field(cdsBankBalance, "CL_DRCR").AsString(), system, side);
        save.commit();
        batch.Commit();
    });
    // From here the lock is stored; without this call the guard would put the status back to "O"
    // in memory.
    reopen.dismiss();
    return next;
}

void TBankReconSets::DeleteMonth()
{
    const QSqlDatabase db = AccountsConnection();
    const QVariantMap values{{QStringLiteral("AC_CODE"), acCode_}, {QStringLiteral("PERIOD_FROM"), periodFrom_}};
    savingAlone([&] {
        platform::db::Transaction save(db);
        // Lines go by voucher date, so one from an earlier month survives even if it was cleared
        // in the deleted one. The third statement then empties its bank fields: when March is
        // deleted, a voucher of 25 February cleared on 3 March stays, as not cleared.
        bankrecon::RunNamed(db, QStringLiteral("DELETE FROM BANKRECON WHERE AC_CODE = :AC_CODE AND ADATE >= :PERIOD_FROM"),
                            values);
        bankrecon::RunNamed(db,
                            QStringLiteral("DELETE FROM BANKBALANCE WHERE AC_CODE = :AC_CODE AND PERIOD_FROM >= :PERIOD_FROM"),
                            values);
        bankrecon::RunNamed(db,
                            QStringLiteral("UPDATE BANKRECON SET BDATE = NULL, BDEBIT = NULL, BCREDIT = NULL, "
                                           "BCHEQUE_NO = NULL, BCHEQUE_DATE = NULL "
                                           "WHERE AC_CODE = :AC_CODE AND BDATE >= :PERIOD_FROM"),
                            values);
        // The month before is the latest one left, whether or not it began on the first.
        bankrecon::RunNamed(db,
                            QStringLiteral("UPDATE BANKBALANCE SET STATUS = 'O' WHERE AC_CODE = :AC_CODE AND PERIOD_FROM = "
                                           "(SELECT MAX(PERIOD_FROM) FROM BANKBALANCE WHERE AC_CODE = :AC_CODE)"),
                            values);
        save.commit();
    });
    // The pending changes belong to rows just deleted, so they are dropped. The sets are not
    // reopened here; the caller has to load a month again.
    Undo();
}

void TBankReconSets::Undo()
{
    for (ClientDataSet* set : {&cdsBankRecon, &cdsBankBalance})
        if (set->Active()) {
            // A row being edited is cancelled first; CancelUpdates then drops the changes that
            // were posted but never applied.
            if (set->State() != DataSetState::Browse)
                set->Cancel();
            set->CancelUpdates();
        }
}

bool TBankReconSets::IsLastPeriodOfYear() const
{
    const QDate last = platform::db::selectValue(AccountsConnection(),
                                                 QStringLiteral("SELECT FIRST 1 CAST(START_DATE AS DATE) FROM PERIODS "
                                                                "WHERE FIN_YR_CODE = ? ORDER BY PERIOD DESC"),
                                                 {gvFinYrCode})
                           .toDate();
    // A year without periods gives an invalid date and therefore false.
    return last.isValid() && last == periodFrom_;
}

void TBankReconSets::OpenOutstanding()
{
    // Closed and opened again on each call, so the print gets the rows stored at that moment for
    // the loaded bank and month.
    CloseDataSet(cdsOutstanding);
    cdsOutstanding.SetParam(QStringLiteral("AC_CODE"), acCode_);
    cdsOutstanding.SetParam(QStringLiteral("PERIOD_TO"), PeriodTo());
    cdsOutstanding.Open();
}
