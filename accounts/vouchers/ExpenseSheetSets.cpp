/*
 * Loads one expense sheet into a header set and an in-memory row set, folding each pair of TRANDET
 * lines into one row, and unfolds the rows into lines again on saving. ATran_No ties the parts
 * together: loading reads by it, the prior and next queries step from it, and undo and save set it
 * before they reload. Open comes first, since it fills the account lists behind the names and the
 * default paying account. A save posts pending edits, checks the date, stages the header in the
 * accounting module and lets the module's save call back into writeLines; a cancellation skips the
 * staging and the lines.
 */
#include "accounts/vouchers/ExpenseSheetSets.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/DataSetErrors.h"
#include "platform/db/Query.h"
#include "platform/money/Money.h"
#include "platform/money/Rounding.h"

#include <map>

using platform::db::ClientDataSet;
using platform::db::DataSetEvent;
using platform::db::DataSetState;
using platform::db::DetachHandler;
using platform::db::Field;
using platform::db::FieldType;

namespace {

Field& field(const ClientDataSet& set, const char* name)
{
    return set.FieldByName(QLatin1String(name));
}

QVariant value(const QString& sql, const QVariantList& params)
{
    return platform::db::selectValue(AccountsConnection(), sql, params);
}

// One stored line of the sheet, as the comparison of an edit needs it.
struct StoredLine
{
    // Filled by position from storedLinesSql. A NULL text column arrives here as an empty string,
    // which is also what an empty grid field gives.
    QString acCode, drCr, narration, chequeNo, deptCode, jobNo;
    QVariant chequeDate;
    Money amount;
    // Set from the CASE column of storedLinesSql. It blocks a deletion, a change of values and a
    // change of serial number alike.
    bool locked = false;  // allocated on either side, or reconciled
};

// What a row of the sheet makes of one of its two lines.
struct LineValues
{
    QString acCode, drCr, narration, chequeNo, deptCode, jobNo;
    QVariant chequeDate;
    Money amount;
    // 1 for the expense line, 2 for the paying line. It is written to SNO, by which LoadSheetLines
    // tells the two apart.
    int sno = 0;
};

// Two missing dates are equal and a missing one differs from any real one. Times are dropped, so a
// stored 5 March 14:30 equals a grid date of 5 March.
bool sameDate(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toDateTime().date() == b.toDateTime().date();
}

// Compares values only, not the serial number, so the caller must also check that the line keeps
// its position. Amounts are compared as Money, after both sides went through Money::fromDouble,
// rather than as raw doubles.
bool sameLine(const StoredLine& stored, const LineValues& line)
{
    return stored.acCode == line.acCode && stored.drCr == line.drCr && stored.narration == line.narration &&
           stored.chequeNo == line.chequeNo && stored.deptCode == line.deptCode && stored.jobNo == line.jobNo &&
           sameDate(stored.chequeDate, line.chequeDate) && stored.amount == line.amount;
}

// A null variant gives an empty string, so callers need no null test of their own.
QString trimmed(const QVariant& v)
{
    return v.toString().trimmed();
}

// writeLines reads these columns by index 0 to 9, so their order must not change on its own. The
// last is 1 when the line is reconciled or appears in BILLALLO on either side of an allocation; a
// NULL RECONCILED counts as 'N'.
const QString storedLinesSql = QStringLiteral(
    "SELECT D.SERIAL_NO, D.AC_CODE, D.DR_CR, D.NARRATION, D.CHEQUE_NO, D.DEPTCODE, D.JOB_NO, D.CHEQUE_DATE, D.AMOUNT, "
    "CASE WHEN COALESCE(D.RECONCILED, 'N') = 'Y' OR EXISTS (SELECT 1 FROM BILLALLO B WHERE "
    "(B.TRAN_CODE = D.TRAN_CODE AND B.TRAN_NO = D.TRAN_NO AND B.SERIAL_NO = D.SERIAL_NO) OR "
    "(B.ALLOC_TRAN_CODE = D.TRAN_CODE AND B.ALLOC_TRAN_NO = D.TRAN_NO AND B.ALLOC_SERIAL_NO = D.SERIAL_NO)) "
    "THEN 1 ELSE 0 END FROM TRANDET D WHERE D.TRAN_CODE = ? AND D.TRAN_NO = ? ORDER BY D.SERIAL_NO");

} // namespace

// Whichever statement is chosen returns AC_CODE, AC_NAME and SUBGROUP_TYPE: the lookup fields of
// the rows need the first two and rowNewRecord searches by the third.
expense_sheet::AccountListSql expense_sheet::GetAccountListSQL(TdmAccounts& module, int tranCode, const QString& side)
{
    if (module.Found(QStringLiteral("CODEFIL3"),
                     {{QStringLiteral("TRAN_CODE"), tranCode}, {QStringLiteral("CTYPE"), side}}))
        return {QStringLiteral("SELECT M.AC_CODE, UPPER(M.AC_NAME) AS AC_NAME, L3.SUBGROUP_TYPE FROM ACMASTER M "
                               "JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
                               "WHERE M.PARENT_CODE IN (SELECT AC_CODE FROM CODEFIL3 WHERE TRAN_CODE = :TRAN_CODE "
                               "AND CTYPE = :CTYPE) ORDER BY M.AC_CODE"),
                {{QStringLiteral("TRAN_CODE"), tranCode}, {QStringLiteral("CTYPE"), side}}};
    // Without groups of its own, the paying side takes the accounts whose level 3 group has
    // subgroup type B or C.
    if (side == QLatin1String("H"))
        return {QStringLiteral("SELECT M.AC_CODE, M.AC_NAME, L3.SUBGROUP_TYPE FROM ACMASTER M "
                               "JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
                               "WHERE L3.SUBGROUP_TYPE IN ('B', 'C') ORDER BY M.AC_NAME"),
                {}};
    // Any side other than "H" ends here. The joins climb from the account through levels 3 and 2
    // to level 1, where the filter on PL_BS and DR_CR is applied.
    return {QStringLiteral("SELECT M.AC_CODE, M.AC_NAME, L3.SUBGROUP_TYPE FROM ACMASTER M "
                           "JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
                           "JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE "
                           "JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE "
                           "WHERE L1.PL_BS = 'P' AND L1.DR_CR = 'D' ORDER BY M.AC_NAME"),
            {}};
}

// Only fields and handlers are set up here; no account list or sheet is read until Open.
TExpenseSheetSets::TExpenseSheetSets(TdmAccounts& module) : module_(module)
{
    setUpHead();
    setUpRows();
}

void TExpenseSheetSets::setUpHead()
{
    ClientDataSet& h = cdsExpHead;
    UseAccountsConnection(h, QStringLiteral("SELECT TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, TRAN_STATUS, "
                                            "NARRATION FROM TRANHEAD WHERE TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO"));
    h.SetKeyFields(QStringLiteral("TRAN_CODE;TRAN_NO"));
    h.AddField(QStringLiteral("TRAN_CODE"), FieldType::SmallInt);
    h.AddField(QStringLiteral("TRAN_NO"), FieldType::Integer);
    h.AddField(QStringLiteral("FIN_YR_CODE"), FieldType::SmallInt);
    h.AddField(QStringLiteral("VOUCHER_NO"), FieldType::Integer).SetDisplayLabel(QStringLiteral("Voucher No"));
    Field& date = h.AddField(QStringLiteral("VOUCHER_DATE"), FieldType::DateTime);
    date.SetDisplayLabel(QStringLiteral("Date"));
    // Runs the year check when the date field is validated, so a bad date is refused at entry and
    // not only at the save.
    date.OnValidate = [this](Field& f) { headDateValidate(f); };
    h.AddField(QStringLiteral("TRAN_STATUS"), FieldType::String, 1);
    h.AddField(QStringLiteral("NARRATION"), FieldType::String, 500);  // printed only; the sheet writes none
    h.OnNewRecord = [this](ClientDataSet&) { headNewRecord(); };
    // Keeps ATran_No in step with the header row. The Browse test leaves it alone while a new
    // sheet is being inserted, so it still names the sheet shown before.
    h.AfterScroll = [this](ClientDataSet& ds) {
        if (!ds.IsEmpty() && ds.State() == DataSetState::Browse)
            ATran_No = field(ds, "TRAN_NO").AsInteger();
    };
}

void TExpenseSheetSets::setUpRows()
{
    ClientDataSet& rows = cdsExpDet;
    // Tran_No and Serial_No record which stored line a row came from. writeLines depends on them
    // to tell loaded rows from new ones.
    rows.AddField(QStringLiteral("Tran_Code"), FieldType::Integer);
    rows.AddField(QStringLiteral("Tran_No"), FieldType::Integer);
    rows.AddField(QStringLiteral("Serial_No"), FieldType::Integer);
    rows.AddField(QStringLiteral("Exp_Ac_Code"), FieldType::String, 8).SetDisplayLabel(QStringLiteral("Expense Name"));
    rows.AddField(QStringLiteral("Narration"), FieldType::String, 100).SetDisplayLabel(QStringLiteral("Narration"));
    rows.AddField(QStringLiteral("DeptCode"), FieldType::String, 10).SetDisplayLabel(QStringLiteral("Dept Code"));
    rows.AddField(QStringLiteral("Job_No"), FieldType::String, 15).SetDisplayLabel(QStringLiteral("Job No"));
    rows.AddField(QStringLiteral("Ac_Code"), FieldType::String, 8).SetDisplayLabel(QStringLiteral("Bank / Cash Account"));
    rows.AddField(QStringLiteral("Cheque_No"), FieldType::String, 10).SetDisplayLabel(QStringLiteral("Cheque#"));
    rows.AddField(QStringLiteral("Cheque_date"), FieldType::Date).SetDisplayLabel(QStringLiteral("Cheque Date"));
    rows.AddField(QStringLiteral("Amount"), FieldType::Currency).SetDisplayLabel(QStringLiteral("Amount"));
    // The names are looked up from the account lists and not stored in the row, so an account
    // absent from its list has no name to show.
    rows.AddLookupField(QStringLiteral("ExpenseName"), FieldType::String, 100, QStringLiteral("Exp_Ac_Code"), qryExpList,
                        QStringLiteral("AC_CODE"), QStringLiteral("AC_NAME"));
    rows.AddLookupField(QStringLiteral("CashBankName"), FieldType::String, 100, QStringLiteral("Ac_Code"),
                        qryCashBankList, QStringLiteral("AC_CODE"), QStringLiteral("AC_NAME"));
    rows.OnNewRecord = [this](ClientDataSet&) { rowNewRecord(); };
    rows.BeforePost = [this](ClientDataSet&) { rowBeforePost(); };
    // The set has no statement behind it, so it is created empty here and then filled by
    // LoadSheetLines or by entry.
    rows.CreateDataSet();
}

// The lists are opened before the sheet so that the lookup names can be resolved when its rows
// appear.
void TExpenseSheetSets::Open()
{
    // The statements are built at each opening because they depend on whether CODEFIL3 holds
    // groups for this voucher type and side.
    for (auto [list, side] : {std::pair{&qryCashBankList, "H"}, std::pair{&qryExpList, "D"}}) {
        const expense_sheet::AccountListSql statement = expense_sheet::GetAccountListSQL(module_, ATran_Code, side);
        list->Close();
        list->SetConnection(AccountsConnection());
        list->SetCommandText(statement.sql);
        for (auto it = statement.params.cbegin(); it != statement.params.cend(); ++it)
            list->SetParam(it.key(), it.value());
        list->Open();
    }
    UseAccountsConnection(qryDeptList, QStringLiteral("SELECT DEPTCODE, DEPTNAME FROM DEPT ORDER BY DEPTCODE"));
    ReopenDataSet(qryDeptList);
    // Appends one zero for each decimal of the base currency: 2 decimals give "#,0.00" and 3 give
    // "#,0.000".
    field(cdsExpDet, "Amount").SetDisplayFormat(QStringLiteral("#,0.") +
                                                QString(module_.AC_BaseCurrencyDecimals(), QLatin1Char('0')));
    // Yields -1 when the active year has no sheet; LoadSheet then runs with that number and
    // EditSheet refuses it.
    ATran_No = GetLastTranNo();
    LoadSheet();
}

// The header is closed first so that it is queried again with the new parameters. ATran_No must be
// set before the call.
void TExpenseSheetSets::LoadSheet()
{
    cdsExpHead.Close();
    cdsExpHead.SetParam(QStringLiteral("TRAN_CODE"), ATran_Code);
    cdsExpHead.SetParam(QStringLiteral("TRAN_NO"), ATran_No);
    cdsExpHead.Open();
    LoadSheetLines();
}

// Folds lines into rows. Serial 1 (SNO 1, account E1, 50) followed by serial 2 (SNO 2, account C1)
// becomes one row with Serial_No 1, expense account E1, paying account C1 and amount 50. Only the
// first serial is kept, and writeLines takes the paying line to be the next one.
void TExpenseSheetSets::LoadSheetLines()
{
    ClientDataSet& rows = cdsExpDet;
    rows.DisableControls();
    // Stored rows must come in as they are: the new-row handler would put in a default paying
    // account, and the post check would stop the load at a row lacking an account.
    DetachHandler<DataSetEvent> noDefaults(rows.OnNewRecord);
    DetachHandler<DataSetEvent> noChecks(rows.BeforePost);
    try {
        rows.EmptyDataSet();
        QSqlQuery lines = platform::db::execute(
            AccountsConnection(),
            QStringLiteral("SELECT TRAN_CODE, TRAN_NO, SERIAL_NO, SNO, NARRATION, CHEQUE_NO, CHEQUE_DATE, AMOUNT, AC_CODE, "
                           "DEPTCODE, JOB_NO FROM TRANDET WHERE TRAN_CODE = ? AND TRAN_NO = ? ORDER BY SERIAL_NO, SNO"),
            {ATran_Code, ATran_No});
        while (lines.next()) {
            if (lines.value(3).toInt() == 1) {
                // Posts the row built so far before the next one is begun; the last row is posted
                // after the loop.
                rows.CheckBrowseMode();
                rows.Append();
                field(rows, "Tran_Code").SetValue(lines.value(0));
                field(rows, "Tran_No").SetValue(lines.value(1));
                field(rows, "Serial_No").SetValue(lines.value(2));
                field(rows, "Narration").SetValue(lines.value(4));
                field(rows, "Cheque_No").SetValue(lines.value(5));
                // A NULL cheque date leaves the field null, which writeLines later writes back as
                // NULL.
                if (!lines.value(6).isNull())
                    field(rows, "Cheque_date").SetValue(lines.value(6).toDateTime().date());
                field(rows, "Amount").SetValue(lines.value(7));
                field(rows, "Exp_Ac_Code").SetValue(trimmed(lines.value(8)));
                field(rows, "DeptCode").SetValue(lines.value(9));
                field(rows, "Job_No").SetValue(lines.value(10));
            } else if (!rows.IsEmpty() || rows.State() == DataSetState::Insert) {
                // The row begun by the expense line is normally still in insert, so its paying
                // account goes straight in. A paying line that comes before any expense line has
                // no row to join and is passed over.
                if (rows.State() == DataSetState::Browse)
                    rows.Edit();
                field(rows, "Ac_Code").SetValue(trimmed(lines.value(8)));
            }
        }
        rows.CheckBrowseMode();
        // Makes the loaded rows the starting state, so they do not count as pending changes.
        rows.MergeChangeLog();
        rows.First();
    } catch (...) {
        // Controls are switched on again on the failing path too, or the grid would stay frozen
        // after an error.
        rows.EnableControls();
        throw;
    }
    rows.EnableControls();
}

namespace {

// MIN and MAX return one row even when nothing matches, with NULL in it, so a null value means
// that no sheet was found and the caller's fallback is returned.
int oneTranNo(const QString& sql, const QVariantList& params, int none)
{
    const QVariant found = value(sql, params);
    return found.isNull() ? none : found.toInt();
}

} // namespace

int TExpenseSheetSets::GetFirstTranNo()
{
    return oneTranNo(QStringLiteral("SELECT MIN(TRAN_NO) FROM TRANHEAD WHERE TRAN_CODE = ? AND FIN_YR_CODE = ?"),
                     {ATran_Code, module_.AC_ActiveFinYrCode()}, -1);
}

int TExpenseSheetSets::GetLastTranNo()
{
    return oneTranNo(QStringLiteral("SELECT MAX(TRAN_NO) FROM TRANHEAD WHERE TRAN_CODE = ? AND FIN_YR_CODE = ?"),
                     {ATran_Code, module_.AC_ActiveFinYrCode()}, -1);
}

// Falls back to the current number, so stepping stops at the ends. With sheets 10, 14 and 20, the
// prior of 14 is 10 and the prior of 10 is 10 again.
int TExpenseSheetSets::GetPriorTranNo()
{
    return oneTranNo(
        QStringLiteral("SELECT MAX(TRAN_NO) FROM TRANHEAD WHERE TRAN_CODE = ? AND FIN_YR_CODE = ? AND TRAN_NO < ?"),
        {ATran_Code, module_.AC_ActiveFinYrCode(), ATran_No}, ATran_No);
}

int TExpenseSheetSets::GetNextTranNo()
{
    return oneTranNo(
        QStringLiteral("SELECT MIN(TRAN_NO) FROM TRANHEAD WHERE TRAN_CODE = ? AND FIN_YR_CODE = ? AND TRAN_NO > ?"),
        {ATran_Code, module_.AC_ActiveFinYrCode(), ATran_No}, ATran_No);
}

// Asks the database and not cdsExpHead, so a status changed elsewhere since the sheet was loaded
// is seen.
QString TExpenseSheetSets::StoredStatus()
{
    return trimmed(value(QStringLiteral("SELECT TRAN_STATUS FROM TRANHEAD WHERE TRAN_CODE = ? AND TRAN_NO = ?"),
                         {ATran_Code, ATran_No}));
}

// Looks at the header alone; a row being edited in the grid does not make the sheet count as in
// edit.
bool TExpenseSheetSets::Editing() const
{
    return cdsExpHead.State() == DataSetState::Edit || cdsExpHead.State() == DataSetState::Insert;
}

// The append sets off headNewRecord, which fills the defaults and throws when the date falls in a
// closed period.
void TExpenseSheetSets::NewSheet()
{
    cdsExpHead.Append();
}

void TExpenseSheetSets::headNewRecord()
{
    // The working date is pulled to the nearer end of the module's date range. For a range of 1
    // April to 31 March, a working date of 10 May after its end becomes 31 March.
    QDate date = gvWorkDate;
    if (date < module_.AC_TrStDate() || date > module_.AC_TrEnDate())
        date = date < module_.AC_TrStDate() ? module_.AC_TrStDate() : module_.AC_TrEnDate();
    // Tested before GetGenId is called, so a refused sheet takes no TRAN_NO.
    if (module_.IsPeriodClosed(date))
        throw EZnException(expense_sheet::PeriodClosed);
    ClientDataSet& h = cdsExpHead;
    field(h, "TRAN_CODE").SetValue(ATran_Code);
    field(h, "TRAN_NO").SetValue(GetGenId(QStringLiteral("TRANNO")));
    field(h, "FIN_YR_CODE").SetValue(module_.AC_ActiveFinYrCode());
    // A preview only: the number is drawn when the sheet is saved.
    field(h, "VOUCHER_NO")
        .SetValue(GetNextNoFD(QStringLiteral("TRANNO"), QStringLiteral("VR_NO"),
                              QStringLiteral(" WHERE TRAN_CODE = :TRAN_CODE AND FIN_YR_CODE = :FIN_YR_CODE"), ATran_Code,
                              module_.AC_ActiveCompCode(), module_.AC_ActiveFinYrCode(),
                              {{QStringLiteral("TRAN_CODE"), ATran_Code},
                               {QStringLiteral("FIN_YR_CODE"), module_.AC_ActiveFinYrCode()}}));
    field(h, "VOUCHER_DATE").SetValue(QDateTime(date, QTime(0, 0)));
    field(h, "TRAN_STATUS").SetValue(QStringLiteral("A"));
    // The rows still belong to the sheet shown before and would otherwise be saved under the new
    // number. Undo brings them back by loading that sheet again.
    cdsExpDet.EmptyDataSet();
}

void TExpenseSheetSets::headDateValidate(Field& date)
{
    if (!module_.GetPeriod(date.AsDate()))
        throw EZnException(expense_sheet::OutsideYear);
}

// Proposes the account the list finds for subgroup type C. With the list closed or no such account
// in it, the field stays empty and rowBeforePost demands a choice.
void TExpenseSheetSets::rowNewRecord()
{
    ClientDataSet& list = qryCashBankList;
    if (!list.Active())
        return;
    const QVariant cash = list.Lookup(QStringLiteral("SUBGROUP_TYPE"), {QStringLiteral("C")}, QStringLiteral("AC_CODE"));
    if (!cash.isNull())
        field(cdsExpDet, "Ac_Code").SetValue(trimmed(cash));
}

// A code of blanks counts as missing. SaveVoucher posts the open row inside its try block, so
// these messages also reach its caller as result.error.
void TExpenseSheetSets::rowBeforePost()
{
    if (field(cdsExpDet, "Exp_Ac_Code").AsString().trimmed().isEmpty())
        throw EZnException(expense_sheet::NoExpenseAccount);
    if (field(cdsExpDet, "Ac_Code").AsString().trimmed().isEmpty())
        throw EZnException(expense_sheet::NoPayingAccount);
}

// The result of CheckPeriodOpen is not used, so a refusal there can reach the caller only as an
// exception, while the other refusals return false. Either way the header has not yet entered
// edit.
bool TExpenseSheetSets::EditSheet()
{
    if (ATran_No < 0 || cdsExpHead.IsEmpty() || StoredStatus() != QLatin1String("A"))
        return false;
    // A sheet in a closed period stays as it is.
    module_.CheckPeriodOpen(field(cdsExpHead, "VOUCHER_DATE").AsDate());
    cdsExpHead.Edit();
    return true;
}

void TExpenseSheetSets::Undo()
{
    // Cancel drops an edit still open; CancelUpdates below then drops changes already posted to
    // the set but not saved.
    if (Editing())
        cdsExpHead.Cancel();
    cdsExpHead.CancelUpdates();
    if (cdsExpDet.State() != DataSetState::Browse)
        cdsExpDet.Cancel();
    // After an abandoned new sheet the header is back on the earlier one, whose number is taken.
    // With no header row left, ATran_No keeps its value.
    if (!cdsExpHead.IsEmpty())
        ATran_No = field(cdsExpHead, "TRAN_NO").AsInteger();
    LoadSheet();
}

// Expects the header to be posted already, as SaveVoucher does. It changes the module's set in
// memory only; the module's save does the writing.
void TExpenseSheetSets::stageHeader(const QString& status)
{
    const ClientDataSet& sheet = cdsExpHead;
    // The record's update status is used because the set has left the insert state by now. An
    // unsaved new sheet still reports Inserted after being posted.
    const bool isNew = sheet.RecordStatus() == platform::db::UpdateStatus::Inserted;
    const int tranNo = field(sheet, "TRAN_NO").AsInteger();
    // A new sheet has no stored voucher to open, so 0 is passed in place of its number.
    module_.OpenVoucher(ATran_Code, isNew ? 0 : tranNo);
    // Only the header is written by the save; the lines are the sheet's own writes.
    for (ClientDataSet* set : {&module_.cdsAddlNarrTrans, &module_.cdsTranDetDTrans, &module_.cdsTranDetTrans})
        set->Close();
    ClientDataSet& h = module_.cdsTranHdrTrans;
    // An existing sheet whose header is no longer stored cannot be altered, so the save stops
    // here.
    if (!isNew && h.IsEmpty())
        throw EZnException(voucher_save::NoVoucher);
    // The sheet keeps its own rules; those of the other voucher screens do not apply to it.
    DetachHandler<DataSetEvent> noInsertRules(h.BeforeInsert);
    DetachHandler<DataSetEvent> noDefaults(h.OnNewRecord);
    DetachHandler<DataSetEvent> noEditRules(h.BeforeEdit);
    DetachHandler<DataSetEvent> noPostRules(h.BeforePost);
    const QDateTime date = field(sheet, "VOUCHER_DATE").AsDateTime();
    const auto set = [&h](const char* name, const QVariant& v) { field(h, name).SetValue(v); };
    if (isNew) {
        h.Append();
        set("TRAN_CODE", ATran_Code);
        set("TRAN_NO", tranNo);
        set("FIN_YR_CODE", field(sheet, "FIN_YR_CODE").AsInteger());
        set("TRAN_TYPE", QStringLiteral("N"));
        set("USER_ID", gvUserID);
        set("VOUCHER_NO", field(sheet, "VOUCHER_NO").AsInteger());
        set("AC_CODE", QStringLiteral("0"));
        set("CURRENCY_CODE", module_.AC_BaseCurrency());
        set("CONV_RATE", 1.0);
        // The sheet's amounts live in its lines only, so the header totals are written as zero.
        for (const char* zero : {"AMOUNT", "FC_AMOUNT", "DISC_PERC", "DISC_AMOUNT", "DISC_FC_AMOUNT", "TAX_AMOUNT"})
            set(zero, 0.0);
        set("DR_CR", QStringLiteral("D"));
        set("MODULECODE", QStringLiteral("A"));
        set("EDITSTATUS", QStringLiteral("N"));
        set("TAX_INCLUSIVE", QStringLiteral("N"));
    } else {
        // The values before the change are noted while the module's set still holds the stored
        // header. The date has to be read before it is overwritten below; account "0" and zero
        // amounts are what the sheet writes to its headers.
        gvPrevHeaderAcCode = QStringLiteral("0");
        gvPrevVoucherDate = field(h, "VOUCHER_DATE").AsDateTime();
        gvPrevAmount = 0;
        gvPrevFcAmount = 0;
        h.Edit();
        set("EDITSTATUS", QStringLiteral("M"));
    }
    set("TRAN_DATE", QDateTime::currentDateTime());
    set("VOUCHER_DATE", date);
    set("DUE_DATE", date);
    set("LASTUSER", gvUserID);
    set("TRAN_STATUS", status);
    h.Post();
}

VoucherSaveResult TExpenseSheetSets::SaveVoucher(const QString& status, const QString& remarks)
{
    VoucherSaveResult result;
    const bool cancelling = status == QLatin1String("C");
    // A refused save leaves the sheet in edit as it was typed, ready for another try or Undo.
    const bool wasEditing = Editing();
    // Posting the header takes it out of edit, so a failure after that point has to put it back. A
    // sheet that was not in edit at the start is left as it was.
    const auto keepEditing = [this, wasEditing] {
        if (wasEditing && !Editing())
            cdsExpHead.Edit();
    };
    try {
        // The rows are posted before the header, so an incomplete row is refused while the header
        // is still in edit.
        cdsExpDet.CheckBrowseMode();
        cdsExpHead.CheckBrowseMode();
        if (cdsExpHead.IsEmpty())
            throw EZnException(voucher_save::NoVoucher);
        const QDate date = field(cdsExpHead, "VOUCHER_DATE").AsDate();
        // A cancellation is let through for a date outside the active year, but the closed-period
        // test below applies to it as well.
        if (!cancelling && !module_.GetPeriod(date))
            throw EZnException(expense_sheet::OutsideYearOnSave);
        // Checked again at the save: an edited sheet may not move into a closed period.
        if (module_.IsPeriodClosed(date))
            throw EZnException(expense_sheet::PeriodClosed);
        if (!cancelling)
            stageHeader(status);
    } catch (const platform::db::SilentAbort&) {
        // A silent abort returns without an error text, unlike the failures caught below.
        keepEditing();
        return result;
    } catch (const std::exception& error) {
        keepEditing();
        result.error = QString::fromStdString(error.what());
        return result;
    }
    const int tranNo = field(cdsExpHead, "TRAN_NO").AsInteger();
    if (cancelling) {
        // The header's status only: the lines, their allocations and marks stay as stored.
        module_.OpenVoucher(ATran_Code, tranNo);
        for (ClientDataSet* set : {&module_.cdsAddlNarrTrans, &module_.cdsTranDetDTrans, &module_.cdsTranDetTrans})
            set->Close();
        // Neither stageHeader nor writeLines takes part here, so edits to the sheet are not
        // written and the reload further down drops them.
        result = module_.CancelVoucher(remarks);
    } else
        result = module_.SaveVoucher(remarks, [this, tranNo](const QSqlDatabase& db, const VoucherSaveResult&) {
            writeLines(db, tranNo);
        });
    if (!result.saved) {
        // The sheet stays as typed; the module's header goes back to what is stored.
        if (module_.cdsTranHdrTrans.Active())
            module_.cdsTranHdrTrans.CancelUpdates();
        keepEditing();
        return result;
    }
    // The header's pending changes are dropped because the module has written them. This precedes
    // the assignment of ATran_No, since a scroll of the header set can also write that number.
    cdsExpHead.CancelUpdates();
    ATran_No = result.tranNo;
    LoadSheet();
    return result;
}

// Runs from within the module's voucher save, on the connection it passes. It compares the stored
// lines with the planned ones, deletes those without a row, then updates or inserts the rest in
// serial order.
void TExpenseSheetSets::writeLines(const QSqlDatabase& db, int tranNo)
{
    std::map<int, StoredLine> stored;
    QSqlQuery read = platform::db::execute(db, storedLinesSql, {ATran_Code, tranNo});
    while (read.next())
        stored[read.value(0).toInt()] = StoredLine{trimmed(read.value(1)),        trimmed(read.value(2)),
                                                   read.value(3).toString(),      read.value(4).toString(),
                                                   read.value(5).toString(),      read.value(6).toString(),
                                                   read.value(7),                 Money::fromDouble(read.value(8).toDouble()),
                                                   read.value(9).toInt() == 1};
    const int decimals = module_.AC_BaseCurrencyDecimals();
    // Each row as its two lines, in grid order, with the line it was loaded from (0: a new row).
    struct Planned
    {
        // The serial number under which the line is stored now; its future number comes from its
        // place in the list.
        int from = 0;
        LineValues line;
    };
    std::vector<Planned> planned;
    ClientDataSet& rows = cdsExpDet;
    rows.DisableControls();
    const platform::db::Bookmark at = rows.GetBookmark();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // A row counts as loaded only when it carries this sheet's number; a row typed in has none
        // and gives 0.
        const int loaded = field(rows, "Tran_No").AsInteger() == tranNo ? field(rows, "Serial_No").AsInteger() : 0;
        const QVariant chequeDate = field(rows, "Cheque_date").IsNull()
                                        ? QVariant()
                                        : QVariant(QDateTime(field(rows, "Cheque_date").AsDate(), QTime(0, 0)));
        // Rounded once and used for both lines, so debit and credit agree: with 2 decimals, 12.344
        // is stored as 12.34 on each.
        const Money amount = Money::fromDouble(RoundN(decimals, field(rows, "Amount").AsFloat()));
        LineValues expense{field(rows, "Exp_Ac_Code").AsString().trimmed(), QStringLiteral("D"),
                           field(rows, "Narration").AsString(), field(rows, "Cheque_No").AsString(),
                           field(rows, "DeptCode").AsString(), field(rows, "Job_No").AsString(), chequeDate, amount, 1};
        // The paying line repeats the narration, cheque and amount of the expense line but carries
        // no department or job.
        LineValues paying{field(rows, "Ac_Code").AsString().trimmed(), QStringLiteral("C"), expense.narration,
                          expense.chequeNo, QString(), QString(), chequeDate, amount, 2};
        planned.push_back({loaded, expense});
        // A row loaded from serial 3 has its paying line at 4. A new row gives 0, as neither of
        // its lines is stored.
        planned.push_back({loaded > 0 ? loaded + 1 : 0, paying});
    }
    // The loop has moved through the rows, so the user's position is restored before the controls
    // come back.
    if (rows.BookmarkValid(at))
        rows.GotoBookmark(at);
    rows.EnableControls();

    // Lines whose row is gone go first, so the rows after them can move down into their numbers.
    std::map<int, bool> kept;
    for (const Planned& p : planned)
        if (p.from > 0)
            kept[p.from] = true;
    for (const auto& [serial, line] : stored) {
        if (kept.count(serial))
            continue;
        // The row is gone from the grid, but its line still has an allocation or a reconciliation
        // that depends on it.
        if (line.locked)
            throw EZnException(expense_sheet::LineLocked);
        platform::db::execute(db, QStringLiteral("DELETE FROM TRANDET WHERE TRAN_CODE = ? AND TRAN_NO = ? AND SERIAL_NO = ?"),
                              {ATran_Code, tranNo, serial});
    }
    // Empty codes and cheque numbers are stored as NULL. They read back as empty strings, so the
    // next comparison still finds them equal.
    const auto nullable = [](const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); };
    // Going upwards frees each number before it is needed. With rows at 1-2, 3-4 and 5-6 and the
    // middle one removed, 3 and 4 are deleted, 5 becomes 3 and 6 becomes 4; a row added at the end
    // can then take 5 and 6.
    for (int i = 0; i < int(planned.size()); ++i) {
        const int serial = i + 1;
        const Planned& p = planned[size_t(i)];
        const LineValues& l = p.line;
        const auto found = stored.find(p.from);
        if (p.from > 0 && found != stored.end()) {
            if (p.from == serial && sameLine(found->second, l))
                continue;  // untouched: its allocations and reconciliation stay as they are
            if (found->second.locked)
                throw EZnException(expense_sheet::LineLocked);
            // Found by its old serial number and given the new one in the same statement.
            // FC_AMOUNT equals AMOUNT, as the header is in the base currency at rate 1.
            platform::db::execute(
                db,
                QStringLiteral("UPDATE TRANDET SET SERIAL_NO = ?, SNO = ?, AC_CODE = ?, DR_CR = ?, NARRATION = ?, "
                               "CHEQUE_NO = ?, CHEQUE_DATE = ?, EFFECT_DATE = ?, DEPTCODE = ?, JOB_NO = ?, AMOUNT = ?, "
                               "FC_AMOUNT = ? WHERE TRAN_CODE = ? AND TRAN_NO = ? AND SERIAL_NO = ?"),
                {serial, l.sno, l.acCode, l.drCr, l.narration, nullable(l.chequeNo), l.chequeDate, l.chequeDate,
                 nullable(l.deptCode), nullable(l.jobNo), l.amount.toDouble(), l.amount.toDouble(), ATran_Code, tranNo,
                 p.from});
            continue;
        }
        // Takes the lines of new rows, and also a loaded line with no stored counterpart, such as
        // the paying half of a row stored with its expense line only.
        platform::db::execute(
            db,
            QStringLiteral("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, SNO, AC_CODE, DR_CR, NARRATION, CHEQUE_NO, "
                           "CHEQUE_DATE, EFFECT_DATE, BANK, DEPTCODE, JOB_NO, AMOUNT, FC_AMOUNT, DISC_PERC, DISC_AMOUNT, "
                           "DISC_FC_AMOUNT, TAX_CODE, RECONCILED) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, ?, 0, 0, 0, 'N/A', 'N')"),
            {ATran_Code, tranNo, serial, l.sno, l.acCode, l.drCr, l.narration, nullable(l.chequeNo), l.chequeDate,
             l.chequeDate, nullable(l.deptCode), nullable(l.jobNo), l.amount.toDouble(), l.amount.toDouble()});
    }
}
