// The header of the shipping document being edited (an invoice, cash memo, debit or credit note):
// defaults of a new document, the date, currency and party checks, the discount and total, the
// closed-job check and the guards against editing a closed, cancelled, back-dated or allocated
// document.
#include "shipping/core/S_DataModule.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/DataSetEvents.h"
#include "platform/money/Money.h"
#include "platform/ui/ReconcileErrorDialog.h"

using platform::db::ClientDataSet;
using platform::db::DetachHandler;
using platform::db::Field;
using platform::db::FieldType;

namespace {

const QString PeriodClosed = QStringLiteral("Period is Closed, Can't create/alter transaction.");
constexpr int CashMemo = 21;

Field& field(const ClientDataSet& ds, const char* name)
{
    return ds.FieldByName(QLatin1String(name));
}

Money money(const ClientDataSet& ds, const char* name)
{
    return Money::fromDouble(field(ds, name).AsFloat());
}

} // namespace

// Setting a field from code runs its check as well, so one entry can set off others: AC_CODE sets
// CURR_CODE, whose check sets EXCH_RATE, and DISCOUNT sets TOTAL_AMOUNT.
void TdmShipping::setUpInvoiceHeader()
{
    ClientDataSet& h = cdsInvHdr;
    UseAccountsConnection(h, QStringLiteral("SELECT * FROM S_INVHDR WHERE TRAN_CODE = :TRAN_CODE AND VOUCHER_NO = :VOUCHER_NO "
                                            "AND FIN_YR_CODE = :FIN_YR_CODE"));
    h.SetUpdateTable(QStringLiteral("S_INVHDR"));
    // A document is opened by its code, number and year but saved by INV_KEY, which stays the same
    // when the save replaces the previewed voucher number.
    h.SetKeyFields(QStringLiteral("INV_KEY"));
    h.AddField(QStringLiteral("INV_KEY")).SetRequired(true);
    h.OnNewRecord = [this](ClientDataSet& ds) { invHdrNewRecord(ds); };
    h.BeforeEdit = [this](ClientDataSet& ds) { invHdrBeforeEdit(ds); };
    h.BeforePost = [this](ClientDataSet& ds) { invHdrBeforePost(ds); };
    h.AddField(QStringLiteral("VOUCHER_DATE")).OnValidate = [this](Field& f) { invHdrVoucherDateValidate(f); };
    h.AddField(QStringLiteral("CURR_CODE")).OnValidate = [this](Field& f) { invHdrCurrencyValidate(f); };
    h.AddField(QStringLiteral("AC_CODE")).OnValidate = [this](Field& f) { invHdrAccountValidate(f); };
    // Works out the total as amount less discount plus tax: 100 with a discount of 10 and tax of 5
    // gives 95. A discount of zero passes.
    h.AddField(QStringLiteral("DISCOUNT")).OnValidate = [](Field& f) {
        ClientDataSet& ds = f.DataSet();
        if (f.AsFloat() < 0)
            throw EZnException(QStringLiteral("Discount should be greater than zero"));
        if (field(ds, "TAX_AMOUNT").IsNull())
            field(ds, "TAX_AMOUNT").SetValue(0);
        field(ds, "TOTAL_AMOUNT")
            .SetValue((money(ds, "AMOUNT") - Money::fromDouble(f.AsFloat()) + money(ds, "TAX_AMOUNT")).toDouble());
    };
    // Also runs when the discount check sets the total, so a discount that is too large is refused
    // here: 100 less 120 plus 5 makes -15.
    h.AddField(QStringLiteral("TOTAL_AMOUNT")).OnValidate = [](Field& f) {
        if (f.AsFloat() < 0)
            throw EZnException(QStringLiteral("Negative Value not Allowed"));
    };
    // Only a job found with a status other than O is refused; an empty job number, and a job the
    // list does not hold, pass.
    h.AddField(QStringLiteral("JOB_NO")).OnValidate = [](Field& f) {
        const QString jobNo = f.AsString().trimmed();
        if (jobNo.isEmpty())
            return;
        ClientDataSet& jobs = dmAccounts().fdqJobDeptL;
        // The parameters are set only when the list is closed; one that is already open is used
        // with whatever it was opened with.
        if (!jobs.Active()) {
            jobs.SetParam(QStringLiteral("STATUS1"), QStringLiteral("O"));
            jobs.SetParam(QStringLiteral("STATUS2"), QStringLiteral("O"));
            jobs.Open();
        }
        const QVariant status = jobs.Lookup(QStringLiteral("JOB_NO"), {jobNo}, QStringLiteral("STATUS"));
        if (status.isValid() && !status.isNull() && status.toString().trimmed() != QLatin1String("O"))
            throw EZnException(QStringLiteral("This Job is Closed! Cannot make transactions to this Job"));
    };
    h.AddLookupField(QStringLiteral("AC_NAME"), FieldType::String, 100, QStringLiteral("AC_CODE"), dmAccounts().cdsAcmasterL,
                     QStringLiteral("AC_CODE"), QStringLiteral("AC_NAME"));
    h.AddLookupField(QStringLiteral("SALESAC_NAME"), FieldType::String, 100, QStringLiteral("SALESAC_CODE"),
                     dmAccounts().cdsAcmasterL, QStringLiteral("AC_CODE"), QStringLiteral("AC_NAME"));
    h.OnReconcileError = ui::ReconcileErrorDialogHandler();
}

// Applies to cash memos only: one dated yesterday is refused, one dated today passes. While the
// setup is not open the permission counts as missing. The date check, the edit and the save all
// ask this.
bool TdmShipping::refusesBackDatedCashMemo(const ClientDataSet& header) const
{
    const bool allowed = cdsSetup.Active() &&
                         cdsSetup.FieldByName(QStringLiteral("EDIT_BACKDATED_CM")).AsString().trimmed() == QLatin1String("Y");
    return !allowed && field(header, "TRAN_CODE").AsInteger() == CashMemo &&
           field(header, "VOUCHER_DATE").AsDate() < QDate::currentDate();
}

void TdmShipping::invHdrNewRecord(ClientDataSet& h)
{
    TdmAccounts& accounts = dmAccounts();
    // Brings the work date inside the active year: a date after its end becomes its last day, one
    // before its start its first day.
    QDate date = gvWorkDate;
    if (date < accounts.AC_TrStDate())
        date = accounts.AC_TrStDate();
    else if (date > accounts.AC_TrEnDate())
        date = accounts.AC_TrEnDate();
    // Comes after the date has been moved, so the period tested is the one the document will get,
    // and before any key is drawn from the generators.
    if (accounts.IsPeriodClosed(date))
        throw InitError(PeriodClosed);
    const int finYr = accounts.AC_ActiveFinYrCode();
    field(h, "INV_KEY").SetValue(GetGenId(QStringLiteral("S_INVKEY")));
    field(h, "TRAN_CODE").SetValue(gvSP_TranCode);
    field(h, "TRAN_NO").SetValue(GetGenId(QStringLiteral("TRANNO")));
    // Only a preview: the save draws the number inside its transaction.
    field(h, "VOUCHER_NO")
        .SetValue(accounts.PreviewVoucherNo(gvSP_TranCode));
    {
        // The check is off for this assignment because it would refuse a cash memo whose default
        // date lies before today. It would also have set DUE_DATE, which is therefore set
        // separately below.
        Field& voucherDate = field(h, "VOUCHER_DATE");
        DetachHandler off(voucherDate.OnValidate);
        voucherDate.SetValue(QDateTime(date, QTime()));
    }
    field(h, "DUE_DATE").SetValue(date);
    {
        // Without its check the currency does not look up a rate; the base currency's rate of 1 is
        // set directly below.
        Field& currency = field(h, "CURR_CODE");
        DetachHandler off(currency.OnValidate);
        currency.SetValue(accounts.AC_BaseCurrency());
    }
    field(h, "EXCH_RATE").SetValue(1);
    field(h, "TRAN_STATUS").SetValue(QStringLiteral("A"));
    field(h, "ADDR_TO").SetValue(QStringLiteral("P"));
    field(h, "JOB_TYPE").SetValue(QStringLiteral("SI"));
    field(h, "FIN_YR_CODE").SetValue(finYr);
    field(h, "TRAN_DATE").SetValue(QDateTime(QDate::currentDate(), QTime()));
    if (gvSP_TranCode == CashMemo)
        field(h, "CASH_TYPE").SetValue(QStringLiteral("C"));
    field(h, "TAX_AMOUNT").SetValue(0);
    // This assignment does run its check, which fills TOTAL_AMOUNT; the tax is set just before so
    // that the check finds a value.
    field(h, "DISCOUNT").SetValue(0);
    field(h, "INV_TYPE").SetValue(0);
    // A new document has no earlier total. invHdrBeforeEdit stores the real one for an existing
    // document, and the account check hands it to ValidateCustomer.
    PrevInvTot = 0;
}

// Refuses a back-dated cash memo and a date outside the active year, then moves the due date to
// the new voucher date.
void TdmShipping::invHdrVoucherDateValidate(Field& f)
{
    ClientDataSet& h = f.DataSet();
    if (refusesBackDatedCashMemo(h))
        throw EZnException(QStringLiteral("Back date not allowed"));
    if (!dmAccounts().GetPeriod(f.AsDate()))
        throw EZnException(QStringLiteral("Date is outside the active financial year"));
    field(h, "DUE_DATE").SetValue(f.AsDate());
}

// Takes over the decimals of the new currency as well as its rate. The base currency gets a rate
// of 1 without a lookup, and the codes are compared trimmed so that padding does not make it look
// foreign.
void TdmShipping::invHdrCurrencyValidate(Field& f)
{
    TdmAccounts& accounts = dmAccounts();
    const QString currency = f.AsString();
    accounts.SetDecimal(currency);
    const bool base = currency.trimmed() == accounts.AC_BaseCurrency().trimmed();
    field(f.DataSet(), "EXCH_RATE").SetValue(base ? 1.0 : accounts.GetCurrencyRate(currency));
}

void TdmShipping::invHdrAccountValidate(Field& f)
{
    ClientDataSet& h = f.DataSet();
    TdmAccounts& accounts = dmAccounts();
    const QString acCode = f.AsString();
    // Comes before the customer check because setting the currency fills EXCH_RATE, which that
    // check is given. A cash memo keeps the currency it has.
    if (field(h, "TRAN_CODE").AsInteger() != CashMemo)
        field(h, "CURR_CODE").SetValue(GetDefCurrency(acCode));
    TdmAccounts::OpenWhenClosed(accounts.cdsAcmasterL);
    if (!accounts.cdsAcmasterL.Lookup(QStringLiteral("AC_CODE"), {acCode}, QStringLiteral("AC_CODE")).isValid())
        throw EZnException(QStringLiteral("A/c Code not found."));
    accounts.ValidateCustomer(acCode, field(h, "TOTAL_AMOUNT").AsFloat(), PrevInvTot, field(h, "EXCH_RATE").AsFloat());
    const std::optional<QSqlRecord> party = accounts.FindRow(QStringLiteral("PARTYMAS"), {{QStringLiteral("AC_CODE"), acCode}});
    // An account without a party row has no restriction, credit limit or credit days to apply.
    if (!party)
        return;
    if (party->value(QStringLiteral("CRESTRICT")).toString().trimmed() == QLatin1String("Y"))
        throw EZnException(QStringLiteral("Cannot make transactions for this account."));
    const double limit = party->value(QStringLiteral("CLIMIT")).toDouble();
    // A limit of 0 means no limit, and the balance may reach the limit but not pass it: with a
    // limit of 1000, a balance of 1000 is accepted and 1000.01 is refused.
    if (limit != 0 && limit < accounts.GetCurrentBalance(acCode))
        throw EZnException(QStringLiteral("Credit Limit exceeds for this Customer."));
    const QVariant creditDays = party->value(QStringLiteral("CR_PERIOD"));
    // Counts from the voucher date, so 30 credit days make the document due 30 days after it. With
    // null or 0 days the due date stays as it is.
    if (!creditDays.isNull() && creditDays.toInt() != 0)
        field(h, "DUE_DATE").SetValue(field(h, "VOUCHER_DATE").AsDate().addDays(creditDays.toInt()));
}

void TdmShipping::invHdrBeforeEdit(ClientDataSet& h)
{
    if (refusesBackDatedCashMemo(h))
        throw EZnException(QStringLiteral("Cannot edit a back dated Cash Memo"));
    if (dmAccounts().IsPeriodClosed(field(h, "VOUCHER_DATE").AsDate()))
        throw InitError(PeriodClosed);
    if (field(h, "TRAN_STATUS").AsString().trimmed() == QLatin1String("C"))
        throw EZnException(QStringLiteral("Cannot make changes in cancelled transaction."));
    // The result is not needed, because an allocation throws and so stops the edit.
    IsAllocated(field(h, "AC_CODE").AsString(), field(h, "TRAN_CODE").AsInteger(), field(h, "VOUCHER_NO").AsInteger());
    // Kept last, so the earlier total is replaced only when every guard has let the edit through.
    PrevInvTot = field(h, "TOTAL_AMOUNT").AsFloat();
}

void TdmShipping::invHdrBeforePost(ClientDataSet& h)
{
    // Asked again at the save because the date can change during the edit, and because a new
    // document has not been through invHdrBeforeEdit.
    if (dmAccounts().IsPeriodClosed(field(h, "VOUCHER_DATE").AsDate()))
        throw InitError(PeriodClosed);
    if (refusesBackDatedCashMemo(h))
        throw EZnException(QStringLiteral("Cannot save a back dated Cash Memo"));
    // Stamped with date and time at each save, replacing the plain date a new document starts
    // with.
    field(h, "TRAN_DATE").SetValue(QDateTime::currentDateTime());
}
