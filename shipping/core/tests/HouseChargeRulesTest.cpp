/*
 * Checks the rules for houses of shipping jobs and for the charge lines and containers beneath
 * them. Jobs, houses and master charges are written straight to the tables, opened through the
 * module's sets and then changed field by field, so the sets' own handlers do the work under test.
 * The sets are nested: a new house takes defaults from its job's header, and a new charge line
 * takes its number, currency and rate from the records above it. Refusals are compared by their
 * exact message, usually together with a check that the old value or state remains. Company-wide
 * switches for tax and charge editing are set inside the tests, since they change the expected
 * amounts and refusals.
 */
#include "InvoiceFixture.h"

#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"
#include "testkit/LedgerCheck.h"

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

class HouseChargeRules : public InvoiceFixture
{
protected:
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        // Leaves only the charges a test writes itself to be loaded automatically, so the expected
        // lists of keys are complete.
        exec("UPDATE S_CHARGE SET AUTOLOAD = 'N'");
    }
    void TearDown() override
    {
        // This is a global that outlives the fixture, and opening miscellaneous jobs of other
        // types may leave it changed for the next test.
        gvSP_MiscJobType = QStringLiteral("MI");
        InvoiceFixture::TearDown();
    }
    // A master charge of the automatic charges (flags in the order SI, SE, AI, AE, MI, LA).
    void writeCharge(int key, const QString& name, const QString& flags, int sortOrder, double buy = 0, double sell = 0,
                     const QString& taxCode = {}) const
    {
        const auto flag = [&](int i) { return QString(flags[i]); };
        // AUTOLOAD is fixed to Y, which is what makes the charge automatic; the flags only choose
        // the job types. An empty tax code is stored as null, not as an empty text.
        exec("INSERT INTO S_CHARGE (CHARGEKEY, CHARGENAME, NARRATION, SITAG, SETAG, AITAG, AETAG, MITAG, LATAG, AUTOLOAD, "
             "SORT_ORDER, BUYAMOUNT, SELLAMOUNT, UOM_CODE, TAX_CODE, ISACTIVE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'Y', ?, ?, ?, 'Kg', ?, 1)",
             {key, name, name + QStringLiteral(" text"), flag(0), flag(1), flag(2), flag(3), flag(4), flag(5), sortOrder, buy,
              sell, taxCode.isEmpty() ? QVariant() : QVariant(taxCode)});
    }
    // The chargekeys of the current house's lines, in their order.
    static QList<int> lineCharges(ClientDataSet& charges)
    {
        QList<int> keys;
        for (charges.First(); !charges.Eof(); charges.Next())
            keys << charges.FieldByName("CHARGEKEY").AsInteger();
        return keys;
    }
};

TEST_F(HouseChargeRules, NewHousesAreNumberedTaggedAndTakeTheirFamilysDefaults)
{
    writeJob("S_SEAHDR", 40, "SI/000040", "SI");
    exec("UPDATE S_SEAHDR SET LOADING_PORTKEY = 3, DISCHARGE_PORTKEY = 4 WHERE JOB_KEY = 40");
    // Twenty-six houses use up the letters A to Z, so the next house shows what follows them.
    for (int slNo = 1; slNo <= 26; ++slNo)
        writeHouse("S_SEADET", 40, slNo);
    ClientDataSet& houses = shipping->cdsSeaImpDet;
    openJob(JobFamily::SeaImport, 40);
    houses.Append();
    EXPECT_EQ(houses.FieldByName("SLNO").AsInteger(), 27);
    // The code is counted on from A by character: the 27th is the character after Z, which is the
    // bracket.
    EXPECT_EQ(houses.FieldByName("ALPHA_CODE").AsString(), "[");
    EXPECT_EQ(houses.FieldByName("ORIGIN_PORTKEY").AsInteger(), 3);
    EXPECT_EQ(houses.FieldByName("DESTINATION_PORTKEY").AsInteger(), 4);
    // Two fields are joined to check both at once: freight is P and the addressee tag is C.
    EXPECT_EQ(houses.FieldByName("FREIGHT_PC").AsString() + houses.FieldByName("DO_ADDRESEE_TAG").AsString(), "PC");
    EXPECT_EQ(houses.FieldByName("WEIGHT_UNIT").AsString(), "Kg");
    houses.Cancel();

    ClientDataSet& airHeader = shipping->cdsAirExpHdr;
    openJob(JobFamily::AirExport, 0);
    airHeader.Append();
    airHeader.FieldByName("CURR_CODE").SetValue("USD");
    airHeader.FieldByName("CHARGABLE_WT").SetValue(12);
    airHeader.Post();
    ClientDataSet& airHouses = shipping->cdsAirExpDet;
    airHouses.Append();
    EXPECT_EQ(airHouses.FieldByName("SLNO").AsInteger(), 1);
    EXPECT_EQ(airHouses.FieldByName("ALPHA_CODE").AsString(), "A");
    EXPECT_EQ(airHouses.FieldByName("CURR_CODE").AsString(), "USD");
    EXPECT_EQ(airHouses.FieldByName("EXCH_RATE").AsFloat(), airHeader.FieldByName("EXCH_RATE").AsFloat());
    EXPECT_EQ(airHouses.FieldByName("CHARGABLE_WT").AsFloat(), 12);
    EXPECT_EQ(airHouses.FieldByName("HAWB_DATE").AsDate(), airHeader.FieldByName("JOB_DATE").AsDate());
    // The header has no flight date, and the house is not given another date in its place.
    EXPECT_TRUE(airHouses.FieldByName("FLIGHT_DATE").IsNull());
    EXPECT_EQ(airHouses.FieldByName("OCEAN_FREIGHT_DIFF_CAPT").AsString(), "Ocean Fr. Diff.");
    EXPECT_EQ(airHouses.FieldByName("ORIGIN_HANDLING_FEE_CAPT").AsString(), "Origin H. Fee");
    airHouses.Post();
    // The first house has to be posted before the second is appended, so that the numbering finds
    // it and goes on to B.
    airHouses.Append();
    EXPECT_EQ(airHouses.FieldByName("ALPHA_CODE").AsString(), "B");

    ClientDataSet& seaExport = shipping->cdsSeaExpHdr;
    openJob(JobFamily::SeaExport, 0);
    seaExport.Append();
    // The header is still being inserted here; a house can be added before its job is posted.
    shipping->cdsSeaExpDet.Append();
    EXPECT_TRUE(shipping->cdsSeaExpDet.FieldByName("DOCUMENTS").AsString().startsWith("1. ORIGINAL VISAED INVOICE\r2. "));
    EXPECT_EQ(shipping->cdsSeaExpDet.FieldByName("SHP_STAT_ONBOARD").AsString(), "N");
}

TEST_F(HouseChargeRules, ANewHouseReceivesTheAutomaticChargesOfItsJobType)
{
    //                  SI SE AI AE MI LA
    writeCharge(901, "Handling", "YNYNYN", 3, 12.5, 20);
    writeCharge(902, "Documents", "YNYNNY", 1);
    writeCharge(903, "Delivery", "NNNNYY", 2);
    // Has the sea import flag and the lowest sort order, so it would come first in the sea import
    // list if AUTOLOAD were not checked.
    exec("INSERT INTO S_CHARGE (CHARGEKEY, CHARGENAME, SITAG, AUTOLOAD, SORT_ORDER) VALUES (904, 'Manual', 'Y', 'N', 0)");
    // M2 and MI read the MI flag, which gives 903 before 901 by sort order 2 and 3. M3 and LE read
    // the LA flag, which gives 902 before 903 by 1 and 2. An unknown type gets no charges and no
    // error.
    const struct
    {
        const char* jobType;
        QList<int> charges;
    } cases[] = {{"M2", {903, 901}}, {"M3", {902, 903}}, {"MI", {903, 901}}, {"LE", {902, 903}}, {"XX", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jobType);
        ClientDataSet& header = shipping->cdsMiscHdr;
        openJob(JobFamily::Misc, 0);
        header.Append();
        header.FieldByName("JOB_TYPE").SetValue(c.jobType);
        shipping->cdsMiscDet.Append();
        EXPECT_EQ(lineCharges(shipping->cdsMiscCharges), c.charges);
        // Discards the job with its house and lines, so the next job type starts from nothing.
        header.Cancel();
    }
    // Sea imports by sort order, with the master's texts, units and amounts as they stand.
    ClientDataSet& sea = shipping->cdsSeaImpHdr;
    openJob(JobFamily::SeaImport, 0);
    sea.Append();
    sea.FieldByName("CURR_CODE").SetValue("USD");
    sea.Post();
    shipping->cdsSeaImpDet.Append();
    ClientDataSet& lines = shipping->cdsSeaImpCharges;
    // Only 901 and 902 have the SI flag, and their sort orders 3 and 1 put 902 first.
    EXPECT_EQ(lineCharges(lines), (QList<int>{902, 901}));
    ASSERT_TRUE(lines.Locate("CHARGEKEY", 901));
    // Lines are numbered in the order they are loaded, so the second charge gets 2.
    EXPECT_EQ(lines.FieldByName("SEACHARGE_KEY").AsInteger(), 2);
    EXPECT_EQ(lines.FieldByName("NARRATION1").AsString(), "Handling text");
    EXPECT_EQ(lines.FieldByName("SELL_UOM_CODE").AsString(), "Kg");
    EXPECT_DOUBLE_EQ(lines.FieldByName("BUYAMOUNT").AsFloat(), 12.5);
    EXPECT_DOUBLE_EQ(lines.FieldByName("SELLAMOUNT").AsFloat(), 20);
    EXPECT_DOUBLE_EQ(lines.FieldByName("BUYRATE").AsFloat(), 12.5);
    EXPECT_EQ(lines.FieldByName("BUY_CURR_CODE").AsString(), "USD");
    EXPECT_EQ(lines.FieldByName("ALLOCATED").AsInteger(), 0);
    // Saving also proves that lines created by the program, not typed, are complete enough to be
    // stored.
    saveJob(shipping->SetsOf(JobFamily::SeaImport));
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_SEACHARGES").toInt(), 2);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// The number is looked up in the house's own table across jobs, leaving out the house being edited
// and the houses of cancelled jobs.
TEST_F(HouseChargeRules, AHouseBillNumberIsRefusedWhileAnotherLiveHouseHoldsIt)
{
    writeJob("S_SEAHDR", 50, "SI/000050", "SI");
    writeJob("S_SEAHDR", 51, "SE/000051", "SE");
    // The last argument gives the job status U, which the table below treats as cancelled; its
    // number can be used again.
    writeJob("S_SEAHDR", 52, "SE/000052", "SE", "U");
    writeJob("S_MISCHDR", 60, "MI/000060", "MI");
    writeJob("S_MISCHDR", 61, "MI/000061", "MI");
    const std::pair<const char*, int> firstHouses[] = {
        {"S_SEADET", 50}, {"S_SEADET", 51}, {"S_SEADET", 52}, {"S_MISCDET", 60}, {"S_MISCDET", 61}};
    for (const auto& [table, job] : firstHouses)
        writeHouse(table, job, 1);
    writeHouse("S_SEADET", 50, 2);
    exec("UPDATE S_SEADET SET BL_NO = 'BL-1' WHERE JOB_KEY = 50 AND SLNO = 1");
    exec("UPDATE S_SEADET SET BL_NO = 'BL-U' WHERE JOB_KEY = 52");
    exec("UPDATE S_MISCDET SET BL_NO = 'H-1' WHERE JOB_KEY = 60");
    // Sea imports and exports share one table, so a number used by an import is refused on an
    // export and on another house of the same job. Miscellaneous houses have a table of their own
    // and may repeat a sea number.
    const struct
    {
        JobFamily family;
        ClientDataSet* houses;
        int jobKey;
        int slNo;
        const char* blNo;
        const char* refusal;
    } cases[] = {
        {JobFamily::SeaExport, &shipping->cdsSeaExpDet, 51, 1, "BL-1", "This B/L is already entered!"},
        {JobFamily::SeaImport, &shipping->cdsSeaImpDet, 50, 2, "BL-1", "This B/L is already entered!"},
        {JobFamily::SeaImport, &shipping->cdsSeaImpDet, 50, 1, "BL-1", ""},  // the house itself
        {JobFamily::SeaExport, &shipping->cdsSeaExpDet, 51, 1, "BL-U", ""},  // held by a cancelled job
        {JobFamily::SeaImport, &shipping->cdsSeaImpDet, 50, 1, "  ", ""},
        {JobFamily::Misc, &shipping->cdsMiscDet, 61, 1, "H-1", "This House# is already entered!"},
        {JobFamily::Misc, &shipping->cdsMiscDet, 61, 1, "BL-1", ""},  // another table
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blNo);
        openJob(c.family, c.jobKey);
        ASSERT_TRUE(c.houses->Locate("SLNO", c.slNo));
        c.houses->Edit();
        const QString before = c.houses->FieldByName("BL_NO").AsString();
        EXPECT_EQ(refusal([&] { c.houses->FieldByName("BL_NO").SetValue(c.blNo); }), c.refusal);
        // A refusal brings back the number from before; an accepted one is kept as typed,
        // including one made of blanks.
        EXPECT_EQ(c.houses->FieldByName("BL_NO").AsString(), *c.refusal ? before : QString(c.blNo));
        // Nothing is stored, so each case meets the same numbers in the tables.
        c.houses->Cancel();
    }
}

TEST_F(HouseChargeRules, NegativeChargesOfHousesAndAgentAmountsAreRefused)
{
    writeJob("S_SEAHDR", 70, "SI/000070", "SI");
    writeHouse("S_SEADET", 70, 1);
    writeJob("S_AIRHDR", 71, "AI/000071", "AI");
    writeHouse("S_AIRDET", 71, 1);
    openJob(JobFamily::SeaImport, 70);
    openJob(JobFamily::AirImport, 71);
    // One sea house, one air house and one air job header, to show the rule on both levels.
    const std::pair<ClientDataSet*, const char*> cases[] = {{&shipping->cdsSeaImpDet, "COLLECT_CHARGE"},
                                                            {&shipping->cdsAirImpDet, "OTHER_CHARGE"},
                                                            {&shipping->cdsAirImpHdr, "OTHER_AMT_AGENT"}};
    for (const auto& [set, column] : cases) {
        SCOPED_TRACE(column);
        set->Edit();
        set->FieldByName(column).SetValue(5);
        // Even the smallest negative amount is refused and the earlier 5 stays, while zero below
        // is accepted.
        EXPECT_EQ(refusal([&] { set->FieldByName(column).SetValue(-0.01); }), "Negative Value Not Allowed");
        EXPECT_EQ(set->FieldByName(column).AsFloat(), 5);
        set->FieldByName(column).SetValue(0);
        set->Cancel();
    }
}

TEST_F(HouseChargeRules, BuyAndSellAmountsFollowTaxRatesAndTheJobsCurrency)
{
    gvTaxEnabled = true;
    writeJob("S_SEAHDR", 80, "SI/000080", "SI");
    // The sea job has one rate for all its lines. The air job's header has rate 1 and its house
    // 3.6725, so the results show which of the two each amount uses.
    exec("UPDATE S_SEAHDR SET CURR_CODE = 'AED', EXCHRATE = 3.6725 WHERE JOB_KEY = 80");
    writeHouse("S_SEADET", 80, 1);
    writeJob("S_AIRHDR", 81, "AE/000081", "AE");
    exec("UPDATE S_AIRHDR SET CURR_CODE = 'AED', EXCH_RATE = 1 WHERE JOB_KEY = 81");
    writeHouse("S_AIRDET", 81, 1);
    exec("UPDATE S_AIRDET SET CURR_CODE = 'BHD', EXCH_RATE = 3.6725 WHERE JOB_KEY = 81");
    openJob(JobFamily::SeaImport, 80);
    openJob(JobFamily::AirExport, 81);

    ClientDataSet& sea = shipping->cdsSeaImpCharges;
    sea.Append();
    EXPECT_EQ(sea.FieldByName("SEACHARGE_KEY").AsInteger(), 1);
    // The line's buying rate starts from the job header and can then be changed on the line, as is
    // done below with 1.5.
    EXPECT_DOUBLE_EQ(sea.FieldByName("BUY_EXCH_RATE").AsFloat(), 3.6725);
    EXPECT_EQ(sea.FieldByName("SELL_QTY").AsFloat(), 1);
    sea.FieldByName("CHARGEKEY").SetValue(2);
    sea.FieldByName("TAX_CODEB").SetValue("VAT5");
    sea.FieldByName("VOL_WT_NO").SetValue(3);
    sea.FieldByName("BUYRATE").SetValue(10.005);
    sea.FieldByName("BUY_EXCH_RATE").SetValue(1.5);
    // 3 x 10.005 = 30.015, and 5 percent of it is 1.50075, kept as 1.5008. Together they make
    // 31.5158, and times 1.5 that is 47.2737, rounded to 47.27.
    EXPECT_DOUBLE_EQ(sea.FieldByName("tax_amountb").AsFloat(), 1.5008);
    EXPECT_DOUBLE_EQ(sea.FieldByName("BAMOUNT").AsFloat(), 31.5158);
    EXPECT_DOUBLE_EQ(sea.FieldByName("BUYAMOUNT").AsFloat(), 47.27);
    // A customs value bills its tax alone, and earns nothing on the sell side.
    sea.FieldByName("TAX_CODE").SetValue("CV");
    sea.FieldByName("SELLRATE").SetValue(1000);
    // The tax on 1000 is 100, and only that 100 is billed and converted.
    EXPECT_DOUBLE_EQ(sea.FieldByName("tax_amount").AsFloat(), 100);
    EXPECT_DOUBLE_EQ(sea.FieldByName("SAMOUNT").AsFloat(), 100);
    EXPECT_DOUBLE_EQ(sea.FieldByName("SELLAMOUNT").AsFloat(), 100 * 3.6725);
    // The profit leaves tax out on both sides: nothing is earned on the sale and the purchase
    // costs 30.015 x 1.5 = 45.0225.
    EXPECT_DOUBLE_EQ(sea.FieldByName("profit").AsFloat(), -45.0225);
    // Sea jobs keep every decimal of the converted sell amount, air jobs four.
    sea.FieldByName("TAX_CODE").SetValue("");
    sea.FieldByName("SELLRATE").SetValue(33.3333);
    EXPECT_DOUBLE_EQ(sea.FieldByName("SELLAMOUNT").AsFloat(), 33.3333 * 3.6725);
    sea.Post();

    ClientDataSet& air = shipping->cdsAirExpCharges;
    air.Append();
    // A new line starts in the header's currency, whatever the house's.
    EXPECT_EQ(air.FieldByName("BUY_CURR_CODE").AsString(), "AED");
    EXPECT_DOUBLE_EQ(air.FieldByName("BUY_EXCH_RATE").AsFloat(), 1);
    air.FieldByName("CHARGEKEY").SetValue(2);
    air.FieldByName("TAX_CODE").SetValue("");
    air.FieldByName("SELLRATE").SetValue(33.3333);
    // 33.3333 x 3.6725 is 122.41654425, cut here to four decimals. The sell side uses the house's
    // rate although the line's buying rate is the header's 1.
    EXPECT_DOUBLE_EQ(air.FieldByName("SELLAMOUNT").AsFloat(), 122.4165);
    // The buy amount takes the decimals of the house's currency (three for BHD).
    air.FieldByName("BUYRATE").SetValue(1.23456);
    EXPECT_DOUBLE_EQ(air.FieldByName("BUYAMOUNT").AsFloat(), 1.235);
    air.Post();

    // With tax off for the company, codes on lines are ignored.
    gvTaxEnabled = false;
    sea.Edit();
    // Setting the code again makes the line work out its amounts anew after the switch. The
    // customs value rule no longer applies either, so the full sale is billed.
    sea.FieldByName("TAX_CODE").SetValue("CV");
    EXPECT_DOUBLE_EQ(sea.FieldByName("tax_amount").AsFloat(), 0);
    EXPECT_DOUBLE_EQ(sea.FieldByName("tax_amountb").AsFloat(), 0);
    EXPECT_DOUBLE_EQ(sea.FieldByName("SELLAMOUNT").AsFloat(), 33.3333 * 3.6725);
    sea.FieldByName("BUYRATE").SetValue(10.005);
    // 3 x 10.005 x 1.5 = 45.0225 without tax, rounded to 45.02; with tax the same line came to
    // 47.27.
    EXPECT_DOUBLE_EQ(sea.FieldByName("BUYAMOUNT").AsFloat(), 45.02);
    sea.Cancel();
}

TEST_F(HouseChargeRules, AnAirHouseTakesTheRateOfItsCurrencyAndRoundsItsBuyRatesToIt)
{
    writeJob("S_AIRHDR", 85, "AI/000085", "AI");
    writeHouse("S_AIRDET", 85, 1);
    // Stored with five decimals, to show that choosing a currency on the house rounds lines that
    // already exist.
    exec("INSERT INTO S_AIRCHARGES (JOB_KEY, SLNO, AIRCHARGE_KEY, CHARGEKEY, BUYRATE) VALUES (85, 1, 1, 2, 1.23456)");
    exec("UPDATE CURRENCY SET CONV_FACTOR = 3.6725 WHERE CURRENCY_CODE = 'USD'");
    // The currency list is held in memory, so it has to be read again to see the changed factor.
    lookups->cdsCurrencyL.Close();
    lookups->cdsCurrencyL.Open();
    openJob(JobFamily::AirImport, 85);
    ClientDataSet& house = shipping->cdsAirImpDet;
    house.Edit();
    house.FieldByName("CURR_CODE").SetValue("USD");
    EXPECT_DOUBLE_EQ(house.FieldByName("EXCH_RATE").AsFloat(), 3.6725);
    // Changing the house's currency reaches down to its lines: 1.23456 becomes 1.23 with the two
    // decimals of USD.
    EXPECT_DOUBLE_EQ(shipping->cdsAirImpCharges.FieldByName("BUYRATE").AsFloat(), 1.23);
    house.FieldByName("EXCH_RATE").SetValue(2.5);
    // An unknown currency has no factor to offer, so the rate typed before it stays.
    house.FieldByName("CURR_CODE").SetValue("XYZ");
    EXPECT_DOUBLE_EQ(house.FieldByName("EXCH_RATE").AsFloat(), 2.5);
}

TEST_F(HouseChargeRules, AChargeKeyBringsTheMastersDefaults)
{
    gvTaxEnabled = true;
    // No job type flag is set, so the charge is not loaded by itself but can still be picked by
    // key.
    writeCharge(920, "Customs", "NNNNNN", 0, 7, 11, "VAT5");
    writeJob("S_MISCHDR", 90, "MI/000090", "MI");
    exec("UPDATE S_MISCHDR SET CURR_CODE = 'AED', EXCHRATE = 1 WHERE JOB_KEY = 90");
    writeHouse("S_MISCDET", 90, 1);
    openJob(JobFamily::Misc, 90);
    ClientDataSet& lines = shipping->cdsMiscCharges;
    lines.Append();
    lines.FieldByName("CHARGEKEY").SetValue(920);
    EXPECT_EQ(lines.FieldByName("NARRATION1").AsString(), "Customs text");
    EXPECT_EQ(lines.FieldByName("BUY_UOM_CODE").AsString() + lines.FieldByName("SELL_UOM_CODE").AsString(), "KgKg");
    EXPECT_DOUBLE_EQ(lines.FieldByName("BUYRATE").AsFloat(), 7);
    EXPECT_EQ(lines.FieldByName("TAX_CODE").AsString(), "VAT5");
    // The sell side is 11 plus 5 percent, 11.55. The master's tax code goes to the sell side only,
    // so the buy side stays at 7.
    EXPECT_DOUBLE_EQ(lines.FieldByName("SAmount").AsFloat(), 11.55);
    EXPECT_DOUBLE_EQ(lines.FieldByName("BAmount").AsFloat(), 7);
    // A narration typed first stays; a key the master lacks changes nothing.
    lines.FieldByName("NARRATION1").SetValue("Own text");
    lines.FieldByName("CHARGEKEY").SetValue(2);
    EXPECT_EQ(lines.FieldByName("NARRATION1").AsString(), "Own text");
    lines.FieldByName("CHARGEKEY").SetValue(999);
    // The zero rate and the VAT code come from charge 2, chosen just before; key 999 left them as
    // they were.
    EXPECT_DOUBLE_EQ(lines.FieldByName("BUYRATE").AsFloat(), 0);
    EXPECT_EQ(lines.FieldByName("TAX_CODE").AsString(), "VAT");
    // The sell quantity of a miscellaneous line is billed with its own tax.
    lines.FieldByName("TAX_CODE").SetValue("VAT5");
    lines.FieldByName("SELLRATE").SetValue(100);
    lines.FieldByName("SELL_QTY").SetValue(2);
    // 2 x 100 = 200, plus 5 percent tax of 10.
    EXPECT_DOUBLE_EQ(lines.FieldByName("SELLAMOUNT").AsFloat(), 210);
}

// Follows one job from new to invoiced, first with editing switched off by the setup and then on.
// A line whose payment has been processed is protected from deletion in both cases.
TEST_F(HouseChargeRules, TheChargesOfAnInvoicedJobAreFrozenUnlessTheSetupAllowsEditing)
{
    setSetup("CHARGES_EDITING_AFTER_INVOICING", "N");
    writeCharge(930, "Freight", "YNNNNN", 1);
    // A new job is not invoiced: its house gets its automatic charges.
    ClientDataSet& header = shipping->cdsSeaImpHdr;
    openJob(JobFamily::SeaImport, 0);
    header.Append();
    header.Post();
    shipping->cdsSeaImpDet.Append();
    EXPECT_EQ(lineCharges(shipping->cdsSeaImpCharges), QList<int>{930});
    saveJob(shipping->SetsOf(JobFamily::SeaImport));
    const int jobKey = header.FieldByName("JOB_KEY").AsInteger();
    const QString jobNo = header.FieldByName("JOB_NO").AsString();
    // Written by SQL because the job is about to be invoiced. The line's ALLOC_VOUCHER_NO of 7
    // marks its payment as processed, which matters for the deletion further down.
    writeHouse("S_SEADET", jobKey, 2);
    exec("INSERT INTO S_SEACHARGES (JOB_KEY, SLNO, SEACHARGE_KEY, CHARGEKEY, ALLOC_VOUCHER_NO) VALUES (?, 2, 1, 930, 7)",
         {jobKey});
    writeDocument(1, 1, "SI", jobKey, jobNo, 1);
    writeDocument(1, 2, "SI", jobKey, jobNo, 2);

    openJob(JobFamily::SeaImport, jobKey);
    ClientDataSet& houses = shipping->cdsSeaImpDet;
    ClientDataSet& lines = shipping->cdsSeaImpCharges;
    // An edit of the job's first house made before the refusal stays.
    houses.Edit();
    houses.FieldByName("MARKS_NO").SetValue("kept");
    houses.Post();
    ASSERT_TRUE(houses.Locate("SLNO", 2));
    // Adding, changing and deleting are each stopped by their own message before the set leaves
    // Browse, so nothing has to be cancelled and the line count stays at 1.
    EXPECT_EQ(refusal([&] { lines.Append(); }), "Cannot add charges as this job is already invoiced!");
    EXPECT_EQ(refusal([&] { lines.Edit(); }), "Cannot modify charges as this job is already invoiced!");
    EXPECT_EQ(refusal([&] { lines.Delete(); }), "Cannot delete charges as this job is already invoiced!");
    EXPECT_EQ(lines.State(), DataSetState::Browse);
    EXPECT_EQ(lines.RecordCount(), 1);
    ASSERT_TRUE(houses.Locate("SLNO", 1));
    // The refusals on the second house must not throw away the change already posted on the first.
    EXPECT_EQ(houses.FieldByName("MARKS_NO").AsString(), "kept");
    // A house not yet saved leaves the job unbilled.
    houses.Append();
    EXPECT_EQ(refusal([&] { lines.Append(); }), "");
    // The line is cancelled before the house it belongs to.
    lines.Cancel();
    houses.Cancel();

    // Takes effect on the open job, which is not loaded again. The line with voucher 7 can now be
    // edited, but deleting it is still refused.
    setSetup("CHARGES_EDITING_AFTER_INVOICING", "Y");
    ASSERT_TRUE(houses.Locate("SLNO", 2));
    lines.Edit();
    lines.FieldByName("SELLRATE").SetValue(5);
    lines.Post();
    EXPECT_EQ(refusal([&] { lines.Delete(); }), "Cannot delete charges as this payment is already processed!");
    lines.Append();
    EXPECT_EQ(lines.FieldByName("SEACHARGE_KEY").AsInteger(), 2);
    lines.FieldByName("CHARGEKEY").SetValue(930);
    lines.Post();
    lines.Delete();
    EXPECT_EQ(lines.RecordCount(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(HouseChargeRules, ContainersAreNumberedWithinTheirHouse)
{
    writeJob("S_SEAHDR", 95, "SE/000095", "SE");
    writeHouse("S_SEADET", 95, 1);
    exec("INSERT INTO S_CONTAINER (JOB_KEY, SLNO, CONT_KEY) VALUES (95, 1, 4)");
    openJob(JobFamily::SeaExport, 95);
    ClientDataSet& containers = shipping->cdsSeaExpContainer;
    containers.Append();
    // The next key is the highest in the house plus one, 4 + 1, not the number of containers plus
    // one.
    EXPECT_EQ(containers.FieldByName("CONT_KEY").AsInteger(), 5);
    EXPECT_EQ(containers.FieldByName("VOYTYPE").AsString(), "SE");
    // Adding a container opens its house for editing, so the house counts as changed along with
    // it.
    EXPECT_EQ(shipping->cdsSeaExpDet.State(), DataSetState::Edit);
}

} // namespace
