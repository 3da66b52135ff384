// The figures of the charge boxes of air waybills: the weight charge of a header, the prepaid and
// collect totals, the amounts due to the carrier and the agent, the airline commission, and the
// package volume of an air export house.
#include "shipping/core/S_DataModule.h"

#include "app/base/Exceptions.h"
#include "app/shared/TextProcs.h"
#include "platform/money/Money.h"
#include "platform/ui/Messages.h"
#include "shipping/core/JobRuleFields.h"

using job_rules::declare;
using job_rules::field;
using platform::db::ClientDataSet;
using platform::db::Field;
using platform::db::FieldType;

namespace {

const QString NegativeRefused = QStringLiteral("Negative Value not Allowed");

double value(ClientDataSet& ds, const char* name)
{
    return field(ds, name).AsFloat();
}

// Anything other than "P", a blank included, counts as collect.
bool prepaid(ClientDataSet& ds, const char* name)
{
    return field(ds, name).AsString() == QLatin1String("P");
}

// The weight and the rate of a waybill may not be negative.
bool negativeWeightOrRate(ClientDataSet& ds)
{
    return value(ds, "CHARGABLE_WT") < 0 || value(ds, "RATE") < 0;
}

void addTotals(ClientDataSet& ds, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        ds.AddCalcField(QLatin1String(name), FieldType::Currency);
}

// Prepaid and collect of a house: the freight side by FREIGHT_PC, the other charges by OTHER_PC.
void splitHouse(ClientDataSet& ds, double freight, double others, const char* prepaidName, const char* collectName)
{
    // The conditional picks which total is written, so both amounts may land on the same side.
    // Freight 500 prepaid and others 80 collect give 500 and 80; with both prepaid they give 580
    // and 0.
    double toPrepaid = 0, toCollect = 0;
    (prepaid(ds, "FREIGHT_PC") ? toPrepaid : toCollect) = freight;
    (prepaid(ds, "OTHER_PC") ? toPrepaid : toCollect) += others;
    field(ds, prepaidName).SetValue(toPrepaid);
    field(ds, collectName).SetValue(toCollect);
}

void airImportHeaderTotals(ClientDataSet& ds)
{
    const bool freightPrepaid = prepaid(ds, "FREIGHT_PC");
    field(ds, "Total_Prepaid").SetValue(freightPrepaid ? value(ds, "TOTAL_CHARGE") : 0.0);
    field(ds, "Total_Collect").SetValue(freightPrepaid ? 0.0 : value(ds, "TOTAL_CHARGE"));
}

// Freight goes by FREIGHT_PC; the dues, tax and valuation charge go together by OTHER_PC. With a
// prepaid charge of 1000, carrier 200, agent 50, tax 30, valuation 20 and the others on collect,
// prepaid is 1000 and collect 300.
void airExportHeaderTotals(ClientDataSet& ds)
{
    double toPrepaid = 0, toCollect = 0;
    (prepaid(ds, "FREIGHT_PC") ? toPrepaid : toCollect) = value(ds, "TOTAL_CHARGE");
    double carrier = 0;
    for (const char* name : {"BAS_AMT_CARRIER", "DGR_AMT_CARRIER", "OTHER_AMT_CARRIER", "ITLEVY", "WRS", "FSC",
                             "OTHER_AMT1", "OTHER_AMT2"})
        carrier += value(ds, name);
    double agent = 0;
    for (const char* name : {"AGENCY_AMT_AGENT", "TPTN_AMT_AGENT", "DOC_AMT_AGENT", "OTHER_AMT_AGENT"})
        agent += value(ds, name);
    field(ds, "Total_Due_Carrier").SetValue(carrier);
    field(ds, "Total_Due_Agent").SetValue(agent);
    (prepaid(ds, "OTHER_PC") ? toPrepaid : toCollect) +=
        carrier + agent + value(ds, "TOT_TAX") + value(ds, "TOT_VAL_CHARGE");
    field(ds, "TOTAL_PREPAID").SetValue(toPrepaid);
    field(ds, "TOTAL_COLLECT").SetValue(toCollect);
    const double percent = value(ds, "AIRLINE_COMM_PERC");
    const double on = value(ds, "AIRLINE_COMM_ON");
    // 5 percent on 1000 gives 50. Unless both figures are above zero, no commission amount is set.
    if (percent > 0 && on > 0)
        field(ds, "AIRLINE_COMM_AMOUNT").SetValue(on * percent / 100);
}

void airImportHouseTotals(ClientDataSet& ds)
{
    const double charge = value(ds, "CHARGABLE_WT") * value(ds, "RATE");
    field(ds, "Total_Charge").SetValue(charge);
    // WRS and MISC follow the freight side but stay out of Total_Charge, which is weight times
    // rate alone.
    splitHouse(ds, charge + value(ds, "WRS") + value(ds, "MISC"),
               value(ds, "OTHER_CHARGE") + value(ds, "OCEAN_FREIGHT_DIFF") + value(ds, "ORIGIN_HANDLING_FEE"),
               "Total_Prepaid", "Total_Collect");
}

void airExportHouseTotals(ClientDataSet& ds)
{
    const double charge = value(ds, "CHARGABLE_WT") * value(ds, "RATE");
    field(ds, "TOTAL_CHARGE").SetValue(charge);
    const double freight = charge + value(ds, "WRS") + value(ds, "MISC");
    const double others = value(ds, "OTHER_CHARGE") + value(ds, "ORIGIN_HANDLING_FEE");
    const double difference = value(ds, "OCEAN_FREIGHT_DIFF");
    // The caption decides how the difference is treated. With freight 500, others 80 and
    // difference 30, all prepaid, this branch gives 550 prepaid; with the others on collect it
    // gives 500 prepaid and 80 collect.
    if (field(ds, "OCEAN_FREIGHT_DIFF_CAPT").AsString() == QLatin1String("Ocean Fr. Diff.")) {
        // The ocean freight difference comes off a prepaid total and is not billed on collect.
        splitHouse(ds, freight, others - (prepaid(ds, "OTHER_PC") ? difference : 0.0), "TOTAL_PREPAID", "TOTAL_COLLECT");
        return;
    }
    // Under another caption the difference is added and the whole sum goes to one side by
    // OTHER_PC; FREIGHT_PC is not looked at. The same figures give 610.
    const double all = freight + others + difference;
    const bool otherPrepaid = prepaid(ds, "OTHER_PC");
    field(ds, "TOTAL_PREPAID").SetValue(otherPrepaid ? all : 0.0);
    field(ds, "TOTAL_COLLECT").SetValue(otherPrepaid ? 0.0 : all);
}

// A waybill stored with a negative weight or rate shows no totals; the user is told when the row
// comes up, and it cannot be posted until it is mended.
void guardWaybill(ClientDataSet& ds, void (*totals)(ClientDataSet&))
{
    // Stops a negative figure as it is entered. The handlers below deal with rows that already
    // hold one when they are loaded.
    for (const char* name : {"CHARGABLE_WT", "RATE"})
        declare(ds, name).OnValidate = job_rules::refuseNegative(NegativeRefused);
    ds.OnCalcFields = [totals](ClientDataSet& set) {
        if (!negativeWeightOrRate(set))
            totals(set);
    };
    ds.AfterScroll = [](ClientDataSet& set) {
        if (negativeWeightOrRate(set))
            ui::ShowMessage(NegativeRefused);
    };
    // The handler already on the set is kept and runs after the check, so it does not see a row
    // with a negative weight or rate. OnCalcFields and AfterScroll are not chained like this.
    auto posting = ds.BeforePost;
    ds.BeforePost = [posting](ClientDataSet& set) {
        if (negativeWeightOrRate(set))
            throw EZnException(NegativeRefused);
        if (posting)
            posting(set);
    };
}

// Runs on a change of any of the three sizes and fills the volume once all are above zero: 120 by
// 80 by 100 gives "960000". Until then TOTAL_VOLUME keeps what it holds, so a volume typed by hand
// survives.
void packageVolume(Field& f)
{
    ClientDataSet& house = f.DataSet();
    const double length = value(house, "PKG_LENGTH");
    const double width = value(house, "PKG_WIDTH");
    const double height = value(house, "PKG_HEIGHT");
    if (length > 0 && width > 0 && height > 0)
        field(house, "TOTAL_VOLUME").SetValue(QString::number(length * width * height, 'g', 15));
}

// Derives the number TOTAL_VOL from the free text TOTAL_VOLUME. Blank text, or text
// IsDigitsOrPoint turns down, counts as 0 and does not stop the post; text it lets through that is
// still no number raises.
void numericVolume(ClientDataSet& house)
{
    const QString text = field(house, "TOTAL_VOLUME").AsString().trimmed();
    double volume = 0;
    if (!text.isEmpty() && IsDigitsOrPoint(text)) {
        bool ok = false;
        volume = text.toDouble(&ok);
        if (!ok)
            throw EZnException(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    }
    field(house, "TOTAL_VOL").SetValue(volume);
}

} // namespace

void TdmShipping::setUpAirTotals()
{
    // On the headers TOTAL_CHARGE is set when weight or rate changes, multiplied as Money; the
    // header totals then read it. The houses work out theirs in OnCalcFields instead.
    for (ClientDataSet* header : {&cdsAirImpHdr, &cdsAirExpHdr})
        for (const char* name : {"CHARGABLE_WT", "RATE"})
            declare(*header, name).OnChange = [](Field& f) {
                ClientDataSet& ds = f.DataSet();
                field(ds, "TOTAL_CHARGE")
                    .SetValue((Money::fromDouble(value(ds, "RATE")) * Money::fromDouble(value(ds, "CHARGABLE_WT"))).toDouble());
            };
    // The totals functions write these fields by name, so they are declared before guardWaybill
    // hooks up the calculation.
    addTotals(cdsAirImpHdr, {"Total_Prepaid", "Total_Collect"});
    addTotals(cdsAirExpHdr, {"TOTAL_PREPAID", "TOTAL_COLLECT", "Total_Due_Carrier", "Total_Due_Agent", "AIRLINE_COMM_AMOUNT"});
    addTotals(cdsAirImpDet, {"Total_Charge", "Total_Prepaid", "Total_Collect"});
    addTotals(cdsAirExpDet, {"TOTAL_CHARGE", "TOTAL_PREPAID", "TOTAL_COLLECT"});
    guardWaybill(cdsAirImpHdr, airImportHeaderTotals);
    guardWaybill(cdsAirExpHdr, airExportHeaderTotals);
    guardWaybill(cdsAirImpDet, airImportHouseTotals);
    guardWaybill(cdsAirExpDet, airExportHouseTotals);

    for (const char* name : {"PKG_LENGTH", "PKG_WIDTH", "PKG_HEIGHT"})
        declare(cdsAirExpDet, name).OnChange = packageVolume;
    // Taken after guardWaybill has set its handler, so the negative check and any earlier rule run
    // first and the volume is converted last, from the text they leave.
    auto posting = cdsAirExpDet.BeforePost;
    cdsAirExpDet.BeforePost = [posting](ClientDataSet& house) {
        if (posting)
            posting(house);
        numericVolume(house);
    };
}
