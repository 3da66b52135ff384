// The sea, master-bill and miscellaneous documents printed to PDF for the fixture's jobs.
#include "JobDocumentFixture.h"

#include "shipping/invoicing/ShippingVoucherReports.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"
#include "shipping/jobs/JobDialogs.h"
#include "shipping/reports/JobDocuments.h"
#include "shipping/reports/ShippingReportModule.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include <map>

using platform::db::ClientDataSet;

namespace {

// The list is out of order and leaves out house 2, so one constant tests two rules: only the
// listed houses print, and "first house" means the lowest house number, here 1, not the first
// entry of the list.
const QList<int> HousesThreeAndOne = {3, 1};

// Each test drives one of the module's print methods through the fixture's print and searches the
// text of the PDF. Empty text means no document was printed; `shown` is checked apart from it, so
// a silent refusal and a refusal with a message can be told apart.
class SeaDocumentsTest : public JobDocumentFixture
{
protected:
    // Job and job type are fixed; code, addressee letter and houses vary. The lambda refers to the
    // parameters instead of copying them, which holds because print runs it before returning its
    // text.
    QString sea(const QString& code, const QString& addrTo = {}, const QList<int>& houses = HousesThreeAndOne)
    {
        return print([&](TdmShippingRpt& m) { m.PrintSeaJob(code, "SI/000101", "SI", addrTo, houses); });
    }
};

TEST_F(SeaDocumentsTest, EveryCodeOfTheTablePrintsItsDocumentForTheChosenHousesOnly)
{
    struct Case
    {
        const char* code;
        const char* expected;
    };
    // Several codes share a title (DO-1 and DO-2, FCR-1 and FCR-2, the three BL codes), so this
    // table proves that a code reaches a document of that kind, not which layout it picks. The
    // later tests look at the contents.
    const Case cases[] = {{"Manifest", "CARGO MANIFEST"},       {"CAN", "CARGO ARRIVAL NOTICE"},
                          {"POD", "DELIVERY NOTE"},             {"Quote", "QUOTATION"},
                          {"Proforma", "PROFORMA INVOICE"},     {"DO-1", "DELIVERY ORDER"},
                          {"DO-2", "DELIVERY ORDER"},           {"FCR-1", "FORWARDERS CARGO RECEIPT"},
                          {"FCR-2", "FORWARDERS CARGO RECEIPT"}, {"BL", "BILL OF LADING"},
                          {"BLH", "BILL OF LADING"},            {"BLP", "BILL OF LADING"},
                          {"PRE", "SEA SHIPMENT PRE-ALERT"}, {"JobCard", "JOB CARD"}};
    for (const Case& c : cases) {
        const QString text = sea(c.code, "C");
        EXPECT_TRUE(shown.isEmpty()) << c.code << shown.join('|').toStdString();
        EXPECT_TRUE(text.contains(c.expected)) << c.code << "\n" << text.toStdString();
        EXPECT_TRUE(text.contains("Test Freight")) << c.code << " the company header";
        EXPECT_FALSE(text.contains("HBL-002")) << c.code << " a house not chosen";
        EXPECT_FALSE(text.contains("OTHER SHIPPER")) << c.code;
    }
    // Houses 3 and 1 print in house order, each with its letter.
    const QString manifest = sea("Manifest");
    EXPECT_LT(manifest.indexOf("HBL-001"), manifest.indexOf("HBL-003"));
    // The pre-alert's caption as set (a PDF reader shows two blanks as one).
    auto& documents = dynamic_cast<ShippingReportModule&>(module()).jobDocuments();
    // Read from the report object itself, which still holds the caption set when the loop printed
    // PRE. The caption names HBL-001 although the list began with house 3.
    const auto captions = documents.RptPreAlert->layout().componentsNamedAs<report::LabelComponent>("LblCaptPreAlert");
    // Must stop the test on failure, because the next line indexes the first element.
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0]->text, "SEA SHIPMENT PRE-ALERT  B/L No : HBL-001");
    const QString card = sea("JobCard");
    EXPECT_TRUE(card.contains("SI/000101-A"));
    // The letter follows the house number, not the position in the print: house 3 is C even though
    // house 2, which would be B, is left out.
    EXPECT_TRUE(card.contains("SI/000101-C"));
}

TEST_F(SeaDocumentsTest, CodesAreComparedExactlyAndAnUnknownOnePrintsNothing)
{
    // A trailing blank, lower case, a code that belongs to PrintMBL, one that is no sea code and
    // an empty one: each must end without a PDF and without a message.
    for (const char* code : {"BL ", "bl", "MBL", "AWB", ""}) {
        EXPECT_TRUE(sea(code).isEmpty()) << '"' << code << '"';
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    }
    // No house prints the document without rows rather than failing.
    EXPECT_FALSE(sea("BL", "", {}).contains("HBL-00"));
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
}

TEST_F(SeaDocumentsTest, TheAddresseeIsTheThirdPartyTypedTheNotifyPartyOrTheConsigneeOfTheFirstHouse)
{
    EXPECT_TRUE(sea("CAN", "N").contains("NOTIFY ONE LTD"));
    const QString consignee = sea("Quote", "C");
    EXPECT_TRUE(consignee.contains("NORDIC IMPORTS GMBH"));
    EXPECT_FALSE(consignee.contains("GAMMA STORES")) << "the first house's, not house 3's";
    // Queued before the print, because the dialog opens while print is still running and would
    // otherwise find no answer waiting.
    session.answers().handleModal([](QDialog& dialog) {
        auto& form = dynamic_cast<TfrmS_ThirdParty&>(dialog);
        form.cxMemo1->setPlainText("THIRD PARTY CLEARING\nPO BOX 7");
        dialog.accept();
    });
    const QString typed = sea("DO-1", "T");
    EXPECT_TRUE(typed.contains("THIRD PARTY CLEARING")) << typed.toStdString();
    EXPECT_TRUE(typed.contains("PO BOX 7"));
    EXPECT_TRUE(typed.contains("FOR Test Freight"));
    // Any other code leaves the addressee empty.
    EXPECT_FALSE(sea("CAN", "X", {1}).contains("NORDIC IMPORTS GMBH"));
}

TEST_F(SeaDocumentsTest, TheArrivalNoticeListsOnlyChargesWithASellingAmountAndTheQuotationAll)
{
    // House 1 has charges of 1000, 0 and 234.50. The zero one is TERMINAL HANDLING, so it must be
    // missing here and present on the quotation below, while the total stays 1,234.50.
    const QString notice = sea("CAN", "C", {1});
    EXPECT_TRUE(notice.contains("OCEAN FREIGHT"));
    EXPECT_TRUE(notice.contains("DOCUMENTATION"));
    EXPECT_FALSE(notice.contains("TERMINAL HANDLING")) << notice.toStdString();
    EXPECT_TRUE(notice.contains("1,234.50")) << "the total";
    EXPECT_TRUE(notice.contains("One Thousand, Two Hundred Thirty Four")) << notice.toStdString();
    EXPECT_TRUE(notice.contains("FOR Test Freight"));
    EXPECT_TRUE(sea("Quote", "C", {1}).contains("TERMINAL HANDLING"));
    // The order matters: the quotation printed just before lists all charges, so this print and
    // the next show that the restriction to charges with a selling amount is back in force and
    // does not depend on what was printed last.
    EXPECT_TRUE(sea("CAN", "C", {1}).contains("CARGO ARRIVAL NOTICE")) << "the arrival notice again after the quotation";
    EXPECT_FALSE(sea("CAN", "C", {1}).contains("TERMINAL HANDLING"));
}

TEST_F(SeaDocumentsTest, TheArrivalNoticeSumsEachRunOfOneChargeAndTheRowsCarryTheHousesSellingWithTax)
{
    // A fourth charge for house 1 that repeats charge 903, DOCUMENTATION. The notice must merge it
    // with the existing 234.50 into one line of 334.50, raising the total from 1,234.50 to
    // 1,334.50.
    exec("INSERT INTO S_SEACHARGES (JOB_KEY, SLNO, SEACHARGE_KEY, CHARGEKEY, SELLRATE, SELL_QTY, SELLAMOUNT, BUYAMOUNT, "
         "TAX_CODE) VALUES (101, 1, 4, 903, 100, 1, 100, 0, 'V5')");
    const QString notice = sea("CAN", "C", {1});
    EXPECT_EQ(notice.count("DOCUMENTATION"), 1) << notice.toStdString();
    EXPECT_TRUE(notice.contains("334.50")) << "234.50 and 100.00 on one line";
    EXPECT_TRUE(notice.contains("1,334.50")) << "the total";

    // The selling amounts with their tax, per house, as the rows give them to a template.
    sea("Quote", "C", {1, 3});
    // These are the rows left by the quotation printed just above, so that print has to come first
    // and has to include both houses.
    ClientDataSet& rows = dynamic_cast<ShippingReportModule&>(module()).jobDocuments().cdsSeaJobs;
    // Totals are assigned, not added: TOTSELL_CHARGE already holds the whole house's figure, so a
    // house that appears on several rows still counts once.
    std::map<int, double> totals;
    for (rows.First(); !rows.Eof(); rows.Next())
        totals[rows.FieldByName("SLNO").AsInteger()] = rows.FieldByName("TOTSELL_CHARGE").AsFloat();
    // Only the added line bears tax: 1334.50 of selling amounts plus 5 % of 100, which is 5.00,
    // gives 1339.50.
    EXPECT_DOUBLE_EQ(totals[1], 1339.5) << "1000 + 0 + 234.50 + 100 with 5 % tax";
    EXPECT_DOUBLE_EQ(totals[3], 70);
}

TEST_F(SeaDocumentsTest, TheBillsCarryTheFreightTermsTheGoodsTextAndTheReceiptPlace)
{
    const QString bill = sea("BL", "", {1});
    for (const char* expected : {"FREIGHT:PREPAID", "AUTO SPARE PARTS", "PO# PO-77", "STYLE# ST-9", "Clean Shipped on board",
                                 "DUBAI", "ACME EXPORTS LLC", "NORDIC IMPORTS GMBH", "NOTIFY ONE LTD", "SECOND NOTIFY",
                                 "MSC AURORA", "JEBEL ALI", "HAMBURG", "MUNICH ICD", "ACME/HAM", "CARTONS"})
        EXPECT_TRUE(bill.contains(expected)) << expected << "\n" << bill.toStdString();
    EXPECT_FALSE(bill.contains("Shippers load stow & count"));
    // House 3 is on collect terms and house 1 on prepaid, so the two bills together show that the
    // terms come from the printed house.
    const QString collect = sea("BLH", "", {3});
    EXPECT_TRUE(collect.contains("FREIGHT:COLLECT")) << collect.toStdString();
    EXPECT_TRUE(sea("Manifest", "", {1}).contains("FREIGHT:PREPAID"));
}

TEST_F(SeaDocumentsTest, TheCargoReceiptsShowTheirGoodsContainersAndCarriageValue)
{
    const QString first = sea("FCR-1", "", {1});
    // The carriage value prints without a thousands separator, unlike the arrival notice's total
    // of 1,234.50.
    for (const char* expected : {"US $ 1234.50", "Container# MSCU7654321", "Seal# SL-1", "PO# PO-77", "FCR-11"})
        EXPECT_TRUE(first.contains(expected)) << expected << "\n" << first.toStdString();
    EXPECT_FALSE(sea("FCR-1", "", {3}).contains("US $")) << "a value of 0 prints nothing";
    // House 3, which is on collect terms, stands first in the list, yet the prepaid terms expected
    // below are those of house 1.
    const QString second = sea("FCR-2", "", HousesThreeAndOne);
    EXPECT_TRUE(second.contains("PREPAID")) << "the first house's terms";
    EXPECT_TRUE(second.contains("XXXXXXX")) << "the collect box crossed out";
    EXPECT_TRUE(second.contains("ALSO NOTIFY"));
    EXPECT_TRUE(second.contains("US $ 1234.50"));
    EXPECT_TRUE(second.contains("TEXTILES")) << "house 3's own goods on its page";
}

TEST_F(SeaDocumentsTest, TheMasterBillsPrintTheirMarksAndGoodsOnBothLayouts)
{
    for (const char* code : {"MBL", "MBLH", "MBLP"}) {
        // The master bill has its own entry point and belongs to the sea export job, so these
        // codes do not go through the sea helper.
        const QString text = print([code](TdmShippingRpt& m) { m.PrintMBL(code, "SE/000102", "SE", "", {1}); });
        for (const char* expected : {"Freight Collect", "SHARJAH", "DB/01", "Container# EGHU1111111", "Seal# S-22",
                                     "Size 20GP", "DATES IN BOXES", "Style# SX", "Shippers load stow & count", "EGLV555",
                                     "HANSA AGENTS"})
            EXPECT_TRUE(text.contains(expected)) << code << ' ' << expected << "\n" << text.toStdString();
    }
    // The reverse of the unknown-code test: BL is valid for PrintSeaJob, but PrintMBL must print
    // nothing for it.
    EXPECT_TRUE(print([](TdmShippingRpt& m) { m.PrintMBL("BL", "SE/000102", "SE", "", {1}); }).isEmpty());
}

TEST_F(SeaDocumentsTest, TheMiscellaneousDocumentsTakeTheirOwnRowsAndTitles)
{
    // Same pattern as sea, but for the miscellaneous job's single house; the addressee letter has
    // the same meaning, so N gives the notify party.
    const auto misc = [this](const char* code, const char* addrTo) {
        return print([&](TdmShippingRpt& m) { m.PrintMiscJob(code, "MI/000103", "MI", addrTo, {1}); });
    };
    const QString proforma = misc("Proforma", "N");
    EXPECT_TRUE(proforma.contains("PROFORMA INVOICE"));
    EXPECT_TRUE(proforma.contains("LAND NOTIFY"));
    EXPECT_TRUE(proforma.contains("DXB 12345"));
    EXPECT_TRUE(proforma.contains("Four Hundred")) << proforma.toStdString();
    const QString card = misc("JobCard", "");
    EXPECT_TRUE(card.contains("JOB CARD"));
    EXPECT_TRUE(card.contains("MI/000103-A"));
    EXPECT_TRUE(card.contains("100.00")) << "the profit of 400 less 300";
    EXPECT_TRUE(misc("Manifest", "").isEmpty()) << "not a miscellaneous code";
}

TEST_F(SeaDocumentsTest, ATemplateOfTheDocumentsNameReplacesTheBuiltInLayout)
{
    // Written before the first print of the notice, so that print already finds the template in
    // the reports folder.
    writeTemplate("cargo arrival notice - sea import.RTM", "OUR OWN ARRIVAL NOTICE");
    const QString text = sea("CAN", "N", {1});
    EXPECT_TRUE(text.contains("OUR OWN ARRIVAL NOTICE")) << text.toStdString();
    EXPECT_TRUE(text.contains("NOTIFY ONE LTD")) << "the code fills the template's components by name";
    EXPECT_FALSE(text.contains("OCEAN FREIGHT")) << "the template has no charges";
    EXPECT_TRUE(sea("POD", "N", {1}).contains("DELIVERY NOTE")) << "other documents keep their layout";
}

TEST_F(SeaDocumentsTest, TheSameJobPrintedTwiceGivesTheSameText)
{
    // Printing twice in one session shows up anything the first run leaves behind, such as rows
    // added again or captions extended. The extracted text is compared, not the bytes of the PDF.
    for (const char* code : {"CAN", "BL", "FCR-1", "PRE"}) {
        const QString once = sea(code, "C");
        EXPECT_FALSE(once.isEmpty()) << code;
        EXPECT_EQ(once, sea(code, "C")) << code;
    }
}

} // namespace
