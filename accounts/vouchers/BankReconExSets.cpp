/*
 * Keeps one bank reconciliation sheet in memory as a header set and four detail sets joined by the
 * sheet's ID, and moves it to and from the accounts database. GotoSheet or NewSheet loads the
 * sets; edits then stay pending until SaveSheet recalculates the balances and writes everything in
 * one transaction, or Undo drops them. Field handlers keep period, bank and dates consistent, and
 * loading_ silences the header ones while code fills the fields. The list unreconcile_ holds
 * vouchers to be reset with the next save, so it is cleared whenever the pending work is saved,
 * dropped or left.
 */
#include "accounts/vouchers/BankReconExSets.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/BankReconSave.h"
#include "accounts/vouchers/BankStatementBook.h"
#include "accounts/vouchers/BankStatementRows.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DateProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/TransactionLog.h"
#include "platform/db/DateFormat.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"
#include "platform/money/Money.h"

#include <QScopeGuard>
#include <QSqlQuery>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::FieldType;
using namespace bankst;

namespace {

// Also works as a marker: SaveSheet recognises a conflict by comparing the error text with this
// constant, so code that reports one must pass this very string.
const QString conflict = QStringLiteral(
    "Another user was saving this sheet at the same time; nothing was saved. Please open the sheet again.");
const QString numberTaken = QStringLiteral(
    "Other users were saving new sheets at the same time; nothing was saved. Please save again.");
// Counts all tries, the first included: four failures are retried and the fifth is reported with
// numberTaken.
constexpr int NumberAttempts = 5;

// A null amount counts as zero, so callers can compare and add without testing for null.
Money amountOf(const ClientDataSet& set, const char* name)
{
    const platform::db::Field& f = field(set, name);
    return f.IsNull() ? Money() : Money::fromDouble(f.AsFloat());
}

// Balances are stored as a magnitude and a side letter. C makes the value negative and anything
// else leaves it positive, so 250 with C gives -250. storeSigned is the reverse.
Money signedOf(const ClientDataSet& set, const char* balance, const char* side)
{
    const Money magnitude = amountOf(set, balance);
    return field(set, side).AsString() == QLatin1String("C") ? -magnitude : magnitude;
}

QString dateText(const QDate& date)
{
    return date.toString(platform::db::DateDisplayFormat());
}

// Goes by the wording of the database's error, ignoring case, so a change in that wording would
// stop SaveSheet from drawing a new number.
bool isDuplicateNumber(const QString& reason)
{
    return reason.contains(QLatin1String("UNIQUE KEY"), Qt::CaseInsensitive) ||
           reason.contains(QLatin1String("duplicate value"), Qt::CaseInsensitive);
}

} // namespace

TBankReconExSets::TBankReconExSets()
{
    // Lists only accounts under a level 3 group of type B. A blank account currency falls back to
    // the company's base currency. The currency is left-joined, so an account whose code has no
    // currency row still appears, with null decimals and factor; followBank and LoadBookLines
    // supply defaults for those.
    UseAccountsConnection(
        fdqBank, QStringLiteral("SELECT M.AC_CODE, M.AC_NAME, C.CURRENCY_CODE, C.CURRENCY_NAME, C.DECIMALS, C.CONV_FACTOR, "
                                "CASE WHEN C.CURRENCY_CODE = CO.BC_CODE THEN 1 ELSE 0 END AS IS_BASE "
                                "FROM ACMASTER M JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
                                "LEFT JOIN COMPANY CO ON CO.COMPANY_CODE = (SELECT FIRST 1 COMPANY_CODE FROM COMPANY) "
                                "LEFT JOIN CURRENCY C ON C.CURRENCY_CODE = COALESCE(NULLIF(TRIM(M.CURRENCY_CODE), ''), CO.BC_CODE) "
                                "WHERE L3.SUBGROUP_TYPE = 'B' ORDER BY M.AC_NAME"));
    fdqBank.SetReadOnly(true);

    UseAccountsConnection(fdqBankStHdr, QStringLiteral("SELECT * FROM BANKSTHDR WHERE SHEET_NO = :SHEET_NO"));
    fdqBankStHdr.SetUpdateTable(QStringLiteral("BANKSTHDR"));
    // The header is opened by SHEET_NO but updated by ID, which is fixed from the start, while the
    // number of a new sheet may still change during its save.
    fdqBankStHdr.SetKeyFields(QStringLiteral("ID"));
    fdqBankStHdr.AddLookupField(QStringLiteral("AC_NAME"), FieldType::String, 60, QStringLiteral("AC_CODE"), fdqBank,
                                QStringLiteral("AC_CODE"), QStringLiteral("AC_NAME"));
    for (const char* name : {"opbal", "clbal", "bopbal", "bclbal"})
        fdqBankStHdr.AddCalcField(QLatin1String(name), FieldType::Float);
    // Gives each balance as one signed figure beside its stored magnitude and side; debit is
    // positive.
    fdqBankStHdr.OnCalcFields = [](ClientDataSet& h) {
        field(h, "opbal").SetValue(signedOf(h, "OP_BALANCE", "OP_DR_CR").toDouble());
        field(h, "clbal").SetValue(signedOf(h, "CL_BALANCE", "CL_DR_CR").toDouble());
        field(h, "bopbal").SetValue(signedOf(h, "BOP_BALANCE", "BOP_DR_CR").toDouble());
        field(h, "bclbal").SetValue(signedOf(h, "BCL_BALANCE", "BCL_DR_CR").toDouble());
    };
    // The bank and the period can change only while the sheet is new.
    fdqBankStHdr.AddField(QStringLiteral("AC_CODE")).OnChange = [this](platform::db::Field&) {
        // Another bank means another period and other opening balances, so both are worked out
        // again. Code that fills the header itself sets loading_ to prevent this.
        if (!loading_)
            SetDefaultSheetPeriod();
    };
    fdqBankStHdr.AddField(QStringLiteral("FROM_DATE")).OnChange = [this](platform::db::Field& f) {
        if (loading_)
            return;
        // Picking 10 February 2024 as the first day sets the last day to 29 February 2024.
        // SetSheetPeriod sets loading_ so that this does not overwrite the last day it has limited
        // itself.
        field(fdqBankStHdr, "TO_DATE").SetValue(EndOfMonthOf(f.AsDate()));
        LastDate = f.AsDate();
    };
    fdqBankStHdr.BeforePost = [](ClientDataSet& h) {
        field(h, "LASTUSER").SetValue(gvUserID);
        field(h, "MODIFIED_ON").SetValue(QDate::currentDate());
    };

    // Prepares a detail set that reads the rows of one sheet. The ID parameter is still empty
    // here; openRows supplies it.
    const auto detail = [](ClientDataSet& set, const char* table, const char* keys, const char* order) {
        UseAccountsConnection(set, QStringLiteral("SELECT * FROM %1 WHERE ID = :ID ORDER BY %2")
                                       .arg(QLatin1String(table), QLatin1String(order)));
        set.SetUpdateTable(QLatin1String(table));
        set.SetKeyFields(QLatin1String(keys));
    };
    detail(fdqBankStDet, "BANKSTDET", "ID;SLNO", "ID, SLNO");
    detail(fdqBookStDet, "BOOKSTDET", "ID;SLNO", "ID, SLNO");
    detail(fdqBankStAlloc, "BANKSTALLOC", "ID;SLNO;TRAN_CODE;TRAN_NO;SERIAL_NO", "ID, SLNO");
    detail(fdqBankStAlloc2, "BANKSTALLOC2", "ID;SLNO;ALLOC_TYPE", "ID, SLNO");

    fdqBankStDet.AddCalcField(QStringLiteral("reconciled_amount"), FieldType::Float);
    fdqBankStDet.AddCalcField(QStringLiteral("unreconciled_amount"), FieldType::Float);
    // Credits count as positive and debits as negative, and a credit wins if both are filled. Only
    // one of the two fields is set: a debit of 100 marked Y gives a reconciled_amount of -100 and
    // leaves unreconciled_amount unset.
    fdqBankStDet.OnCalcFields = [](ClientDataSet& d) {
        const Money credit = amountOf(d, "CREDIT");
        const Money debit = amountOf(d, "DEBIT");
        const Money amount = credit > Money() ? credit : debit > Money() ? -debit : Money();
        const bool reconciled = field(d, "RECONCILED").AsString() == QLatin1String("Y");
        field(d, reconciled ? "reconciled_amount" : "unreconciled_amount").SetValue(amount.toDouble());
    };
    // Both ends of the period are allowed. An empty date passes, and keepDates_ lifts the check
    // for lines that keep a date from outside the period.
    fdqBankStDet.AddField(QStringLiteral("TRAN_DATE")).OnValidate = [this](platform::db::Field& f) {
        const QDate date = f.AsDate();
        if (!keepDates_ && date.isValid() && (date < FromDate() || date > ToDate()))
            throw EZnException(QStringLiteral("Invalid Date: Date should be between ") + dateText(FromDate()) +
                               QStringLiteral(" and ") + dateText(ToDate()));
    };
    fdqBankStDet.AfterPost = [this](ClientDataSet& d) {
        const QDate date = field(d, "TRAN_DATE").AsDate();
        if (date.isValid())
            LastDate = date;
    };
    // Keeps lines numbered zero or below, such as the -99 line, out of the view, so loops over
    // view rows see only real statement lines. Saving has to reach past this filter.
    fdqBankStDet.SetFilter(QStringLiteral("SLNO > 0"));
    fdqBankStDet.SetFiltered(true);
}

// ---- the sheet ----------------------------------------------------------------------------

bool TBankReconExSets::HasSheet() const
{
    return fdqBankStHdr.Active() && !fdqBankStHdr.IsEmpty();
}

// True for a sheet being inserted as well as for one being edited.
bool TBankReconExSets::Editing() const
{
    return fdqBankStHdr.Active() && fdqBankStHdr.State() != DataSetState::Browse;
}

// A sheet stays new after its header is posted, until the insert reaches the database. SaveSheet
// therefore asks before storing and keeps the answer.
bool TBankReconExSets::IsNew() const
{
    return fdqBankStHdr.Active() &&
           (fdqBankStHdr.State() == DataSetState::Insert || fdqBankStHdr.RecordStatus() == platform::db::UpdateStatus::Inserted);
}

// Zero means no sheet; openRows and the queries here take it as an ID that matches nothing.
int TBankReconExSets::SheetId() const
{
    return HasSheet() ? field(fdqBankStHdr, "ID").AsInteger() : 0;
}

// Reads the status from the database instead of the loaded row, so a sheet closed on another
// workstation is noticed. A sheet not yet saved has no row there and counts as open.
bool TBankReconExSets::IsClosed() const
{
    return HasSheet() && platform::db::selectValue(AccountsConnection(),
                                                   QStringLiteral("SELECT TRAN_STATUS FROM BANKSTHDR WHERE ID = ?"), {SheetId()})
                                 .toString() == QLatin1String("C");
}

int TBankReconExSets::SheetNo() const
{
    return HasSheet() ? field(fdqBankStHdr, "SHEET_NO").AsInteger() : 0;
}

QString TBankReconExSets::AcCode() const
{
    return HasSheet() ? field(fdqBankStHdr, "AC_CODE").AsString() : QString();
}

// Unlike AcCode and SheetNo, this does not test for a sheet, so callers that may have none check
// HasSheet first.
QDate TBankReconExSets::FromDate() const
{
    return field(fdqBankStHdr, "FROM_DATE").AsDate();
}

QDate TBankReconExSets::ToDate() const
{
    return field(fdqBankStHdr, "TO_DATE").AsDate();
}

QString TBankReconExSets::CurrencyName() const
{
    return fdqBank.Lookup(QStringLiteral("AC_CODE"), {AcCode()}, QStringLiteral("CURRENCY_NAME")).toString();
}

QString TBankReconExSets::BankName() const
{
    return fdqBank.Lookup(QStringLiteral("AC_CODE"), {AcCode()}, QStringLiteral("AC_NAME")).toString();
}

// Must run after the sheet or its bank changes, since curDecimals_ is kept and not looked up on
// each use. Without a bank or its currency, the base currency's decimals apply.
void TBankReconExSets::followBank()
{
    if (!fdqBank.Active())
        fdqBank.Open();
    const QVariant decimals = fdqBank.Lookup(QStringLiteral("AC_CODE"), {AcCode()}, QStringLiteral("DECIMALS"));
    curDecimals_ = decimals.isNull() ? dmAccounts().AC_BaseCurrencyDecimals() : decimals.toInt();
}

// The new ID takes effect only when a set is opened, so each is closed first. All four are
// reloaded together to keep them on the same sheet.
void TBankReconExSets::openRows(int sheetId)
{
    for (ClientDataSet* set : {&fdqBankStDet, &fdqBookStDet, &fdqBankStAlloc, &fdqBankStAlloc2}) {
        CloseDataSet(*set);
        set->SetParam(QStringLiteral("ID"), sheetId);
        set->Open();
    }
}

// Works out the sheet number first, then loads that sheet. With sheets 3, 5 and 8, Next from 5
// opens 8, and Next from 8 finds nothing and opens 8 again.
void TBankReconExSets::GotoSheet(GotoMode mode, int sheetNo)
{
    const QSqlDatabase db = AccountsConnection();
    int target = sheetNo;
    const auto pick = [&](const QString& sql, const QVariantList& params) {
        const QVariant found = platform::db::selectValue(db, sql, params);
        // MIN and MAX over no rows give null, and the target then stays at the number passed in.
        if (!found.isNull())
            target = found.toInt();
    };
    switch (mode) {
    case GotoMode::First:
        pick(QStringLiteral("SELECT MIN(SHEET_NO) FROM BANKSTHDR"), {});
        break;
    case GotoMode::Last:
        pick(QStringLiteral("SELECT MAX(SHEET_NO) FROM BANKSTHDR"), {});
        break;
    case GotoMode::Prior:
        pick(QStringLiteral("SELECT MAX(SHEET_NO) FROM BANKSTHDR WHERE SHEET_NO < ?"), {sheetNo});
        break;
    case GotoMode::Next:
        pick(QStringLiteral("SELECT MIN(SHEET_NO) FROM BANKSTHDR WHERE SHEET_NO > ?"), {sheetNo});
        break;
    case GotoMode::Sheet:
        break;
    }
    // The noted vouchers belong to the sheet being left and must not be reset by a later save of
    // another one.
    unreconcile_.clear();
    if (!fdqBank.Active())
        fdqBank.Open();
    CloseDataSet(fdqBankStHdr);
    fdqBankStHdr.SetParam(QStringLiteral("SHEET_NO"), target);
    fdqBankStHdr.Open();
    // The header has to be open by now, because the detail rows are found by its ID and followBank
    // needs its account.
    openRows(SheetId());
    followBank();
    LastDate = HasSheet() ? FromDate() : QDate();
}

void TBankReconExSets::NewSheet()
{
    unreconcile_.clear();
    if (!fdqBank.Active())
        fdqBank.Open();
    if (!fdqBankStHdr.Active())
        fdqBankStHdr.Open();
    fdqBankStHdr.Append();
    ClientDataSet& h = fdqBankStHdr;
    // Keeps the change handlers quiet while defaults are written. The guard clears the flag even
    // if a query below throws; otherwise later edits by the user would no longer update the
    // period.
    loading_ = true;
    const auto done = qScopeGuard([this] { loading_ = false; });
    // The ID is drawn at once, unlike the final sheet number, so that detail rows can carry it
    // before the sheet is saved.
    field(h, "ID").SetValue(GetGenId(QStringLiteral("BANKRECON_ID")));
    // Shown until the save draws the number under its lock.
    field(h, "SHEET_NO").SetValue(
        platform::db::selectValue(AccountsConnection(), QStringLiteral("SELECT COALESCE(MAX(SHEET_NO), 0) + 1 FROM BANKSTHDR"))
            .toInt());
    for (const char* name : {"OP_BALANCE", "BOP_BALANCE", "CL_BALANCE", "BCL_BALANCE"})
        field(h, name).SetValue(0.0);
    for (const char* name : {"OP_DR_CR", "BOP_DR_CR", "CL_DR_CR", "BCL_DR_CR"})
        field(h, name).SetValue(QStringLiteral("D"));
    field(h, "TRAN_STATUS").SetValue(QStringLiteral("A"));
    field(h, "USER_ID").SetValue(gvUserID);
    field(h, "LASTUSER").SetValue(gvUserID);
    field(h, "CREATED_ON").SetValue(QDate::currentDate());
    field(h, "MODIFIED_ON").SetValue(QDate::currentDate());
    field(h, "FIN_YR_CODE").SetValue(dmAccounts().AC_ActiveFinYrCode());
    loading_ = false;
    SetSheetPeriod(StartOfMonthOf(gvWorkDate));
    // Nothing is stored under the new ID yet, so this empties the detail sets of the previous
    // sheet's rows.
    openRows(SheetId());
}

void TBankReconExSets::EditSheet()
{
    if (HasSheet() && !Editing())
        fdqBankStHdr.Edit();
}

// Limits the two ends separately to the accounts' transaction dates. If those end on 20 March, a
// start of 1 March gives 1 to 20 March, not the full month.
void TBankReconExSets::SetSheetPeriod(const QDate& d)
{
    const QDate start = dmAccounts().AC_TrStDate();
    const QDate end = dmAccounts().AC_TrEnDate();
    const auto inRange = [&](const QDate& day) { return day >= start && day <= end; };
    const QDate last = EndOfMonthOf(d);
    loading_ = true;
    const auto done = qScopeGuard([this] { loading_ = false; });
    field(fdqBankStHdr, "FROM_DATE").SetValue(inRange(d) ? d : start);
    field(fdqBankStHdr, "TO_DATE").SetValue(inRange(last) ? last : end);
    LastDate = FromDate();
}

// A bank's next sheet starts the day after its latest one ends: after 31 January it runs from 1
// February to the end of February. A bank without other sheets gets the month of the work date.
void TBankReconExSets::SetDefaultSheetPeriod()
{
    const QDate latest = platform::db::selectValue(AccountsConnection(),
                                                   QStringLiteral("SELECT MAX(TO_DATE) FROM BANKSTHDR WHERE AC_CODE = ? AND ID <> ?"),
                                                   {AcCode(), SheetId()})
                             .toDate();
    SetSheetPeriod(latest.isValid() ? latest.addDays(1) : StartOfMonthOf(gvWorkDate));
    followBank();
    if (!IsFirstSheet())
        CopyPreviousBalances();
}

// A new sheet is left out of the search, so it is first only if the bank has no other. For a
// stored sheet the ID 0 excludes nothing, and it is first when the lowest number is its own.
bool TBankReconExSets::IsFirstSheet() const
{
    const QVariant lowest = platform::db::selectValue(
        AccountsConnection(), QStringLiteral("SELECT MIN(SHEET_NO) FROM BANKSTHDR WHERE AC_CODE = ? AND ID <> ?"),
        {AcCode(), IsNew() ? SheetId() : 0});
    if (lowest.isNull())
        return true;
    return !IsNew() && lowest.toInt() == SheetNo();
}

// Earlier means a lower ID, whatever the dates or sheet numbers. With no earlier sheet the null
// result becomes 0.
int TBankReconExSets::previousSheetId() const
{
    return platform::db::selectValue(AccountsConnection(),
                                     QStringLiteral("SELECT MAX(ID) FROM BANKSTHDR WHERE AC_CODE = ? AND ID < ?"),
                                     {AcCode(), SheetId()})
        .toInt();
}

// Goes into edit mode only for a real difference. Otherwise recalculating an untouched sheet would
// leave a change behind and make hasChanges report work to save.
void TBankReconExSets::setIfChanged(const char* name, const QVariant& value)
{
    platform::db::Field& f = field(fdqBankStHdr, name);
    if (f.Value() != value) {
        if (!Editing())
            fdqBankStHdr.Edit();
        f.SetValue(value);
    }
}

// Splits a signed value into magnitude and side: -250 is stored as 250 with C. Zero goes to the D
// side.
void TBankReconExSets::storeSigned(const char* balance, const char* side, const Money& value)
{
    setIfChanged(balance, value.abs().toDouble());
    setIfChanged(side, value < Money() ? QStringLiteral("C") : QStringLiteral("D"));
}

// The closing balances of the earlier sheet become this sheet's opening ones, for bank and book
// alike. Without an earlier sheet they are set to zero on the D side.
void TBankReconExSets::CopyPreviousBalances()
{
    double op = 0, bop = 0;
    QString opSide = QStringLiteral("D"), bopSide = QStringLiteral("D");
    const int previous = previousSheetId();
    if (previous > 0) {
        QSqlQuery q = platform::db::execute(
            AccountsConnection(),
            QStringLiteral("SELECT CL_BALANCE, CL_DR_CR, BCL_BALANCE, BCL_DR_CR FROM BANKSTHDR WHERE ID = ?"), {previous});
        if (q.next()) {
            op = q.value(0).toDouble();
            opSide = q.value(1).toString();
            bop = q.value(2).toDouble();
            bopSide = q.value(3).toString();
        }
    }
    setIfChanged("OP_BALANCE", op);
    setIfChanged("OP_DR_CR", opSide);
    setIfChanged("BOP_BALANCE", bop);
    setIfChanged("BOP_DR_CR", bopSide);
}

void TBankReconExSets::CalcSheetBalances()
{
    if (!HasSheet() && !IsNew())
        return;
    // A line still being typed is posted first, or its amount would be missing from the totals.
    postPending(fdqBankStDet);
    postPending(fdqBookStDet);
    // Opening balances are fetched again on each calculation, so a change to the earlier sheet
    // comes through. The bank's first sheet has no source for them and keeps what was entered.
    if (!IsFirstSheet())
        CopyPreviousBalances();
    const QDate from = FromDate();
    // On a statement, a credit raises the balance and a debit lowers it: opening 1000 D with a
    // debit of 200 and a credit of 50 closes at 850 D.
    Money bank = signedOf(fdqBankStHdr, "OP_BALANCE", "OP_DR_CR");
    const platform::db::Field& date = field(fdqBankStDet, "TRAN_DATE");
    const platform::db::Field& debit = field(fdqBankStDet, "DEBIT");
    const platform::db::Field& credit = field(fdqBankStDet, "CREDIT");
    for (int row = 0; row < fdqBankStDet.ViewCount(); ++row) {
        // Lines dated before the sheet's first day are left out of its movement; only the period
        // itself changes the opening balance.
        if (fdqBankStDet.ValueAt(row, date).toDate() < from)
            continue;
        const double d = fdqBankStDet.ValueAt(row, debit).toDouble();
        const double c = fdqBankStDet.ValueAt(row, credit).toDouble();
        if (d > 0)
            bank -= Money::fromDouble(d);
        else if (c > 0)
            bank += Money::fromDouble(c);
    }
    // The books see the account from the other side, so here debits add and credits subtract.
    Money book = signedOf(fdqBankStHdr, "BOP_BALANCE", "BOP_DR_CR");
    const platform::db::Field& bdate = field(fdqBookStDet, "TRAN_DATE");
    const platform::db::Field& bdebit = field(fdqBookStDet, "DEBIT");
    const platform::db::Field& bcredit = field(fdqBookStDet, "CREDIT");
    for (int row = 0; row < fdqBookStDet.ViewCount(); ++row) {
        if (fdqBookStDet.ValueAt(row, bdate).toDate() < from)
            continue;
        book += Money::fromDouble(fdqBookStDet.ValueAt(row, bdebit).toDouble()) -
                Money::fromDouble(fdqBookStDet.ValueAt(row, bcredit).toDouble());
    }
    storeSigned("CL_BALANCE", "CL_DR_CR", bank);
    storeSigned("BCL_BALANCE", "BCL_DR_CR", book);
}

// Replaces the sheet's book lines with those read for its account and period. It relies on
// curDecimals_, so followBank must have run for the current bank.
void TBankReconExSets::LoadBookLines()
{
    fdqBookStDet.CheckBrowseMode();
    // Unsaved changes to the book lines are dropped first, so the new lines are stored over the
    // rows as loaded.
    fdqBookStDet.CancelUpdates();
    const QVariant factor = fdqBank.Lookup(QStringLiteral("AC_CODE"), {AcCode()}, QStringLiteral("CONV_FACTOR"));
    const QVariant isBase = fdqBank.Lookup(QStringLiteral("AC_CODE"), {AcCode()}, QStringLiteral("IS_BASE"));
    const bankst::BankCurrency currency{
        .code = fdqBank.Lookup(QStringLiteral("AC_CODE"), {AcCode()}, QStringLiteral("CURRENCY_CODE")).toString(),
        .isBase = isBase.isNull() || isBase.toInt() == 1,
        .convFactor = factor.isNull() ? 1 : factor.toDouble(),
        .decimals = curDecimals_};
    // Only a sheet ending exactly one day before this one starts counts as previous: for 1
    // February it must end on 31 January. Otherwise the value is 0.
    const int previous = platform::db::selectValue(
                             AccountsConnection(),
                             QStringLiteral("SELECT MAX(ID) FROM BANKSTHDR WHERE AC_CODE = ? AND TO_DATE = ? AND ID <> ?"),
                             {AcCode(), FromDate().addDays(-1), SheetId()})
                             .toInt();
    bankst::StoreBookLines(fdqBookStDet, SheetId(),
                           bankst::ReadBookLines(AccountsConnection(), AcCode(), FromDate(), ToDate(), previous, currency));
}

// ---- saving --------------------------------------------------------------------------------------

void TBankReconExSets::postAll()
{
    for (ClientDataSet* set : {&fdqBankStDet, &fdqBookStDet, &fdqBankStAlloc, &fdqBankStAlloc2})
        postPending(*set);
}

bool TBankReconExSets::hasChanges() const
{
    for (const ClientDataSet* set : {&fdqBankStHdr, &fdqBankStDet, &fdqBookStDet, &fdqBankStAlloc, &fdqBankStAlloc2})
        if (set->Active() && set->ChangeCount() > 0)
            return true;
    // Vouchers waiting to be reset appear in no data set, so without this test a save with nothing
    // else changed would skip them.
    return !unreconcile_.isEmpty();
}

// Makes one attempt at the save and may be called again after a failure, so it draws the number
// afresh each time. SaveSheet must have posted the sets beforehand.
void TBankReconExSets::storeSheet(bool isNew)
{
    const QSqlDatabase db = AccountsConnection();
    // Read before the update, because the log entry records the old book balance beside the new
    // one.
    const double storedBook = isNew ? 0 : platform::db::selectValue(db, QStringLiteral("SELECT BCL_BALANCE FROM BANKSTHDR WHERE ID = ?"),
                                                                    {SheetId()})
                                              .toDouble();
    platform::db::Transaction save(db);
    platform::db::UpdateBatch batch;
    if (isNew) {
        // The number is the company's next, drawn where the unique index on it decides between
        // two workstations saving new sheets at once.
        const int sheetNo =
            platform::db::selectValue(db, QStringLiteral("SELECT COALESCE(MAX(SHEET_NO), 0) + 1 FROM BANKSTHDR")).toInt();
        fdqBankStHdr.Edit();
        field(fdqBankStHdr, "SHEET_NO").SetValue(sheetNo);
        fdqBankStHdr.Post();
    }
    const QDateTime from = FromDate().startOfDay();
    // The log is written before the commit, and a failure throws, so no sheet is stored without
    // its entry.
    if (!LogTransaction(-10, 0, SheetNo(), isNew ? QStringLiteral("Insert") : QStringLiteral("Edit"), from, from, AcCode(),
                        AcCode(), field(fdqBankStHdr, "BCL_BALANCE").AsFloat(), 0, storedBook, 0,
                        QStringLiteral("Bank Reconciliation")))
        throw EZnException(QStringLiteral("The transaction log could not be written; nothing was saved."));
    // The lines hidden by the SLNO filter have to be written too, so the changes are applied with
    // all lines reachable.
    allLines(fdqBankStDet, [&] {
        bankrecon::ApplyAll(batch, {&fdqBankStHdr, &fdqBankStDet, &fdqBookStDet, &fdqBankStAlloc, &fdqBankStAlloc2},
                            conflict);
    });
    for (const auto& [tranCode, tranNo] : unreconcile_)
        platform::db::execute(db, QStringLiteral("UPDATE TRANHEAD SET RECONCILED = 'N' WHERE TRAN_CODE = ? AND TRAN_NO = ?"),
                              {tranCode, tranNo});
    save.commit();
    // Follows the database commit on purpose: an error before this point leaves unreconcile_
    // filled for the next attempt.
    batch.Commit();
    unreconcile_.clear();
}

void TBankReconExSets::SaveSheet(bool keepEditing)
{
    // Comes before the header is posted, because it writes the closing balances into it.
    CalcSheetBalances();
    const bool isNew = IsNew();
    if (isNew)
        CarryForward();
    postPending(fdqBankStHdr);
    postAll();
    if (hasChanges()) {
        // Retries only a new sheet, whose number can be drawn again. A conflict on an existing
        // sheet is passed on unchanged, since the user has to reopen it; other errors get a
        // prefix.
        for (int attempt = 1;; ++attempt) {
            try {
                bankrecon::SavingAlone([&] { storeSheet(isNew); }, conflict);
                break;
            } catch (const std::exception& error) {
                const QString reason = QString::fromUtf8(error.what());
                // Another workstation took the number first: draw again.
                if (isNew && (isDuplicateNumber(reason) || reason == conflict)) {
                    if (attempt < NumberAttempts)
                        continue;
                    throw EZnException(numberTaken);
                }
                if (reason == conflict)
                    throw;
                throw EZnException(QStringLiteral("Error Message: ") + reason);
            }
        }
    }
    if (isNew) {
        // Loads the new sheet again under the number it was finally given. It is then left in
        // browse mode, whatever keepEditing says.
        GotoSheet(GotoMode::Sheet, SheetNo());
        return;
    }
    if (keepEditing)
        fdqBankStHdr.Edit();
}

// Works from the allocations back to the header. A record being edited is cancelled before the
// set's posted but unsaved changes are dropped.
void TBankReconExSets::Undo()
{
    for (ClientDataSet* set : {&fdqBankStAlloc2, &fdqBankStAlloc, &fdqBookStDet, &fdqBankStDet, &fdqBankStHdr})
        if (set->Active()) {
            if (set->State() != DataSetState::Browse)
                set->Cancel();
            set->CancelUpdates();
        }
    unreconcile_.clear();
    LastDate = HasSheet() ? FromDate() : QDate();
}

void TBankReconExSets::DeleteSheet()
{
    const QSqlDatabase db = AccountsConnection();
    // Both values are taken now, because Undo and GotoSheet change the current sheet before the
    // last use of the account code.
    const int id = SheetId();
    const QString acCode = AcCode();
    bankrecon::SavingAlone(
        [&] {
            platform::db::Transaction save(db);
            // Checked inside the transaction and against the stored row, so a sheet closed
            // elsewhere after it was loaded is still refused.
            if (platform::db::selectValue(db, QStringLiteral("SELECT TRAN_STATUS FROM BANKSTHDR WHERE ID = ?"), {id})
                    .toString() == QLatin1String("C"))
                throw EZnException(QStringLiteral("Cannot delete closed Bank reconciliation!"));
            // Must run before the deletes: the vouchers to reset are found through the BANKSTALLOC
            // rows removed next.
            platform::db::execute(db,
                                  QStringLiteral("UPDATE TRANHEAD H SET H.RECONCILED = 'N' WHERE EXISTS (SELECT 1 FROM "
                                                 "BANKSTALLOC A WHERE A.ID = ? AND A.TRAN_CODE = H.TRAN_CODE AND "
                                                 "A.TRAN_NO = H.TRAN_NO)"),
                                  {id});
            for (const char* table : {"BANKSTALLOC", "BANKSTALLOC2", "BANKSTDET", "BOOKSTDET", "BANKSTHDR"})
                platform::db::execute(db, QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(QLatin1String(table)), {id});
            // The bank's highest remaining sheet gets status A again: with sheets 4 and 7,
            // deleting 7 reopens 4. With none left, no row is touched.
            platform::db::execute(db,
                                  QStringLiteral("UPDATE BANKSTHDR SET TRAN_STATUS = 'A' WHERE AC_CODE = ? AND SHEET_NO = "
                                                 "(SELECT MAX(SHEET_NO) FROM BANKSTHDR WHERE AC_CODE = ?)"),
                                  {acCode, acCode});
            save.commit();
        },
        conflict);
    // Reached only when the delete succeeded, so a refused delete leaves the user's pending
    // changes alone.
    Undo();
    const QVariant remaining =
        platform::db::selectValue(db, QStringLiteral("SELECT MAX(SHEET_NO) FROM BANKSTHDR WHERE AC_CODE = ?"), {acCode});
    // Stays with the same bank if it still has a sheet, and otherwise goes to the last sheet of
    // all banks.
    if (remaining.isNull())
        GotoSheet(GotoMode::Last);
    else
        GotoSheet(GotoMode::Sheet, remaining.toInt());
}
