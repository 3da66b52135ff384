// What the job documents compute: charge lines, waybill boxes and the texts of the bills.
#include "shipping/reports/DocumentFigures.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Builds Money from a readable decimal, so that expected and computed figures are compared as
// Money and not as raw doubles.
Money m(double value)
{
    return Money::fromDouble(value);
}

TEST(DocumentFigures, ChargeLinesRoundEveryProductToFourDecimalsTiesToEven)
{
    ChargeLine line;
    line.sellRate = m(0.0125);
    line.sellQty = m(0.5);  // 0.00625: a tie, to the even 0.0062
    // The stored amount is set 0.0001 above the rounded product 0.0062, so the results show which
    // of the two a charge family taxes.
    line.sellAmount = m(0.0063);
    line.buyRate = m(0.0375);
    // On the buy side volWtNo is the quantity: 0.0375 × 0.5 = 0.01875 is a tie and goes up to the
    // even 0.0188. With the sell tie going down to 0.0062, the pair rules out both plain half-up
    // rounding and cutting off.
    line.volWtNo = m(0.5);  // 0.01875 -> 0.0188
    line.buyAmount = m(0.0188);
    line.taxPerc = m(50);
    line.taxPercB = m(50);
    const ChargeFigures sea = ChargeFiguresOf(line, ChargeFamily::SeaAir);
    EXPECT_EQ(sea.samount, m(0.0062));
    EXPECT_EQ(sea.taxAmount, m(0.0031));   // 0.0062 × 50 / 100
    EXPECT_EQ(sea.netAmount, m(0.0093));
    EXPECT_EQ(sea.taxAmountB, m(0.0094));  // 0.0188 × 50 / 100
    EXPECT_EQ(sea.netAmountB, m(0.0282));
    // The rounded products would give 0.0062 - 0.0188 = -0.0126. The expected -0.0125 is the
    // difference of the stored amounts, 0.0063 - 0.0188, and also that of the unrounded products.
    EXPECT_EQ(sea.profit, m(-0.0125));
    // Miscellaneous lines tax their stored amounts.
    const ChargeFigures misc = ChargeFiguresOf(line, ChargeFamily::Misc);
    EXPECT_EQ(misc.taxAmount, m(0.0032));  // 0.0063 × 50 / 100 = 0.00315, a tie to even
    EXPECT_EQ(misc.netAmount, m(0.0095));
    // The buy tax is the same in both families because the stored buy amount equals the rounded
    // product, 0.0188.
    EXPECT_EQ(misc.taxAmountB, m(0.0094));
}

TEST(DocumentFigures, ANullZeroOrNegativeTaxRateIsNoTax)
{
    EXPECT_FALSE(TaxRateOf(QVariant()));
    EXPECT_FALSE(TaxRateOf(0.0));
    EXPECT_FALSE(TaxRateOf(-5.0));
    // A positive rate has to come through, otherwise a function that refuses every rate would pass
    // the three checks above.
    ASSERT_TRUE(TaxRateOf(5.0));
    ChargeLine line;
    line.sellRate = m(100);
    line.sellQty = m(2);
    line.sellAmount = m(200);
    // The negative rate becomes no rate before it reaches the line, so the net stays 100 × 2 =
    // 200. Applied as it stands, -5% would lower it to 190.
    line.taxPerc = TaxRateOf(-5.0);
    EXPECT_EQ(ChargeFiguresOf(line, ChargeFamily::SeaAir).netAmount, m(200));
}

TEST(DocumentFigures, TheMasterWaybillSplitsFreightAndOtherChargesByTheirOwnTerms)
{
    MasterWaybillAmounts a;
    // The two terms differ on purpose: only then do the totals show which charge follows which
    // term. The weight charge follows freightPC; valuation, tax and both dues follow otherPC.
    a.freightPC = "P";
    a.otherPC = "C";
    a.weightCharge = m(1200);
    a.valuationCharge = m(30);
    a.tax = m(15);
    // Amounts stand in the first and in a later place of each list, so a total that reads just the
    // first entry fails: 40 + 5 = 45 for the carrier, 25 + 1 = 26 for the agent.
    a.dueCarrier = {m(40), m(0), m(0), m(0), m(0), m(5), m(0), m(0)};
    a.dueAgent = {m(25), m(0), m(0), m(1)};
    const MasterWaybillFigures f = MasterWaybillFiguresOf(a);
    EXPECT_EQ(f.totalDueCarrier, m(45));
    EXPECT_EQ(f.totalDueAgent, m(26));
    EXPECT_EQ(f.totalPrepaid, m(1200));
    EXPECT_EQ(f.totalCollect, m(30 + 45 + 26 + 15));
    // The boxes stand in the column of the other charges' terms.
    EXPECT_EQ(f.weightCollect, m(1200));
    // The weight charge counts in the prepaid total above, yet its box is on the collect side.
    // Total and box follow different terms, so one can't be derived from the other.
    EXPECT_EQ(f.weightPrepaid, Money());
    EXPECT_EQ(f.valuationCollect, m(30));
    EXPECT_EQ(f.dueAgentCollect, m(26));
    EXPECT_EQ(f.dueCarrierCollect, m(45));
    EXPECT_EQ(f.terms.freightDesc, "*** FREIGHT PREPAID ***");
    EXPECT_EQ(f.terms.freightAbbrev, "PP");
    EXPECT_EQ(f.terms.valuationCollectX, "X");
    EXPECT_EQ(f.terms.othersCollectX, "X");
    EXPECT_TRUE(f.terms.valuationPrepaidX.isEmpty());
    // Swapping the terms must swap the totals: the weight charge of 1200 is collected, and 30 + 45
    // + 26 + 15 = 116 is prepaid.
    a.freightPC = "C";
    a.otherPC = "P";
    const MasterWaybillFigures g = MasterWaybillFiguresOf(a);
    EXPECT_EQ(g.totalCollect, m(1200));
    EXPECT_EQ(g.totalPrepaid, m(116));
    EXPECT_EQ(g.terms.freightDesc, "*** FREIGHT COLLECT ***");
    EXPECT_EQ(g.terms.valuationPrepaidX, "X");
}

TEST(DocumentFigures, TheOceanFreightDifferenceIsCollectedFromTheConsignee)
{
    HouseWaybillAmounts a;
    a.freightPC = "P";
    a.oceanFreightDiffCaption = "Ocean Fr. Diff.";
    // The freight is 100 × 5 = 500. With this caption the 50 is a part of it, so 450 stays prepaid
    // and 50 is collected.
    a.chargeableWeight = m(100);
    a.rate = m(5);
    a.oceanFreightDiff = m(50);
    a.otherCharge = m(7);  // not counted with the ocean difference
    HouseWaybillFigures f = HouseWaybillFiguresOf(a);
    EXPECT_EQ(f.totalCharge, m(500));
    EXPECT_EQ(f.totalPrepaid, m(450));
    EXPECT_EQ(f.totalCollect, m(50));
    // On collect terms the consignee pays the whole 500, so the difference no longer splits
    // anything and nothing is left prepaid.
    a.freightPC = "C";
    f = HouseWaybillFiguresOf(a);
    EXPECT_EQ(f.totalCollect, m(500));
    EXPECT_EQ(f.totalPrepaid, Money());
    // The caption selects the rule. Under this one the difference is a charge on top of the
    // freight, and the other charge of 7 counts too: 500 + 3 + 50 + 7 = 560, all on the side of
    // the freight terms.
    a.oceanFreightDiffCaption = "Freight Diff";
    a.wrs = m(3);
    f = HouseWaybillFiguresOf(a);
    EXPECT_EQ(f.totalCollect, m(500 + 3 + 50 + 7));
    a.freightPC = "P";
    f = HouseWaybillFiguresOf(a);
    EXPECT_EQ(f.totalPrepaid, m(560));
    EXPECT_EQ(f.totalCollect, Money());
    EXPECT_EQ(f.terms.valuationPrepaidX, "X") << "the house's crosses follow its freight terms";
}

TEST(DocumentFigures, TheWaybillNumberCarriesTheOriginCode)
{
    // The first dash is replaced by the origin code with two blanks on each side, while the blank
    // inside the serial number stays. Outer blanks are trimmed, and an empty number stays empty
    // instead of showing a lone origin code.
    EXPECT_EQ(WaybillNumberWithOrigin("176-1234 5675", "XYZ"), "176  XYZ  1234 5675");
    EXPECT_EQ(WaybillNumberWithOrigin("  176-1234 5675 ", "XYZ"), "176  XYZ  1234 5675");
    EXPECT_EQ(WaybillNumberWithOrigin("", "XYZ"), "");
}

TEST(DocumentFigures, TheRoutingHasTwoLinesAndAThirdForAThirdLeg)
{
    const FlightLeg first{"XYZ", "FRA", "TA", "TA101", QDate(2023, 6, 2)};
    const FlightLeg second{"FRA", "LHR", "TB", "TB202", QDate(2023, 6, 3)};
    // An empty third leg adds neither a line nor a trailing line break.
    EXPECT_EQ(FlightRouteText(first, second, {}), "XYZ-FRA  TA  TA101  02-06-23\nFRA-LHR  TB  TB202  03-06-23");
    const FlightLeg third{"LHR", "JFK", "TC", "TC3", QVariant()};
    EXPECT_EQ(FlightRouteText(first, second, third).split('\n').size(), 3);
    // The two blanks before the date remain when the date is null, so the expected text ends with
    // them.
    EXPECT_TRUE(FlightRouteText(first, second, third).endsWith("LHR-JFK  TC  TC3  ")) << "no date, no text";
}

TEST(DocumentFigures, TheTextsOfTheBillsAndReceipts)
{
    EXPECT_EQ(CarriageValueText(1234.5), "US $ 1234.50");
    EXPECT_EQ(CarriageValueText(0.0), "");
    EXPECT_EQ(CarriageValueText(QVariant()), "");
    // A null seal drops its whole line, as for C2. The size 40 is given but does not appear in a
    // receipt, whereas the marks of a master bill below do print it.
    EXPECT_EQ(CargoReceiptDescription(" GOODS ", "PO1", "S1", {{"C1", "SEAL1", "40"}, {"C2", QVariant(), QVariant()}}),
              "GOODS\nPO# PO1\nStyle# \nS1\nContainer# C1\nSeal# SEAL1\nContainer# C2\n");
    EXPECT_EQ(CargoReceiptDescription("GOODS", QVariant(), QVariant(), {}), "GOODS\n");
    EXPECT_EQ(BillGoodsText("GOODS", "", "S", "STYLE# ", true, true, true),
              "GOODS\nSTYLE# S\nClean Shipped on board\nShippers load stow & count\nReceived for shipment");
    EXPECT_EQ(MasterBillMarksText("M", {{"C1", QVariant(), "20GP"}}), "M\nContainer# C1\nSize 20GP\n");
    // Here the lines are joined without a closing line break, unlike the receipt and the marks,
    // and the null last argument adds nothing.
    EXPECT_EQ(HouseWaybillItemText("PHONES", "PO-A1", QVariant()), "PHONES\nPO# PO-A1");
}

} // namespace
