// The air documents and air waybills printed to PDF for the fixture's air jobs.
#include "JobDocumentFixture.h"

#include "platform/db/ClientDataSet.h"
#include "platform/report/Report.h"
#include "shipping/invoicing/ShippingVoucherReports.h"

namespace {

using AirDocumentsTest = JobDocumentFixture;

// Gives the lines of the printed text that hold the part, so that a test can count how often a row
// appears; contains() on the whole text would pass for one row or for several.
QStringList linesWith(const QString& text, const QString& part)
{
    QStringList found;
    for (const QString& line : text.split('\n'))
        if (line.contains(part))
            found << line;
    return found;
}

// Prints job 201 three times: as the fixture wrote it, after a third leg is added to its header,
// and with 1 as the second argument of ShowMAWB.
TEST_F(AirDocumentsTest, TheMasterWaybillSplitsPrepaidAndCollectAndPrintsTheRouting)
{
    const QString text = print([](TdmShippingRpt& m) { m.ShowMAWB(201, 0); });
    // A message shown during the print ends the test here, so the failure names that message
    // instead of listing every expected text as missing.
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    for (const char* expected : {"176 XYZ 1234 5675", "*** FREIGHT PREPAID ***", "XYZ-FRA TA TA101 02-06-23",
                                 "FRA-LHR TB TB202 03-06-23", "AIR SHIPPER CO", "AIR CONSIGNEE LTD", "NOTIFY:",
                                 "AIR NOTIFY PARTY", "MC: 40.00", "AW: 25.00", "HANSA AGENTS", "96-1-2345"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("MY:")) << "a caption without an amount";
    // Prepaid holds the weight charge; collect the valuation, tax and the charges due agent and carrier.
    EXPECT_TRUE(text.contains("1,200.00"));
    // The last two of these amounts are the ones printed above as "AW: 25.00" and "MC: 40.00", so
    // 110.00 ties the collect total to the listed charges.
    EXPECT_TRUE(text.contains("110.00")) << "30 + 15 + 25 + 40";
    // With two legs the second flight must end the routing. If its row were repeated in place of
    // the empty third leg, the count would be 2.
    EXPECT_EQ(linesWith(text, " TB TB202").size(), 1) << "two routing lines without a third leg";
    // The third leg is added only after the two-leg print, so one job covers both cases. The new
    // row starts where the second leg ended: FRA-LHR is followed by LHR-JFK. The print after this
    // one also works on the changed header.
    exec("UPDATE S_AIRHDR SET DEST_PORTCODE3 = 'JFK', FLIGHT_CODE3 = 'TC', FLIGHT_NO3 = 'TC303' WHERE JOB_KEY = 201");
    const QString threeLegs = print([](TdmShippingRpt& m) { m.ShowMAWB(201, 0); });
    EXPECT_TRUE(threeLegs.contains("LHR-JFK TC TC303")) << threeLegs.toStdString();
    // The pre-printed form prints the data without the boxes.
    const QString printed = print([](TdmShippingRpt& m) { m.ShowMAWB(201, 1); });
    EXPECT_TRUE(printed.contains("*** FREIGHT PREPAID ***"));
    EXPECT_TRUE(printed.contains("1,200.00"));
    EXPECT_FALSE(printed.contains("Shipper's Name and Address"));
}

TEST_F(AirDocumentsTest, TheScreenPrintsTheBlankMasterWaybillWithItsOwnTexts)
{
    // RptMAWB1 has to run before the checks below, which read the rows it leaves in cdsMAWB and
    // the name on the report it returns. No PDF is involved in this part.
    report::Report& report = module().RptMAWB1(201);
    EXPECT_EQ(module().cdsMAWB.RecordCount(), 2) << "a row per house";
    // The field is compared with its double spaces kept, while the PDF checks of the other tests
    // look for the same number with single ones.
    EXPECT_EQ(module().cdsMAWB.FieldByName("MAWB_NO1").AsString(), "176  XYZ  1234 5675");
    EXPECT_EQ(module().cdsMAWB.FieldByName("ORIGIN_PORTCODE").AsString(), "XYZ");
    EXPECT_EQ(report.documentName, "MAWB");
    // A job without rows prints the form without data.
    const QString none = print([](TdmShippingRpt& m) { m.ShowMAWB(9999, 0); });
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_TRUE(none.contains("AIR WAYBILL"));
    // This is job 201's shipper, whose waybill was built above; it must not turn up on the form
    // for job 9999.
    EXPECT_FALSE(none.contains("AIR SHIPPER CO"));
}

// Prints one job twice, by PrintAirJob and by ShowHAWB, because the two calls lead to opposite
// results for "AS AGREED".
TEST_F(AirDocumentsTest, TheHouseWaybillTakesTheOceanDifferenceFromThePrepaidTotal)
{
    // The houses are handed over as 2 and then 1, yet HAWB-1 is the one expected, so the house
    // printed does not depend on the order of the list.
    const QString text = print([](TdmShippingRpt& m) { m.PrintAirJob("AWB", "AE/000201", "AE", "0", {2, 1}); });
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    for (const char* expected : {"HAWB-1", "176 XYZ 1234 5675", "450.00", "50.00", "(50)", "MOBILE PHONES",
                                 "PO# PO-A1", "ADDITIONAL NOTIFY:", "EXTRA PARTY", "*** FREIGHT PREPAID ***"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("HAWB-2")) << "the first house only";
    EXPECT_FALSE(text.contains("AS AGREED")) << "an ocean difference is shown";
    // With these arguments the words "AS AGREED" are printed, and the collect amount must still be
    // there: 10 × 3 gives 30.00.
    const QString agreed = print([](TdmShippingRpt& m) { m.ShowHAWB(201, 2, "1"); });
    EXPECT_TRUE(agreed.contains("AS AGREED")) << agreed.toStdString();
    EXPECT_TRUE(agreed.contains("30.00")) << "10 × 3 collect";
}

TEST_F(AirDocumentsTest, TheChargeDocumentsListEachHousesPositiveChargesAndTheFirstHousesWords)
{
    // Both houses are chosen, so HAWB-I1 and HAWB-I2 must each appear, while the amount in words
    // is expected for the first house.
    const QString notice = print([](TdmShippingRpt& m) { m.PrintAirCAN("AI/000202", "AI", "C", {1, 2}); });
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    for (const char* expected : {"CARGO ARRIVAL NOTICE", "IMPORT CONSIGNEE", "AIR FREIGHT", "DOCUMENTATION", "HAWB-I1",
                                 "HAWB-I2", "TA900", "One Hundred Five", "FOR Test Freight"})
        EXPECT_TRUE(notice.contains(expected)) << expected << "\n" << notice.toStdString();
    // A charge that is not positive is left out of the notice, so its description must not be
    // printed.
    EXPECT_FALSE(notice.contains("TERMINAL HANDLING"));
    // "TA900" is also found inside "TA900H", so the check in the list above would pass for either
    // flight. Only this one proves that the house's flight was not used.
    EXPECT_FALSE(notice.contains("TA900H")) << "the arrival notice shows the header's flight";
    // Pairs a print call with the heading it must give. std::function lets lambdas that call
    // different methods of the module share one array and one loop.
    struct Case
    {
        std::function<void(TdmShippingRpt&)> print;
        const char* heading;
    };
    // The first and last cases reach the quotation by two routes, PrintAirQuote and PrintAirJob
    // with the code "Quote", and both must give the same document.
    const Case cases[] = {
        {[](TdmShippingRpt& m) { m.PrintAirQuote("AI/000202", "AI", "N", {1}); }, "QUOTATION"},
        {[](TdmShippingRpt& m) { m.PrintAirProforma("AI/000202", "AI", "N", {1}); }, "PROFORMA INVOICE"},
        {[](TdmShippingRpt& m) { m.PrintAirPOD("AI/000202", "AI", "N", {1}); }, "DELIVERY NOTE"},
        {[](TdmShippingRpt& m) { m.PrintAirJob("Quote", "AI/000202", "AI", "N", {1}); }, "QUOTATION"}};
    for (const Case& c : cases) {
        const QString text = print(c.print);
        EXPECT_TRUE(text.contains(c.heading)) << c.heading << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains("IMPORT NOTIFY"));
        EXPECT_TRUE(text.contains("TA900H")) << "the house's flight";
    }
}

TEST_F(AirDocumentsTest, TheAirDeliveryOrderIsHeadedByTheCompanysReleasingAuthority)
{
    // The same order is printed twice through this lambda, so the KEYPAIRS row added in between is
    // the one thing that differs.
    const auto deliveryOrder = [this] {
        return print([](TdmShippingRpt& m) { m.PrintAirJob("DO", "AI/000202", "AI", "C", {1}); });
    };
    const QString without = deliveryOrder();
    EXPECT_TRUE(without.contains("DELIVERY ORDER")) << without.toStdString();
    EXPECT_TRUE(without.contains("IMPORT CONSIGNEE"));
    EXPECT_TRUE(without.contains("71"));
    // The row arrives after one order has already been printed, so the second print finds the
    // addressee only if the setting is not kept from the first.
    exec("INSERT INTO KEYPAIRS (ID, KEY_NAME, KEY_VALUE) VALUES (990, 'AIR_DO_ADDRESSEE', 'THE CARGO TERMINAL MANAGER')");
    EXPECT_TRUE(deliveryOrder().contains("THE CARGO TERMINAL MANAGER"));
}

// Runs the documents that PrintAirJob selects by code, each for both houses of the export job, and
// then a code for which it must print nothing.
TEST_F(AirDocumentsTest, TheOtherAirDocumentsPrintForTheChosenHouses)
{
    struct Case
    {
        const char* code;
        std::vector<const char*> expected;
    };
    // Only the manifest is checked for both house numbers; the other two are recognised by their
    // headings and a few values of the job.
    const Case cases[] = {{"Manifest", {"CARGO MANIFEST", "HAWB-1", "HAWB-2", "176-1234 5675", "TEST AIR"}},
                          {"PRE", {"AIR SHIPMENT PRE-ALERT MAWB NO 176-1234 5675", "Freight Prepaid", "HOUSE SHIPPER ONE"}},
                          {"JobCard", {"JOB COST SHEET", "Test Freight", "AE/000201-A"}}};
    for (const Case& c : cases) {
        const QString text = print([&c](TdmShippingRpt& m) { m.PrintAirJob(c.code, "AE/000201", "AE", "", {1, 2}); });
        for (const char* expected : c.expected)
            EXPECT_TRUE(text.contains(expected)) << c.code << ' ' << expected << "\n" << text.toStdString();
    }
    // "CAN" passed to PrintAirJob must leave no printed text; the notice is reached through
    // PrintAirCAN, as the charge documents test does.
    EXPECT_TRUE(print([](TdmShippingRpt& m) { m.PrintAirJob("CAN", "AE/000201", "AE", "", {1}); }).isEmpty())
        << "the arrival notice has its own operation";
}

} // namespace
