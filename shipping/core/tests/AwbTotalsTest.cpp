/*
 * Checks the amounts that air job headers and their houses work out as fields are set, and what is
 * stored when they are posted. The tests open a job through the fixture, write fields into the
 * module's live sets and read the calculated fields back at once, so the order of the writes
 * matters. Totals are split between prepaid and collect by the P or C of the freight and of the
 * other charges. The last two tests cover text volumes and stored jobs whose figures would be
 * refused if typed.
 */
#include "ShippingFixture.h"

#include "app/shared/SessionConnections.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"
#include "testkit/LedgerCheck.h"

using platform::db::ClientDataSet;

namespace {

class AwbTotals : public ShippingFixture
{
protected:
    void SetUp() override
    {
        ShippingFixture::SetUp();
        // Without this, new houses would bring in automatic charges that these tests do not
        // expect.
        exec("UPDATE S_CHARGE SET AUTOLOAD = 'N'");
        openYear(1);
    }
    // Writes the fields in the order listed, so validations that depend on earlier fields see them
    // already filled.
    static void set(ClientDataSet& ds, std::initializer_list<std::pair<const char*, QVariant>> values)
    {
        for (const auto& [name, v] : values)
            ds.FieldByName(name).SetValue(v);
    }
    static double get(ClientDataSet& ds, const char* name) { return ds.FieldByName(name).AsFloat(); }
    // Returns the message of the exception the action throws, or an empty string when it goes
    // through, so one comparison covers both outcomes.
    static QString refusal(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }
};

// The weight charge is 10 x 2.5 = 25 until a figure is typed over it. The whole of it then moves
// between prepaid and collect with FREIGHT_PC.
TEST_F(AwbTotals, TheWeightChargeFollowsWeightAndRateAndHeaderTotalsTheirSides)
{
    ClientDataSet& header = shipping->cdsAirImpHdr;
    openJob(JobFamily::AirImport, 0);
    header.Append();
    set(header, {{"CHARGABLE_WT", 10}, {"RATE", 2.5}});
    EXPECT_DOUBLE_EQ(get(header, "TOTAL_CHARGE"), 25);
    header.FieldByName("TOTAL_CHARGE").SetValue(30);
    EXPECT_DOUBLE_EQ(get(header, "Total_Prepaid"), 30);
    EXPECT_DOUBLE_EQ(get(header, "Total_Collect"), 0);
    header.FieldByName("FREIGHT_PC").SetValue("C");
    EXPECT_DOUBLE_EQ(get(header, "Total_Collect"), 30);
    EXPECT_DOUBLE_EQ(get(header, "Total_Prepaid"), 0);
    // A new rate replaces the typed charge with 10 x 3, which happens to be the same 30.
    header.FieldByName("RATE").SetValue(3);
    EXPECT_DOUBLE_EQ(get(header, "TOTAL_CHARGE"), 30);
    EXPECT_EQ(refusal([&] { header.FieldByName("RATE").SetValue(-1); }), "Negative Value not Allowed");
    // The refused value is not kept; the field still holds the last accepted rate.
    EXPECT_DOUBLE_EQ(get(header, "RATE"), 3);
    header.Post();
    {
        platform::db::Transaction save(AccountsConnection());
        platform::db::UpdateBatch batch;
        ASSERT_EQ(batch.Apply(header, 0), 0);
        // The database transaction is committed first, and only then does the batch mark the set's
        // changes as saved.
        save.commit();
        batch.Commit();
    }
    EXPECT_DOUBLE_EQ(value("SELECT TOTAL_CHARGE FROM S_AIRHDR").toDouble(), 30);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(AwbTotals, ExportHeadersAddTheCarriersAndTheAgentsChargesAndTheCommission)
{
    ClientDataSet& header = shipping->cdsAirExpHdr;
    openJob(JobFamily::AirExport, 0);
    header.Append();
    set(header, {{"TOTAL_CHARGE", 100}, {"BAS_AMT_CARRIER", 1}, {"DGR_AMT_CARRIER", 2}, {"OTHER_AMT_CARRIER", 3},
                 {"ITLEVY", 4}, {"WRS", 5}, {"FSC", 6}, {"OTHER_AMT1", 7}, {"OTHER_AMT2", 8}, {"AGENCY_AMT_AGENT", 10},
                 {"TPTN_AMT_AGENT", 20}, {"DOC_AMT_AGENT", 30}, {"OTHER_AMT_AGENT", 40}, {"TOT_TAX", 0.5},
                 {"TOT_VAL_CHARGE", 0.25}, {"AIRLINE_COMM_PERC", 5}, {"AIRLINE_COMM_ON", 1000}});
    // The three carrier amounts, ITLEVY, WRS, FSC and the two other amounts are 1 to 8 and add up
    // to 36; the four agent amounts make 100.
    EXPECT_DOUBLE_EQ(get(header, "Total_Due_Carrier"), 36);
    EXPECT_DOUBLE_EQ(get(header, "Total_Due_Agent"), 100);
    // 100 weight charge + 36 + 100 + 0.5 tax + 0.25 valuation charge. OTHER_PC below moves
    // everything but the weight charge, 136.75, to collect.
    EXPECT_DOUBLE_EQ(get(header, "TOTAL_PREPAID"), 236.75);
    EXPECT_DOUBLE_EQ(get(header, "TOTAL_COLLECT"), 0);
    EXPECT_DOUBLE_EQ(get(header, "AIRLINE_COMM_AMOUNT"), 50);
    header.FieldByName("OTHER_PC").SetValue("C");
    EXPECT_DOUBLE_EQ(get(header, "TOTAL_PREPAID"), 100);
    EXPECT_DOUBLE_EQ(get(header, "TOTAL_COLLECT"), 136.75);
    header.FieldByName("AIRLINE_COMM_ON").SetValue(0);
    // Without an amount to take commission on, the field is empty rather than zero.
    EXPECT_TRUE(header.FieldByName("AIRLINE_COMM_AMOUNT").IsNull());
}

TEST_F(AwbTotals, HouseTotalsSplitFreightAndOtherChargesByTheirSides)
{
    ClientDataSet& importHeader = shipping->cdsAirImpHdr;
    openJob(JobFamily::AirImport, 0);
    importHeader.Append();
    importHeader.Post();
    ClientDataSet& imports = shipping->cdsAirImpDet;
    imports.Append();
    set(imports, {{"CHARGABLE_WT", 10}, {"RATE", 2}, {"WRS", 1}, {"MISC", 2}, {"OTHER_CHARGE", 3},
                  {"OCEAN_FREIGHT_DIFF", 4}, {"ORIGIN_HANDLING_FEE", 5}, {"OTHER_PC", "C"}});
    EXPECT_DOUBLE_EQ(get(imports, "Total_Charge"), 20);
    // The charges come to 35. Prepaid gets the freight of 20 and 3 more; collect gets the
    // remaining 3, the difference of 4 and the handling fee of 5.
    EXPECT_DOUBLE_EQ(get(imports, "Total_Prepaid"), 23);
    EXPECT_DOUBLE_EQ(get(imports, "Total_Collect"), 12);

    ClientDataSet& exportHeader = shipping->cdsAirExpHdr;
    openJob(JobFamily::AirExport, 0);
    exportHeader.Append();
    exportHeader.Post();
    ClientDataSet& exports = shipping->cdsAirExpDet;
    exports.Append();
    set(exports, {{"CHARGABLE_WT", 10}, {"RATE", 2}, {"WRS", 1}, {"MISC", 2}, {"OTHER_CHARGE", 3},
                  {"OCEAN_FREIGHT_DIFF", 4}, {"ORIGIN_HANDLING_FEE", 5}});
    // The caption decides how the difference is treated. Under the ocean freight caption it is
    // subtracted on prepaid, as in 23 + 3 - 4 + 5 = 27, and left out on collect, as in 3 + 5 = 8.
    // Under another caption all 35 follow OTHER_PC, and FREIGHT_PC has no effect.
    const struct
    {
        const char* caption;
        const char* freight;
        const char* other;
        double prepaid;
        double collect;
    } cases[] = {
        {"Ocean Fr. Diff.", "P", "P", 23 + 3 - 4 + 5, 0},  // the difference comes off
        {"Ocean Fr. Diff.", "P", "C", 23, 8},              // and is not billed on collect
        {"Ocean Fr. Diff.", "C", "P", 4, 23},
        {"Sea Freight", "C", "P", 35, 0},  // any other caption: all on the other charges' side
        {"Sea Freight", "P", "C", 0, 35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + c.freight + c.other);
        set(exports, {{"OCEAN_FREIGHT_DIFF_CAPT", c.caption}, {"FREIGHT_PC", c.freight}, {"OTHER_PC", c.other}});
        EXPECT_DOUBLE_EQ(get(exports, "TOTAL_CHARGE"), 20);
        EXPECT_DOUBLE_EQ(get(exports, "TOTAL_PREPAID"), c.prepaid);
        EXPECT_DOUBLE_EQ(get(exports, "TOTAL_COLLECT"), c.collect);
    }
}

TEST_F(AwbTotals, ThePackageVolumeIsWrittenAsTextAndReadBackWhenItIsANumber)
{
    ClientDataSet& header = shipping->cdsAirExpHdr;
    openJob(JobFamily::AirExport, 0);
    header.Append();
    header.Post();
    ClientDataSet& house = shipping->cdsAirExpDet;
    house.Append();
    set(house, {{"PKG_LENGTH", 1.5}, {"PKG_WIDTH", 2}, {"PKG_HEIGHT", 0.5}});
    // 1.5 x 2 x 0.5 gives 1.5. A zero width afterwards does not clear the text.
    EXPECT_EQ(house.FieldByName("TOTAL_VOLUME").AsString(), "1.5");
    house.FieldByName("PKG_WIDTH").SetValue(0);
    EXPECT_EQ(house.FieldByName("TOTAL_VOLUME").AsString(), "1.5");
    house.Post();
    EXPECT_DOUBLE_EQ(get(house, "TOTAL_VOL"), 1.5);
    // Posting turns the text into TOTAL_VOL. Surrounding blanks are ignored and text with letters
    // or nothing in it counts as 0, but digits and points that form no number stop the post.
    const struct
    {
        const char* typed;
        double volume;
        const char* refusal;
    } cases[] = {{" 12.25 ", 12.25, ""}, {"12 cbm", 0, ""}, {"", 0, ""}, {"1.2.3", 0, "'1.2.3' is not a valid floating point value"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        house.Edit();
        house.FieldByName("TOTAL_VOLUME").SetValue(c.typed);
        EXPECT_EQ(refusal([&] { house.Post(); }), c.refusal);
        if (!*c.refusal)
            EXPECT_DOUBLE_EQ(get(house, "TOTAL_VOL"), c.volume);
        else
            house.Cancel();
    }
}

// A stored negative figure must not keep a job from being opened and corrected.
TEST_F(AwbTotals, AJobStoredWithANegativeWeightOrCommissionStillOpens)
{
    // Inserted by SQL because the sets refuse a negative weight. Job 5 has a bad weight and
    // commission, job 6 only a bad commission.
    exec("INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, CHARGABLE_WT, RATE, TOTAL_CHARGE, "
         "FREIGHT_PC, AIRLINE_COMM_PERC, AIRLINE_COMM_ON) VALUES (5, 'AE/000005', 'AE', '2023-03-01', 'O', -2, 4, -8, 'P', -5, 1000)");
    exec("INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, CHARGABLE_WT, RATE, TOTAL_CHARGE, "
         "FREIGHT_PC, AIRLINE_COMM_PERC, AIRLINE_COMM_ON) VALUES (6, 'AE/000006', 'AE', '2023-03-01', 'O', 2, 4, 8, 'P', -5, 1000)");
    ClientDataSet& header = shipping->cdsAirExpHdr;
    openJob(JobFamily::AirExport, 6);
    // A negative commission gives no message, only an empty commission amount.
    EXPECT_TRUE(answers.texts().isEmpty());
    EXPECT_DOUBLE_EQ(get(header, "TOTAL_PREPAID"), 8);
    EXPECT_TRUE(header.FieldByName("AIRLINE_COMM_AMOUNT").IsNull());

    openJob(JobFamily::AirExport, 5);
    ASSERT_EQ(header.RecordCount(), 1);
    // The bad weight is reported once and the totals stay empty, but the record is loaded.
    EXPECT_EQ(answers.texts(), QStringList{"Negative Value not Allowed"});
    EXPECT_TRUE(header.FieldByName("TOTAL_PREPAID").IsNull());
    EXPECT_EQ(header.FieldByName("JOB_NO").AsString(), "AE/000005");
    // It is not saved again until the weight is mended.
    header.Edit();
    EXPECT_EQ(refusal([&] { header.Post(); }), "Negative Value not Allowed");
    header.FieldByName("CHARGABLE_WT").SetValue(2);
    header.Post();
    // 2 x 4 = 8. The commission percentage is still -5 and does not stop the post.
    EXPECT_DOUBLE_EQ(get(header, "TOTAL_PREPAID"), 8);
}

} // namespace
