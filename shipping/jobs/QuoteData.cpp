/*
 * Holds one quotation as a header set with a charge line set that follows it, beside the quotation
 * list and the port and user lists. The handlers set up in the constructor do most of the work:
 * they fill defaults, react to a changed job type, currency or charge, and total the lines when
 * the header is posted. LoadQuote brings in a quotation by key, and NewQuote, EditQuote and
 * CloneQuote build on it. WriteQuote writes within a transaction the caller has opened, and
 * SaveQuote supplies that transaction for an ordinary save.
 */
#include "shipping/jobs/QuoteData.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/CurrencyLookup.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlStatements.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"
#include "platform/money/Money.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"

#include <vector>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::Field;
using platform::db::FieldType;

namespace {

Field& field(const ClientDataSet& ds, const char* name)
{
    return ds.FieldByName(QLatin1String(name));
}

bool editing(const ClientDataSet& ds)
{
    return ds.State() == DataSetState::Edit || ds.State() == DataSetState::Insert;
}

// Ports sharing a name are reduced to the one with the highest key: of keys 4 and 9 with the same
// name only 9 is listed. A port without a name is not listed, since null equals nothing. The table
// name goes into the SQL as it stands, so it must be a fixed name from the code.
QString portList(const char* table)
{
    return QStringLiteral("SELECT P.PORTKEY AS portkey, P.PORTCODE AS portcode, P.PORTNAME AS portname FROM %1 P "
                          "WHERE P.PORTKEY = (SELECT MAX(Q.PORTKEY) FROM %1 Q WHERE Q.PORTNAME = P.PORTNAME) "
                          "ORDER BY P.PORTNAME")
        .arg(QLatin1String(table));
}

// What one line comes to, each step a four-decimal amount.
struct LineAmounts
{
    Money amount, tax, total;
};

// A price of 12.5, a quantity of 3 and 5 percent tax give 37.5, 1.875 and 39.375. The header total
// and the calculated line columns both come from here, so they follow the same rounding.
LineAmounts lineAmounts(double price, double qty, double taxPerc)
{
    LineAmounts a;
    a.amount = Money::fromDouble(price) * Money::fromDouble(qty);
    if (taxPerc > 0)
        a.tax = a.amount * Money::fromDouble(taxPerc) / 100.0;
    a.total = a.amount + a.tax;
    return a;
}

// A blank tax code means no tax and is answered without a lookup.
double taxPercOf(const QString& taxCode)
{
    return taxCode.trimmed().isEmpty() ? 0.0 : dmAccounts().GetTaxPerc(taxCode.trimmed());
}

// Used both to draw the quotation number and to write the counter back, so both reach the same
// counter row.
const QString CounterCondition = QStringLiteral(" WHERE TRAN_CODE = :TRAN_CODE AND FIN_YR_CODE = :FIN_YR_CODE");

// Values copied out of a line, because cloning empties the line set before the new lines are
// written.
struct ClonedLine
{
    QVariant chargeKey, narration, qty, uom, price, taxCode;
};

} // namespace

TQuoteData::TQuoteData()
{
    setUpHeader();
    setUpLines();
    fdqQuoteList.SetReadOnly(true);
    // The job description comes from the latest financial year's job types, not from the
    // quotation's own year. That join is an inner one, so a quotation whose type is absent from
    // that year does not appear in the list. The other joins are outer ones and leave blanks
    // instead. Quotations of earlier years are listed along with the active year's.
    UseAccountsConnection(fdqQuoteList,
                          QStringLiteral(
                              "SELECT H.QUOTE_KEY, H.QUOTE_NO, H.QUOTE_DATE, J.JOB_DESC, H.TRAN_STATUS, TRIM(CASE H.TRAN_STATUS WHEN 'A' THEN "
                              "'Created' WHEN 'O' THEN 'Open' WHEN 'P' THEN 'In Process' WHEN 'X' THEN 'Quoted' WHEN 'D' "
                              "THEN 'Confirmed' WHEN 'F' THEN 'Finished' WHEN 'H' THEN 'Held' WHEN 'R' THEN 'Rejected' END) "
                              "AS STATUS, H.VALIDITY_DATE, "
                              "H.CONSIGNEE, P.AC_NAME AS CUSTOMER, C.CUSTNAME AS SHIPPER, H.JOB_NO, H.CURR_CODE, H.EXCH_RATE, "
                              "H.AMOUNT - COALESCE(H.DISCOUNT, 0) AS AMOUNT, H.ORIGIN_CODE, H.DEST_CODE, P.CONTACT_PERSON, "
                              "P.TELEPHONE1, P.EMAIL, S.SALESMAN_NAME, U1.USERNAME AS PREPARED_BY, U2.USERNAME AS APPROVED_BY "
                              "FROM S_QUOTEHDR H "
                              "JOIN S_JOBNO J ON J.JOB_TYPE = H.JOB_TYPE AND J.FIN_YR_CODE = (SELECT MAX(FIN_YR_CODE) FROM FINYEAR) "
                              "LEFT JOIN PARTYMAS P ON P.AC_CODE = H.AC_CODE "
                              "LEFT JOIN S_SHIPCUSTOMER C ON C.SHIPCUSTKEY = H.SHIPPERKEY "
                              "LEFT JOIN SALESMAN S ON S.SALESMAN_CODE = H.SALESMAN_CODE "
                              "LEFT JOIN USERS U1 ON U1.USERID = H.PREPARED_BY "
                              "LEFT JOIN USERS U2 ON U2.USERID = H.APPROVED_BY "
                              "WHERE H.FIN_YR_CODE <= :FIN_YR_CODE ORDER BY H.QUOTE_NO"));
    for (ClientDataSet* ports : {&fdqSeaPort, &fdqAirPort})
        ports->SetReadOnly(true);
    UseAccountsConnection(fdqSeaPort, portList("S_PORT"));
    UseAccountsConnection(fdqAirPort, portList("S_AIRPORT"));
    fdqUsersL.SetReadOnly(true);
    UseAccountsConnection(fdqUsersL, QStringLiteral("SELECT USERID, USERNAME FROM USERS ORDER BY USERNAME"));
}

// Blanks around the type and its letter case do not matter: " ai" is an air type. A type outside
// the list is treated as sea.
bool TQuoteData::IsAirJobType(const QString& jobType)
{
    static const QStringList air = QStringLiteral("AI,A1,A2,A5,A6,AE,A3,A4,A7,A8").split(u',');
    return air.contains(jobType.trimmed(), Qt::CaseInsensitive);
}

// The work date, moved to the nearer end of the accounting period when it lies outside it. With a
// period from 1 January to 31 December, a work date of 5 January of the next year gives 31
// December.
QDate TQuoteData::WorkingDateInRange()
{
    const TdmAccounts& accounts = dmAccounts();
    if (gvWorkDate < accounts.AC_TrStDate())
        return accounts.AC_TrStDate();
    if (gvWorkDate > accounts.AC_TrEnDate())
        return accounts.AC_TrEnDate();
    return gvWorkDate;
}

void TQuoteData::setUpHeader()
{
    ClientDataSet& h = fdqQuoteHdr;
    UseAccountsConnection(h, QStringLiteral("select * from s_quotehdr where quote_key = :QUOTE_KEY"));
    h.SetUpdateTable(QStringLiteral("S_QUOTEHDR"));
    h.SetKeyFields(QStringLiteral("QUOTE_KEY"));
    h.OnNewRecord = [this](ClientDataSet& ds) {
        TdmAccounts& accounts = dmAccounts();
        // The key is drawn as soon as the row is appended, so that charge lines can be linked to
        // the header before anything is saved.
        field(ds, "QUOTE_KEY").SetValue(GetGenId(QStringLiteral("S_QUOTEKEY")));
        field(ds, "FIN_YR_CODE").SetValue(accounts.AC_ActiveFinYrCode());
        const QDate date = WorkingDateInRange();
        field(ds, "QUOTE_DATE").SetValue(date);
        // A quotation dated 10 March is valid until 9 April.
        field(ds, "VALIDITY_DATE").SetValue(date.addDays(30));
        // Shown at once; the first save draws the number the quotation keeps.
        field(ds, "QUOTE_NO").SetValue(accounts.PreviewVoucherNo(TranCode));
        // The job type is set before the ports are read further down, because its change handler
        // opens the port list that belongs to the type. Without an open job type list the type
        // stays unset.
        ClientDataSet& jobTypes = dmShippingLkp().cdsJobNoL;
        if (jobTypes.Active() && !jobTypes.IsEmpty())
            field(ds, "JOB_TYPE").SetValue(field(jobTypes, "JOB_TYPE").AsString().trimmed());
        // Setting the currency runs its change handler, which writes a looked-up rate; the 1.0 set
        // below has to come after it to stand.
        field(ds, "CURR_CODE").SetValue(accounts.AC_BaseCurrency());
        field(ds, "TRAN_STATUS").SetValue(QStringLiteral("A"));
        field(ds, "EXCH_RATE").SetValue(1.0);
        ClientDataSet& ports = fdqPorts();
        // Origin and destination both start as the port the list is standing on, and stay unset
        // when the list is empty.
        if (ports.Active() && !ports.IsEmpty()) {
            field(ds, "ORIGIN_CODE").SetValue(field(ports, "portcode").Value());
            field(ds, "DEST_CODE").SetValue(field(ports, "portcode").Value());
        }
    };
    Field& jobType = h.AddField(QStringLiteral("JOB_TYPE"));
    // Only a real change is refused: with a job number present, setting the stored type again
    // passes, and so does a difference in surrounding blanks.
    jobType.OnValidate = [](Field& f) {
        const QString jobNo = field(f.DataSet(), "JOB_NO").AsString().trimmed();
        // A quotation with a job is a saved one: its stored type is the one the job was made for.
        if (!jobNo.isEmpty() && f.Value().toString().trimmed() != f.OldValue().toString().trimmed())
            throw EZnException(QStringLiteral("Cannot change job type as job no is already assigned for this quotation!"));
    };
    jobType.OnChange = [this](Field& f) { setPortsFor(f.AsString()); };
    // Choosing a currency replaces the rate in the header, including one typed by hand, so a
    // special rate has to be entered after the currency.
    h.AddField(QStringLiteral("CURR_CODE")).OnChange = [this](Field& f) {
        const QString currency = f.AsString().trimmed();
        setAmountFormats(currency);
        field(f.DataSet(), "EXCH_RATE").SetValue(GetCurrencyConvFactor(currency));
    };
    // Brings the stored amount up to date on each post of the header. A line still being edited is
    // posted first, so that its typed values are counted.
    h.BeforePost = [this](ClientDataSet& ds) {
        if (editing(fdqQuoteCharges))
            fdqQuoteCharges.Post();
        Money total;
        const ClientDataSet& l = fdqQuoteCharges;
        // Rows are read by position, which leaves the line cursor where it is. Lines of 39.375 and
        // 10 give an AMOUNT of 49.375, tax included and in the quotation's currency.
        for (int row = 0; row < l.ViewCount(); ++row)
            total += lineAmounts(l.ValueAt(row, field(l, "PRICE")).toDouble(), l.ValueAt(row, field(l, "QTY")).toDouble(),
                                 taxPercOf(l.ValueAt(row, field(l, "TAX_CODE")).toString()))
                         .total;
        field(ds, "AMOUNT").SetValue(total.toDouble());
        field(ds, "DISCOUNT").SetValue(0.0);
    };
}

void TQuoteData::setUpLines()
{
    ClientDataSet& l = fdqQuoteCharges;
    UseAccountsConnection(l, QStringLiteral("select * from s_quotecharges where quote_key = :QUOTE_KEY order by slno"));
    l.SetUpdateTable(QStringLiteral("S_QUOTECHARGES"));
    l.SetKeyFields(QStringLiteral("QUOTE_KEY;SLNO"));
    l.SetMasterSource(&fdqQuoteHdr, QStringLiteral("QUOTE_KEY"));
    // The order by SLNO matters beyond display: numbering a new line relies on the last row having
    // the highest number.
    l.SetIndexFieldNames(QStringLiteral("QUOTE_KEY;SLNO"));
    // Declared in the order the charge grid shows them.
    l.AddField(QStringLiteral("CHARGEKEY")).OnChange = [](Field& f) {
        // Clearing the charge, or choosing one whose details are not found, leaves the line's
        // other values alone.
        if (f.IsNull())
            return;
        const TdmShipping::TChargeDetails charge = dmShipping().GetChargeDetails(f.AsInteger());
        if (!charge.isok)
            return;
        ClientDataSet& ds = f.DataSet();
        // A narration already typed is kept, while price and tax code are replaced by the charge's
        // own.
        if (field(ds, "NARRATION").AsString().trimmed().isEmpty())
            field(ds, "NARRATION").SetValue(charge.narration);
        field(ds, "PRICE").SetValue(charge.sellamount);
        field(ds, "TAX_CODE").SetValue(charge.tax_code);
    };
    l.AddLookupField(QStringLiteral("chargename"), FieldType::String, 40, QStringLiteral("CHARGEKEY"),
                     dmShippingLkp().cdsChargesL2, QStringLiteral("CHARGEKEY"), QStringLiteral("CHARGENAME"));
    for (const char* name : {"NARRATION", "PRICE", "QTY", "UOM_CODE", "TAX_CODE"})
        l.AddField(QLatin1String(name));
    l.AddCalcField(QStringLiteral("total"), FieldType::Currency);
    l.BeforeInsert = [this](ClientDataSet& ds) {
        const int count = ds.ViewCount();
        lastSlno_ = count == 0 ? 0 : ds.ValueAt(count - 1, field(ds, "SLNO")).toInt();
    };
    l.OnNewRecord = [this](ClientDataSet& ds) {
        field(ds, "SLNO").SetValue(lastSlno_ + 1);
        field(ds, "QTY").SetValue(1);
    };
    l.AddCalcField(QStringLiteral("amount"), FieldType::Currency);
    l.AddCalcField(QStringLiteral("tax_perc"), FieldType::Float);
    l.AddCalcField(QStringLiteral("tax_amount"), FieldType::Currency);
    l.AddCalcField(QStringLiteral("total_local"), FieldType::Currency);
    // Recalculates the columns that are shown but not stored. The local total uses the header's
    // rate: 39.375 at 3.5 gives 137.8125. With no header row open the rate is taken as 1.
    l.OnCalcFields = [this](ClientDataSet& ds) {
        const double percent = taxPercOf(field(ds, "TAX_CODE").AsString());
        const LineAmounts a = lineAmounts(field(ds, "PRICE").AsFloat(), field(ds, "QTY").AsFloat(), percent);
        const double rate = fdqQuoteHdr.Active() && !fdqQuoteHdr.IsEmpty() ? field(fdqQuoteHdr, "EXCH_RATE").AsFloat() : 1.0;
        field(ds, "amount").SetValue(a.amount.toDouble());
        field(ds, "tax_perc").SetValue(percent);
        field(ds, "tax_amount").SetValue(a.tax.toDouble());
        field(ds, "total").SetValue(a.total.toDouble());
        field(ds, "total_local").SetValue((a.total * Money::fromDouble(rate)).toDouble());
    };
}

// The local total is left out because it is not in the quotation's currency. A column that is not
// found is skipped.
void TQuoteData::setAmountFormats(const QString& currency)
{
    const QString format = GetAmountFormat(currency);
    for (const char* name : {"PRICE", "amount", "tax_amount", "total"})
        if (Field* line = fdqQuoteCharges.FindField(QLatin1String(name)))
            line->SetDisplayFormat(format);
}

// The list needed is opened even when the kind of port is unchanged, as it may still be closed.
// PortsChanged is raised only on a switch between sea and air, after the flag has been updated, so
// a listener sees the new state.
void TQuoteData::setPortsFor(const QString& jobType)
{
    const bool air = IsAirJobType(jobType);
    TdmAccounts::OpenWhenClosed(air ? fdqAirPort : fdqSeaPort);
    if (air == airPorts_)
        return;
    airPorts_ = air;
    if (PortsChanged)
        PortsChanged();
}

void TQuoteData::Open()
{
    for (ClientDataSet* set : {&fdqSeaPort, &fdqAirPort, &fdqUsersL})
        ReopenDataSet(*set);
    // The job types must be open before a quotation is appended, since the default type is taken
    // from them.
    ClientDataSet& jobTypes = dmShippingLkp().cdsJobNoL;
    TdmAccounts::OpenWhenClosed(jobTypes);
    RefreshList();
    // The list is sorted by number, so this puts the cursor on the highest one.
    fdqQuoteList.Last();
}

// The active year is read again at each refresh, and the parameter is set while the list is closed
// so that the reopened query uses it.
void TQuoteData::RefreshList()
{
    fdqQuoteList.Close();
    fdqQuoteList.SetParam(QStringLiteral("FIN_YR_CODE"), dmAccounts().AC_ActiveFinYrCode());
    fdqQuoteList.Open();
}

// The lines close before the header and open after it, so they do not follow a header that is
// going away. A key that matches nothing leaves both sets open and empty, with ports and formats
// as they were.
void TQuoteData::LoadQuote(int quoteKey)
{
    fdqQuoteCharges.Close();
    fdqQuoteHdr.Close();
    fdqQuoteHdr.SetParam(QStringLiteral("QUOTE_KEY"), quoteKey);
    fdqQuoteHdr.Open();
    fdqQuoteCharges.Open();
    if (!fdqQuoteHdr.IsEmpty()) {
        setPortsFor(field(fdqQuoteHdr, "JOB_TYPE").AsString());
        setAmountFormats(field(fdqQuoteHdr, "CURR_CODE").AsString().trimmed());
    }
}

// Loading key 0 clears the previous quotation out of both sets; the append then runs the header's
// defaults.
void TQuoteData::NewQuote()
{
    LoadQuote(0);
    fdqQuoteHdr.Append();
}

// Loads the quotation the list stands on and puts it in edit. False means that the list has no row
// or that the quotation could no longer be read.
bool TQuoteData::EditQuote()
{
    CloneEnabled = true;
    if (!fdqQuoteList.Active() || fdqQuoteList.IsEmpty())
        return false;
    LoadQuote(field(fdqQuoteList, "QUOTE_KEY").AsInteger());
    if (fdqQuoteHdr.IsEmpty())
        return false;
    fdqQuoteHdr.Edit();
    return true;
}

// A charge line being edited counts too, even when the header is not in edit.
bool TQuoteData::Editing() const
{
    return editing(fdqQuoteHdr) || editing(fdqQuoteCharges);
}

// The caller must have a transaction open on the accounts connection, and must commit the batch
// only after that transaction has been committed. Any refusal is raised as an exception, which
// leaves the rollback to the caller.
void TQuoteData::WriteQuote(platform::db::UpdateBatch& batch)
{
    ClientDataSet& h = fdqQuoteHdr;
    // The second test covers a new header that was posted in memory but not yet written, as after
    // a failed save: it is still new to the database and needs a number drawn again.
    if (h.State() == DataSetState::Insert || h.RecordStatus() == platform::db::UpdateStatus::Inserted) {
        const int year = field(h, "FIN_YR_CODE").AsInteger();
        const SqlParams counter = {{QStringLiteral("TRAN_CODE"), TranCode}, {QStringLiteral("FIN_YR_CODE"), year}};
        const int number = DrawNextNo(AccountsConnection(), QStringLiteral("TRANNO"), QStringLiteral("VR_NO"),
                                      CounterCondition, TranCode, gvCompanyCode, year, counter);
        // A header that is already posted has to go back into edit before its number can be set.
        if (!editing(h))
            h.Edit();
        // This replaces the previewed number, so the saved quotation may carry another number than
        // the one shown during entry.
        field(h, "QUOTE_NO").SetValue(number);
        SqlParams withNumber = counter;
        withNumber.insert(QStringLiteral("VR_NO"), number);
        // The counter is written on the same connection as the quotation, so a rollback takes back
        // both. A counter that cannot be updated stops the save, since the next quotation could
        // otherwise draw the same number.
        if (!UpdateField(AccountsConnection(), QStringLiteral("TRANNO"), QStringLiteral("VR_NO = :VR_NO"), CounterCondition,
                         withNumber))
            throw EZnException(QStringLiteral("Voucher No Updation Failed"));
    }
    // Posting the header also posts a pending line through BeforePost; the check below serves a
    // header that was not in edit.
    if (editing(h))
        h.Post();
    if (editing(fdqQuoteCharges))
        fdqQuoteCharges.Post();
    // The header is written before its lines. No refused row is tolerated, and the first error's
    // text becomes the reason raised.
    for (ClientDataSet* set : {&fdqQuoteHdr, &fdqQuoteCharges})
        if (batch.Apply(*set, 0) > 0)
            throw EZnException(set->LastApplyErrors().empty() ? QStringLiteral("a row was refused")
                                                              : set->LastApplyErrors().front().Message());
}

// Saves the quotation in a transaction of its own. The list is refreshed only after success,
// because a failure is raised again.
void TQuoteData::SaveQuote()
{
    try {
        // Transaction and batch live inside the try block, so both are gone before the handler
        // puts the header back in edit. The batch is committed last, once the database has
        // accepted everything.
        platform::db::Transaction transaction(AccountsConnection());
        platform::db::UpdateBatch batch;
        WriteQuote(batch);
        transaction.commit();
        batch.Commit();
    } catch (...) {
        // The entry stays as it was typed, in edit, to be corrected and saved again or undone.
        ClientDataSet& h = fdqQuoteHdr;
        if (h.Active() && !h.IsEmpty() && h.State() == DataSetState::Browse)
            h.Edit();
        throw;
    }
    RefreshList();
}

// Cancel drops the row being typed and CancelUpdates drops rows posted but not yet written; both
// are needed to return to the saved state. The lines go before the header they follow.
void TQuoteData::Undo()
{
    for (ClientDataSet* set : {&fdqQuoteCharges, &fdqQuoteHdr}) {
        if (editing(*set))
            set->Cancel();
        if (set->Active())
            set->CancelUpdates();
    }
    RefreshList();
    CloneEnabled = false;
}

// Copies the loaded quotation into a new unsaved one, including changes typed but not saved,
// because the values are read before the original is reset. It works once for each EditQuote,
// which switches CloneEnabled on again.
void TQuoteData::CloneQuote()
{
    if (!CloneEnabled)
        return;
    CloneEnabled = false;
    const ClientDataSet& h = fdqQuoteHdr;
    const auto value = [&h](const char* name) { return field(h, name).Value(); };
    // An empty customer key is carried over as 0, not as null.
    const auto keyOrZero = [&h](const char* name) { return field(h, name).IsNull() ? 0 : field(h, name).AsInteger(); };
    // The volume is free text but is cloned as a number: a text that is none stops the clone
    // before anything new exists.
    const auto number = [&h](const char* name) -> double {
        // An empty volume gives 0 and "12.5" gives 12.5, while "2 cbm" raises the error.
        const QString text = field(h, name).AsString().trimmed();
        if (text.isEmpty())
            return 0;
        bool ok = false;
        const double n = text.toDouble(&ok);
        if (!ok)
            throw EZnException(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        return n;
    };
    const QVariant header = value("HEADER_NARRATION"), footer = value("FOOTER_NARRATION");
    const QVariant acCode = value("AC_CODE"), salesman = value("SALESMAN_CODE"), consignee = value("CONSIGNEE");
    const QVariant origin = value("ORIGIN_CODE"), dest = value("DEST_CODE");
    const QVariant preparedBy = value("PREPARED_BY"), approvedBy = value("APPROVED_BY"), itemDesc = value("ITEM_DESC");
    const int consKey = keyOrZero("SHIPCUSTKEY"), shipperKey = keyOrZero("SHIPPERKEY");
    const double packages = field(h, "NO_OF_PACKAGE").IsNull() ? 0 : field(h, "NO_OF_PACKAGE").AsFloat();
    const double weight = field(h, "GROSS_WT").IsNull() ? 0 : field(h, "GROSS_WT").AsFloat();
    const double volume = number("TOTAL_VOL");
    // A line still being typed is posted so that the copy includes it; the reset below then takes
    // it out of the original.
    if (editing(fdqQuoteCharges))
        fdqQuoteCharges.Post();
    std::vector<ClonedLine> lines;
    const ClientDataSet& l = fdqQuoteCharges;
    for (int row = 0; row < l.ViewCount(); ++row) {
        const auto at = [&](const char* name) { return l.ValueAt(row, field(l, name)); };
        lines.push_back({at("CHARGEKEY"), at("NARRATION"), at("QTY"), at("UOM_CODE"), at("PRICE"), at("TAX_CODE")});
    }
    // The loaded quotation is left as it was saved.
    for (ClientDataSet* set : {&fdqQuoteCharges, &fdqQuoteHdr}) {
        if (editing(*set))
            set->Cancel();
        set->CancelUpdates();
    }
    // The new header gets its own key, dates and previewed number. Job type, currency, rate and
    // status are its defaults too, as they are not among the values copied below.
    NewQuote();
    ClientDataSet& n = fdqQuoteHdr;
    field(n, "HEADER_NARRATION").SetValue(header);
    field(n, "FOOTER_NARRATION").SetValue(footer);
    field(n, "AC_CODE").SetValue(acCode);
    field(n, "SALESMAN_CODE").SetValue(salesman);
    field(n, "SHIPCUSTKEY").SetValue(consKey);
    field(n, "CONSIGNEE").SetValue(consignee);
    field(n, "ORIGIN_CODE").SetValue(origin);
    field(n, "DEST_CODE").SetValue(dest);
    field(n, "NO_OF_PACKAGE").SetValue(packages);
    field(n, "GROSS_WT").SetValue(weight);
    // The volume goes back as text made from the number, so "12.50" becomes "12.5".
    field(n, "TOTAL_VOL").SetValue(QString::number(volume));
    field(n, "PREPARED_BY").SetValue(preparedBy);
    field(n, "APPROVED_BY").SetValue(approvedBy);
    field(n, "ITEM_DESC").SetValue(itemDesc);
    field(n, "SHIPPERKEY").SetValue(shipperKey);
    for (const ClonedLine& line : lines) {
        fdqQuoteCharges.Append();
        // The charge first: choosing it fills price and tax, which the copied values replace.
        field(fdqQuoteCharges, "CHARGEKEY").SetValue(line.chargeKey);
        field(fdqQuoteCharges, "NARRATION").SetValue(line.narration);
        field(fdqQuoteCharges, "QTY").SetValue(line.qty);
        field(fdqQuoteCharges, "UOM_CODE").SetValue(line.uom);
        field(fdqQuoteCharges, "PRICE").SetValue(line.price);
        field(fdqQuoteCharges, "TAX_CODE").SetValue(line.taxCode);
        fdqQuoteCharges.Post();
    }
}

// The header goes into edit along with the new line, so that the next save posts it and totals the
// lines again. With no quotation loaded the header is left alone.
void TQuoteData::AppendLine()
{
    if (!editing(fdqQuoteHdr) && !fdqQuoteHdr.IsEmpty())
        fdqQuoteHdr.Edit();
    fdqQuoteCharges.Append();
}

// Delete is skipped when there is no line. The insert test admits a first line that is still being
// typed, which the set may not count as a row yet.
void TQuoteData::DeleteLine()
{
    if (!fdqQuoteCharges.IsEmpty() || fdqQuoteCharges.State() == DataSetState::Insert)
        fdqQuoteCharges.Delete();
}
