/*
 * Hooks the invoice screen's own rules into the event handlers of the module's voucher header and
 * line sets. The constructor saves each handler it replaces, the replacements call the saved ones,
 * and the destructor puts them back. Line and currency changes lead to resetHeaderDiscount, while
 * posting a line can also carry its narration to the first sub-line. The screen calls the
 * discount, sub-line and save methods itself; they work on the same sets, so their writes and
 * posts set off these handlers too.
 */
#include "accounts/vouchers/InvoiceRules.h"

#include "accounts/core/VoucherRules.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "platform/db/DataSetErrors.h"

using platform::db::ClientDataSet;
using platform::db::DataSetEvent;
using platform::db::DataSetState;
using platform::db::DetachHandler;
using platform::db::Field;
using voucher_rules::field;
using voucher_rules::money;

namespace invoice {

namespace {

// Inserting counts as editing: a new voucher takes the same rules as an existing one being
// changed.
bool editing(const ClientDataSet& set)
{
    return set.State() == DataSetState::Edit || set.State() == DataSetState::Insert;
}

} // namespace

bool ServesType(int tranCode)
{
    switch (tranCode) {
    case 1: case 2: case 10: case 11: case 13: case 14: case 15: case 17: case 21: case 22:
        return true;
    default:
        return false;
    }
}

TInvoiceRules::TInvoiceRules(TdmAccounts& module, int tranCode) : module_(module), tranCode_(tranCode)
{
    // The type's settings must already be loaded: with the set closed or empty the invoice works
    // without sub-lines, and a later load does not change that.
    const ClientDataSet& type = module.cdsTranCtrlDef;
    subLines_ = type.Active() && !type.IsEmpty() && field(type, "JL_TYPE").AsString().trimmed() == QLatin1String("Y");
    ClientDataSet& h = module.cdsTranHdrTrans;
    ClientDataSet& lines = module.cdsTranDetTrans;
    // The module's handlers are saved before the assignments below replace them; the other way
    // round each wrapper would call itself.
    beforeEdit_ = h.BeforeEdit;
    afterPost_ = lines.AfterPost;
    afterDelete_ = lines.AfterDelete;
    beforeDelete_ = lines.BeforeDelete;
    lines.BeforeDelete = [this](ClientDataSet& ds) { beforeLineDelete(ds); };
    h.BeforeEdit = [this](ClientDataSet& ds) { beforeEdit(ds); };
    lines.AfterPost = [this](ClientDataSet& ds) { lineChanged(ds, afterPost_); };
    lines.AfterDelete = [this](ClientDataSet& ds) { lineChanged(ds, afterDelete_); };

    Field& currency = h.FieldByName(QStringLiteral("CURRENCY_CODE"));
    currencyChange_ = currency.OnChange;
    // The module's handler runs first, so it still sees the old discount; the reset comes after
    // it.
    currency.OnChange = [this](Field& f) {
        if (currencyChange_)
            currencyChange_(f);
        resetHeaderDiscount();
    };
}

// The wrappers capture this object, so they must be gone before it is. Each handler goes back to
// what the constructor found, which means a second set of rules attached later has to be destroyed
// first.
TInvoiceRules::~TInvoiceRules()
{
    ClientDataSet& h = module_.cdsTranHdrTrans;
    h.BeforeEdit = beforeEdit_;
    module_.cdsTranDetTrans.AfterPost = afterPost_;
    module_.cdsTranDetTrans.AfterDelete = afterDelete_;
    module_.cdsTranDetTrans.BeforeDelete = beforeDelete_;
    h.FieldByName(QStringLiteral("CURRENCY_CODE")).OnChange = currencyChange_;
}

void TInvoiceRules::beforeEdit(ClientDataSet& h)
{
    // Vouchers settled against this one would no longer match it.
    if (module_.ValidateAlloc())
        module_.IsAllocated(field(h, "AC_CODE").AsString(), field(h, "TRAN_CODE").AsInteger(),
                            field(h, "TRAN_NO").AsInteger());
    // A voucher not yet saved may be edited without the edit right; otherwise a user who may only
    // add could not go back into an entry of their own.
    const bool unsavedNew = h.RecordStatus() == platform::db::UpdateStatus::Inserted;
    if (!gvCanEdit && !unsavedNew)
        throw UMAccessError(QStringLiteral("Edit access denied."));
    if (beforeEdit_)
        beforeEdit_(h);
}

void TInvoiceRules::lineChanged(ClientDataSet& lines, const DataSetEvent& moduleRule)
{
    // The header discount is given on the lines as they stand: it is entered after them.
    resetHeaderDiscount();
    if (moduleRule)
        moduleRule(lines);
    // The handlers are told apart by address: the callers pass the members afterPost_ and
    // afterDelete_ themselves, never a copy, and only the first leads to the sub-line. The line
    // set is tested again because the module's handler has run in between.
    if (subLines_ && lines.Active() && !lines.IsEmpty() && &moduleRule == &afterPost_)
        narrationToSubLine(lines);
}

void TInvoiceRules::beforeLineDelete(ClientDataSet& lines)
{
    if (beforeDelete_)
        beforeDelete_(lines);
    // A line goes with the sub-lines that itemise it; they do not put it into edit again.
    ClientDataSet& subLines = module_.cdsTranDetDTrans;
    if (!subLines_ || !subLines.Active())
        return;
    DetachHandler<DataSetEvent> quiet(subLines.BeforeDelete);
    // Deletes the current sub-line until none is left; the sub-lines' BeforeDelete stays detached
    // meanwhile.
    while (!subLines.IsEmpty())
        subLines.Delete();
}

void TInvoiceRules::resetHeaderDiscount()
{
    ClientDataSet& h = module_.cdsTranHdrTrans;
    if (!h.Active() || !editing(h))
        return;
    // Without a discount nothing is written, so a line change does not touch the header's discount
    // fields needlessly.
    if (money(h, "DISC_PERC").isZero() && money(h, "DISC_FC_AMOUNT").isZero())
        return;
    field(h, "DISC_PERC").SetValue(0);
    field(h, "DISC_FC_AMOUNT").SetValue(0);
    field(h, "DISC_AMOUNT").SetValue(0);
}

// Asked before a discount is worked out and again at the save. Outside an edit it demands nothing.
// Locate moves the account lookup to the found row, although the method is const.
void TInvoiceRules::requireDiscountAccount() const
{
    const ClientDataSet& h = module_.cdsTranHdrTrans;
    if (!editing(h))
        return;
    TdmAccounts::OpenWhenClosed(module_.cdsDefAcMasL);
    TdmAccounts::OpenWhenClosed(module_.cdsAcmasterL);
    const QString account =
        module_.cdsDefAcMasL.IsEmpty() ? QString() : field(module_.cdsDefAcMasL, "SALES_DISC_ACCODE").AsString();
    if (account.trimmed().isEmpty() || !module_.cdsAcmasterL.Locate(QStringLiteral("AC_CODE"), account))
        throw EZnException(NoDiscountAccount);
}

void TInvoiceRules::DiscountPercentEntered()
{
    ClientDataSet& h = module_.cdsTranHdrTrans;
    if (!h.Active() || !editing(h))
        return;
    requireDiscountAccount();
    const int decimals = module_.GetDecimal(field(h, "CURRENCY_CODE").AsString());
    const Money fc = money(h, "FC_AMOUNT");
    // The amount is rounded to the decimals of the voucher's currency: 2.5 percent of 1234.56 is
    // 30.864, which becomes 30.86 at two decimals. A voucher without an amount gets a discount of
    // 0.
    field(h, "DISC_FC_AMOUNT")
        .SetValue(fc.isZero() ? 0.0 : voucher_rules::rounded(decimals, fc * (field(h, "DISC_PERC").AsFloat() / 100)));
    module_.CalcHdrBaseCurrAmount();
}

void TInvoiceRules::DiscountAmountEntered()
{
    ClientDataSet& h = module_.cdsTranHdrTrans;
    if (!h.Active() || !editing(h))
        return;
    requireDiscountAccount();
    const Field& amount = field(h, "DISC_FC_AMOUNT");
    // Zero passes, which lets the user take a discount away by typing 0; a negative amount is
    // refused.
    if (money(amount) < Money())
        throw EZnException(QStringLiteral("Discount should be greater than zero"));
    // The percentage is a share of this amount, so zero has to leave before the division.
    // Otherwise a discount of 1000 on 30000 gives 3.3333... percent; cut to 3.3333 it would come
    // back as 999.99.
    const double fc = field(h, "FC_AMOUNT").AsFloat();
    if (fc == 0)
        return;
    // Kept to the full precision: the totals take the discount again from the percentage, and a
    // percentage cut to four decimals would not give back the amount typed.
    field(h, "DISC_PERC").SetValue(amount.AsFloat() * 100 / fc);
    module_.CalcHdrBaseCurrAmount();
}

// Runs after a line was posted. Blank narrations and generated lines are left alone, so neither
// makes a sub-line nor overwrites one.
void TInvoiceRules::narrationToSubLine(ClientDataSet& lines)
{
    const QString narration = field(lines, "NARRATION").AsString();
    ClientDataSet& subLines = module_.cdsTranDetDTrans;
    if (narration.trimmed().isEmpty() || !subLines.Active() ||
        field(lines, "TRAN_TYPE_ID").AsInteger() == voucher_rules::GeneratedLine)
        return;
    // The sub-line follows its line: it does not put the line into edit again.
    DetachHandler<DataSetEvent> noLineEdit(subLines.BeforeEdit);
    DetachHandler<DataSetEvent> noLineInsert(subLines.BeforeInsert);
    if (!subLines.IsEmpty()) {
        subLines.First();
        // An unchanged description is not posted again, which spares the sub-lines' post handlers
        // a run without a change.
        if (field(subLines, "DESCRIPTION").AsString() == narration)
            return;
        subLines.Edit();
        field(subLines, "DESCRIPTION").SetValue(narration);
        subLines.Post();
        return;
    }
    // This is the line's first sub-line, so the counter starts at 1 before Append begins the new
    // row.
    module_.TranDetDSlNo = 1;
    subLines.Append();
    field(subLines, "DESCRIPTION").SetValue(narration);
    // One piece at the line's whole amount, so the single sub-line stands for the full line.
    field(subLines, "QUANTITY").SetValue(1);
    field(subLines, "AMOUNT").SetValue(field(lines, "FC_AMOUNT").Value());
    subLines.Post();
}

void TInvoiceRules::SubLinesConfirmed()
{
    ClientDataSet& lines = module_.cdsTranDetTrans;
    ClientDataSet& subLines = module_.cdsTranDetDTrans;
    if (!lines.Active() || !subLines.Active() || subLines.IsEmpty())
        return;
    // A sub-line still being typed is settled before the loop moves through the set and adds it
    // up.
    subLines.CheckBrowseMode();
    Money total;
    for (subLines.First(); !subLines.Eof(); subLines.Next())
        total += money(subLines, "TotAmount");
    subLines.First();
    const QString description = field(subLines, "DESCRIPTION").AsString();
    voucher_rules::editIfBrowsing(lines);
    // Compared as Money and written only when different, so confirming sub-lines of 60 and 40 on a
    // line of 100 leaves its amount untouched.
    if (money(lines, "FC_AMOUNT") != total)
        field(lines, "FC_AMOUNT").SetValue(total.toDouble());
    if (!description.trimmed().isEmpty())
        field(lines, "NARRATION").SetValue(description);
}

void TInvoiceRules::CheckBeforeSave()
{
    ClientDataSet& h = module_.cdsTranHdrTrans;
    if (field(h, "AC_CODE").AsString().trimmed().isEmpty())
        throw EZnException(NoParty);
    if (!module_.GetPeriod(field(h, "VOUCHER_DATE").AsDate()))
        throw EZnException(OutsideYear);
    ClientDataSet& lines = module_.cdsTranDetTrans;
    // The line comes before the discount test on purpose: posting it runs lineChanged, which can
    // take the header discount back to 0, and the test below must see what remains.
    if (editing(lines)) {
        if (field(lines, "AC_CODE").AsString().trimmed().isEmpty())
            lines.Cancel();
        else
            lines.Post();
    }
    if (money(h, "DISC_FC_AMOUNT") > Money())
        requireDiscountAccount();
}

} // namespace invoice
