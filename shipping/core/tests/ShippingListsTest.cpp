/*
 * Checks what the shipping modules show once a session is open: lookup lists, setup switches,
 * customer and supplier lists, address blocks, house rows and the defaults of new records. Most
 * tests prepare rows with exec, call openYear and then read the data sets of the fixture's
 * modules. The last one goes through a program sign-in instead and looks at the modules that the
 * program itself shares.
 */
#include "ShippingFixture.h"

#include "app/shared/Session.h"
#include "testkit/ProgramSession.h"

using platform::db::ClientDataSet;

namespace {

class ShippingLists : public ShippingFixture
{
};

TEST_F(ShippingLists, TheSessionOpensTheListsAndSwitchesOfTheCompany)
{
    // The setup is changed before openYear because the switches are read when the session opens.
    // The null has to come out as 0, and gvCosPosting starts as true so that false shows it was
    // really set from the 'N'.
    exec("UPDATE S_SETUP SET MANUAL_JOB_NO = NULL, AIRWAYBILL_STOCK = 1, COS_POSTING = 'N'");
    // The default series belong to year 1, so this row is the one that a list limited to year 2
    // may show.
    exec("INSERT INTO S_JOBNO (FIN_YR_CODE, JOB_TYPE, JOB_NO) VALUES (2, 'SI', 3)");
    gvCosPosting = true;
    openYear(2, QDate(2024, 5, 1));
    EXPECT_EQ(shipping->gvSP_ManualJobNo, 0);
    EXPECT_EQ(shipping->gvSP_AWBstock, 1);
    EXPECT_FALSE(gvCosPosting);
    for (ClientDataSet* list : {&lookups->qryConsigneeL, &lookups->cdsCurrencyL, &lookups->cdsPortL2,
                                &lookups->cdsAirportL2, &lookups->cdsDeptL, &lookups->cdsAcMasterL,
                                &lookups->cdsPartyMasL, &lookups->fdqIncoTerms, &lookups->cdsSetup})
        EXPECT_TRUE(list->Active());
    // The series of the open year only.
    EXPECT_EQ(lookups->cdsJobNoL.RecordCount(), 1);
    EXPECT_EQ(lookups->cdsAirportL2.Lookup("PORTKEY", {5}, "PORTCODE").toString(), "DXB");
    // Profit-and-loss accounts only.
    EXPECT_FALSE(lookups->cdsAcMasterL.Lookup("AC_CODE", {"41010003"}, "AC_NAME").isNull());
    // Lookup gives a null value when no row matches, so null here means that the account was left
    // out of the list.
    EXPECT_TRUE(lookups->cdsAcMasterL.Lookup("AC_CODE", {"12030003"}, "AC_NAME").isNull());
}

TEST_F(ShippingLists, ACompanyWithoutTheShippingPackageOpensNothingOfIt)
{
    openYear(1);
    // The list must be open first; otherwise finding it closed below would not show that the
    // second session closed it.
    ASSERT_TRUE(lookups->cdsDeptL.Active());
    // With 1 stored, the 0 expected below shows that the switch was not taken from the setup.
    exec("UPDATE S_SETUP SET MANUAL_JOB_NO = 1");
    exec("DELETE FROM QUORIX WHERE PROGCODE = 'SP'");
    openYear(2, QDate(2024, 5, 1));
    EXPECT_FALSE(shipping->cdsSetup.Active());
    EXPECT_FALSE(lookups->cdsDeptL.Active());
    EXPECT_EQ(shipping->gvSP_ManualJobNo, 0);
}

TEST_F(ShippingLists, CustomersAndSuppliersComeFromTheAccountListsOfInvoicesAndPurchases)
{
    openYear(1);
    // The names run against the codes: Zeta has the lower code but comes second by name, so an
    // ordering by code would fail below.
    exec("INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, ACTIVEACC) VALUES ('12010077', 'Zeta Traders', '1201', 1)");
    exec("INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, ACTIVEACC) VALUES ('12010078', 'Alpha Traders', '1201', 1)");
    exec("INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, ACTIVEACC) VALUES ('21010077', 'Cargo Supplies', '2101', 1)");
    shipping->OpenCustomerL();
    ClientDataSet& customers = shipping->cdsCustomerL;
    customers.First();
    QStringList names;
    for (; !customers.Eof(); customers.Next())
        names << customers.FieldByName("AC_CODE").AsString();
    EXPECT_TRUE(names.contains("12010077"));
    EXPECT_LT(names.indexOf("12010078"), names.indexOf("12010077"));  // by name
    EXPECT_FALSE(names.contains("21010077"));
    shipping->OpenCreditorL();
    EXPECT_FALSE(shipping->cdsCreditorL.Lookup("AC_CODE", {"21010077"}, "AC_NAME").isNull());
    EXPECT_TRUE(shipping->cdsCreditorL.Lookup("AC_CODE", {"12010077"}, "AC_NAME").isNull());
}

TEST_F(ShippingLists, TheConsigneeAddressIsOneBlockWithCarriageReturnsOnly)
{
    openYear(1);
    const QString cr(QChar(13));
    // The blanks around the name are to be trimmed. The empty ADDRESS2 still takes a line, hence
    // two carriage returns between the box and Dubai.
    exec("INSERT INTO S_SHIPCUSTOMER (SHIPCUSTKEY, CUSTNAME, ADDRESS1, ADDRESS2, ADDRESS3, TELEPHONE1, TELEPHONE2, "
         "FACSIMILE, CONTACT_PERSON) VALUES (1, '  Gulf Freight ', 'PO Box 1', '', 'Dubai', '04-1', '04-2', '04-9', 'Omar')");
    // The address and telephone columns left null here add no line and no "Tel." label; the second
    // telephone simply follows the last address line after a comma.
    exec("INSERT INTO S_SHIPCUSTOMER (SHIPCUSTKEY, CUSTNAME, ADDRESS1, TELEPHONE2) VALUES (2, 'Sea Star', 'Deira', '050-7')");
    const struct
    {
        int key;
        QString address;
    } byKey[] = {{1, "Gulf Freight" + cr + "PO Box 1" + cr + cr + "Dubai" + cr + "Tel. 04-1 ,04-2 Fax :04-9" + cr +
                         "Contact : Omar"},
                 {2, "Sea Star" + cr + "Deira ,050-7"},
                 {3, ""}};
    for (const auto& c : byKey)
        EXPECT_EQ(lookups->GetConsigneeAddress(c.key), c.address) << c.key;

    const struct
    {
        // The name searched for is trimmed, but it must then match in full and in case: neither
        // "sea star" nor "Sea" finds customer 2.
        QString name;
        int key;
    } byName[] = {{"  Sea Star  ", 2}, {"sea star", 0}, {"Sea", 0}};
    for (const auto& c : byName) {
        // Starting from -1 shows that the call itself sets the key to 0 when nothing is found.
        int key = -1;
        const QString address = lookups->GetConsigneeAddress(c.name, key);
        EXPECT_EQ(key, c.key) << c.name.toStdString();
        EXPECT_EQ(address.isEmpty(), c.key == 0) << c.name.toStdString();
    }
}

TEST_F(ShippingLists, AHouseSetWithoutAJobShowsNoRows)
{
    openYear(1);
    writeJob("S_SEAHDR", 5, "SI/000005", "SI");
    exec("INSERT INTO S_SEADET (JOB_KEY, SLNO) VALUES (5, 1)");
    ClientDataSet& header = shipping->cdsSeaImpHdr;
    // Key 0 matches no job, so the header is empty and the house set must be too, although the
    // table holds a row.
    header.SetParam("JOB_KEY", 0);
    header.Open();
    shipping->cdsSeaImpDet.Open();
    EXPECT_EQ(shipping->cdsSeaImpDet.RecordCount(), 0);
    header.Close();
    header.SetParam("JOB_KEY", 5);
    header.Open();
    shipping->cdsSeaImpDet.Open();
    EXPECT_EQ(shipping->cdsSeaImpDet.RecordCount(), 1);
}

TEST_F(ShippingLists, NewSeriesCategoriesAndMilestonesTakeTheirDefaultsAndKeys)
{
    openYear(2, QDate(2024, 5, 1));
    for (ClientDataSet* series : {&shipping->cdsJobNoS, &shipping->cdsJobNoS1}) {
        series->SetParam("FIN_YR_CODE", 2);
        series->Open();
        series->Append();
        EXPECT_EQ(series->FieldByName("FIN_YR_CODE").AsInteger(), 2);
        EXPECT_EQ(series->FieldByName("JOB_NO").AsInteger(), 0);
        EXPECT_TRUE(series->FieldByName("PREFIX").IsNull());
        // The new row is dropped, so nothing of it is saved.
        series->Cancel();
    }
    // GEN_ID with a step of 0 reads the generator without advancing it. It has to be read before
    // Append, which draws the next number for the new record.
    const int category = value("SELECT GEN_ID(S_JOBCATKEY, 0) FROM RDB$DATABASE").toInt() + 1;
    shipping->cdsJobCat.Open();
    shipping->cdsJobCat.Append();
    EXPECT_EQ(shipping->cdsJobCat.FieldByName("JOB_CATKEY").AsInteger(), category);
    const int milestone = value("SELECT GEN_ID(GEN_MILESTONE_ID, 0) FROM RDB$DATABASE").toInt() + 1;
    shipping->cdsMilestone.Open();
    shipping->cdsMilestone.Append();
    EXPECT_EQ(shipping->cdsMilestone.FieldByName("ID").AsInteger(), milestone);
}

// Uses no fixture, as the session brings its own company and modules.
TEST(ShippingModules, SignInOpensThemForTheCompany)
{
    testkit::ProgramSession session;
    ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
    EXPECT_TRUE(dmShippingLkp().cdsDeptL.Active());
    EXPECT_TRUE(dmShipping().cdsSetup.Active());
    EXPECT_EQ(dmShipping().cdsSeaImpHdr.FindField("deptname") != nullptr, true);
}

} // namespace
