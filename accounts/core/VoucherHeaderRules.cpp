// The rules of the voucher header set: defaults of a new voucher, the refusals of an edit and a
// save, the field rules, the totals taken from the lines and the base-currency amounts.
#include "accounts/core/dmAccounts.h"

#include "accounts/core/AccountsQuery.h"
#include "accounts/core/VoucherRules.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/TextProcs.h"
#include "app/shared/UserRights.h"
#include "platform/db/DataSetErrors.h"
#include "platform/db/DateFormat.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

using platform::db::ClientDataSet;
using platform::db::DataSetEvent;
using platform::db::DetachHandler;
using platform::db::Field;
using platform::db::FieldType;
using namespace voucher_rules;

// The values of a header when its edit began, for the screens' log lines.
QString gvPrevHeaderAcCode;
// The four values are set together in cdsTranHdrTransBeforeEdit, once the edit has passed its
// refusals. cdsTranHdrTransBeforeInsert leaves them as they are, so they describe an edited header
// and not a new one.
QDateTime gvPrevVoucherDate;
double gvPrevAmount = 0;
double gvPrevFcAmount = 0;

namespace {

const QString periodClosed = QStringLiteral("Period is Closed, Can't create/alter transaction.");

} // namespace

// Ties the header set to its query, field rules and events. Fields are found by name at run time,
// so a name changed here must be changed in the handlers that read or write it as well. The
// calculated fields are filled by cdsTranHdrTransCalcFields.
void TdmAccounts::setUpVoucherHeader()
{
    ClientDataSet& h = cdsTranHdrTrans;
    // One voucher at a time: the screens step from voucher to voucher by number.
    UseAccountsConnection(h, QStringLiteral("SELECT * FROM TRANHEAD WHERE TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO "
                                            "ORDER BY TRAN_CODE, TRAN_NO"));
    h.SetUpdateTable(QStringLiteral("TRANHEAD"));
    h.SetKeyFields(QStringLiteral("TRAN_CODE;TRAN_NO"));
    h.AddField(QStringLiteral("TRAN_CODE")).SetRequired(true);
    h.AddField(QStringLiteral("TRAN_NO")).SetRequired(true);
    // The handler stored with the field keeps this data module and the member pointer. The
    // reference to h is used only while the rule is being set up.
    const auto rule = [&h, this](const char* name, void (TdmAccounts::*handler)(Field&)) {
        h.AddField(QLatin1String(name)).OnValidate = [this, handler](Field& f) { (this->*handler)(f); };
    };
    rule("VOUCHER_DATE", &TdmAccounts::cdsTranHdrTransVOUCHER_DATEValidate);
    rule("AC_CODE", &TdmAccounts::cdsTranHdrTransAC_CODEValidate);
    rule("REF_DOC_NO", &TdmAccounts::cdsTranHdrTransREF_DOC_NOValidate);
    rule("CURRENCY_CODE", &TdmAccounts::cdsTranHdrTransCURRENCY_CODEValidate);
    // The currency has two rules: validation sets the rate and the decimals, and the change
    // handler clears the discounts of the lines.
    h.FieldByName(QStringLiteral("CURRENCY_CODE")).OnChange = [this](Field& f) { cdsTranHdrTransCURRENCY_CODEChange(f); };
    rule("CONV_RATE", &TdmAccounts::cdsTranHdrTransCONV_RATEValidate);
    rule("FC_AMOUNT", &TdmAccounts::cdsTranHdrTransFC_AMOUNTValidate);
    rule("DISC_PERC", &TdmAccounts::cdsTranHdrTransDISC_PERCValidate);
    rule("DISC_AMOUNT", &TdmAccounts::cdsTranHdrTransDISC_AMOUNTValidate);
    rule("TRAN_TYPE_ID", &TdmAccounts::cdsTranHdrTransTRAN_TYPE_IDValidate);
    h.AddField(QStringLiteral("REF_DOC_DATE")).OnChange = [this](Field& f) { cdsTranHdrTransREF_DOC_DATEChange(f); };
    h.AddField(QStringLiteral("DISC_FC_AMOUNT"));
    for (const char* name : {"TOTAL", "TOTALFC", "netfc", "total_excl_tax"})
        h.AddCalcField(QLatin1String(name), FieldType::Currency);
    for (const char* name : {"NETDISCDRCR", "BASETOTDRCR", "TOTDRCR"})
        h.AddCalcField(QLatin1String(name), FieldType::String, 1);
    h.AddCalcField(QStringLiteral("ModuleDesc"), FieldType::String, 25);
    // Written by the line rules of journals, not calculated.
    h.AddInternalCalcField(QStringLiteral("JVDRTOTAL"), FieldType::Currency);
    h.AddInternalCalcField(QStringLiteral("JVCRTOTAL"), FieldType::Currency);
    h.AddLookupField(QStringLiteral("ACNAME"), FieldType::String, 100, QStringLiteral("AC_CODE"), cdsAcmasterL,
                     QStringLiteral("AC_CODE"), QStringLiteral("AC_NAME"));
    // The connection is taken as it is when the set opens, then the set's own rule runs.
    h.BeforeOpen = [this, connect = h.BeforeOpen](ClientDataSet& ds) {
        // The capture holds the handler that was in BeforeOpen before this assignment replaced it.
        // Without this call that handler would be lost.
        connect(ds);
        cdsTranHdrTransBeforeOpen(ds);
    };
    h.BeforeInsert = [this](ClientDataSet& ds) { cdsTranHdrTransBeforeInsert(ds); };
    h.OnNewRecord = [this](ClientDataSet& ds) { cdsTranHdrTransNewRecord(ds); };
    h.BeforeEdit = [this](ClientDataSet& ds) { cdsTranHdrTransBeforeEdit(ds); };
    h.BeforePost = [this](ClientDataSet& ds) { cdsTranHdrTransBeforePost(ds); };
    h.OnCalcFields = [this](ClientDataSet& ds) { cdsTranHdrTransCalcFields(ds); };
    KeepReconcileErrors(h);
}

// Shows one voucher in the four voucher sets. The header is closed last and opened first, so the
// other sets are not open without it, and its parameters change only while it is closed. The
// account list comes first because the header's ACNAME is looked up there.
void TdmAccounts::OpenVoucher(int tranCode, int tranNo)
{
    OpenWhenClosed(cdsAcmasterL);
    for (ClientDataSet* set : {&cdsAddlNarrTrans, &cdsTranDetDTrans, &cdsTranDetTrans, &cdsTranHdrTrans})
        set->Close();
    cdsTranHdrTrans.SetParam(QStringLiteral("TRAN_CODE"), tranCode);
    cdsTranHdrTrans.SetParam(QStringLiteral("TRAN_NO"), tranNo);
    for (ClientDataSet* set : {&cdsTranHdrTrans, &cdsTranDetTrans, &cdsTranDetDTrans, &cdsAddlNarrTrans})
        set->Open();
}

bool TdmAccounts::headerIsForeign()
{
    return field(cdsTranHdrTrans, "CURRENCY_CODE").AsString() != AC_BaseCurrency();
}

void TdmAccounts::cdsTranHdrTransBeforeOpen(ClientDataSet&)
{
    // The abbreviation belongs to the account of the voucher shown before. It is filled again when
    // an account is validated on a voucher of code 4.
    BankAbbrev.clear();
}

void TdmAccounts::cdsTranHdrTransBeforeInsert(ClientDataSet&)
{
    if (!gvCanAdd)
        throw UMAccessError(QStringLiteral("New access denied."));
    // A new header has no earlier account, so the one remembered from an edit must not stay.
    PrevHAcCode.clear();
    CurrencyChanged = false;
}

void TdmAccounts::cdsTranHdrTransNewRecord(ClientDataSet& h)
{
    // The many assignments below would otherwise recalculate the totals from a header that is only
    // partly filled.
    DetachHandler<DataSetEvent> noCalc(h.OnCalcFields);
    // The working date is held within the year at both ends. In a year from 1 January to 31
    // December, a working date of 5 January following becomes 31 December, and one before the year
    // becomes 1 January.
    QDate date = gvWorkDate;
    if (date < AC_TrStDate())
        date = AC_TrStDate();
    else if (date > AC_TrEnDate())
        date = AC_TrEnDate();
    // Refused before GetGenId is called, so a voucher that cannot be created uses up no
    // transaction number.
    if (IsPeriodClosed(date))
        throw EZnException(periodClosed);
    // The order of the assignments matters because the rule of one field reads others. The account
    // rule needs TRAN_CODE, VOUCHER_NO and VOUCHER_DATE, so these are set before AC_CODE.
    const auto set = [&h](const char* name, const QVariant& value) { field(h, name).SetValue(value); };
    const int year = AC_ActiveFinYrCode();
    set("TRAN_CODE", gvTranCode);
    set("TRAN_NO", GetGenId(QStringLiteral("TRANNO")));
    set("FIN_YR_CODE", year);
    set("VOUCHER_NO", PreviewVoucherNo(gvTranCode));
    set("VOUCHER_DATE", QDateTime(date, QTime(0, 0)));
    set("DUE_DATE", QDateTime(date, QTime(0, 0)));
    set("CURRENCY_CODE", AC_BaseCurrency());
    set("TRAN_DATE", QDateTime::currentDateTime());
    set("DISC_AMOUNT", 0);
    set("DISC_FC_AMOUNT", 0);
    set("TAX_AMOUNT", 0);
    // A journal has no single header account and takes "0", which the account rule lets pass
    // without looking it up.
    if (isJournal(gvTranCode)) {
        set("AC_CODE", QStringLiteral("0"));
    } else if (cdsTranCtrlDef.Active()) {
        const QString account = field(cdsTranCtrlDef, "DEF_HEADER_ACCODE").AsString();
        OpenWhenClosed(cdsAcmasterL);
        // A default account that is no longer in the list is left out, since assigning it would
        // make the account rule refuse the new voucher. The user then starts with an empty
        // account.
        if (!account.isEmpty() && cdsAcmasterL.Locate(QStringLiteral("AC_CODE"), account))
            set("AC_CODE", account);
    }
    set("TRAN_TYPE", QStringLiteral("N"));
    set("CONV_RATE", 1);
    for (const char* amount : {"AMOUNT", "FC_AMOUNT", "DISC_PERC", "DISC_AMOUNT", "DISC_FC_AMOUNT"})
        set(amount, 0);
    set("TRAN_STATUS", QStringLiteral("A"));
    set("USER_ID", gvUserID);
    if (cdsTranCtrlDef.Active())
        set("DR_CR", field(cdsTranCtrlDef, "DR_CR_H").AsString());
    set("VERIFIED", QStringLiteral("N"));
    set("RECONCILED", QStringLiteral("N"));
    set("PRINTCOUNT", 0);
    set("MODULECODE", QStringLiteral("A"));
    set("RECEIVED_AMOUNT", 0);
    set("RECEIVED_AC_CODE", QString());
    set("TAX_INCLUSIVE", gvTaxEnabled ? gvTaxInclusive : QStringLiteral("N"));
}

// The refusals come first and throw, so the previous values are remembered only for an edit that
// goes ahead. A voucher posted by another module is edited there; only module S has an exception,
// when the program runs as package SP.
void TdmAccounts::cdsTranHdrTransBeforeEdit(ClientDataSet& h)
{
    CheckPeriodOpen(field(h, "VOUCHER_DATE").AsDate());
    if (field(h, "TRAN_STATUS").AsString() == QLatin1String("C"))
        throw EZnException(QStringLiteral("Cannot make changes in cancelled transaction."));
    const QString module = field(h, "MODULECODE").AsString();
    if (module == QLatin1String("I"))
        throw EZnException(QStringLiteral("This transaction can be edited only through Inventory module"));
    if (module == QLatin1String("S") && gvPkgCode != QLatin1String("SP"))
        throw EZnException(QStringLiteral("This transaction can be edited only through Shipping module"));
    if (module == QLatin1String("R"))
        throw EZnException(QStringLiteral("This transaction can be edited only through RealEstate module"));
    PrevHAcCode = field(h, "AC_CODE").AsString();
    CurrencyChanged = false;
    gvPrevHeaderAcCode = PrevHAcCode;
    gvPrevVoucherDate = field(h, "VOUCHER_DATE").AsDateTime();
    gvPrevAmount = field(h, "AMOUNT").AsFloat();
    gvPrevFcAmount = field(h, "FC_AMOUNT").AsFloat();
}

// Checks and completes a header before it is written. The refusals come first, then the user and
// time stamps and the trimmed narrations. A changed rate is carried into the lines before
// UpdateTotals sums them, so the header is saved with totals that match its lines.
void TdmAccounts::cdsTranHdrTransBeforePost(ClientDataSet& h)
{
    if (IsPeriodClosed(field(h, "VOUCHER_DATE").AsDate()))
        throw EZnException(periodClosed);
    QString order;
    if (cdsTranCtrlDef.Active()) {
        if (field(cdsTranCtrlDef, "UFLD1CAPTION").AsString().left(3) == QLatin1String("LPO"))
            order = field(h, "REF_DOC_NO").AsString();
        else if (field(cdsTranCtrlDef, "UFLD2CAPTION").AsString().left(3) == QLatin1String("LPO"))
            order = field(h, "DOC_CR_REF").AsString();
    }
    // A reference such as "PO-12" gives 0, and so does a number too large for an int because toInt
    // then returns 0. In both cases no order is compared.
    const int orderNo = !order.isEmpty() && IsAllDigits(order) ? order.toInt() : 0;
    if (orderNo > 0) {
        // A ceiling of 0 means the order sets no limit (there is no purchase order to compare with).
        const Money ceiling = Money::fromDouble(AmountMoreThanLPO(orderNo));
        // With a ceiling of 1000, an amount of 1200 less a discount of 100 is refused, while a
        // discount of 200 brings it to exactly 1000 and passes.
        if (ceiling > Money() && ceiling < money(h, "AMOUNT") - money(h, "DISC_AMOUNT"))
            throw EZnException(QStringLiteral("Amount more than LPO Amount (") + ceiling.toString() +
                               QStringLiteral(")"));
    }
    field(h, "EDITSTATUS").SetValue(QStringLiteral("C"));
    field(h, "LASTUSER").SetValue(gvUserID);
    field(h, "TRAN_DATE").SetValue(QDateTime::currentDateTime());
    for (const char* narration : {"NARRATION", "NARRATION2"}) {
        // A null narration stays null instead of becoming an empty text.
        Field& f = field(h, narration);
        if (!f.IsNull())
            f.SetValue(f.AsString().trimmed());
    }
    const Field& rate = field(h, "CONV_RATE");
    // A new voucher has no old rate, so its lines are always worked out again. For an edited one
    // this happens only when the rate differs, for example 3.65 after 3.67.
    if (cdsTranDetTrans.Active() && (rate.OldValue().isNull() || rate.AsFloat() != rate.OldValue().toDouble())) {
        // Every line, generated ones included, takes the new rate. Positions are taken by number
        // because the line rules move the cursor while a line is posted.
        ClientDataSet& lines = cdsTranDetTrans;
        // The lines are rewritten here by the program, so their own checks do not run, and the
        // totals are taken once after the loop instead of after each line.
        DetachHandler<DataSetEvent> noCheck(lines.BeforePost);
        DetachHandler<DataSetEvent> noTotals(lines.AfterPost);
        const bool filtered = lines.Filtered();
        // The filter has to be off before RecordCount is read, or the record numbers would cover
        // only the lines it lets through. It is put back on both ways out.
        lines.SetFiltered(false);
        try {
            for (int recNo = 1; recNo <= lines.RecordCount(); ++recNo) {
                lines.SetRecNo(recNo);
                lines.Edit();
                setLineBaseAmounts(lines);
                lines.Post();
            }
        } catch (...) {
            lines.SetFiltered(filtered);
            throw;
        }
        lines.SetFiltered(filtered);
        // Going past the last line leaves the set at its end, with no line picked out for the
        // user.
        lines.Last();
        lines.Next();
    }
    UpdateTotals();
    TranDetEditFlag = false;
}

// Fills the display fields from the stored ones and changes none of the stored amounts. It runs on
// an incomplete header too, so it refuses nothing.
void TdmAccounts::cdsTranHdrTransCalcFields(ClientDataSet& h)
{
    const Money fc = money(h, "FC_AMOUNT");
    const Money discFc = money(h, "DISC_FC_AMOUNT");
    const Money tax = money(h, "TAX_AMOUNT");
    const QString side = field(h, "DR_CR").AsString();
    Money net = fc - discFc;
    if (headerIsForeign()) {
        const int d = GetDecimal(field(h, "CURRENCY_CODE").AsString());
        // Each amount is rounded to the currency's decimals before the subtraction, so the total
        // agrees with the two figures as shown. With two decimals, 100 less 10 gives TOTALFC 90,
        // and at rate 3.67 TOTAL is 330.30.
        const Money totalFc = Money::fromDouble(rounded(d, fc)) - Money::fromDouble(rounded(d, discFc));
        field(h, "TOTALFC").SetValue(totalFc.toDouble());
        field(h, "TOTAL").SetValue(rounded(AC_BaseCurrencyDecimals(), totalFc * field(h, "CONV_RATE").AsFloat()));
        net = totalFc;
    } else {
        field(h, "TOTAL").SetValue((fc - discFc).toDouble());
        field(h, "TOTALFC").SetValue(0.0);
    }
    // The discount stands on the side opposite the header. A header without a side also gives "D"
    // here.
    field(h, "NETDISCDRCR").SetValue(side == QLatin1String("D") ? QStringLiteral("C") : QStringLiteral("D"));
    field(h, "BASETOTDRCR").SetValue(side);
    field(h, "TOTDRCR").SetValue(side);
    // For an amount of 100, a discount of 10 and tax of 5, netfc is 95 when tax comes on top and
    // 90 when the amount already includes it. In both cases total_excl_tax is 85.
    const bool inclusive = field(h, "TAX_INCLUSIVE").AsString() == QLatin1String("Y");
    field(h, "netfc").SetValue((fc - discFc + (inclusive ? Money() : tax)).toDouble());
    field(h, "total_excl_tax").SetValue((net - tax).toDouble());
    const QString module = field(h, "MODULECODE").AsString();
    if (module == QLatin1String("A"))
        field(h, "ModuleDesc").SetValue(QString());
    else if (module == QLatin1String("I"))
        field(h, "ModuleDesc").SetValue(QStringLiteral("Inventory Posting"));
    else if (module == QLatin1String("S"))
        field(h, "ModuleDesc").SetValue(QStringLiteral("Shipping Posting"));
    else if (module == QLatin1String("R"))
        field(h, "ModuleDesc").SetValue(QStringLiteral("Realestate Posting"));
}

// Refuses a date in a month whose bank reconciliation is closed. An empty or unknown account, one
// outside subgroup type B and one without a currency pass silently. The search moves the cursor of
// the shared account list, so a caller must locate its account again before reading from it.
void TdmAccounts::checkBankNotReconciled(const QString& acCode, const QDate& date)
{
    OpenWhenClosed(cdsAcmasterL);
    if (acCode.isEmpty() || !cdsAcmasterL.Locate(QStringLiteral("AC_CODE"), acCode))
        return;
    if (field(cdsAcmasterL, "SUBGROUP_TYPE").AsString() != QLatin1String("B") ||
        field(cdsAcmasterL, "CURRENCY_CODE").AsString().isEmpty())
        return;
    QString status;
    // The status is filled by the call, so it is tested only after the call has returned something
    // other than 0.
    if (AcReconcileStatus(acCode, date, status) != 0 && status == QLatin1String("C"))
        throw EZnException(QStringLiteral("Reconcilation already done and closed for this account for this month"));
}

// Refuses a date in a closed period, outside the active year or in a reconciled month of the
// header's bank. A date after the working date brings only a warning and is accepted.
void TdmAccounts::cdsTranHdrTransVOUCHER_DATEValidate(Field& f)
{
    const QDate date = f.AsDate();
    if (IsPeriodClosed(date))
        throw EZnException(periodClosed);
    if (!GetPeriod(date))
        throw EZnException(QStringLiteral("Date is outside the active financial year."));
    if (date > gvWorkDate)
        ui::MessageDlg(QStringLiteral("Check Date, You entered a future date !"), ui::MsgType::Warning,
                       ui::MsgButton::Ok);
    ClientDataSet& h = f.DataSet();
    checkBankNotReconciled(field(h, "AC_CODE").AsString(), date);
    const int code = field(h, "TRAN_CODE").AsInteger();
    // Codes 1 and 2 keep their due date, which comes from the credit days. Other vouchers fall due
    // on their own date, so the due date follows it.
    if (code != 1 && code != 2)
        field(h, "DUE_DATE").SetValue(f.Value());
}

// Checks the account and takes over what the party record says about it: credit days, currency and
// credit limit. Assigning those fields runs their own rules in turn, so a refusal there also
// refuses the account.
void TdmAccounts::cdsTranHdrTransAC_CODEValidate(Field& f)
{
    ClientDataSet& h = f.DataSet();
    const QString account = f.AsString();
    if (isJournal(field(h, "TRAN_CODE").AsInteger()) || account == QLatin1String("0"))
        return;
    OpenWhenClosed(cdsAcmasterL);
    if (!cdsAcmasterL.Locate(QStringLiteral("AC_CODE"), account))
        throw EZnException(QStringLiteral("A/c Code not found."));
    checkBankNotReconciled(account, field(h, "VOUCHER_DATE").AsDate());
    const QString reference = field(h, "REF_DOC_NO").AsString().trimmed();
    // The reference is checked again because for some voucher types it must be unique within the
    // account, and the account is what changes here.
    if (!reference.isEmpty())
        ValidateREF_DOC_NO(field(h, "TRAN_CODE").AsInteger(), field(h, "VOUCHER_NO").AsInteger(), account,
                           field(h, "REF_DOC_NO").AsString());
    if (const std::optional<QSqlRecord> party = FindRow(QStringLiteral("PARTYMAS"), {{QStringLiteral("AC_CODE"), account}})) {
        if (party->value(QStringLiteral("CRESTRICT")).toString().trimmed() == QLatin1String("Y"))
            throw EZnException(QStringLiteral("Cannot make transactions for this account."));
        // This assignment runs the credit-days rule, which moves DUE_DATE. A party without a
        // credit period gives null, and the due date then stays.
        field(h, "TRAN_TYPE_ID").SetValue(party->value(QStringLiteral("CR_PERIOD")));
        const double limit = party->value(QStringLiteral("CLIMIT")).toDouble();
        // A limit of 0 means none is set. Going over the limit warns the user but does not refuse
        // the account.
        if (limit != 0 && GetCurrentBalance(account) > limit)
            ui::MessageDlg(QStringLiteral("Credit Limit exceeds for this Customer."), ui::MsgType::Warning,
                           ui::MsgButton::Ok);
        // A party without a currency of its own leaves the voucher's: a voucher never goes
        // without one.
        const QString currency = party->value(QStringLiteral("DEFA_CURRENCY")).toString().trimmed();
        // The party's currency is taken only while the voucher has no lines, since lines already
        // entered are in the currency chosen before.
        if (!currency.isEmpty() && cdsTranDetTrans.Active() && cdsTranDetTrans.IsEmpty())
            field(h, "CURRENCY_CODE").SetValue(currency);
    }
    // The list is searched again because the calls above may have moved its cursor, and PREFIX
    // must come from this account's row.
    if (field(h, "TRAN_CODE").AsInteger() == 4 && cdsAcmasterL.Locate(QStringLiteral("AC_CODE"), account))
        BankAbbrev = field(cdsAcmasterL, "PREFIX").AsString();
    else
        BankAbbrev.clear();
}

void TdmAccounts::cdsTranHdrTransREF_DOC_NOValidate(Field& f)
{
    // An empty reference is not compared, so any number of vouchers may go without one.
    if (f.AsString().trimmed().isEmpty())
        return;
    const ClientDataSet& h = f.DataSet();
    ValidateREF_DOC_NO(field(h, "TRAN_CODE").AsInteger(), field(h, "VOUCHER_NO").AsInteger(),
                       field(h, "AC_CODE").AsString(), f.AsString());
}

void TdmAccounts::cdsTranHdrTransCURRENCY_CODEChange(Field&)
{
    ClientDataSet& lines = cdsTranDetTrans;
    if (!lines.Active())
        return;
    // Without this each line posted below would recalculate the header. The lines' discounts were
    // given in the old currency, so they are set to 0 and not converted.
    DetachHandler<DataSetEvent> noTotals(lines.AfterPost);
    for (int recNo = 1; recNo <= lines.RecordCount(); ++recNo) {
        lines.SetRecNo(recNo);
        lines.Edit();
        field(lines, "DISC_FC_AMOUNT").SetValue(0);
        lines.Post();
    }
}

void TdmAccounts::cdsTranHdrTransCURRENCY_CODEValidate(Field& f)
{
    const QString currency = f.AsString();
    // The base currency has rate 1 and needs no search. Assigning the rate runs the rule of
    // CONV_RATE, so a voucher with an allocated line refuses a new currency as well, and the
    // decimals below stay as they were.
    field(f.DataSet(), "CONV_RATE").SetValue(currency == AC_BaseCurrency() ? 1.0 : GetCurrencyRate(currency));
    SetDecimal(currency);
}

void TdmAccounts::cdsTranHdrTransCONV_RATEValidate(Field& f)
{
    const ClientDataSet& h = f.DataSet();
    IsAllocated(field(h, "AC_CODE").AsString(), field(h, "TRAN_CODE").AsInteger(), field(h, "TRAN_NO").AsInteger());
    ClientDataSet& lines = cdsTranDetTrans;
    if (!lines.Active()) {
        CurrencyChanged = false;
        return;
    }
    // The flag is raised only when there are lines that the new rate affects.
    CurrencyChanged = !lines.IsEmpty();
    // Allocation is asked line by line through the serial number, and one allocated line refuses
    // the rate for the whole voucher. The loop moves the cursor and leaves it past the last line
    // when all pass.
    for (lines.First(); !lines.Eof(); lines.Next()) {
        if (!ValidToEditTrans(field(lines, "TRAN_CODE").AsInteger(), field(lines, "TRAN_NO").AsInteger(),
                              field(lines, "SERIAL_NO").AsInteger()))
            throw EZnException(QStringLiteral("Cannot Edit! This voucher is allocated"));
    }
}

void TdmAccounts::cdsTranHdrTransFC_AMOUNTValidate(Field& f)
{
    const ClientDataSet& h = f.DataSet();
    const int code = field(h, "TRAN_CODE").AsInteger();
    // FcAmount marks the third argument as an amount. A plain integer there would be taken as a
    // line's serial number, as in the rate rule above.
    if (IsInvoiceType(code) && !ValidToEditTrans(code, field(h, "TRAN_NO").AsInteger(), FcAmount{f.AsFloat()}))
        throw EZnException(QStringLiteral("Cannot Accept this amount.\rSome amount is allocated."));
}

void TdmAccounts::cdsTranHdrTransDISC_PERCValidate(Field& f)
{
    // A percentage of nothing is no discount. When there is an amount, the discount is worked out
    // from the percentage in UpdateTotals.
    if (field(f.DataSet(), "FC_AMOUNT").AsFloat() == 0)
        field(f.DataSet(), "DISC_FC_AMOUNT").SetValue(0);
}

void TdmAccounts::cdsTranHdrTransDISC_AMOUNTValidate(Field& f)
{
    if (f.AsFloat() < 0)
        throw EZnException(QStringLiteral("Discount should be greater than zero"));
}

void TdmAccounts::cdsTranHdrTransTRAN_TYPE_IDValidate(Field& f)
{
    // Clearing the credit days leaves the due date as it was.
    if (f.IsNull())
        return;
    ClientDataSet& h = f.DataSet();
    field(h, "DUE_DATE").SetValue(dueDate(h, f.AsInteger()));
}

QDateTime TdmAccounts::dueDate(const ClientDataSet& h, int creditDays)
{
    // A purchase falls due counting from the supplier's invoice date when it has one.
    const Field& invoiceDate = field(h, "REF_DOC_DATE");
    // With 30 credit days, a voucher of code 2 dated 15 March whose invoice is dated 10 March
    // falls due on 9 April. Without an invoice date it falls due on 14 April.
    const bool fromInvoice = field(h, "TRAN_CODE").AsInteger() == 2 && !invoiceDate.IsNull();
    return (fromInvoice ? invoiceDate.AsDateTime() : field(h, "VOUCHER_DATE").AsDateTime()).addDays(creditDays);
}

void TdmAccounts::cdsTranHdrTransREF_DOC_DATEChange(Field& f)
{
    ClientDataSet& h = f.DataSet();
    const Field& days = field(h, "TRAN_TYPE_ID");
    // Only code 2 counts from the invoice date, so other vouchers keep their due date. When the
    // date is cleared, dueDate goes back to counting from the voucher date.
    if (field(h, "TRAN_CODE").AsInteger() == 2 && !days.IsNull())
        field(h, "DUE_DATE").SetValue(dueDate(h, days.AsInteger()));
}

// Takes the header's tax, amount, side and discount from its lines, then its base amounts from
// those. The lines' cursor is left past the last line, so a caller that needs its position must
// keep it.
void TdmAccounts::UpdateTotals()
{
    ClientDataSet& h = cdsTranHdrTrans;
    ClientDataSet& lines = cdsTranDetTrans;
    // Without its lines open the header keeps the totals it has.
    if (!lines.Active())
        return;
    const int code = field(h, "TRAN_CODE").AsInteger();
    const QString side = field(h, "DR_CR").AsString();
    Money tax;
    Money net;
    lines.DisableControls();
    try {
        for (lines.First(); !lines.Eof(); lines.Next()) {
            // Generated lines carry what the user lines already charge (their tax, or its
            // reversal and the discount): counting them again would part the header from its
            // lines.
            if (field(lines, "TRAN_TYPE_ID").AsInteger() == GeneratedLine)
                continue;
            tax += money(lines, "TAX_AMOUNT");
            Money amount;
            // The voucher type decides which amount of a line counts. For a type in neither group
            // the amount stays 0, and its lines add only their tax.
            if (countsNetAmount(code))
                amount = money(lines, "NET_AMOUNT");
            else if (countsFcAmount(code))
                amount = money(lines, "FC_AMOUNT") + chargedTax(lines);  // its tax line's amount
            // Lines opposite the header's side add to it and lines on its own side reduce it. For
            // a header on "D", lines of C 100, C 50 and D 20 give 130.
            if (field(lines, "DR_CR").AsString() != side)
                net += amount;
            else
                net -= amount;
        }
        editIfBrowsing(h);
        const int d = GetDecimal(field(h, "CURRENCY_CODE").AsString());
        // A stored amount is never negative. A header on "D" whose lines net to -30 becomes one on
        // "C" with 30, which means the same.
        if (net < Money()) {
            field(h, "DR_CR").SetValue(side == QLatin1String("C") ? QStringLiteral("D") : QStringLiteral("C"));
            net = net.abs();
        }
        field(h, "TAX_AMOUNT").SetValue(tax.toDouble());
        field(h, "FC_AMOUNT").SetValue(rounded(d, net));
        // The discount is taken from the amount just stored, so it must follow that assignment: 5
        // percent of 200 gives 10. It is worked out afresh each time, and a percentage of 0 clears
        // it.
        const Money discount = money(h, "FC_AMOUNT") * (field(h, "DISC_PERC").AsFloat() / 100);
        field(h, "DISC_FC_AMOUNT").SetValue(rounded(d, Money::fromDouble(rounded(d, discount))));
        // Comes after both FC amounts are stored, because the base amounts are calculated from
        // them.
        CalcHdrBaseCurrAmount();
    } catch (...) {
        lines.EnableControls();
        throw;
    }
    lines.EnableControls();
}

void TdmAccounts::CalcHdrBaseCurrAmount()
{
    // The base amounts are the FC amounts at the voucher's rate, as the ledger takes them; a
    // base-currency voucher has rate 1.
    ClientDataSet& h = cdsTranHdrTrans;
    const int b = AC_BaseCurrencyDecimals();
    const double rate = field(h, "CONV_RATE").AsFloat();
    field(h, "AMOUNT").SetValue(ledgerBase(b, field(h, "FC_AMOUNT").AsFloat(), rate));
    field(h, "DISC_AMOUNT").SetValue(ledgerBase(b, field(h, "DISC_FC_AMOUNT").AsFloat(), rate));
}

// Refuses a reference that another voucher of the same type already has. The query finds a row
// only when the type's control record asks for unique references, so other types pass. The
// voucher's own number is left out, or saving it again would find itself.
void TdmAccounts::ValidateREF_DOC_NO(int trCode, int vchNo, const QString& aCode, const QString& refNo)
{
    QString sql = QStringLiteral("SELECT FIRST 1 H.VOUCHER_NO, H.VOUCHER_DATE FROM TRANHEAD H "
                                 "WHERE H.TRAN_CODE = ? AND H.VOUCHER_NO <> ? AND H.REF_DOC_NO = ? "
                                 "AND EXISTS (SELECT 1 FROM TRANCTRL C WHERE C.TRAN_CODE = ? AND C.UFLD1UNIQUE = 1)");
    // Only vouchers of the same type share the references' numbering.
    QVariantList params{trCode, vchNo, refNo, trCode};
    // For these types a reference needs to be unique only within one account, so two parties may
    // both use number 1001. For the other types it is compared across all accounts.
    if (trCode == 2 || trCode == 10 || trCode == 15) {
        sql += QStringLiteral(" AND H.AC_CODE = ?");
        params << aCode;
    }
    QSqlQuery query = platform::db::execute(SecondConnection(), sql, params);
    if (!query.next())
        return;
    ui::ShowError(QStringLiteral("This Voucher is already entered\n\rVoucher No : ") + query.value(0).toString() +
                  QStringLiteral("  Date : ") +
                  query.value(1).toDateTime().date().toString(platform::db::DateDisplayFormat()));
    // The user has already been told which voucher has the reference, so the assignment is broken
    // off here without a further text.
    platform::db::Abort();
}

double TdmAccounts::AmountMoreThanLPO(int poNo)
{
    // Purchase orders belong to the inventory edition; in this program no order has a ceiling.
    if (gvEditionCode != QLatin1String("ZENTUI") || AC_ActiveTranCode != 2)
        return 0;
    // The sum covers the rows of the order, each less its discount. An order number that is not
    // found gives 0 through COALESCE, which the save takes as no limit.
    return accounts_query::value(
               QStringLiteral("SELECT COALESCE(SUM(AMOUNT - DISC_AMOUNT), 0) FROM I_POMAS WHERE PONO = ?"), {poNo})
        .toDouble();
}
