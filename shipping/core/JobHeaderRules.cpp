// The rules of a job header, the same for every family with the few differences of air and sea
// jobs: defaults of a new job, the number reserved when it is first posted, audit stamps, the
// guard of cancelled jobs, the date and currency checks, and the routing text of air exports.
#include "shipping/core/S_DataModule.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/Rounding.h"
#include "platform/db/DataSetErrors.h"
#include "platform/money/Money.h"
#include "shipping/core/S_LkpDataModule.h"

using platform::db::ClientDataSet;
using platform::db::DetachHandler;
using platform::db::Field;

namespace {

const QString PeriodClosed = QStringLiteral("Period is Closed, Can't create/alter transaction.");

bool isAir(JobFamily family)
{
    return family == JobFamily::AirImport || family == JobFamily::AirExport;
}

Field& field(ClientDataSet& ds, const char* name)
{
    return ds.FieldByName(QLatin1String(name));
}

// Sea and miscellaneous headers spell the rate and the salesman without the underscore.
const char* rateColumn(JobFamily family)
{
    return isAir(family) ? "EXCH_RATE" : "EXCHRATE";
}

const char* salesmanColumn(JobFamily family)
{
    return isAir(family) ? "SMAN_CODE" : "SMANCODE";
}

QString lookupText(ClientDataSet& ds, const char* name)
{
    return field(ds, name).AsString().trimmed();
}

} // namespace

// Connects the header events of one family to the shared methods below. The family is captured by
// value because the handlers outlive this call.
void TdmShipping::setUpHeaderRules(const JobFamilySets& sets)
{
    ClientDataSet& header = *sets.header;
    const JobFamily family = sets.family;
    header.OnNewRecord = [this, family](ClientDataSet& ds) { HeaderNewRecord(family, ds); };
    header.BeforePost = [this, family](ClientDataSet& ds) { HeaderBeforePost(family, ds); };
    header.BeforeEdit = [this](ClientDataSet& ds) { HeaderBeforeEdit(ds); };
    header.BeforeUpdateRecord = [this](ClientDataSet&, const platform::db::UpdateRecord& r) { HeaderBeforeUpdateRecord(r); };
    header.AddField(QStringLiteral("JOB_DATE")).OnValidate = [this](Field& f) { HeaderJOB_DATEValidate(f); };
    header.AddField(QStringLiteral("JOB_NO")).OnValidate = [this](Field& f) { CheckJobNoUnused(f.AsString()); };
    Field& currency = header.AddField(QStringLiteral("CURR_CODE"));
    currency.OnValidate = [this, family](Field& f) { HeaderCURR_CODEValidate(family, f); };
    // Air jobs re-round their buy rates on the house instead.
    if (!isAir(family))
        currency.OnChange = [this, family](Field& f) { HeaderCURR_CODEChange(family, f); };
}

// Adds what only air exports need: a routing text rebuilt when a destination or transit changes,
// and arrival dates proposed from the flight dates.
void TdmShipping::setUpAirExportRules()
{
    ClientDataSet& header = cdsAirExpHdr;
    header.AddField(QStringLiteral("DEST_PORTKEY")).OnChange = [this](Field& f) {
        // The first transit is proposed from the destination while it is null. RouteDesc leaves
        // out a transit equal to the destination, so the proposal does not show the port twice.
        Field& firstTransit = field(f.DataSet(), "DEST_PORTKEY1");
        if (firstTransit.IsNull())
            firstTransit.SetValue(f.Value());
        RouteDesc();
    };
    for (const char* transit : {"DEST_PORTKEY1", "DEST_PORTCODE2", "DEST_PORTCODE3"})
        header.AddField(QLatin1String(transit)).OnChange = [this](Field&) { RouteDesc(); };
    const std::pair<const char*, const char*> flights[] = {
        {"FLIGHT_DATE", "ARRIVAL_DATE"}, {"FLIGHT_DATE2", "ARRIVAL_DATE2"}, {"FLIGHT_DATE3", "ARRIVAL_DATE3"}};
    // The capture copies the pointer to the column name, a literal that lives as long as the
    // program. A reference to `flight` would dangle, as the array ends with this method.
    for (const auto& flight : flights)
        header.AddField(QLatin1String(flight.first)).OnChange = [arrival = flight.second](Field& f) {
            Field& arrives = field(f.DataSet(), arrival);
            // An arrival date already present is kept, also when the flight date changes later.
            if (arrives.IsNull())
                arrives.SetValue(f.Value());
        };
}

// Fills a new header. Several assignments fire handlers of the same record, so their order matters
// and some handlers are detached for the time of the assignment.
void TdmShipping::HeaderNewRecord(JobFamily family, ClientDataSet& header)
{
    // The work date is brought into the working range: with a range from 1 January to 31 December
    // 2024, a work date of 5 January 2025 becomes 31 December 2024.
    QDate date = workDate_;
    if (date < trStDate_)
        date = trStDate_;
    else if (date > trEnDate_)
        date = trEnDate_;
    // A new job is checked against closed periods only: the working range is the open year's.
    if (dmAccounts().IsPeriodClosed(date))
        throw InitError(PeriodClosed);
    const QString& jobType = familyJobType(family);
    // The import and export families of air share one generator, and so do those of sea, so their
    // keys do not collide within the shared sequence.
    const char* generator = isAir(family) ? "S_AIRKEY" : family == JobFamily::Misc ? "S_MISCKEY" : "S_SEAKEY";
    field(header, "JOB_KEY").SetValue(GetGenId(QLatin1String(generator)));
    field(header, "JOB_TYPE").SetValue(jobType);
    {
        Field& jobDate = field(header, "JOB_DATE");
        // The date was checked above, so its validation is switched off until the end of this
        // block.
        DetachHandler off(jobDate.OnValidate);
        jobDate.SetValue(date);
    }
    field(header, "USER_ID").SetValue(userId_);
    field(header, "CREATED_ON").SetValue(QDateTime::currentDateTime());
    QString deptCode;
    if (gvSP_ManualJobNo == 0) {
        // Only a preview, taken or not by the time of the save: the save draws the number,
        // passing over those the register holds by then.
        Field& jobNo = field(header, "JOB_NO");
        // The preview may already be taken, and CheckJobNoUnused would then refuse a number that
        // the save replaces anyway.
        DetachHandler off(jobNo.OnValidate);
        jobNo.SetValue(NewJobNo(jobType, false, deptCode));
    }
    field(header, "DEPTCODE").SetValue(deptCode);
    field(header, "JOB_STATUS").SetValue(QStringLiteral("O"));
    field(header, "CURR_CODE").SetValue(baseCurrency_);
    // Must follow CURR_CODE, whose validation writes the rate of the currency list into this
    // column; the base currency has to start at 1.
    field(header, rateColumn(family)).SetValue(1);

    // Gives an invalid value when the lookup module is missing or its setup set is closed, so the
    // port is left empty and the new job is not refused.
    const auto setupValue = [this](const char* column) {
        ClientDataSet* setup = lookups_ ? &lookups_->cdsSetup : nullptr;
        return setup && setup->Active() ? setup->FieldByName(QLatin1String(column)).Value() : QVariant();
    };
    switch (family) {
    // The port from the setup is taken as the near end of the journey: where an import arrives and
    // where an export departs.
    case JobFamily::SeaImport:
        field(header, "DISCHARGE_PORTKEY").SetValue(setupValue("SEAPORTKEY"));
        break;
    case JobFamily::SeaExport:
        field(header, "LOADING_PORTKEY").SetValue(setupValue("SEAPORTKEY"));
        break;
    case JobFamily::AirImport:
        field(header, "FREIGHT_PC").SetValue(QStringLiteral("P"));
        field(header, "OTHER_PC").SetValue(QStringLiteral("P"));
        field(header, "DEST_PORTKEY").SetValue(setupValue("AIRPORTKEY"));
        break;
    case JobFamily::AirExport: {
        field(header, "FREIGHT_PC").SetValue(QStringLiteral("P"));
        field(header, "OTHER_PC").SetValue(QStringLiteral("P"));
        field(header, "ORIGIN_PORTKEY").SetValue(setupValue("AIRPORTKEY"));
        field(header, "HANDLING_INFO").SetValue(QStringLiteral("CTNS AS ADD & LBLD PLS INF THE CNEE ON ARRVL OF THE GOODS"));
        const std::pair<const char*, const char*> captions[] = {
            {"MC_CAPT", "MC"}, {"RA_CAPT", "RA"}, {"SC_CAPT", "SC"},     {"ITLEVY_CAPT", "IT Levy"}, {"XD_CAPT", "XD"},
            {"MY_CAPT", "MY"}, {"AW_CAPT", "AW"}, {"TPTN_CAPT", "TPTN"}, {"CH_CAPT", "CH"},          {"CCC_CAPT", "CCC"}};
        for (const auto& [column, text] : captions) {
            // A caption from the setup wins when it is not empty; otherwise the text of the table
            // is used, so an empty ITLEVY_CAPT gives "IT Levy".
            const QString own = cdsSetup.Active() ? cdsSetup.FieldByName(QLatin1String(column)).AsString() : QString();
            field(header, column).SetValue(own.isEmpty() ? QLatin1String(text) : own);
        }
        field(header, "ROUTE_TYPE").SetValue(QStringLiteral("S"));
        break;
    }
    case JobFamily::Misc:
        break;
    }
    field(header, "FIN_YR_CODE").SetValue(finYrCode_);
    field(header, "NOMINATEDBY").SetValue(1);
    field(header, salesmanColumn(family)).Clear();
}

void TdmShipping::HeaderBeforePost(JobFamily family, ClientDataSet& header)
{
    // A new job keeps its previewed number until the save draws its own (DrawNewJobNo).
    field(header, "MODIFIED_ON").SetValue(QDateTime::currentDateTime());
    field(header, "LUSER_ID").SetValue(userId_);
    if (isAir(family)) {
        Field& total = field(header, "TOTAL_CHARGE");
        // Null and 0 both mean that no total was entered. Then rate 2.5 and weight 100 give 250; a
        // total that is not zero is kept, even if the weight changes afterwards.
        if (total.IsNull() || total.AsFloat() == 0)
            total.SetValue((Money::fromDouble(field(header, "RATE").AsFloat()) *
                            Money::fromDouble(field(header, "CHARGABLE_WT").AsFloat()))
                               .toDouble());
    }
}

// "U" marks a cancelled job. Throwing before the edit begins keeps the header in its present
// state.
void TdmShipping::HeaderBeforeEdit(ClientDataSet& header)
{
    if (lookupText(header, "JOB_STATUS") == QLatin1String("U"))
        throw EZnException(QStringLiteral("Cannot make changes in cancelled jobs."));
}

// The closed period is tested first, so a date in one gets that message rather than the one about
// the financial year.
void TdmShipping::HeaderJOB_DATEValidate(Field& field)
{
    const QDate date = field.AsDate();
    if (dmAccounts().IsPeriodClosed(date))
        throw EZnException(PeriodClosed);
    if (!dmAccounts().GetPeriod(date))
        throw EZnException(QStringLiteral("Date is outside the active financial year"));
}

// Refuses nothing: it uses the validation event to bring in the rate of the new currency. A
// currency that is not in the list leaves the rate as it was.
void TdmShipping::HeaderCURR_CODEValidate(JobFamily family, Field& currency)
{
    if (!lookups_)
        return;
    ClientDataSet& currencies = lookups_->cdsCurrencyL;
    TdmAccounts::OpenWhenClosed(currencies);
    const QVariant rate = currencies.Lookup(QStringLiteral("CURRENCY_CODE"), {currency.AsString()}, QStringLiteral("CONV_FACTOR"));
    if (rate.isValid())
        field(currency.DataSet(), rateColumn(family)).SetValue(rate);
}

// Rounds the buy rates of the lines to the decimals of the new currency: 12.347 becomes 12.35 with
// two decimals and 12 with none. Going back to the former currency does not restore the lost
// digits.
void TdmShipping::HeaderCURR_CODEChange(JobFamily family, Field& currency)
{
    ClientDataSet& charges = *SetsOf(family).charges;
    if (!charges.Active() || charges.IsEmpty())
        return;
    const int decimals = dmAccounts().GetDecimal(currency.AsString());
    for (charges.First(); !charges.Eof(); charges.Next()) {
        // Edit runs the charge guard, so an invoiced job can throw here, and setting BUYRATE
        // recalculates BUYAMOUNT through its change handler.
        charges.Edit();
        Field& rate = field(charges, "BUYRATE");
        rate.SetValue(RoundN(decimals, rate.AsFloat()));
        charges.Post();
    }
}

void TdmShipping::HeaderBeforeUpdateRecord(const platform::db::UpdateRecord& record)
{
    // An inserted record has no old values; updates and deletions are identified by the values
    // they were loaded with. With several records in one save, the last one stays in LastJobType
    // and LastJobKey.
    const bool inserted = record.Kind() == platform::db::UpdateKind::Insert;
    const auto value = [&](const char* column) {
        return inserted ? record.NewValue(QLatin1String(column)) : record.OldValue(QLatin1String(column));
    };
    LastJobType = value("JOB_TYPE").toString();
    LastJobKey = value("JOB_KEY").toInt();
}

// Builds the text from origin, transits and destination, joined by slashes. Origin DXB, transits
// FRA and LHR and destination LHR give "DXB/FRA/LHR": the second transit equals the destination
// and is skipped. The ends are included only when their port keys are above 0.
void TdmShipping::RouteDesc()
{
    ClientDataSet& header = cdsAirExpHdr;
    QString route;
    if (field(header, "ORIGIN_PORTKEY").AsInteger() > 0)
        route = lookupText(header, "orgportcode");
    const QString destination = lookupText(header, "destportcode");
    const QString transits[] = {lookupText(header, "dest_portcode1"), lookupText(header, "DEST_PORTCODE2"),
                                lookupText(header, "DEST_PORTCODE3")};
    for (const QString& transit : transits)
        if (!transit.isEmpty() && transit != destination)
            route += QLatin1Char('/') + transit;
    if (field(header, "DEST_PORTKEY").AsInteger() > 0)
        route += QLatin1Char('/') + destination;
    field(header, "ROUTE").SetValue(route);
}
