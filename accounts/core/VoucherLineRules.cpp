// The rules of the voucher lines, their sub-lines and the extra narration: serial numbers,
// defaults opposite the header, values carried from the line before, base, tax and net amounts,
// the refusals of a line and the job-budget test of payments.
#include "accounts/core/dmAccounts.h"

#include "accounts/core/AccountsQuery.h"
#include "accounts/core/VoucherRules.h"
#include "app/base/Exceptions.h"
#include "app/shared/AccountProcs.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/Globals.h"
#include "app/shared/UserRights.h"
#include "app/shared/Wildcard.h"

#include <stdexcept>

using platform::db::ClientDataSet;
using platform::db::DataSetEvent;
using platform::db::DetachHandler;
using platform::db::Field;
using platform::db::FieldEvent;
using platform::db::FieldType;
using namespace voucher_rules;

namespace {

// Shows the lines the user entered and hides those of type 99. The null test keeps a line that has
// no type yet, which the inequality alone might not let through.
const QString userLinesOnly = QStringLiteral("((TRAN_TYPE_ID = NULL) OR (TRAN_TYPE_ID<>99))");

// The budget message's labels: from the amount's rule (three blanks) and the job's (six).
const QString amountLabels = QStringLiteral("   ");
const QString jobLabels = QStringLiteral("      ");

// An amount typed or imported finer than its currency is stored to the currency's decimals: the
// ledger takes the stored amount times the rate rounded by the database, whose rounding of a
// finer amount (1.005) parts from ours, so the voucher would no longer balance in its rows.
// Generated lines keep their precision: a tax-inclusive pair cancels whatever its decimals, and
// the rounding line is whatever the rate turns into the difference. True when the amount was
// put back rounded, which runs the field's rules again.
bool roundEnteredAmount(Field& f, int decimals)
{
    const ClientDataSet& l = f.DataSet();
    // An empty amount stays empty here instead of turning into a stored zero.
    if (field(l, "TRAN_TYPE_ID").AsInteger() == GeneratedLine || f.IsNull())
        return false;
    const double stored = rounded(decimals, money(f));
    // This comparison also ends the recursion. With two decimals 12.346 is put back as 12.35, the
    // change event runs again, and this time both values agree and nothing more is set.
    if (stored == f.AsFloat())
        return false;
    f.SetValue(stored);
    return true;
}

} // namespace

// Wires three datasets to their queries, keys and handlers. Lines and extra narration follow the
// header by TRAN_CODE and TRAN_NO, while sub-lines follow the current line by its serial number as
// well. The handlers pass changes upwards, so work on a sub-line reaches its line and work on a
// line reaches the header.
void TdmAccounts::setUpVoucherLines()
{
    ClientDataSet& l = cdsTranDetTrans;
    UseAccountsConnection(l, QStringLiteral("SELECT * FROM TRANDET WHERE TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO"));
    l.SetUpdateTable(QStringLiteral("TRANDET"));
    l.SetKeyFields(QStringLiteral("TRAN_CODE;TRAN_NO;SERIAL_NO"));
    l.SetMasterSource(&cdsTranHdrTrans, QStringLiteral("TRAN_CODE;TRAN_NO"));
    // The order matters beyond display: SetTranDetSNo takes the last record in this order as the
    // one with the highest serial number.
    l.SetIndexFieldNames(QStringLiteral("SERIAL_NO"));
    for (const char* key : {"TRAN_CODE", "TRAN_NO", "SERIAL_NO"})
        l.AddField(QLatin1String(key)).SetRequired(true);
    // Adds the field and binds a member function as its validator. A validator refuses a value by
    // throwing, and several of them set other fields, whose own rules then run in turn.
    const auto rule = [&l, this](const char* name, void (TdmAccounts::*handler)(Field&)) {
        l.AddField(QLatin1String(name)).OnValidate = [this, handler](Field& f) { (this->*handler)(f); };
    };
    rule("AC_CODE", &TdmAccounts::cdsTranDetTransAC_CODEValidate);
    rule("DR_CR", &TdmAccounts::cdsTranDetTransDR_CRValidate);
    rule("JOB_NO", &TdmAccounts::cdsTranDetTransJOB_NOValidate);
    rule("DEPTCODE", &TdmAccounts::cdsTranDetTransDEPTCODEValidate);
    rule("FC_AMOUNT", &TdmAccounts::cdsTranDetTransFC_AMOUNTValidate);
    // Rounding and the discount that follows from the amount belong to the change event, after the
    // validator has accepted the value.
    l.FieldByName(QStringLiteral("FC_AMOUNT")).OnChange = [this](Field& f) { cdsTranDetTransFC_AMOUNTChange(f); };
    rule("DISC_PERC", &TdmAccounts::cdsTranDetTransDISC_PERCValidate);
    rule("DISC_FC_AMOUNT", &TdmAccounts::cdsTranDetTransDISC_FC_AMOUNTValidate);
    // Nothing else is derived from the discount here, so the result of the rounding is not needed.
    l.FieldByName(QStringLiteral("DISC_FC_AMOUNT")).OnChange = [this](Field& f) {
        roundEnteredAmount(f, GetDecimal(field(cdsTranHdrTrans, "CURRENCY_CODE").AsString()));
    };
    l.AddCalcField(QStringLiteral("NET_AMOUNT"), FieldType::Currency);
    l.AddCalcField(QStringLiteral("TAX_AMOUNT"), FieldType::Currency);
    // The account name is more than display: cdsTranDetTransBeforePost matches it against the job
    // control pattern.
    l.AddLookupField(QStringLiteral("ACNAME"), FieldType::String, 100, QStringLiteral("AC_CODE"), cdsAcmasterL,
                     QStringLiteral("AC_CODE"), QStringLiteral("AC_NAME"));
    l.AddLookupField(QStringLiteral("CCCODE"), FieldType::String, 10, QStringLiteral("CCKEY"), cdsCCentreL,
                     QStringLiteral("CCKEY"), QStringLiteral("CCCODE"));
    // The handler already on the dataset is captured first and run before ours. A plain assignment
    // would replace it and drop its work.
    l.BeforeOpen = [this, connect = l.BeforeOpen](ClientDataSet& ds) {
        connect(ds);
        cdsTranDetTransBeforeOpen(ds);
    };
    l.BeforeInsert = [this](ClientDataSet& ds) { cdsTranDetTransBeforeInsert(ds); };
    l.OnNewRecord = [this](ClientDataSet& ds) { cdsTranDetTransNewRecord(ds); };
    l.BeforeEdit = [this](ClientDataSet& ds) { cdsTranDetTransBeforeEdit(ds); };
    l.AfterEdit = [this](ClientDataSet& ds) { cdsTranDetTransAfterEdit(ds); };
    l.BeforePost = [this](ClientDataSet& ds) { cdsTranDetTransBeforePost(ds); };
    l.AfterPost = [this](ClientDataSet& ds) { cdsTranDetTransAfterPost(ds); };
    // A deletion changes the totals just as a post does, so both events share one handler.
    // Whatever is added to it must hold for a line that no longer exists.
    l.AfterDelete = [this](ClientDataSet& ds) { cdsTranDetTransAfterPost(ds); };
    l.AfterCancel = [this](ClientDataSet& ds) { cdsTranDetTransAfterCancel(ds); };
    l.BeforeDelete = [this](ClientDataSet& ds) { cdsTranDetTransBeforeDelete(ds); };
    l.OnCalcFields = [this](ClientDataSet& ds) { cdsTranDetTransCalcFields(ds); };
    KeepReconcileErrors(l);

    ClientDataSet& d = cdsTranDetDTrans;
    UseAccountsConnection(d, QStringLiteral("SELECT * FROM TRANDETD WHERE TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO "
                                            "AND SERIAL_NO = :SERIAL_NO"));
    d.SetUpdateTable(QStringLiteral("TRANDETD"));
    d.SetKeyFields(QStringLiteral("TRAN_CODE;TRAN_NO;SERIAL_NO;SUBKEY"));
    d.SetMasterSource(&l, QStringLiteral("TRAN_CODE;TRAN_NO;SERIAL_NO"));
    d.SetIndexFieldNames(QStringLiteral("SUBKEY"));
    d.AddField(QStringLiteral("SUBKEY")).SetRequired(true);
    d.AddField(QStringLiteral("AMOUNT"));
    d.AddField(QStringLiteral("QUANTITY")).SetDisplayFormat(QStringLiteral("0.00"));
    d.FieldByName(QStringLiteral("QUANTITY")).SetEditFormat(QStringLiteral("0.00"));
    d.AddCalcField(QStringLiteral("TotAmount"), FieldType::Currency);
    d.BeforeInsert = [this](ClientDataSet& ds) { cdsTranDetDTransBeforeInsert(ds); };
    // Editing and deleting a sub-line need the same preparation, so both use the delete handler.
    d.BeforeEdit = [this](ClientDataSet& ds) { cdsTranDetDTransBeforeDelete(ds); };
    d.BeforeDelete = [this](ClientDataSet& ds) { cdsTranDetDTransBeforeDelete(ds); };
    d.OnNewRecord = [this](ClientDataSet& ds) { cdsTranDetDTransNewRecord(ds); };
    d.OnCalcFields = [this](ClientDataSet& ds) { cdsTranDetDTransCalcFields(ds); };
    KeepReconcileErrors(d);

    ClientDataSet& n = cdsAddlNarrTrans;
    UseAccountsConnection(n, QStringLiteral("SELECT * FROM ADDLNARR WHERE TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO"));
    n.SetUpdateTable(QStringLiteral("ADDLNARR"));
    n.SetKeyFields(QStringLiteral("TRAN_CODE;TRAN_NO"));
    n.SetMasterSource(&cdsTranHdrTrans, QStringLiteral("TRAN_CODE;TRAN_NO"));
    for (DataSetEvent* event : {&n.BeforeInsert, &n.BeforeEdit, &n.BeforeDelete})
        *event = [this](ClientDataSet& ds) { cdsAddlNarrTransBeforeDelete(ds); };
    KeepReconcileErrors(n);
}

// Leaves the next serial number in VarTranDetSNo and the cursor on the last record. Gaps are not
// filled: serials 1, 2 and 5 give 6. The caller must lift the filter first if hidden lines are to
// count.
void TdmAccounts::SetTranDetSNo(ClientDataSet& dataSet)
{
    if (dataSet.IsEmpty()) {
        VarTranDetSNo = 1;
        return;
    }
    dataSet.Last();
    VarTranDetSNo = dataSet.FieldByName(QStringLiteral("SERIAL_NO")).AsInteger() + 1;
}

// Recomputes the base amounts from the currency amounts and the header's rate, overwriting what
// was there. Amount and discount are converted separately, so AMOUNT stays gross: 100 less 10 at a
// rate of 3.5 gives 350 and 35. The line must be in insert or edit state.
void TdmAccounts::setLineBaseAmounts(ClientDataSet& line)
{
    const int b = AC_BaseCurrencyDecimals();
    const double rate = field(cdsTranHdrTrans, "CONV_RATE").AsFloat();
    field(line, "AMOUNT").SetValue(ledgerBase(b, field(line, "FC_AMOUNT").AsFloat(), rate));
    field(line, "DISC_AMOUNT").SetValue(ledgerBase(b, field(line, "DISC_FC_AMOUNT").AsFloat(), rate));
}

void TdmAccounts::cdsTranDetTransBeforeOpen(ClientDataSet& l)
{
    l.SetFilter(userLinesOnly);
    l.SetFiltered(true);
}

// Prepares a new line before its record exists: it tests the right to add, puts the header into
// edit, works out the serial number and remembers values of the line before.
// cdsTranDetTransNewRecord then uses the number found here.
void TdmAccounts::cdsTranDetTransBeforeInsert(ClientDataSet& l)
{
    // Refusing comes first, so that a denied insert leaves the flags and the header as they were.
    if (!gvCanAdd)
        throw UMAccessError(QStringLiteral("New access denied."));
    TranDetInsFlag = true;
    TranDetEditFlag = true;
    editIfBrowsing(cdsTranHdrTrans);
    if (l.Filtered()) {
        // The hidden generated lines keep their serial numbers.
        l.DisableControls();
        try {
            l.SetFiltered(false);
            SetTranDetSNo(l);
            l.SetFiltered(true);
        } catch (...) {
            l.SetFiltered(true);
            l.EnableControls();
            throw;
        }
        l.EnableControls();
    } else {
        SetTranDetSNo(l);
    }
    // An empty previous account makes cdsTranDetTransAC_CODEValidate treat whatever account is
    // chosen on the new line as a change.
    PrevAcCode.clear();
    PrevDAcCode.clear();
    // At the start of the lines there is no earlier line to take values from.
    if (l.Bof()) {
        PrevJobNo.clear();
        PrevNarration.clear();
        return;
    }
    const auto carried = [&l](const char* name) -> std::optional<QVariant> {
        const Field& f = field(l, name);
        return f.IsNull() ? std::nullopt : std::optional<QVariant>(f.Value());
    };
    if (const auto v = carried("NARRATION"))
        PrevNarration = v->toString();
    if (const auto v = carried("CHEQUE_NO"))
        PrevChequeNo = v->toString();
    if (const auto v = carried("CHEQUE_DATE"))
        PrevCheqDate = v->toDateTime();
    if (const auto v = carried("BANK"))
        PrevBank = v->toString();
}

// Fills the defaults of a new line. The order counts, because setting a field runs its rules: the
// key values go in first, since the rules of the amounts and of the side read TRAN_CODE or
// SERIAL_NO from the line.
void TdmAccounts::cdsTranDetTransNewRecord(ClientDataSet& l)
{
    const ClientDataSet& h = cdsTranHdrTrans;
    const auto set = [&l](const char* name, const QVariant& value) { field(l, name).SetValue(value); };
    set("TRAN_CODE", field(h, "TRAN_CODE").Value());
    set("SERIAL_NO", VarTranDetSNo);
    // A new line has not yet contributed to the voucher, so its previous net is zero and its
    // previous side is empty.
    PrevTranDetNet = 0;
    PrevTranDetDrCr.clear();
    for (const char* amount : {"AMOUNT", "FC_AMOUNT", "DISC_PERC", "DISC_AMOUNT", "DISC_FC_AMOUNT"})
        set(amount, 0);
    set("RECONCILED", QStringLiteral("N"));
    set("BANK", BankAbbrev);
    set("TAX_CODE", QStringLiteral("N/A"));
    set("TRAN_TYPE_ID", 0);
    // The line defaults to the side opposite the header: D in the header gives C here, and
    // anything else gives D. While the control definitions are closed the side is left unset.
    if (cdsTranCtrlDef.Active())
        set("DR_CR", field(cdsTranCtrlDef, "DR_CR_H").AsString() == QLatin1String("D") ? QStringLiteral("C")
                                                                                       : QStringLiteral("D"));
    // The department's rule empties a job number on the line, so a job default would have to be
    // set after this, not before.
    if (!field(h, "DEPTCODE").IsNull())
        set("DEPTCODE", field(h, "DEPTCODE").Value());
}

// Remembers the line as it was before the user changes it. The old account lets the account's rule
// tell a real change from the same code entered again; the old net and side record what the line
// contributed so far.
void TdmAccounts::cdsTranDetTransBeforeEdit(ClientDataSet& l)
{
    TrandetAcCode = field(l, "AC_CODE").AsString();
    TranDetInsFlag = false;
    TranDetEditFlag = true;
    editIfBrowsing(cdsTranHdrTrans);
    PrevTranDetNet = field(l, "NET_AMOUNT").AsFloat();
    PrevTranDetDrCr = field(l, "DR_CR").AsString();
    PrevAcCode = TrandetAcCode;
    PrevDAcCode = TrandetAcCode;
}

// Keeps the four amounts as they stand when editing begins, before any field has taken a new
// value.
void TdmAccounts::cdsTranDetTransAfterEdit(ClientDataSet& l)
{
    Amount = field(l, "AMOUNT").AsFloat();
    FcAmt = field(l, "FC_AMOUNT").AsFloat();
    DiscAmt = field(l, "DISC_AMOUNT").AsFloat();
    DiscFcAmt = field(l, "DISC_FC_AMOUNT").AsFloat();
}

// Derives tax and net for display and totals. The header's discount lowers the taxable base but
// not the net itself. For 100 less 10, a header discount of 10 percent and tax of 5 percent on
// top, the base is 81, the tax 4.05 and the net 94.05.
void TdmAccounts::cdsTranDetTransCalcFields(ClientDataSet& l)
{
    const ClientDataSet& h = cdsTranHdrTrans;
    const bool inclusive = field(h, "TAX_INCLUSIVE").AsString() == QLatin1String("Y");
    const Money net = money(l, "FC_AMOUNT") - money(l, "DISC_FC_AMOUNT");
    Money tax;
    // A generated line is itself tax (or its reversal, or the discount): it bears none.
    if (gvTaxEnabled && field(h, "MODULECODE").AsString() == QLatin1String("A") &&
        field(l, "TRAN_TYPE_ID").AsInteger() != GeneratedLine) {
        const Money base = net - net * (field(h, "DISC_PERC").AsFloat() / 100);
        tax = GetTaxAmount(base, GetTaxPerc(field(l, "TAX_CODE").AsString()), field(h, "TAX_INCLUSIVE").AsString());
    }
    field(l, "TAX_AMOUNT").SetValue(tax.toDouble());
    // Voucher types that do not count a net amount get no value in NET_AMOUNT. For the others, a
    // tax-inclusive amount already contains the tax, so adding it again would count it twice.
    if (countsNetAmount(field(h, "TRAN_CODE").AsInteger())) {
        const int d = GetDecimal(field(h, "CURRENCY_CODE").AsString());
        field(l, "NET_AMOUNT").SetValue(rounded(d, inclusive ? net : net + tax));
    }
}

// Last tests before a line is stored, for what a single field's validator cannot ensure: a field
// never touched runs no validator, and the header's account may have changed since the line's
// account was checked.
void TdmAccounts::cdsTranDetTransBeforePost(ClientDataSet& l)
{
    const Field& account = field(l, "AC_CODE");
    if (account.AsString() == field(cdsTranHdrTrans, "AC_CODE").AsString())
        throw EZnException(QStringLiteral("You cannot select same account in header and detail!"));
    if (account.IsNull())
        throw EZnException(QStringLiteral("Account Code not Selected!"));
    // Done at posting so that the base amounts match the final amount, discount and rate. If a
    // test below refuses the line, the next attempt computes them afresh.
    setLineBaseAmounts(l);
    if ((gvEditionCode == QLatin1String("ZENTUS") || gvEditionCode == QLatin1String("ZENTUSP")) &&
        WildcardMatchEx(field(l, "ACNAME").AsString(), QStringLiteral("JOB CONTROL*")) &&
        field(l, "JOB_NO").AsString().isEmpty())
        throw EZnException(QStringLiteral("Please select a job number\r\nJob number is mandatory for Job control account"));
    // The department is demanded for profit and loss accounts alone; other accounts may be posted
    // without one.
    if (gvDeptMandatory && IsProfitLossAccount(account.AsString()) && field(l, "DEPTCODE").IsNull())
        throw EZnException(QStringLiteral("Dept Code not Selected!"));
}

// Runs after a post and after a deletion. It refreshes the totals for all voucher types, then
// stores the debit and credit sums in the header of a journal.
void TdmAccounts::cdsTranDetTransAfterPost(ClientDataSet& l)
{
    TranDetEditFlag = false;
    UpdateTotals();
    ClientDataSet& h = cdsTranHdrTrans;
    if (!isJournal(field(h, "TRAN_CODE").AsInteger()))
        return;
    double debit = 0;
    double credit = 0;
    GetCrDrTotal(field(l, "FC_AMOUNT"), field(l, "DR_CR"), debit, credit);
    // The header has to be in edit before its total fields can be set.
    editIfBrowsing(h);
    field(h, "JVDRTOTAL").SetValue(debit);
    field(h, "JVCRTOTAL").SetValue(credit);
}

// A cancelled line changes no stored amount, so the flag is lowered and the totals are left alone.
void TdmAccounts::cdsTranDetTransAfterCancel(ClientDataSet&)
{
    TranDetEditFlag = false;
}

// Decides whether a line may go. The right to edit comes first, then the sub-lines, then the tests
// for allocated amounts, which end early where nothing can be allocated.
void TdmAccounts::cdsTranDetTransBeforeDelete(ClientDataSet& l)
{
    TrandetAcCode = field(l, "AC_CODE").AsString();
    // A user without the right to edit may still remove a line added in this session and not yet
    // saved.
    if (!gvCanEdit && l.RecordStatus() != platform::db::UpdateStatus::Inserted)
        throw UMAccessError(QStringLiteral("Edit access denied."));
    ClientDataSet& h = cdsTranHdrTrans;
    editIfBrowsing(h);
    if (InvDetails() && cdsTranDetDTrans.Active()) {
        // The line goes with its sub-lines; it is not put into edit for them.
        DetachHandler<DataSetEvent> quiet(cdsTranDetDTrans.BeforeDelete);
        // Each deletion shrinks the set, so looping until it is empty needs no cursor movement.
        while (!cdsTranDetDTrans.IsEmpty())
            cdsTranDetDTrans.Delete();
    }
    // Without an account there can be no allocation to protect, so the deletion goes ahead.
    if (TrandetAcCode.isEmpty())
        return;
    const int code = field(l, "TRAN_CODE").AsInteger();
    const int no = field(l, "TRAN_NO").AsInteger();
    if (CheckBillwiseAlloc(TrandetAcCode) && !ValidToEditTrans(code, no, field(l, "SERIAL_NO").AsInteger()))
        throw EZnException(QStringLiteral("Cannot Cancel this transaction.\rSome amount is allocated."));
    const int headerCode = field(h, "TRAN_CODE").AsInteger();
    const bool newHeader = h.State() == platform::db::DataSetState::Insert ||
                           h.RecordStatus() == platform::db::UpdateStatus::Inserted;
    // A header that is not yet saved has no earlier allocations to compare with.
    if (!countsNetAmount(headerCode) || newHeader)
        return;
    // Without the line the header nets less by a line opposite it, more by one on its side.
    const Money line = money(l, "FC_AMOUNT") - money(l, "DISC_FC_AMOUNT");
    const bool opposite = field(l, "DR_CR").AsString() != field(h, "DR_CR").AsString();
    // With a header of 500, removing an opposite line of 200 leaves 300, while removing a line of
    // 200 on the header's own side leaves 700. The remaining net is tested against what is already
    // allocated.
    const Money remaining = money(h, "FC_AMOUNT") - money(h, "DISC_FC_AMOUNT") + (opposite ? -line : line);
    if (!CheckNetBalance(remaining.toDouble(), field(h, "AC_CODE").AsString(), headerCode,
                         field(h, "TRAN_NO").AsInteger(), HeaderSerial(headerCode)))
        throw EZnException(QStringLiteral("Cannot delete this record, More amount has already been allocated"));
}

// Refuses an account that equals the header's, is unknown, belongs to a restricted party or would
// leave an allocation with the wrong party. An accepted account may then bring its own tax code to
// the line.
void TdmAccounts::cdsTranDetTransAC_CODEValidate(Field& f)
{
    const QString account = f.AsString();
    const ClientDataSet& l = f.DataSet();
    if (account == field(cdsTranHdrTrans, "AC_CODE").AsString())
        throw EZnException(QStringLiteral("Cannot select the same account selected in the header"));
    OpenWhenClosed(cdsAcmasterL);
    if (!cdsAcmasterL.Locate(QStringLiteral("AC_CODE"), account))
        throw EZnException(QStringLiteral("A/c Code does not exist."));
    // Read while the located account is the current row, so that nothing called later can change
    // which row it comes from.
    const QString taxCode = field(cdsAcmasterL, "TAX_CODE").AsString();
    checkBankNotReconciled(account, field(cdsTranHdrTrans, "VOUCHER_DATE").AsDate());
    // Not finding a party row is no error: the restriction applies to accounts that have one.
    const std::optional<QSqlRecord> party = FindRow(QStringLiteral("PARTYMAS"), {{QStringLiteral("AC_CODE"), account}});
    if (party && party->value(QStringLiteral("CRESTRICT")).toString().trimmed() == QLatin1String("Y"))
        throw EZnException(QStringLiteral("Cannot make transactions for this account."));
    // Entering the same account again passes even when the line is allocated, since the allocation
    // stays with its party.
    if (account != PrevAcCode && CheckAllocation(field(l, "TRAN_CODE").AsInteger(), field(l, "TRAN_NO").AsInteger(),
                                                 field(l, "SERIAL_NO").AsInteger()))
        throw EZnException(QStringLiteral("This Voucher is already allocated! Before changing the party you should "
                                          "unallocate that amount from previous party."));
    if (!gvTaxEnabled || taxCode.isEmpty())
        return;
    OpenWhenClosed(cdsTaxL);
    // The account's tax code replaces the line's default only when the tax list knows it;
    // otherwise the line keeps what it had, such as N/A.
    if (cdsTaxL.Locate(QStringLiteral("TAX_CODE"), taxCode))
        field(l, "TAX_CODE").SetValue(taxCode);
}

// Changing the side would reverse the meaning of an amount already allocated, so the line must
// still be open to editing. The restriction to D and C applies under one package code.
void TdmAccounts::cdsTranDetTransDR_CRValidate(Field& f)
{
    const QString side = f.AsString();
    if (gvPkgCode == QLatin1String("AC") && side != QLatin1String("D") && side != QLatin1String("C"))
        throw EZnException(QStringLiteral("Invalid Entry"));
    const ClientDataSet& h = cdsTranHdrTrans;
    if (!ValidToEditTrans(field(h, "TRAN_CODE").AsInteger(), field(h, "TRAN_NO").AsInteger(),
                          field(f.DataSet(), "SERIAL_NO").AsInteger()))
        throw EZnException(QStringLiteral("Cannot change! this amount is already allocated."));
}

void TdmAccounts::cdsTranDetTransFC_AMOUNTValidate(Field& f)
{
    ClientDataSet& l = f.DataSet();
    const double amount = f.AsFloat();
    if (amount < 0)
        throw EZnException(QStringLiteral("Cannot accept negative amount"));
    // The discount's own rule does not touch the percentage while the amount is zero, so both are
    // cleared here. Otherwise the old percentage would produce a discount again with the next
    // amount.
    if (amount == 0) {
        field(l, "DISC_FC_AMOUNT").SetValue(0);
        field(l, "DISC_PERC").SetValue(0);
    }
    const ClientDataSet& h = cdsTranHdrTrans;
    const int code = field(h, "TRAN_CODE").AsInteger();
    // The new amount is passed along, so that a change is judged by whether it still covers what
    // is allocated. Invoice types are not tested at this point.
    if (!IsInvoiceType(code) &&
        !ValidToEditTrans(code, field(h, "TRAN_NO").AsInteger(), field(l, "SERIAL_NO").AsInteger(), FcAmount{amount}))
        throw EZnException(QStringLiteral("Cannot Accept this amount.\rMore amount is allocated."));
    const QString excess = jobBudgetExcess(l, amountLabels);
    if (!excess.isEmpty())
        throw std::runtime_error(excess.toStdString());
}

void TdmAccounts::cdsTranDetTransFC_AMOUNTChange(Field& f)
{
    const int d = GetDecimal(field(cdsTranHdrTrans, "CURRENCY_CODE").AsString());
    // When the amount was put back rounded, the nested change event has already set the discount
    // from the stored amount.
    if (roundEnteredAmount(f, d))
        return;
    ClientDataSet& l = f.DataSet();
    field(l, "DISC_FC_AMOUNT").SetValue(rounded(d, money(f) * (field(l, "DISC_PERC").AsFloat() / 100)));
}

// Turns the percentage into an amount and leaves the limits to the discount's rule. On an amount
// of 200, minus 5 percent gives -10 and 120 percent gives 240, and that rule refuses both.
void TdmAccounts::cdsTranDetTransDISC_PERCValidate(Field& f)
{
    ClientDataSet& l = f.DataSet();
    const int d = GetDecimal(field(cdsTranHdrTrans, "CURRENCY_CODE").AsString());
    const double discount = rounded(d, money(l, "FC_AMOUNT") * (f.AsFloat() / 100));
    field(l, "DISC_FC_AMOUNT").SetValue(rounded(d, Money::fromDouble(discount)));
}

void TdmAccounts::cdsTranDetTransDISC_FC_AMOUNTValidate(Field& f)
{
    ClientDataSet& l = f.DataSet();
    const Money discount = money(f);
    const Money amount = money(l, "FC_AMOUNT");
    if (discount < Money())
        throw EZnException(QStringLiteral("Discount less than zero not allowed"));
    if (discount > amount)
        throw EZnException(QStringLiteral("Cannot accept discount more than amount"));
    Field& percent = field(l, "DISC_PERC");
    // Percentage and discount each set the other. Without detaching this validator for the
    // duration of the scope, the two rules would keep calling each other.
    DetachHandler<FieldEvent> quiet(percent.OnValidate);
    try {
        // The test avoids a division by zero. A discount on a zero amount can only be zero here,
        // and the percentage then stays as it is.
        if (amount > Money())
            percent.SetValue((discount * Money(100) / amount).toDouble());
    } catch (const std::exception&) {
        // The percentage only follows the amount; it may stay as it was.
    }
}

// Accepts a job that is open and belongs to the line's department, then resets the cost centre and
// tests the budget. An empty job skips the lookups but still resets the cost centre.
void TdmAccounts::cdsTranDetTransJOB_NOValidate(Field& f)
{
    ClientDataSet& l = f.DataSet();
    const QString job = f.AsString();
    if (!job.isEmpty()) {
        // The parameters apply only when the list is opened here. A list that is already open
        // keeps the selection it was opened with, so the status is tested again below.
        if (!fdqJobDeptL.Active()) {
            fdqJobDeptL.SetParam(QStringLiteral("STATUS1"), QStringLiteral("O"));
            fdqJobDeptL.SetParam(QStringLiteral("STATUS2"), QStringLiteral("O"));
            fdqJobDeptL.Open();
        }
        // A job picked for a line without department brings its department: the picked row is the
        // list's current one.
        if (field(l, "DEPTCODE").AsString().isEmpty() &&
            (field(fdqJobDeptL, "JOB_NO").AsString() == job || fdqJobDeptL.Locate(QStringLiteral("JOB_NO"), job)))
            field(l, "DEPTCODE").SetValue(field(fdqJobDeptL, "DEPTCODE").Value());
        // Job and department are looked up as a pair: a job that exists under another department
        // is refused.
        if (!fdqJobDeptL.Locate(QStringLiteral("JOB_NO;DEPTCODE"), QVariantList{job, field(l, "DEPTCODE").Value()}))
            throw EZnException(QStringLiteral("Invalid Job No"));
        if (field(fdqJobDeptL, "STATUS").AsString() != QLatin1String("O"))
            throw EZnException(QStringLiteral("This Job is Closed! Cannot make transactions to this Job"));
    }
    // A cost centre chosen for the earlier job no longer applies. One that was never set stays
    // null.
    if (!field(l, "CCKEY").IsNull())
        field(l, "CCKEY").SetValue(0);
    const QString excess = jobBudgetExcess(l, jobLabels);
    if (!excess.isEmpty())
        throw EZnException(excess);
}

// An empty department passes. A change of department empties the job, since a job is valid only
// together with its department, and resets the cost centre.
void TdmAccounts::cdsTranDetTransDEPTCODEValidate(Field& f)
{
    ClientDataSet& l = f.DataSet();
    const QString dept = f.AsString();
    if (!dept.isEmpty() && !Found(QStringLiteral("DEPT"), {{QStringLiteral("DEPTCODE"), dept}}))
        throw EZnException(QStringLiteral("Invalid Department"));
    if (!field(l, "JOB_NO").AsString().isEmpty())
        field(l, "JOB_NO").SetValue(QString());
    if (!field(l, "CCKEY").IsNull())
        field(l, "CCKEY").SetValue(0);
}

// Returns an empty string when the line is within budget or the budget does not apply, otherwise
// the finished message. The callers throw it; nothing is refused here. It runs from the rules of
// the amount and of the job, as either can push a job over its budget.
QString TdmAccounts::jobBudgetExcess(ClientDataSet& l, const QString& blanks)
{
    const QString job = field(l, "JOB_NO").AsString();
    const int code = field(l, "TRAN_CODE").AsInteger();
    // Payments and purchases spend on a job; its budget bounds them.
    if ((code != 4 && code != 2) || !gvOEControl || job.isEmpty() ||
        field(l, "DEPTCODE").AsString() == QLatin1String("AA"))
        return {};
    // The comparison is made in base currency, on the amount before the line's discount.
    const Money cost = money(l, "FC_AMOUNT") * field(cdsTranHdrTrans, "CONV_RATE").AsFloat();
    if (cost <= Money())
        return {};
    // Goes in as the cost of this line and comes back as the total including it, which is why the
    // cost is subtracted below. With a budget of 1000, 900 already spent and a line of 150, it
    // returns 1050, and the message shows expenses of 900 and 100 available.
    double used = cost.toDouble();
    double budgeted = 0;
    if (ValidateBudgetedCost(l, field(l, "TRAN_CODE").AsInteger(), budgeted, used, job, field(l, "AC_CODE").AsString(),
                             field(l, "TRAN_NO").AsInteger()))
        return {};
    const Money usedBefore = Money::fromDouble(used) - cost;
    const QString lineEnd = QStringLiteral("\n\r");
    return QStringLiteral("Total Expense entered for this job is more than Budgeted amount!") + lineEnd + blanks +
         QStringLiteral("Total Budgeted: ") + Money::fromDouble(budgeted).toString() + lineEnd + blanks +
         QStringLiteral("Total Expenses: ") + usedBefore.toString() + lineEnd + blanks + QStringLiteral("Available: ") +
         (Money::fromDouble(budgeted) - usedBefore).toString() + lineEnd + QStringLiteral("Press <ESC> to cancel");
}

// Numbers sub-lines within their line, one above the last SUBKEY, which relies on the index order.
// Putting the line into edit also runs its own handler, which does the same for the header.
void TdmAccounts::cdsTranDetDTransBeforeInsert(ClientDataSet& d)
{
    if (d.IsEmpty()) {
        TranDetDSlNo = 1;
    } else {
        d.Last();
        TranDetDSlNo = field(d, "SUBKEY").AsInteger() + 1;
    }
    editIfBrowsing(cdsTranDetTrans);
}

void TdmAccounts::cdsTranDetDTransBeforeDelete(ClientDataSet&)
{
    editIfBrowsing(cdsTranDetTrans);
}

// The number was found before the insert, because looking for the last record now would mean
// leaving the new one.
void TdmAccounts::cdsTranDetDTransNewRecord(ClientDataSet& d)
{
    field(d, "SUBKEY").SetValue(TranDetDSlNo);
}

// Multiplies the amount of one unit by the quantity and rounds the product once, to the header's
// currency: 1.25 times 0.33 is 0.4125, shown as 0.41 with two decimals.
void TdmAccounts::cdsTranDetDTransCalcFields(ClientDataSet& d)
{
    const int decimals = GetDecimal(field(cdsTranHdrTrans, "CURRENCY_CODE").AsString());
    field(d, "TotAmount").SetValue(rounded(decimals, money(d, "AMOUNT") * field(d, "QUANTITY").AsFloat()));
}

// Serves insert, edit and delete alike. The narration is stored apart from the header, so a change
// to it alone would otherwise leave the header in browse state.
void TdmAccounts::cdsAddlNarrTransBeforeDelete(ClientDataSet&)
{
    editIfBrowsing(cdsTranHdrTrans);
}
