// The rules of the post-dated cheque sets: defaults of a new cheque voucher and line, the refusals
// of posted lines, the header total from the lines and the base amounts.
#include "accounts/core/PostDatedSets.h"

#include "accounts/core/UnpostedVoucherSets.h"
#include "accounts/core/UnpostedVoucherTotals.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/Globals.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "platform/db/DataSetErrors.h"
#include "platform/ui/Messages.h"

using platform::db::ClientDataSet;
using platform::db::Field;
using platform::db::FieldType;
using namespace voucher_rules;
using namespace unposted_vouchers;

namespace {

const QString periodClosed = QStringLiteral("Period is Closed, Can't create/alter transaction.");

} // namespace

// Wires the three sets to their rules. The handlers capture this, so the object must stay at one
// address for as long as the sets live. The header is defined first, because the lines and
// narrations are tied to it as their master.
TPostDatedSets::TPostDatedSets(TdmAccounts& module) : dm_(module)
{
    ClientDataSet& h = cdsPdHdrTrans;
    defineHeader(h, QStringLiteral("SELECT * FROM PDHEAD WHERE TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO "
                                   "ORDER BY TRAN_CODE, TRAN_NO"),
                 QStringLiteral("PDHEAD"));
    // Validators run when code sets the field as well as when a user types, which is why the
    // new-record handler detaches this one for a moment.
    h.AddField(QStringLiteral("VOUCHER_DATE")).OnValidate = [this](Field& f) { cdsPDHdrTransVOUCHER_DATEValidate(f); };
    h.AddField(QStringLiteral("AC_CODE")).OnValidate = [this](Field& f) { cdsPDHdrTransAC_CODEValidate(f); };
    h.AddField(QStringLiteral("CURRENCY_CODE")).OnValidate = [this](Field& f) { cdsPdHdrTransCURRENCY_CODEValidate(f); };
    h.AddField(QStringLiteral("FC_AMOUNT"));
    // The two totals are calculated for display by the OnCalcFields handler; the stored amounts
    // are FC_AMOUNT and AMOUNT.
    h.AddCalcField(QStringLiteral("total"), FieldType::Currency);
    h.AddCalcField(QStringLiteral("totalfc"), FieldType::Currency);
    h.AddLookupField(QStringLiteral("acname"), FieldType::String, 100, QStringLiteral("AC_CODE"), dm_.cdsAcmasterL,
                     QStringLiteral("AC_CODE"), QStringLiteral("AC_NAME"));
    // For the screen's own use.
    h.AddInternalCalcField(QStringLiteral("SALESMAN_CODE"), FieldType::String, 5);
    h.AddInternalCalcField(QStringLiteral("deptcode"), FieldType::String, 5);
    h.BeforeInsert = [this](ClientDataSet& ds) { cdsPdHdrTransBeforeInsert(ds); };
    h.OnNewRecord = [this](ClientDataSet& ds) { cdsPdHdrTransNewRecord(ds); };
    h.BeforeEdit = [this](ClientDataSet& ds) { cdsPdHdrTransBeforeEdit(ds); };
    h.BeforeDelete = [this](ClientDataSet& ds) { cdsPdHdrTransBeforeDelete(ds); };
    h.BeforePost = [this](ClientDataSet& ds) { cdsPdHdrTransBeforePost(ds); };
    h.OnCalcFields = [this](ClientDataSet& ds) { cdsPdHdrTransCalcFields(ds); };
    dm_.KeepReconcileErrors(h);

    ClientDataSet& l = cdsPdDetTrans;
    defineLines(dm_, l, QStringLiteral("PDDET"), h);
    l.BeforeInsert = [this](ClientDataSet& ds) { cdsPdDetTransBeforeInsert(ds); };
    l.OnNewRecord = [this](ClientDataSet& ds) { cdsPdDetTransNewRecord(ds); };
    l.BeforeEdit = [this](ClientDataSet& ds) { cdsPdDetTransBeforeEdit(ds); };
    l.BeforePost = [this](ClientDataSet& ds) { cdsPdDetTransBeforePost(ds); };
    l.AfterPost = [this](ClientDataSet& ds) { cdsPdDetTransAfterPost(ds); };
    l.BeforeDelete = [this](ClientDataSet& ds) { cdsPdDetTransBeforeDelete(ds); };
    dm_.KeepReconcileErrors(l);

    ClientDataSet& n = cdsPdAddlNarrTrans;
    defineNarrations(n, QStringLiteral("PDADNARR"), h, [this](ClientDataSet& ds) { cdsPdAddlNarrTransBeforeDelete(ds); });
    dm_.KeepReconcileErrors(n);
}

void TPostDatedSets::Open(int tranCode, int tranNo)
{
    reopen(dm_, cdsPdHdrTrans, cdsPdDetTrans, cdsPdAddlNarrTrans,
           {{QStringLiteral("TRAN_CODE"), tranCode}, {QStringLiteral("TRAN_NO"), tranNo}});
}

// The comparison is exact. A blank currency therefore counts as foreign, and amounts are then
// multiplied by CONV_RATE.
bool TPostDatedSets::isForeign() const
{
    return field(cdsPdHdrTrans, "CURRENCY_CODE").AsString() != dm_.AC_BaseCurrency();
}

void TPostDatedSets::cdsPdHdrTransBeforeInsert(ClientDataSet&)
{
    requireAddRight();
}

void TPostDatedSets::cdsPdHdrTransNewRecord(ClientDataSet& h)
{
    const auto set = [&h](const char* name, const QVariant& value) { field(h, name).SetValue(value); };
    numberNewHeader(dm_, h, gvPdTranCode);
    {
        // A working date before the year is kept as it is, though the date rule would refuse it.
        platform::db::DetachHandler<platform::db::FieldEvent> asGiven(field(h, "VOUCHER_DATE").OnValidate);
        set("VOUCHER_DATE", newVoucherDate(dm_));
    }
    set("TRAN_DATE", QDateTime::currentDateTime());
    ClientDataSet& defaults = dm_.cdsTranCtrlDef;
    // Without an open control set, or with a blank default, the account is left for the user to
    // enter; Save refuses a header that has none. A default goes through the AC_CODE validator
    // like a typed code, so an unknown or restricted account raises here.
    if (defaults.Active()) {
        const QString account = field(defaults, "DEF_HEADER_ACCODE").AsString().trimmed();
        if (!account.isEmpty())
            set("AC_CODE", account);
    }
    set("TRAN_TYPE", QStringLiteral("N"));
    setNewHeaderAmounts(dm_, h);
}

void TPostDatedSets::cdsPdHdrTransBeforeEdit(ClientDataSet& h)
{
    requireHeaderEdit(dm_, h);
}

void TPostDatedSets::cdsPdHdrTransBeforeDelete(ClientDataSet& h)
{
    requireDeleteRight();
    dm_.CheckPeriodOpen(field(h, "VOUCHER_DATE").AsDate());
}

void TPostDatedSets::cdsPdHdrTransBeforePost(ClientDataSet& h)
{
    // The date is tested again because a new record's date is set with its validator detached, and
    // an existing voucher can be posted without its date being touched.
    if (dm_.IsPeriodClosed(field(h, "VOUCHER_DATE").AsDate()))
        throw EZnException(periodClosed);
    field(h, "LASTUSER").SetValue(gvUserID);
    // Totals are taken last, while the header is still in edit, so the amounts being posted agree
    // with the lines as they stand now.
    UpdatePDTotals();
}

void TPostDatedSets::cdsPdHdrTransCalcFields(ClientDataSet& h)
{
    showHeaderTotals(h, isForeign(), "totalfc");
}

// A closed period and a date outside the year are refused, while a future date only warns. Future
// is measured against the working date and not the clock: with a working date of 10 March, 12
// March is accepted after a message.
void TPostDatedSets::cdsPDHdrTransVOUCHER_DATEValidate(Field& f)
{
    const QDate date = f.AsDate();
    if (dm_.IsPeriodClosed(date))
        throw EZnException(periodClosed);
    if (!dm_.GetPeriod(date))
        throw EZnException(QStringLiteral("Date is outside the active financial year."));
    if (date > gvWorkDate)
        ui::MessageDlg(QStringLiteral("Check Date, You entered a future date !"), ui::MsgType::Warning,
                       ui::MsgButton::Ok);
}

// The account must be in the account list, which is opened first if needed, and Locate moves that
// shared list's cursor to it. An account with no PARTYMAS row passes; one whose CRESTRICT is "Y"
// is refused.
void TPostDatedSets::cdsPDHdrTransAC_CODEValidate(Field& f)
{
    const QString account = f.AsString();
    TdmAccounts::OpenWhenClosed(dm_.cdsAcmasterL);
    if (!dm_.cdsAcmasterL.Locate(QStringLiteral("AC_CODE"), account))
        throw EZnException(QStringLiteral("A/c Code does not exist."));
    if (const auto party = dm_.FindRow(QStringLiteral("PARTYMAS"), {{QStringLiteral("AC_CODE"), account}});
        party && party->value(QStringLiteral("CRESTRICT")).toString().trimmed() == QLatin1String("Y"))
        throw EZnException(QStringLiteral("Cannot make transactions for this account."));
}

void TPostDatedSets::cdsPdHdrTransCURRENCY_CODEValidate(Field& f)
{
    const QString currency = f.AsString();
    // Replaces whatever rate the header held, with exactly 1.0 for the base currency. The header's
    // base amount follows at the next UpdatePDTotals.
    field(f.DataSet(), "CONV_RATE")
        .SetValue(currency == dm_.AC_BaseCurrency() ? 1.0 : dm_.GetCurrencyRate(currency));
    dm_.SetDecimal(currency);
}

// Runs while the cursor is still on the old line, the last moment its cheque details can be
// remembered for the next one. The header goes into edit first, because posting the new line will
// write totals into it.
void TPostDatedSets::cdsPdDetTransBeforeInsert(ClientDataSet& l)
{
    requireAddRight();
    editIfBrowsing(cdsPdHdrTrans);
    dm_.TranDetInsFlag = true;
    dm_.TranDetEditFlag = true;
    if (!carryFromCurrentLine(dm_, l))
        return;
    // A null field leaves the remembered value alone. If one line has bank X and the next has
    // none, X is still what is carried on.
    if (!field(l, "CHEQUE_NO").IsNull())
        dm_.PrevChequeNo = field(l, "CHEQUE_NO").AsString();
    if (!field(l, "CHEQUE_DATE").IsNull())
        dm_.PrevCheqDate = field(l, "CHEQUE_DATE").AsDateTime();
    if (!field(l, "BANK").IsNull())
        dm_.PrevBank = field(l, "BANK").AsString();
}

void TPostDatedSets::cdsPdDetTransNewRecord(ClientDataSet& l)
{
    setNewLineDefaults(dm_, l);
    // Must be exactly "N": the edit and delete rules treat any other value, even a blank one, as
    // already posted.
    field(l, "POSTED").SetValue(QStringLiteral("N"));
}

void TPostDatedSets::cdsPdDetTransBeforeEdit(ClientDataSet& l)
{
    // Tested before beginLineEdit, so a refused edit leaves the header untouched. Abort stops the
    // edit after the message has been shown.
    if (field(l, "POSTED").AsString() != QLatin1String("N")) {
        ui::ShowError(QStringLiteral("Cannot Edit !Already Posted."));
        platform::db::Abort();
    }
    beginLineEdit(dm_, cdsPdHdrTrans, l);
    dm_.PrevAcCode = field(l, "AC_CODE").AsString();
}

void TPostDatedSets::cdsPdDetTransBeforePost(ClientDataSet& l)
{
    const Field& chequeDate = field(l, "CHEQUE_DATE");
    // The effective date follows the cheque date; with a null or invalid cheque date it keeps its
    // value.
    if (!chequeDate.IsNull() && chequeDate.AsDateTime().isValid())
        field(l, "EFFECT_DATE").SetValue(chequeDate.Value());
    const Money fc = money(l, "FC_AMOUNT");
    // The rate comes from the header. A foreign line of 1000 at 3.6725 becomes 3672.50 with two
    // decimals; a base currency line is copied as it is and the rate is ignored.
    field(l, "AMOUNT").SetValue(isForeign()
                                    ? rounded(dm_.AC_BaseCurrencyDecimals(), fc * field(cdsPdHdrTrans, "CONV_RATE").AsFloat())
                                    : fc.toDouble());
}

void TPostDatedSets::cdsPdDetTransAfterPost(ClientDataSet&)
{
    UpdatePDTotals();
}

void TPostDatedSets::cdsPdDetTransBeforeDelete(ClientDataSet& l)
{
    // A posted cheque belongs to its voucher now, whatever the user's rights.
    if (field(l, "POSTED").AsString() != QLatin1String("N")) {
        ui::ShowError(QStringLiteral("Cannot Delete !Already Posted."));
        platform::db::Abort();
    }
    // A line that was never written to the database can be removed without the delete right, since
    // dropping it only corrects the entry.
    if (!gvCanDelete && l.RecordStatus() != platform::db::UpdateStatus::Inserted)
        throw UMAccessError(QStringLiteral("Delete access denied."));
    // The header's total depends on its lines, so it is put into edit; its own post then totals
    // the lines that remain.
    editIfBrowsing(cdsPdHdrTrans);
}

void TPostDatedSets::cdsPdAddlNarrTransBeforeDelete(ClientDataSet&)
{
    // Removing a narration changes the voucher, so the header goes into edit, and through its
    // BeforeEdit rule the usual edit checks apply here too.
    editIfBrowsing(cdsPdHdrTrans);
}

// The order matters: the net of the lines gives the header's total, from which the base amount is
// then worked out. The header must be in insert or edit state, because both steps write to it.
void TPostDatedSets::UpdatePDTotals()
{
    setHeaderNetOfLines(cdsPdHdrTrans, cdsPdDetTrans);
    CalcPDHdrBaseCurrAmount();
}

// Converts the header's own total instead of adding up the lines' base amounts, so the two can
// differ by rounding. Two lines of 10 on the same side at 1.2346 are 12.35 each, 24.70 together,
// while the header's 20 gives 24.69.
void TPostDatedSets::CalcPDHdrBaseCurrAmount()
{
    ClientDataSet& h = cdsPdHdrTrans;
    const int b = dm_.AC_BaseCurrencyDecimals();
    const Money fc = money(h, "FC_AMOUNT");
    const double amount = isForeign() ? rounded(b, fc * field(h, "CONV_RATE").AsFloat()) : fc.toDouble();
    field(h, "AMOUNT").SetValue(RoundN(b, amount));
}

// Goes through the ordinary edit and post rules, so a closed period stops it. Save later reads the
// "C" and logs "Cancel" for a voucher that was already stored.
void TPostDatedSets::PDHdrCancel()
{
    editIfBrowsing(cdsPdHdrTrans);
    field(cdsPdHdrTrans, "TRAN_STATUS").SetValue(QStringLiteral("C"));
    cdsPdHdrTrans.Post();
    dm_.TranDetEditFlag = false;
}

void TPostDatedSets::SetPDTransDecimalFormat(const QString& currencyCode)
{
    // Covers the amounts in the voucher's currency; the base amounts keep their own format.
    const QString format = AmountFormat(dm_.GetDecimal(currencyCode));
    for (Field* amount : {&field(cdsPdHdrTrans, "FC_AMOUNT"), &field(cdsPdHdrTrans, "totalfc"),
                          &field(cdsPdDetTrans, "FC_AMOUNT")}) {
        amount->SetDisplayFormat(format);
        amount->SetEditFormat(format);
    }
}

TPostDatedSets& TdmAccounts::PostDated()
{
    // Built on first use and then kept, so later callers work on the same sets and see the same
    // pending entry.
    if (!postDated_)
        postDated_ = std::make_unique<TPostDatedSets>(*this);
    return *postDated_;
}
