// The rules of houses and containers: their numbering and defaults, the charges a new house
// receives from the charge master, the uniqueness of house bill numbers, the invoice-to party,
// the amounts that may not be negative, and the currency of an air house.
#include "shipping/core/S_DataModule.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/money/Money.h"
#include "shipping/core/JobRuleFields.h"
#include "shipping/core/S_LkpDataModule.h"

#include <QSqlQuery>

using job_rules::declare;
using job_rules::field;
using job_rules::isAir;
using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::Field;

namespace {

// Which charges of the master a new house of a job type receives, and in which order.
struct AutoCharges
{
    // Exact, case-sensitive codes; a job type belongs to one row at most, because the search stops
    // at the first match.
    QStringList jobTypes;
    JobFamily family;
    // Name of the S_CHARGE flag column. It goes into the SQL text as an identifier, which a bound
    // parameter cannot supply, so it must stay a literal from the table below.
    const char* tag;
    // False leaves out the ORDER BY, so the lines arrive in whatever order the database returns
    // them.
    bool sorted;
};

// Finds the row whose list holds the job type, or nullptr when none does. The table is static, so
// the returned pointer stays valid after the call.
const AutoCharges* autoChargesOf(const QString& jobType)
{
    static const AutoCharges table[] = {
        {{"SI", "SL", "S1", "S2", "S5", "S6"}, JobFamily::SeaImport, "SITAG", true},
        {{"SE", "SF", "S3", "S4", "S7", "S8"}, JobFamily::SeaExport, "SETAG", true},
        {{"AI", "A1", "A2", "A5", "A6"}, JobFamily::AirImport, "AITAG", false},
        {{"AE", "A3", "A4", "A7", "A8"}, JobFamily::AirExport, "AETAG", true},
        {{"MI", "M2"}, JobFamily::Misc, "MITAG", true},
        {{"LI", "LE", "LA", "M1", "M3", "M4"}, JobFamily::Misc, "LATAG", true},
    };
    for (const AutoCharges& row : table)
        if (row.jobTypes.contains(jobType))
            return &row;
    return nullptr;
}

const QString SeaExportDocuments = QStringLiteral("1. ORIGINAL VISAED INVOICE\r2. COMMERCIAL INVOICE\r3. PACKING LIST\r"
                                                  "4. CERTIFICATE OF ORIGIN\r5. MULTIPLE COUNTRY DECL\r"
                                                  "6. 1/3 COPIES OF ORIGINAL B/L\r7. 1 ORIGINAL FCR ISSUED");

// Tells whether another stored house of a job whose status is not 'U' already carries this bill
// number. COALESCE matters for jobs without a status: NULL <> 'U' is not true in SQL, so their
// houses would drop out of the count. The NOT clause leaves out the house being validated, which
// would otherwise clash with its own stored row.
bool houseBillUsed(const QString& houseTable, const QString& headerTable, const QString& blNo, int jobKey, int slNo)
{
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 D JOIN %2 H ON H.JOB_KEY = D.JOB_KEY "
                                       "WHERE COALESCE(H.JOB_STATUS, '') <> 'U' AND D.BL_NO = ? "
                                       "AND NOT (D.JOB_KEY = ? AND D.SLNO = ?)")
                            .arg(houseTable, headerTable);
    return platform::db::selectValue(AccountsConnection(), sql, {blNo, jobKey, slNo}).toInt() > 0;
}

} // namespace

void TdmShipping::setUpHouseRules(const JobFamilySets& sets)
{
    ClientDataSet& houses = *sets.houses;
    const JobFamily family = sets.family;
    // Takes the next number before the new row exists, so the last visible row is still the
    // previous house: a last SLNO of 4 gives 5, an empty view gives 1. The view has to be in SLNO
    // order for this to be the highest number. The result waits in the family's own slot until
    // houseNewRecord reads it.
    houses.BeforeInsert = [this, family](ClientDataSet& ds) {
        const int count = ds.ViewCount();
        nextHouse_[size_t(family)] = count == 0 ? 1 : ds.ValueAt(count - 1, field(ds, "SLNO")).toInt() + 1;
    };
    houses.OnNewRecord = [this, family](ClientDataSet& ds) { houseNewRecord(family, ds); };
    // Runs after houseNewRecord has filled the house. The sea and air families can pass a fixed
    // code, since all job types in their table row share one tag. Miscellaneous jobs need the
    // header's real JOB_TYPE, because "MI" and "LI" lead to different tags.
    houses.AfterInsert = [this, family](ClientDataSet&) {
        switch (family) {
        case JobFamily::SeaImport:
            return AutoLoadCharges(QStringLiteral("SI"));
        case JobFamily::SeaExport:
            return AutoLoadCharges(QStringLiteral("SE"));
        case JobFamily::AirImport:
            return AutoLoadCharges(QStringLiteral("AI"));
        case JobFamily::AirExport:
            return AutoLoadCharges(QStringLiteral("AE"));
        case JobFamily::Misc:
            break;
        }
        AutoLoadCharges(field(cdsMiscHdr, "JOB_TYPE").AsString());
    };

    // Bill number uniqueness is checked for sea and miscellaneous houses only; air houses get the
    // invoice-to and currency rules instead.
    if (!isAir(family)) {
        const bool misc = family == JobFamily::Misc;
        declare(houses, "BL_NO").OnValidate = [this, misc](Field& f) {
            const QString blNo = f.AsString();
            // A blank number is accepted, so several houses may stand without one until their
            // bills are known.
            if (blNo.trimmed().isEmpty())
                return;
            // The row's own keys go along so that the query can leave this house out of the count.
            const int jobKey = field(f.DataSet(), "JOB_KEY").AsInteger();
            const int slNo = field(f.DataSet(), "SLNO").AsInteger();
            if (misc ? CountMiscBLUse(blNo, jobKey, slNo) : CountSeaBLUse(blNo, jobKey, slNo))
                throw EZnException(misc ? QStringLiteral("This House# is already entered!")
                                        : QStringLiteral("This B/L is already entered!"));
        };
    } else {
        // The setup switch is read at each validation, not when the rule is installed, so a
        // changed setting takes effect without setting the rules up again.
        declare(houses, "INVOICE_TO").OnValidate = [this](Field& f) {
            if (job_rules::setupSwitch(cdsSetup, "BOOKINGPARTY_MANDATORY"))
                dmAccounts().ValidateCustomer(f.AsString(), 0, 0, 1);
        };
        Field& currency = declare(houses, "CURR_CODE");
        // Choosing a currency also brings in its conversion factor as the exchange rate. Without
        // the lookup module, or for a code the list does not hold, the present rate is kept.
        currency.OnValidate = [this](Field& f) {
            if (!lookups_)
                return;
            ClientDataSet& currencies = lookups_->cdsCurrencyL;
            TdmAccounts::OpenWhenClosed(currencies);
            const QVariant rate =
                currencies.Lookup(QStringLiteral("CURRENCY_CODE"), {f.AsString()}, QStringLiteral("CONV_FACTOR"));
            if (rate.isValid())
                field(f.DataSet(), "EXCH_RATE").SetValue(rate);
        };
        // The buy rates of the house follow the new currency's decimals, as a sea header's do.
        currency.OnChange = [this, family](Field& f) { HeaderCURR_CODEChange(family, f); };
    }
    // One validator shared by the amount fields below; the last of them sits on the air import
    // header, not on the house.
    const auto positive = job_rules::refuseNegative(QStringLiteral("Negative Value Not Allowed"));
    if (family == JobFamily::SeaImport)
        declare(houses, "COLLECT_CHARGE").OnValidate = positive;
    if (family == JobFamily::AirImport) {
        declare(houses, "OTHER_CHARGE").OnValidate = positive;
        declare(*sets.header, "OTHER_AMT_AGENT").OnValidate = positive;
    }
}

// Gives a new house its number and defaults. It depends on BeforeInsert having set nextHouse_ for
// the same family during the same insert.
void TdmShipping::houseNewRecord(JobFamily family, ClientDataSet& house)
{
    const int slNo = nextHouse_[size_t(family)];
    field(house, "SLNO").SetValue(slNo);
    // Turns the number into a letter by character code: 1 gives 65, 'A', and 26 gives 90, 'Z'. The
    // modulus keeps the code below 256.
    field(house, "ALPHA_CODE").SetValue(QString(QChar((slNo + 64) % 256)));
    ClientDataSet& header = *SetsOf(family).header;
    const auto fromHeader = [&](const char* houseColumn, const char* headerColumn) {
        field(house, houseColumn).SetValue(field(header, headerColumn).Value());
    };
    switch (family) {
    case JobFamily::SeaImport:
        field(house, "FREIGHT_PC").SetValue(QStringLiteral("P"));
        field(house, "DO_ADDRESEE_TAG").SetValue(QStringLiteral("C"));
        // The two tables name the ports differently: the header's loading port is the house's
        // origin, its discharge port the destination.
        fromHeader("ORIGIN_PORTKEY", "LOADING_PORTKEY");
        fromHeader("DESTINATION_PORTKEY", "DISCHARGE_PORTKEY");
        field(house, "BL_STATUS").SetValue(0);
        field(house, "WEIGHT_UNIT").SetValue(QStringLiteral("Kg"));
        break;
    case JobFamily::SeaExport: {
        field(house, "FREIGHT_PC").SetValue(QStringLiteral("P"));
        field(house, "DOCUMENTS").SetValue(SeaExportDocuments);
        field(house, "DO_ADDRESEE_TAG").SetValue(QStringLiteral("C"));
        for (const char* status : {"SHP_STAT_ONBOARD", "SHP_STAT_STOW_COUNT", "SHP_STAT_RCVD_SHP"})
            field(house, status).SetValue(QStringLiteral("N"));
        // The loading port comes from the company setup, not from the header. It stays unset when
        // the lookup module is absent or its setup set is closed or empty.
        ClientDataSet* setup = lookups_ ? &lookups_->cdsSetup : nullptr;
        if (setup && setup->Active() && !setup->IsEmpty())
            field(house, "LOADING_PORTKEY").SetValue(field(*setup, "SEAPORTKEY").Value());
        break;
    }
    case JobFamily::AirImport:
    case JobFamily::AirExport: {
        fromHeader("HAWB_DATE", "JOB_DATE");
        field(house, "FREIGHT_PC").SetValue(QStringLiteral("P"));
        field(house, "OTHER_PC").SetValue(QStringLiteral("P"));
        // These columns have the same name in header and house. CURR_CODE has to stay ahead of
        // EXCH_RATE: its validator may put in the list rate, which the header's own rate then
        // replaces.
        for (const char* column : {"CURR_CODE", "EXCH_RATE", "ORIGIN_PORTKEY", "DEST_PORTKEY", "FLIGHT_KEY", "FLIGHT_NO",
                                   "NO_OF_PACKAGES", "GROSS_WT", "CHARGABLE_WT", "RATE", "SHIPPER", "SHIPPER_KEY",
                                   "SHIPPERNAME", "CONSIGNEE", "CONS_KEY", "CONSIGNEENAME", "NOTIFY", "NOTIFY_KEY",
                                   "NOTIFYNAME", "INVOICE_TO", "ITEM_DESC", "HANDLING_INFO"})
            fromHeader(column, column);
        // A header without a flight date leaves the house's date unset instead of writing a
        // converted null.
        if (!field(header, "FLIGHT_DATE").IsNull())
            field(house, "FLIGHT_DATE").SetValue(field(header, "FLIGHT_DATE").AsDate());
        // Import houses are complete here; the job key and the captions below are for export only.
        if (family == JobFamily::AirImport)
            break;
        fromHeader("JOB_KEY", "JOB_KEY");
        const std::pair<const char*, const char*> captions[] = {{"WRS_CAPT", "WRS"},
                                                                {"MISC_CAPT", "Misc Charges"},
                                                                {"OCEAN_FREIGHT_DIFF_CAPT", "Ocean Fr. Diff."},
                                                                {"ORIGIN_HANDLING_FEE_CAPT", "Origin H. Fee"},
                                                                {"OTHER_CHARGE_CAPT", "Other Charges"}};
        for (const auto& [column, text] : captions)
            field(house, column).SetValue(QLatin1String(text));
        break;
    }
    case JobFamily::Misc:
        field(house, "FREIGHT_PC").SetValue(QStringLiteral("P"));
        break;
    }
}

// Installs numbering and voyage type for a container set. The handlers keep a reference to the
// house set, so that set must outlive them; the sets argument itself is not kept.
void TdmShipping::setUpContainerRules(const JobFamilySets& sets)
{
    ClientDataSet& containers = *sets.containers;
    ClientDataSet& houses = *sets.houses;
    containers.BeforeInsert = [this, &houses](ClientDataSet& ds) {
        // Adding a container puts a house that is only being browsed into edit; one already being
        // inserted or edited is left in its state.
        if (houses.State() == DataSetState::Browse)
            houses.Edit();
        const int count = ds.ViewCount();
        // Same scheme as the house numbers, but with a single member for every container set: it
        // holds only from this handler to the OnNewRecord of the same insert.
        SCKey = count == 0 ? 1 : ds.ValueAt(count - 1, field(ds, "CONT_KEY")).toInt() + 1;
    };
    const QString voyage = sets.family == JobFamily::SeaImport ? QStringLiteral("SI") : QStringLiteral("SE");
    containers.OnNewRecord = [this, voyage](ClientDataSet& ds) {
        field(ds, "CONT_KEY").SetValue(SCKey);
        field(ds, "VOYTYPE").SetValue(voyage);
    };
}

// Appends the master's autoload charges for the job type to the charge lines of its family,
// posting each one singly. A job type outside the table, a blank one included, adds nothing and
// raises no error.
void TdmShipping::AutoLoadCharges(const QString& jobType)
{
    const AutoCharges* charges = autoChargesOf(jobType);
    if (!charges)
        return;
    const QString sql = QStringLiteral("SELECT CHARGEKEY, NARRATION, BUYAMOUNT, SELLAMOUNT FROM S_CHARGE "
                                       "WHERE %1 = 'Y' AND AUTOLOAD = 'Y'%2")
                            .arg(QLatin1String(charges->tag),
                                 charges->sorted ? QStringLiteral(" ORDER BY SORT_ORDER") : QString());
    QSqlQuery query = platform::db::execute(AccountsConnection(), sql, {});
    // The target set follows the family in the table row, not the caller's current family.
    ClientDataSet& lines = *SetsOf(charges->family).charges;
    while (query.next()) {
        lines.Append();
        try {
            field(lines, "CHARGEKEY").SetValue(query.value(0));
            field(lines, "NARRATION1").SetValue(query.value(1));
            // Passing through Money brings the amount to the precision used elsewhere; a null
            // amount in the master becomes 0.
            field(lines, "BUYAMOUNT").SetValue(Money::fromDouble(query.value(2).toDouble()).toDouble());
            field(lines, "SELLAMOUNT").SetValue(Money::fromDouble(query.value(3).toDouble()).toDouble());
            lines.Post();
        } catch (...) {
            // Drops the half-filled line so that the set is not left in insert state. Lines posted
            // before it remain, and the exception ends the loading.
            lines.Cancel();
            throw;
        }
    }
}

// Despite the name this answers yes or no: true when another sea house holds the number.
bool TdmShipping::CountSeaBLUse(const QString& blNo, int jobKey, int slNo)
{
    return houseBillUsed(QStringLiteral("S_SEADET"), QStringLiteral("S_SEAHDR"), blNo, jobKey, slNo);
}

// The same check against the miscellaneous tables; a number used by a sea house does not count
// here.
bool TdmShipping::CountMiscBLUse(const QString& blNo, int jobKey, int slNo)
{
    return houseBillUsed(QStringLiteral("S_MISCDET"), QStringLiteral("S_MISCHDR"), blNo, jobKey, slNo);
}
