/*
 * Puts the voucher screen's rules in front of the accounting module's data set events: the
 * constructor swaps its own handlers into the header and line sets and keeps the ones it found,
 * and the destructor puts those back. A user's edit reaches a validate handler, which may refuse
 * it by throwing, then a change handler, which lets the module recalculate before the screen's
 * callback is told. Posting fills in derived dates. CheckBeforeSave stands outside this event
 * chain, so the save has to call it itself before writing. The sets and their cursors are shared
 * with the module.
 */
#include "accounts/vouchers/ReceiptPaymentRules.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/SingleInstance.h"

#include <QDateTime>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::Field;

namespace receipt_payment {

bool ServesType(int tranCode)
{
    return tranCode == Receipt || tranCode == Payment;
}

} // namespace receipt_payment

namespace {

// A const set still hands out a writable field, so const on a set in this code does not mean its
// values stay unchanged.
Field& field(const ClientDataSet& set, const char* name)
{
    return set.FieldByName(QLatin1String(name));
}

// A set already being inserted or edited is left as it is; calling Edit is needed just from
// Browse.
void editIfBrowsing(ClientDataSet& set)
{
    if (set.State() == DataSetState::Browse)
        set.Edit();
}

// The module may have had no handler for an event. The saved one is then empty, and calling an
// empty std::function would throw.
void run(const platform::db::DataSetEvent& handler, ClientDataSet& set)
{
    if (handler)
        handler(set);
}

void run(const platform::db::FieldEvent& handler, Field& f)
{
    if (handler)
        handler(f);
}

} // namespace

TReceiptPaymentRules::TReceiptPaymentRules(TdmAccounts& module, int tranCode) : module_(module), tranCode_(tranCode)
{
    ClientDataSet& h = module.cdsTranHdrTrans;
    ClientDataSet& l = module.cdsTranDetTrans;
    // The post-dated tick has its rule on the header's TRAN_TYPE, which the module leaves to the
    // query: it is declared once, while the sets are closed, so the rule outlives their reopening.
    if (!h.FindField(QStringLiteral("TRAN_TYPE"))) {
        // The header is closed last, after the sets that hold its lines. Nothing here opens them
        // again, so the caller must do so after construction. A later object finds the field
        // already declared and skips the closing.
        for (ClientDataSet* set : {&module.cdsAddlNarrTrans, &module.cdsTranDetDTrans, &l, &h})
            set->Close();
        h.AddField(QStringLiteral("TRAN_TYPE"));
    }
    // std::exchange installs the new handler and returns the old one in one step. The lambdas hold
    // this object's address, so it must stay in place until the destructor has taken them out;
    // copying is deleted for that reason.
    beforeInsert_ = std::exchange(h.BeforeInsert, [this](ClientDataSet& ds) { beforeInsert(ds); });
    newRecord_ = std::exchange(h.OnNewRecord, [this](ClientDataSet& ds) { newRecord(ds); });
    headerAfterEdit_ = std::exchange(h.AfterEdit, [this](ClientDataSet& ds) { headerAfterEdit(ds); });
    headerBeforePost_ = std::exchange(h.BeforePost, [this](ClientDataSet& ds) { headerBeforePost(ds); });
    lineNewRecord_ = std::exchange(l.OnNewRecord, [this](ClientDataSet& ds) { lineNewRecord(ds); });
    lineBeforePost_ = std::exchange(l.BeforePost, [this](ClientDataSet& ds) { lineBeforePost(ds); });
    // The callbacks are read from the members when the event fires, so the screen may assign them
    // after construction, and one left unset is skipped.
    const auto told = [](const std::function<void()>& listener) {
        if (listener)
            listener();
    };
    Field& currency = field(h, "CURRENCY_CODE");
    currencyValidate_ = std::exchange(currency.OnValidate, [this](Field& f) { currencyValidate(f); });
    // The module's currency and rate rules walk and post the lines; the party line stays open for
    // its amount, as it is while the header is being edited.
    const auto reopenLine = [this](const ClientDataSet& header) {
        // With the header in Browse nobody is editing the voucher, so the line stays closed too. A
        // closed or empty line set has no row to edit.
        ClientDataSet& lines = module_.cdsTranDetTrans;
        if (header.State() != DataSetState::Browse && lines.Active() && !lines.IsEmpty())
            editIfBrowsing(lines);
    };
    // The order matters: the module's rule may post the line, the line is then reopened, and the
    // listener is told last so that it finds the line in its final state.
    currencyChange_ = std::exchange(currency.OnChange, [this, told, reopenLine](Field& f) {
        run(currencyChange_, f);
        reopenLine(f.DataSet());
        told(ContextChanged);
    });
    Field& rate = field(h, "CONV_RATE");
    rateValidate_ = std::exchange(rate.OnValidate, [this](Field& f) { rateValidate(f); });
    rateChange_ = std::exchange(rate.OnChange, [this, told, reopenLine](Field& f) {
        run(rateChange_, f);
        reopenLine(f.DataSet());
        told(ContextChanged);
    });
    Field& tranType = field(h, "TRAN_TYPE");
    tranTypeValidate_ = std::exchange(tranType.OnValidate, [this](Field& f) { tranTypeValidate(f); });
    Field& deposit = field(h, "AC_CODE");
    depositChange_ = std::exchange(deposit.OnChange, [this, told](Field& f) {
        run(depositChange_, f);
        told(DepositChanged);
    });
    Field& party = field(l, "AC_CODE");
    partyValidate_ = std::exchange(party.OnValidate, [this](Field& f) { partyValidate(f); });
    partyChange_ = std::exchange(party.OnChange, [this, told](Field& f) {
        run(partyChange_, f);
        told(ContextChanged);
    });
    Field& amount = field(l, "FC_AMOUNT");
    amountChange_ = std::exchange(amount.OnChange, [this, told](Field& f) {
        run(amountChange_, f);
        told(AmountChanged);
    });
}

// The module must outlive this object. If two such objects are attached to one module, the later
// one must go first, because each puts back the handlers it found.
TReceiptPaymentRules::~TReceiptPaymentRules()
{
    ClientDataSet& h = module_.cdsTranHdrTrans;
    ClientDataSet& l = module_.cdsTranDetTrans;
    h.BeforeInsert = beforeInsert_;
    h.OnNewRecord = newRecord_;
    h.AfterEdit = headerAfterEdit_;
    h.BeforePost = headerBeforePost_;
    l.OnNewRecord = lineNewRecord_;
    l.BeforePost = lineBeforePost_;
    field(h, "CURRENCY_CODE").OnValidate = currencyValidate_;
    field(h, "CURRENCY_CODE").OnChange = currencyChange_;
    field(h, "CONV_RATE").OnValidate = rateValidate_;
    field(h, "CONV_RATE").OnChange = rateChange_;
    field(h, "TRAN_TYPE").OnValidate = tranTypeValidate_;
    field(h, "AC_CODE").OnChange = depositChange_;
    field(l, "AC_CODE").OnValidate = partyValidate_;
    field(l, "AC_CODE").OnChange = partyChange_;
    field(l, "FC_AMOUNT").OnChange = amountChange_;
}

// An empty code is false without a search. Locate moves the cursor of the shared account list, and
// the type is then read from the row found, so the order of the conditions matters. An unknown
// account counts as not a bank.
bool TReceiptPaymentRules::IsBankAccount(const QString& acCode) const
{
    ClientDataSet& accounts = module_.cdsCashBankL;
    TdmAccounts::OpenWhenClosed(accounts);
    return !acCode.trimmed().isEmpty() && accounts.Locate(QStringLiteral("AC_CODE"), acCode.trimmed()) &&
           field(accounts, "SUBGROUP_TYPE").AsString().trimmed() == QLatin1String("B");
}

QString TReceiptPaymentRules::LineSide() const
{
    return tranCode_ == receipt_payment::Receipt ? QStringLiteral("C") : QStringLiteral("D");
}

bool TReceiptPaymentRules::lineAllocates() const
{
    const ClientDataSet& h = module_.cdsTranHdrTrans;
    if (AppliedInWorkingSet && AppliedInWorkingSet() > Money())
        return true;
    return h.Active() && !h.IsEmpty() && module_.CheckAllocation(tranCode_, field(h, "TRAN_NO").AsInteger(), 1);
}

void TReceiptPaymentRules::beforeInsert(ClientDataSet& h)
{
    // The new voucher is of this screen's type whatever another screen made current since, and
    // takes its sides from that type's row.
    gvTranCode = tranCode_;
    // Both the current type and its defaults are set before the module's handler runs, so that it
    // works from this screen's type.
    module_.GetTranControlDefaults(tranCode_);
    run(beforeInsert_, h);
}

// The module's defaults go in first; run afterwards, they could overwrite the tax setting made
// here.
void TReceiptPaymentRules::newRecord(ClientDataSet& h)
{
    run(newRecord_, h);
    // Amounts entered here are what was received or paid: any tax is inside them.
    field(h, "TAX_INCLUSIVE").SetValue(QStringLiteral("Y"));
}

void TReceiptPaymentRules::headerAfterEdit(ClientDataSet& h)
{
    run(headerAfterEdit_, h);
    ClientDataSet& l = module_.cdsTranDetTrans;
    if (l.Active() && !l.IsEmpty())
        editIfBrowsing(l);
}

// Example: voucher dated 1 March, cheque dated 15 March. With TRAN_TYPE "P" the due date becomes
// 15 March; with another type, or no cheque date, it becomes 1 March. A due date set earlier is
// replaced at each post.
void TReceiptPaymentRules::headerBeforePost(ClientDataSet& h)
{
    run(headerBeforePost_, h);
    const ClientDataSet& l = module_.cdsTranDetTrans;
    const bool postDated = field(h, "TRAN_TYPE").AsString() == QLatin1String("P");
    const Field& chequeDate = field(l, "CHEQUE_DATE");
    field(h, "DUE_DATE")
        .SetValue(postDated && l.Active() && !l.IsEmpty() && !chequeDate.IsNull() ? chequeDate.Value()
                                                                                  : field(h, "VOUCHER_DATE").Value());
}

void TReceiptPaymentRules::lineNewRecord(ClientDataSet& l)
{
    run(lineNewRecord_, l);
    field(l, "SERIAL_NO").SetValue(1);
    field(l, "BANK").SetValue(QString());
    field(l, "CHEQUE_DATE").SetValue(QDateTime::currentDateTime());
    // The line takes the side opposite the header: "D" there gives "C" here, and any other value,
    // even an empty one, gives "D".
    field(l, "DR_CR").SetValue(field(module_.cdsTranHdrTrans, "DR_CR").AsString() == QLatin1String("D")
                                   ? QStringLiteral("C")
                                   : QStringLiteral("D"));
}

void TReceiptPaymentRules::lineBeforePost(ClientDataSet& l)
{
    run(lineBeforePost_, l);
    const Field& chequeDate = field(l, "CHEQUE_DATE");
    // A line without a cheque date keeps the effect date it had.
    if (!chequeDate.IsNull())
        field(l, "EFFECT_DATE").SetValue(chequeDate.Value());
    field(l, "BANK").SetValue(field(l, "BANK").AsString().toUpper());
}

// The refusal comes before the module's rule, so a rejected currency leaves the discount
// untouched. An accepted one resets both discount fields to 0.
void TReceiptPaymentRules::currencyValidate(Field& f)
{
    if (lineAllocates())
        throw EZnException(receipt_payment::CurrencyAllocated);
    run(currencyValidate_, f);
    ClientDataSet& h = f.DataSet();
    field(h, "DISC_PERC").SetValue(0);
    field(h, "DISC_FC_AMOUNT").SetValue(0);
}

void TReceiptPaymentRules::rateValidate(Field& f)
{
    if (lineAllocates())
        throw EZnException(receipt_payment::RateAllocated);
    run(rateValidate_, f);
}

void TReceiptPaymentRules::tranTypeValidate(Field& f)
{
    run(tranTypeValidate_, f);
    if (f.AsString() != QLatin1String("P"))
        return;
    // A post-dated cheque waits on the cheques-on-hand account until it is presented.
    ClientDataSet& defaults = module_.cdsDefAcMasL;
    TdmAccounts::OpenWhenClosed(defaults);
    const QString account = defaults.IsEmpty() ? QString() : field(defaults, "PDC_ACCODE").AsString().trimmed();
    Field& header = field(f.DataSet(), "AC_CODE");
    // Setting the account fires the header's own change handler, and so DepositChanged; the
    // comparison avoids that when the account is already right. With no account configured, the
    // header keeps the one chosen.
    if (!account.isEmpty() && header.AsString().trimmed() != account)
        header.SetValue(account);
}

void TReceiptPaymentRules::partyValidate(Field& f)
{
    const QString account = f.AsString().trimmed();
    // Clearing the party is accepted at once, without the module's rule and without touching
    // TAX_CODE; CheckBeforeSave refuses a voucher left that way.
    if (account.isEmpty())
        return;
    TdmAccounts::OpenWhenClosed(module_.cdsAcmasterL);
    if (!module_.cdsAcmasterL.Locate(QStringLiteral("AC_CODE"), account))
        throw EZnException(receipt_payment::NoPartyAccount);
    if (account == field(module_.cdsTranHdrTrans, "AC_CODE").AsString().trimmed())
        throw EZnException(receipt_payment::SameAsHeader);
    const QString previous = field(f.DataSet(), "AC_CODE").AsString().trimmed();
    if (account != previous && lineAllocates())
        throw EZnException(receipt_payment::PartyAllocated);
    run(partyValidate_, f);
    // The party line is what changed hands; it bears no tax of its own.
    field(f.DataSet(), "TAX_CODE").SetValue(QStringLiteral("N/A"));
}

// The first failed check decides the message. A bank voucher with no line reports the missing
// cheque number, while a cash voucher with no line skips the cheque checks and reports the missing
// customer or supplier.
void TReceiptPaymentRules::CheckBeforeSave()
{
    ClientDataSet& h = module_.cdsTranHdrTrans;
    ClientDataSet& l = module_.cdsTranDetTrans;
    if (!module_.GetPeriod(field(h, "VOUCHER_DATE").AsDate()))
        throw EZnException(receipt_payment::OutsideYear);
    const QString header = field(h, "AC_CODE").AsString().trimmed();
    if (header.isEmpty())
        throw EZnException(receipt_payment::NoCashBank);
    const bool hasLine = l.Active() && !l.IsEmpty();
    if (IsBankAccount(header)) {
        if (!hasLine || field(l, "CHEQUE_NO").AsString().trimmed().isEmpty())
            throw EZnException(receipt_payment::NoCheque);
        // The line is known to exist here, since the check above has already thrown when there is
        // none.
        if (field(l, "CHEQUE_DATE").IsNull() || !field(l, "CHEQUE_DATE").AsDateTime().isValid())
            throw EZnException(receipt_payment::NoChequeDate);
    }
    if (!hasLine || field(l, "AC_CODE").AsString().trimmed().isEmpty())
        throw EZnException(tranCode_ == receipt_payment::Receipt ? receipt_payment::NoCustomer
                                                                 : receipt_payment::NoSupplier);
}
