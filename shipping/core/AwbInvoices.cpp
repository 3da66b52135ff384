/*
 * Keeps the AWB invoices: a header dataset with its lines, and the ledger voucher posted from
 * them. The constructor wires the rules to the datasets, so that a changed weight or rate runs
 * through freight and line total into the header's amount. New, Edit and Undo work on these
 * datasets in memory; Save and Cancel write invoice, voucher and log entry in one transaction and
 * then open the invoice again. The voucher is built in datasets shared through dmShipping(), which
 * have to be opened for the right voucher before they are filled.
 */
#include "shipping/core/AwbInvoices.h"

#include "accounts/core/VoucherRules.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlStatements.h"
#include "app/shared/TransactionLog.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"
#include "platform/money/Money.h"
#include "platform/money/Rounding.h"
#include "shipping/core/CancelledMarks.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/VoucherAmounts.h"

#include <QSqlQuery>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::Field;

namespace {

// Gives a field that can be set even through a const dataset. ValueAt also takes it to say which
// column is meant.
Field& field(const ClientDataSet& ds, const char* name)
{
    return ds.FieldByName(QLatin1String(name));
}

// Trimmed, so that blanks around a stored code spoil neither the tests for empty nor comparisons
// such as TRAN_STATUS with C.
QString text(const ClientDataSet& ds, const char* name)
{
    return field(ds, name).AsString().trimmed();
}

// Looks the code up in the shared accounts list, which is opened at first use. An invalid result
// means that no row has the code, and the caller's own wording is thrown.
void requireParty(const QString& acCode, const QString& refusal)
{
    ClientDataSet& accountList = dmAccounts().cdsAcmasterL;
    TdmAccounts::OpenWhenClosed(accountList);
    if (!accountList.Lookup(QStringLiteral("AC_CODE"), {acCode}, QStringLiteral("AC_CODE")).isValid())
        throw EZnException(refusal);
}

// Writes the sets in the order given and throws at the first refused row, with the database's
// reason if there is one. It commits nothing: the caller commits the transaction and then the
// batch, and a throw from here skips both.
void applyAll(platform::db::UpdateBatch& batch, std::initializer_list<ClientDataSet*> sets)
{
    for (ClientDataSet* set : sets)
        if (batch.Apply(*set, 0) > 0)
            throw EZnException(set->LastApplyErrors().empty() ? QStringLiteral("a row was refused")
                                                              : set->LastApplyErrors().front().Message());
}

// What the invoice gives its voucher header at every posting.
void fillVoucherHeader(ClientDataSet& h, const ClientDataSet& doc)
{
    for (const char* column : {"AC_CODE", "VOUCHER_DATE", "FIN_YR_CODE"})
        field(h, column).SetValue(field(doc, column).Value());
    // The header debits the party; appendVoucherLine() writes the matching credit to the sales
    // account.
    field(h, "DR_CR").SetValue(QStringLiteral("D"));
    field(h, "REF_DOC_NO").SetValue(field(doc, "JOB_NO").Value());
    field(h, "REF_DOC_DATE").SetValue(field(doc, "JOB_DATE").Value());
    field(h, "CURRENCY_CODE").SetValue(field(doc, "CURR_CODE").Value());
    field(h, "CONV_RATE").SetValue(field(doc, "EXCH_RATE").AsFloat());
    field(h, "DISC_AMOUNT").SetValue(0);
    field(h, "DISC_FC_AMOUNT").SetValue(0);
}

// The currency of the invoice shown; the base currency when none is.
QString shownCurrency(const ClientDataSet& h)
{
    // An open dataset without a row has no currency to read either, hence both tests.
    return h.Active() && !h.IsEmpty() ? text(h, "CURR_CODE") : dmAccounts().AC_BaseCurrency();
}

// Used for drawing the next number and for writing it back, so that both meet the same TRANNO row.
const QString TranNoWhere = QStringLiteral(" WHERE TRAN_CODE = :TRAN_CODE AND FIN_YR_CODE = :FIN_YR_CODE");

} // namespace

// The handlers set here keep a pointer to this object, which therefore has to stay at its address
// as long as its datasets are in use.
TdmAWBInvoices::TdmAWBInvoices()
{
    ClientDataSet& h = cdsAWBInvHdr;
    UseAccountsConnection(h, QStringLiteral("SELECT * FROM S_AWBINVHDR WHERE AWB_INV_KEY = :AWB_INV_KEY AND FIN_YR_CODE = :FIN_YR_CODE"));
    h.SetUpdateTable(QStringLiteral("S_AWBINVHDR"));
    h.SetKeyFields(QStringLiteral("AWB_INV_KEY"));
    h.OnNewRecord = [](ClientDataSet& ds) {
        TdmAccounts& accounts = dmAccounts();
        // The key is drawn at once and not at the save, because new lines copy it from the header
        // as their link.
        field(ds, "AWB_INV_KEY").SetValue(GetGenId(QStringLiteral("S_AWB_INVKEY")));
        field(ds, "TRAN_NO").SetValue(GetGenId(QStringLiteral("TRANNO")));
        field(ds, "TRAN_CODE").SetValue(InvoiceCode);
        // Shown at once; the save draws the number the invoice keeps.
        field(ds, "VOUCHER_NO").SetValue(accounts.PreviewVoucherNo(InvoiceCode));
        // Brings the work date into the active year. If the year runs from 1 January to 31
        // December 2024, a work date of 5 January 2025 becomes 31 December 2024, and one before
        // the start becomes 1 January.
        QDate date = gvWorkDate;
        if (date < accounts.AC_TrStDate())
            date = accounts.AC_TrStDate();
        else if (date > accounts.AC_TrEnDate())
            date = accounts.AC_TrEnDate();
        field(ds, "VOUCHER_DATE").SetValue(date);
        field(ds, "CURR_CODE").SetValue(accounts.AC_BaseCurrency());
        field(ds, "EXCH_RATE").SetValue(1.0);
        field(ds, "AMOUNT").SetValue(0.0);
        field(ds, "FIN_YR_CODE").SetValue(accounts.AC_ActiveFinYrCode());
        field(ds, "TRAN_STATUS").SetValue(QStringLiteral("A"));
        // Without a setup row the sales account stays empty, and Save refuses the invoice until
        // one is entered.
        const ClientDataSet& setup = dmShipping().cdsSetup;
        if (setup.Active() && !setup.IsEmpty())
            field(ds, "SALESAC_CODE").SetValue(text(setup, "AE_AC_CODE"));
    };
    // Checked as soon as a date is entered; Edit, Save and Cancel check again, as the date shown
    // may come from the database.
    h.AddField(QStringLiteral("VOUCHER_DATE")).OnValidate = [](Field& f) { dmAccounts().CheckPeriodOpen(f.AsDateTime().date()); };
    // The lookup field below takes its names from this list, so it is opened first.
    TdmAccounts::OpenWhenClosed(dmAccounts().cdsAcmasterL);
    h.AddLookupField(QStringLiteral("AC_NAME"), platform::db::FieldType::String, 100, QStringLiteral("AC_CODE"),
                     dmAccounts().cdsAcmasterL, QStringLiteral("AC_CODE"), QStringLiteral("AC_NAME"));
    h.AddField(QStringLiteral("AMOUNT"));  // kept across reopening, with its format
    Field& currency = h.AddField(QStringLiteral("CURR_CODE"));
    currency.OnChange = [this](Field& f) { ApplyAWBAmountFormats(f.AsString().trimmed()); };
    // Choosing a currency overwrites the rate: 1 for the base currency, otherwise the rate on
    // file. A rate typed by hand lasts until the currency is set again.
    currency.OnValidate = [](Field& f) {
        TdmAccounts& accounts = dmAccounts();
        const QString currency = f.AsString().trimmed();
        field(f.DataSet(), "EXCH_RATE")
            .SetValue(currency == accounts.AC_BaseCurrency().trimmed() ? 1.0 : accounts.GetCurrencyRate(currency));
    };

    ClientDataSet& l = cdsAWBInvDet;
    UseAccountsConnection(l, QStringLiteral("SELECT * FROM S_AWBINVDET WHERE AWB_INV_KEY = :AWB_INV_KEY ORDER BY AWB_INVDET_KEY"));
    l.SetUpdateTable(QStringLiteral("S_AWBINVDET"));
    l.SetKeyFields(QStringLiteral("AWB_INV_KEY;AWB_INVDET_KEY"));
    l.SetMasterSource(&h, QStringLiteral("AWB_INV_KEY"));
    // Orders the lines by number, which the numbering below depends on: the last line in the view
    // must have the highest.
    l.SetIndexFieldNames(QStringLiteral("AWB_INV_KEY;AWB_INVDET_KEY"));
    // Works out the number while the new line is not yet in the view, and leaves it in AWSLNO for
    // OnNewRecord. It is one above the last line's, so after 1, 2 and 4 comes 5 and the gap stays.
    // The header goes into edit because its amount will change with the lines.
    l.BeforeInsert = [this](ClientDataSet& ds) {
        voucher_rules::editIfBrowsing(cdsAWBInvHdr);
        const int count = ds.ViewCount();
        AWSLNO = count == 0 ? 1 : ds.ValueAt(count - 1, field(ds, "AWB_INVDET_KEY")).toInt() + 1;
    };
    l.OnNewRecord = [this](ClientDataSet& ds) {
        field(ds, "AWB_INV_KEY").SetValue(field(cdsAWBInvHdr, "AWB_INV_KEY").Value());
        field(ds, "AWB_INVDET_KEY").SetValue(AWSLNO);
    };
    // A weight of 12.5 at a rate of 3.2 gives 40. FREIGHT has the total rule as its own OnChange,
    // so the new freight goes on into TOTAL.
    const auto freight = [](Field& f) {
        ClientDataSet& ds = f.DataSet();
        field(ds, "FREIGHT").SetValue((Money::fromDouble(field(ds, "WEIGHT").AsFloat()) * field(ds, "RATE").AsFloat()).toDouble());
    };
    // Freight 40, BAS 5 and AGENCY 10 give 55. Added as Money, so that binary fractions do not
    // build up.
    const auto total = [](Field& f) {
        ClientDataSet& ds = f.DataSet();
        field(ds, "TOTAL").SetValue((Money::fromDouble(field(ds, "FREIGHT").AsFloat()) + Money::fromDouble(field(ds, "BAS").AsFloat()) +
                                     Money::fromDouble(field(ds, "AGENCY").AsFloat()))
                                        .toDouble());
    };
    // Each rule after the assignment, so that it reads the new value.
    l.AddField(QStringLiteral("WEIGHT")).OnChange = freight;
    l.AddField(QStringLiteral("RATE")).OnChange = freight;
    for (const char* amount : {"FREIGHT", "BAS", "AGENCY"})
        l.AddField(QLatin1String(amount)).OnChange = total;
    // Added here so that the field exists before the first opening, when ApplyAWBAmountFormats()
    // already sets its formats.
    l.AddField(QStringLiteral("TOTAL"));
    l.AfterPost = [this](ClientDataSet&) { sumLines(); };
    l.AfterDelete = [this](ClientDataSet&) { sumLines(); };
}

// Reads the rows by position and so leaves the user's current line where it is. Lines of 55 and
// 45.5 give an AMOUNT of 100.5; without lines it is 0. The header is put into edit when it is
// merely being browsed, since a value cannot be set otherwise.
void TdmAWBInvoices::sumLines()
{
    const ClientDataSet& l = cdsAWBInvDet;
    Money sum;
    for (int row = 0; row < l.ViewCount(); ++row)
        sum += Money::fromDouble(l.ValueAt(row, field(l, "TOTAL")).toDouble());
    voucher_rules::editIfBrowsing(cdsAWBInvHdr);
    field(cdsAWBInvHdr, "AMOUNT").SetValue(sum.toDouble());
}

void TdmAWBInvoices::OpenAWBInvoice(int key)
{
    // The lines hang on the header through the master link, so they are closed first and opened
    // last.
    cdsAWBInvDet.Close();
    cdsAWBInvHdr.Close();
    cdsAWBInvHdr.SetParam(QStringLiteral("AWB_INV_KEY"), key);
    cdsAWBInvHdr.SetParam(QStringLiteral("FIN_YR_CODE"), dmAccounts().AC_ActiveFinYrCode());
    // The editors show the invoice in its currency's formats from the start.
    const QString currency =
        platform::db::selectValue(AccountsConnection(),
                                  QStringLiteral("SELECT CURR_CODE FROM S_AWBINVHDR WHERE AWB_INV_KEY = ? AND FIN_YR_CODE = ?"),
                                  {key, dmAccounts().AC_ActiveFinYrCode()})
            .toString()
            .trimmed();
    // No stored invoice, as with the key 0 that New passes, gives no currency, and the base
    // currency's formats are used.
    ApplyAWBAmountFormats(currency.isEmpty() ? dmAccounts().AC_BaseCurrency() : currency);
    cdsAWBInvHdr.Open();
    cdsAWBInvDet.Open();
}

void TdmAWBInvoices::ApplyAWBAmountFormats(const QString& currency)
{
    const QString format = GetAmountFormat(currency);
    const auto apply = [&format](Field& f) {
        f.SetDisplayFormat(format);
        f.SetEditFormat(format);
    };
    apply(field(cdsAWBInvHdr, "AMOUNT"));
    for (const char* amount : {"FREIGHT", "BAS", "AGENCY", "TOTAL"})
        apply(field(cdsAWBInvDet, amount));
}

// Returns the query with its parameters for a search window to run; nothing is read here but the
// setup.
TdmAWBInvoices::Search TdmAWBInvoices::JobSearch()
{
    Search search;
    search.sql = QStringLiteral(
        "SELECT H.JOB_NO, H.JOB_DATE, H.JOB_TYPE, H.MAWB_NO, SH.CUSTNAME AS SHIPPER, CO.CUSTNAME AS CONSIGNEE, "
        "OA.PORTCODE AS ORIGIN, DA.PORTCODE AS DESTINATION, AL.AIRLINE, H.FLIGHT_NO, H.FLIGHT_DATE FROM S_AIRHDR H "
        "LEFT JOIN S_SHIPCUSTOMER SH ON SH.SHIPCUSTKEY = H.SHIPPER_KEY LEFT JOIN S_SHIPCUSTOMER CO ON CO.SHIPCUSTKEY = H.CONS_KEY "
        "LEFT JOIN S_AIRPORT OA ON OA.PORTKEY = H.ORIGIN_PORTKEY LEFT JOIN S_AIRPORT DA ON DA.PORTKEY = H.DEST_PORTKEY "
        "LEFT JOIN S_AIRLINE AL ON AL.FLIGHTKEY = H.FLIGHT_KEY WHERE H.JOB_TYPE = 'AE'");
    const ClientDataSet& setup = dmShipping().cdsSetup;
    const bool closedToo = setup.Active() && !setup.IsEmpty() && field(setup, "SHOW_CLOSEDJOB").AsInteger() != 0;
    // Unless the setup asks for closed jobs, those with status C and those of later years are left
    // out. COALESCE keeps jobs without a status, for which a plain <> would be neither true nor
    // false and drop the row. With closed jobs shown, the year does not limit the list either.
    if (!closedToo) {
        search.sql += QStringLiteral(" AND COALESCE(H.JOB_STATUS, '') <> 'C' AND H.FIN_YR_CODE <= :FIN_YR_CODE");
        search.params.insert(QStringLiteral("FIN_YR_CODE"), dmAccounts().AC_ActiveFinYrCode());
    }
    search.sql += QStringLiteral(" ORDER BY H.JOB_NO");
    return search;
}

// Gives the key to open for a step through the invoices. With keys 3, 7 and 9 and 7 shown, Prior
// gives 3 and Next gives 9; a further Next stays at 9.
int TdmAWBInvoices::AWBInvKey(Step step)
{
    // With no invoice shown the step starts from 0.
    const int current = cdsAWBInvHdr.Active() && !cdsAWBInvHdr.IsEmpty() ? field(cdsAWBInvHdr, "AWB_INV_KEY").AsInteger() : 0;
    QString sql;
    switch (step) {
    case Step::First: sql = QStringLiteral("SELECT MIN(AWB_INV_KEY) FROM S_AWBINVHDR"); break;
    case Step::Last: sql = QStringLiteral("SELECT MAX(AWB_INV_KEY) FROM S_AWBINVHDR"); break;
    case Step::Prior: sql = QStringLiteral("SELECT MAX(AWB_INV_KEY) FROM S_AWBINVHDR WHERE AWB_INV_KEY < ?"); break;
    case Step::Next: sql = QStringLiteral("SELECT MIN(AWB_INV_KEY) FROM S_AWBINVHDR WHERE AWB_INV_KEY > ?"); break;
    }
    QVariantList params;
    // The queries for First and Last have no placeholder, so they must not be given a value.
    if (step == Step::Prior || step == Step::Next)
        params << current;
    const QVariant found = platform::db::selectValue(AccountsConnection(), sql, params);
    // MIN and MAX over no rows still return one row, holding null. First and Last then give 0 for
    // an empty table, Prior and Next the key already shown.
    if (found.isNull() || !found.isValid())
        return step == Step::First || step == Step::Last ? 0 : current;
    return found.toInt();
}

void TdmAWBInvoices::New()
{
    if (!HasAccess(FormNo, QStringLiteral("SP"), QStringLiteral("Add")))
        throw EZnException(QStringLiteral("New access denied."));
    // Append needs an open dataset; key 0 opens one just for that if no invoice has been shown
    // yet.
    if (!cdsAWBInvHdr.Active())
        OpenAWBInvoice(0);
    cdsAWBInvHdr.Append();
    // After Append, because OnNewRecord has only then set the currency.
    ApplyAWBAmountFormats(text(cdsAWBInvHdr, "CURR_CODE"));
}

void TdmAWBInvoices::Edit()
{
    if (!HasAccess(FormNo, QStringLiteral("SP"), QStringLiteral("Edit")))
        throw EZnException(QStringLiteral("Edit access denied."));
    // A cancelled invoice is refused before its period is looked at, so the user gets the reason
    // that cannot be cured by another date.
    if (text(cdsAWBInvHdr, "TRAN_STATUS") == QLatin1String("C"))
        throw EZnException(QStringLiteral("A cancelled invoice cannot be edited."));
    dmAccounts().CheckPeriodOpen(field(cdsAWBInvHdr, "VOUCHER_DATE").AsDateTime().date());
    cdsAWBInvHdr.Edit();
}

void TdmAWBInvoices::Undo()
{
    // Cancel drops the row still being typed, CancelUpdates then drops rows posted but not yet
    // saved. Lines go before the header they belong to.
    cdsAWBInvDet.Cancel();
    cdsAWBInvHdr.Cancel();
    cdsAWBInvDet.CancelUpdates();
    cdsAWBInvHdr.CancelUpdates();
    // The currency may have been changed in the meantime, so the formats go back to that of the
    // invoice now shown.
    ApplyAWBAmountFormats(shownCurrency(cdsAWBInvHdr));
}

// Writes the whole invoice as one credit line. The header must already have its currency and rate
// from fillVoucherHeader(), as both are read from it here.
void TdmAWBInvoices::appendVoucherLine()
{
    TdmAccounts& accounts = dmAccounts();
    TdmShipping& shipping = dmShipping();
    const ClientDataSet& doc = cdsAWBInvHdr;
    ClientDataSet& h = shipping.cdsSPTranHdrTrans;
    ClientDataSet& l = shipping.cdsSPTranDetTrans;
    const ClientDataSet& lines = cdsAWBInvDet;
    // Rounded to the decimals of the invoice's own currency; the base amount below is worked out
    // from this rounded figure and uses the base currency's decimals.
    const double fcAmount = RoundN(accounts.GetDecimal(text(h, "CURRENCY_CODE")), field(doc, "AMOUNT").AsFloat());
    l.Append();
    field(l, "AC_CODE").SetValue(text(doc, "SALESAC_CODE"));
    field(l, "DR_CR").SetValue(QStringLiteral("C"));
    field(l, "FC_AMOUNT").SetValue(fcAmount);
    field(l, "AMOUNT").SetValue(LedgerBaseAmount(fcAmount, field(h, "CONV_RATE").AsFloat(), accounts.AC_BaseCurrencyDecimals()));
    field(l, "JOB_NO").SetValue(field(doc, "JOB_NO").Value());
    // The narration describes the last line only: number 12345, destination LHR and total 55 give
    // "12345 LHR @ 55". The format 'g' writes no trailing zeros. Without lines the field is left
    // alone.
    const int last = lines.ViewCount() - 1;
    if (last >= 0)
        field(l, "NARRATION")
            .SetValue(lines.ValueAt(last, field(lines, "MAWB_NO")).toString().trimmed() + QLatin1Char(' ') +
                      lines.ValueAt(last, field(lines, "DEST_PORTCODE")).toString().trimmed() + QStringLiteral(" @ ") +
                      QString::number(lines.ValueAt(last, field(lines, "TOTAL")).toDouble(), 'g', 15));
    l.Post();
    // Totals come after the line is posted, so that it is counted, and before CheckBrowseMode,
    // which posts the header.
    shipping.UpdateAC_Totals();
    h.CheckBrowseMode();
}

void TdmAWBInvoices::UpdateAWB_Invoice_onInsert()
{
    const ClientDataSet& doc = cdsAWBInvHdr;
    TdmShipping& shipping = dmShipping();
    requireParty(text(doc, "AC_CODE"), text(doc, "AC_CODE") + QStringLiteral(" not found. "));
    // Voucher number 0 opens the shared datasets without the voucher shown before, so the new one
    // starts clean.
    shipping.OpenSPTrans(0);
    ClientDataSet& h = shipping.cdsSPTranHdrTrans;
    h.Append();
    // These three identify the voucher and are copied here alone; an edit leaves them as they are.
    // Save has put the final VOUCHER_NO into the invoice before this runs.
    for (const char* column : {"TRAN_CODE", "TRAN_NO", "VOUCHER_NO"})
        field(h, column).SetValue(field(doc, column).Value());
    fillVoucherHeader(h, doc);
    field(h, "TRAN_STATUS").SetValue(QStringLiteral("A"));
    field(h, "USER_ID").SetValue(gvUserID);
    field(h, "TRAN_DATE").SetValue(QDateTime::currentDateTime());
    field(h, "MODULECODE").SetValue(QStringLiteral("S"));
    appendVoucherLine();
}

void TdmAWBInvoices::UpdateAWB_Invoice_onEdit()
{
    const ClientDataSet& doc = cdsAWBInvHdr;
    TdmShipping& shipping = dmShipping();
    requireParty(text(doc, "AC_CODE"), QStringLiteral("A/c Code not found. "));
    const int voucherNo = field(doc, "VOUCHER_NO").AsInteger();
    shipping.OpenSPTrans(voucherNo);
    ClientDataSet& h = shipping.cdsSPTranHdrTrans;
    // If the ledger has no voucher for the stored invoice, one is made under the number the
    // invoice already has.
    if (!h.Locate(QStringLiteral("TRAN_CODE;VOUCHER_NO"), {InvoiceCode, voucherNo})) {
        UpdateAWB_Invoice_onInsert();
        return;
    }
    h.Edit();
    fillVoucherHeader(h, doc);
    field(h, "LASTUSER").SetValue(gvUserID);
    field(h, "TRAN_DATE").SetValue(QDateTime::currentDateTime());
    ClientDataSet& l = shipping.cdsSPTranDetTrans;
    // The old lines are not matched with the new state but all deleted and replaced by one fresh
    // line. Going to the first row each time keeps the loop going until the view is empty,
    // wherever the cursor stood.
    while (!l.IsEmpty()) {
        l.First();
        l.Delete();
    }
    appendVoucherLine();
}

// Checks the entry, settles the rows being typed, and then posts voucher, log, stock marks and
// invoice together. Whatever fails inside the transaction, the user keeps the entry and can save
// again.
void TdmAWBInvoices::Save()
{
    ClientDataSet& doc = cdsAWBInvHdr;
    ClientDataSet& lines = cdsAWBInvDet;
    if (text(doc, "AC_CODE").isEmpty())
        throw EZnException(QStringLiteral("Party Code cannot be empty."));
    if (text(doc, "SALESAC_CODE").isEmpty())
        throw EZnException(QStringLiteral("A/c Code cannot be empty."));
    if (text(doc, "CURR_CODE").isEmpty())
        throw EZnException(QStringLiteral("Currency cannot be empty."));
    if (field(doc, "EXCH_RATE").AsFloat() <= 0)
        throw EZnException(QStringLiteral("Invalid currency exchange rate."));
    // The order matters: posting the open line brings its total into the view, the sum then takes
    // it in and may put the header into edit, and the header is posted last.
    lines.CheckBrowseMode();
    sumLines();
    doc.CheckBrowseMode();
    dmAccounts().CheckPeriodOpen(field(doc, "VOUCHER_DATE").AsDateTime().date());

    const QSqlDatabase db = AccountsConnection();
    const int key = field(doc, "AWB_INV_KEY").AsInteger();
    const int year = field(doc, "FIN_YR_CODE").AsInteger();
    // Asks the database and not the dataset's state, so an invoice whose first save failed is
    // still treated as new at the next try.
    const bool stored =
        platform::db::selectValue(db, QStringLiteral("SELECT COUNT(*) FROM S_AWBINVHDR WHERE AWB_INV_KEY = ?"), {key}).toInt() > 0;
    // Set before the voucher datasets are opened below, as Cancel does too.
    gvSP_TranCode = InvoiceCode;
    TdmShipping& shipping = dmShipping();
    const SqlParams numbering{{QStringLiteral("TRAN_CODE"), InvoiceCode}, {QStringLiteral("FIN_YR_CODE"), year}};
    try {
        platform::db::Transaction transaction(db);
        if (!stored) {
            // Replaces the number previewed by OnNewRecord. It is drawn inside the transaction
            // that also writes it back to TRANNO.
            const int voucherNo =
                DrawNextNo(db, QStringLiteral("TRANNO"), QStringLiteral("VR_NO"), TranNoWhere, InvoiceCode, gvCompanyCode, year, numbering);
            // The header was posted above, so it has to go into edit once more. The number must be
            // in place before the next call copies it to the voucher.
            doc.Edit();
            field(doc, "VOUCHER_NO").SetValue(voucherNo);
            doc.Post();
            UpdateAWB_Invoice_onInsert();
            SqlParams write = numbering;
            // TRANNO keeps the number just used: when 57 is drawn, VR_NO becomes 57. If no row
            // takes it, the save is given up.
            write[QStringLiteral("VR_NO")] = voucherNo;
            if (!UpdateField(db, QStringLiteral("TRANNO"), QStringLiteral("VR_NO = :VR_NO"), TranNoWhere, write))
                throw EZnException(QStringLiteral("Voucher No Updation Failed"));
        } else {
            UpdateAWB_Invoice_onEdit();
        }
        const QDateTime date = field(doc, "VOUCHER_DATE").AsDateTime();
        // The date as it was before the edit, for the log; it has to be read while the change is
        // still pending. A new invoice has none and passes an empty date.
        const QVariant previousDate = field(doc, "VOUCHER_DATE").OldValue();
        LogTransaction(InvoiceCode, key, field(doc, "VOUCHER_NO").AsInteger(), stored ? QStringLiteral("Edit") : QStringLiteral("Insert"),
                       date, stored ? previousDate.toDateTime() : QDateTime(), text(doc, "AC_CODE"), QString(),
                       field(doc, "AMOUNT").AsFloat(), 0, field(doc, "AMOUNT").AsFloat(), 0, QString());
        // Must come before the lines are written: it compares the new lines with those still in
        // the database.
        updateStock(db, key, stored);
        platform::db::UpdateBatch batch;
        applyAll(batch, {&shipping.cdsSPTranHdrTrans, &shipping.cdsSPTranDetTrans, &lines, &doc});
        // The database first, the batch second: the datasets may treat their changes as saved only
        // once the transaction has gone through.
        transaction.commit();
        batch.Commit();
    } catch (...) {
        // Throws away the half-built voucher in the shared datasets; the next save builds it anew.
        shipping.OpenSPTrans(0);
        // The entry stays as the user left it, in edit, so that it can be saved again.
        voucher_rules::editIfBrowsing(doc);
        throw;
    }
    // Shows the invoice as it is now stored. This is outside the try block, so an error while
    // reading does not put a saved invoice back into edit.
    OpenAWBInvoice(key);
}

// Keeps the PRINTED marks of the number stock in step with the lines. If the stored invoice had
// 111 and 222 and now names 222 and 333, then 111 is freed, 222 stays marked and 333 is marked.
void TdmAWBInvoices::updateStock(const QSqlDatabase& db, int key, bool stored)
{
    const ClientDataSet& lines = cdsAWBInvDet;
    QStringList numbers;
    for (int row = 0; row < lines.ViewCount(); ++row) {
        // Trimmed like the TRIM in the query below, so that the same number compares equal on both
        // sides.
        const QString mawbNo = lines.ValueAt(row, field(lines, "MAWB_NO")).toString().trimmed();
        if (!mawbNo.isEmpty())
            numbers << mawbNo;
    }
    if (stored) {
        // The numbers the stored invoice took that its lines no longer name are free again,
        // unless a job or another invoice holds them.
        QSqlQuery before = platform::db::execute(
            db, QStringLiteral("SELECT DISTINCT TRIM(MAWB_NO) FROM S_AWBINVDET WHERE AWB_INV_KEY = ? AND MAWB_NO IS NOT NULL"), {key});
        // Collected first and updated afterwards, so that the query is read to its end before
        // other statements run.
        QStringList dropped;
        while (before.next())
            if (!numbers.contains(before.value(0).toString()))
                dropped << before.value(0).toString();
        // A dropped number is freed only if it is marked, has no JOB_NO and is on no other
        // invoice; cancelled invoices do not count as holding it. A missing status counts as
        // active.
        for (const QString& mawbNo : dropped)
            platform::db::execute(
                db,
                QStringLiteral("UPDATE S_AWBSTDET S SET S.PRINTED = 'F' WHERE S.MAWBNO = ? AND S.PRINTED = 'T' "
                               "AND COALESCE(TRIM(S.JOB_NO), '') = '' AND NOT EXISTS (SELECT 1 FROM S_AWBINVDET D "
                               "JOIN S_AWBINVHDR H ON H.AWB_INV_KEY = D.AWB_INV_KEY WHERE TRIM(D.MAWB_NO) = S.MAWBNO "
                               "AND D.AWB_INV_KEY <> ? AND COALESCE(H.TRAN_STATUS, 'A') <> 'C')"),
                {mawbNo, key});
    }
    // Numbers already marked are left alone, and an empty mark counts as F. A number that is not
    // in the stock changes no row and raises no error.
    for (const QString& mawbNo : numbers)
        platform::db::execute(db, QStringLiteral("UPDATE S_AWBSTDET SET PRINTED = 'T' WHERE MAWBNO = ? AND COALESCE(PRINTED, 'F') <> 'T'"),
                              {mawbNo});
}

void TdmAWBInvoices::Cancel()
{
    ClientDataSet& doc = cdsAWBInvHdr;
    if (!HasAccess(FormNo, QStringLiteral("SP"), QStringLiteral("Delete")))
        throw EZnException(QStringLiteral("Delete/Cancel access denied."));
    // Nothing shown, or cancelled already: there is nothing to do, and no error is raised.
    if (!doc.Active() || doc.IsEmpty() || text(doc, "TRAN_STATUS") == QLatin1String("C"))
        return;
    TdmAccounts& accounts = dmAccounts();
    accounts.CheckPeriodOpen(field(doc, "VOUCHER_DATE").AsDateTime().date());
    requireParty(text(doc, "AC_CODE"), QStringLiteral("A/c Code not found."));
    accounts.IsAllocated(text(doc, "AC_CODE"), InvoiceCode, field(doc, "TRAN_NO").AsInteger());
    TdmShipping& shipping = dmShipping();
    gvSP_TranCode = InvoiceCode;
    shipping.OpenSPTrans(field(doc, "VOUCHER_NO").AsInteger());
    ClientDataSet& h = shipping.cdsSPTranHdrTrans;
    // Unlike an edit, which would make a missing voucher anew, a cancel stops here, as there is no
    // ledger entry to cancel.
    if (!h.Locate(QStringLiteral("TRAN_CODE;VOUCHER_NO"), {InvoiceCode, field(doc, "VOUCHER_NO").AsInteger()}))
        throw EZnException(QStringLiteral("Entry not found in accounts."));
    const int key = field(doc, "AWB_INV_KEY").AsInteger();
    try {
        // Changes the two datasets in memory; the database sees it when applyAll() writes them
        // inside the transaction.
        MarkDocumentAndVoucherCancelled(doc, h);
        platform::db::Transaction transaction(AccountsConnection());
        const QDateTime date = field(doc, "VOUCHER_DATE").AsDateTime();
        // The log gets the same date twice, since a cancel does not move it, and 0 in the place
        // where Save repeats the amount.
        LogTransaction(InvoiceCode, key, field(doc, "VOUCHER_NO").AsInteger(), QStringLiteral("Cancel"), date, date, text(doc, "AC_CODE"),
                       QString(), field(doc, "AMOUNT").AsFloat(), 0, 0, 0, QString());
        platform::db::UpdateBatch batch;
        // Just the two headers are written; the lines of voucher and invoice stay stored as they
        // were.
        applyAll(batch, {&h, &doc});
        transaction.commit();
        batch.Commit();
    } catch (...) {
        // Save keeps the user's entry after an error, but here nothing was typed, so the marks are
        // dropped and the invoice shows as active again.
        h.CancelUpdates();
        doc.CancelUpdates();
        throw;
    }
    OpenAWBInvoice(key);
}
