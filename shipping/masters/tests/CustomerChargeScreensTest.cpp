// The customer and charge screens in the program's main window on a scratch company: each opens
// from its menu and saves through its own Save; a customer can also become an accounts customer
// in the same save, and a failure there leaves nothing written; the charge screen's defaults,
// rate cards and job-family boxes.
#include "app/MainForm.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/GridExport.h"
#include "platform/xlsx/ZipPackage.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/masters/S_Charge.h"
#include "shipping/masters/S_Customer.h"
#include "shipping/masters/S_CustomerNew.h"
#include "testkit/ProgramSession.h"
#include "testkit/LedgerCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own fixture object and with it its own ProgramSession. The tests act through
// the screens' buttons and shared datasets, then read the database directly to see what was really
// written.
class CustomerChargeScreensTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can take a signed-in
    // session for granted.
    void SetUp() override { ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString(); }

    // Returns null when the screen is missing or of another class, so callers assert the result
    // before using it. The message check is an EXPECT because the fatal ASSERT macros can't be
    // used in a function that returns a value.
    template <typename T>
    T* open(int formNo)
    {
        const testkit::ProgramSession::Opened opened = session.openForm("SP", formNo);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<T*>(opened.screen);
    }
    // Returns the messages shown during the click. The tests read an empty list after Save as an
    // accepted save.
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    void exec(const QString& sql, const QVariantList& params = {})
    {
        platform::db::execute(session.database(), sql, params);
    }
    void field(platform::db::ClientDataSet& set, const char* name, const QVariant& v)
    {
        set.FieldByName(QLatin1String(name)).SetValue(v);
    }
    // A new customer of that name entered on the screen and saved through its Save.
    QStringList addCustomer(TS_CustomerForm* screen, const QString& name, bool bookingParty)
    {
        // Only the messages of Save are returned; those of New are dropped. The name and the box
        // are set after New, since they belong to the record it starts.
        session.answers().clear();
        click(screen->btnNew);
        field(dmShipping().cdsCustomer, "CUSTNAME", name);
        screen->cbCustomer->setChecked(bookingParty);
        return click(screen->btnSave);
    }

    testkit::ProgramSession session;
};

TEST_F(CustomerChargeScreensTest, BothScreensOpenFromTheirMenu)
{
    const std::pair<int, const char*> cases[] = {{101, "TS_CustomerForm"}, {107, "TS_ChargeForm"}};
    for (const auto& [formNo, screenClass] : cases) {
        // Opened without the typed helper, so that a wrong screen is reported by its class name
        // and not merely as a null pointer.
        const testkit::ProgramSession::Opened opened = session.openForm("SP", formNo);
        ASSERT_NE(opened.screen, nullptr) << formNo << ": " << opened.messages.join('|').toStdString();
        EXPECT_STREQ(opened.screen->metaObject()->className(), screenClass);
    }
    // The customer list keeps its layout in the user's own file when the screen closes.
    QFile::remove(TS_CustomerForm::LayoutFile());
    auto* customers = open<TS_CustomerForm>(101);
    ASSERT_NE(customers, nullptr);
    customers->cxGrid1->setFieldVisible("CODE", false);
    customers->close();
    // The file was removed before the screen opened, so finding it now shows that this close wrote
    // it. The second screen must then come up with CODE hidden.
    ASSERT_TRUE(QFile::exists(TS_CustomerForm::LayoutFile()));
    auto* again = open<TS_CustomerForm>(101);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->cxGrid1->fieldVisible("CODE"));
}

TEST_F(CustomerChargeScreensTest, LeavingTheTypeGroupGoesToSave)
{
    auto* screen = open<TS_CustomerForm>(101);
    ASSERT_NE(screen, nullptr);
    click(screen->btnNew);
    const QList<QRadioButton*> types = screen->pnlContact->editor("ACTIVE_TAG")->findChildren<QRadioButton*>();
    ASSERT_FALSE(types.isEmpty());
    types.last()->setFocus();
    // The key event is sent straight to the last radio button, so the test needs no active window.
    // sendEvent doesn't take ownership, which is why the event can live on the stack.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(types.last(), &tab);
    // focusWidget gives the child that last received the focus within the screen, even when the
    // window itself isn't active.
    EXPECT_EQ(screen->focusWidget(), screen->btnSave);
    click(screen->btnUndo);
}

TEST_F(CustomerChargeScreensTest, MissingFieldsAreListedAndNothingIsSaved)
{
    // Two more fields become mandatory, so one save breaks several rules at once and the numbering
    // of the list can be checked.
    exec("update S_SETUP set CONS_CONTACTPERSON_MANDATORY = 'Y', CONS_CITY_MANDATORY = 'Y'");
    auto* screen = open<TS_CustomerForm>(101);
    ASSERT_NE(screen, nullptr);
    const QStringList shown = addCustomer(screen, "ACME", false);
    // All missing fields come in one message, not one message per field.
    ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
    EXPECT_EQ(shown.front(), "1. Contact person name not entered\n2. City not entered\n"
                             "Please fix the above error(s), then save");
    EXPECT_EQ(value("select count(*) from S_SHIPCUSTOMER").toInt(), 0);
    // A refused save must leave the new record in Insert state, so the user can complete it and
    // save again.
    EXPECT_EQ(dmShipping().cdsCustomer.State(), platform::db::DataSetState::Insert);  // still on screen

    // With the name blank too, it takes number 1 and the contact person moves from 1 to 2, so the
    // numbers are given per save and aren't fixed to a field.
    field(dmShipping().cdsCustomer, "CUSTNAME", "");
    session.answers().clear();
    EXPECT_TRUE(click(screen->btnSave).front().startsWith("1. Customer name not entered\n2. Contact"));
}

TEST_F(CustomerChargeScreensTest, SavedCustomerShowsInTheSearchListAndKeepsANamedAlternateAddress)
{
    auto* screen = open<TS_CustomerForm>(101);
    ASSERT_NE(screen, nullptr);
    TdmShipping& dm = dmShipping();
    click(screen->btnNew);
    // The blanks around the name must go before it is stored: the query below finds the row only
    // by the exact text 'NEW SHIPPER'.
    field(dm.cdsCustomer, "CUSTNAME", "  NEW SHIPPER  ");
    dm.cdsAcRemarks.Append();
    field(dm.cdsAcRemarks, "AC_NAME11", "SECOND NAME");
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    const int key = value("select SHIPCUSTKEY from S_SHIPCUSTOMER where CUSTNAME = 'NEW SHIPPER'").toInt();
    EXPECT_GT(key, 0);
    // Neither tag was entered, so "AA" is the default A of each, joined.
    EXPECT_EQ(value("select ACTIVE_TAG || IMP_EXP_TAG from S_SHIPCUSTOMER where SHIPCUSTKEY = ?", {key}).toString(), "AA");
    // The alternate address is tied to its customer by "~" and the customer's key, so key 7 would
    // be looked up as "~7".
    EXPECT_EQ(value("select AC_NAME11 from ACREMARKS where AC_CODE = ?", {"~" + QString::number(key)}).toString(),
              "SECOND NAME");
    // The lookup's dataset must already stand on the new customer after the save, without a search
    // by the user.
    EXPECT_EQ(dmShippingLkp().qryConsigneeL.FieldByName("CUSTNAME").AsString(), "NEW SHIPPER");

    // An alternate address without a name is not stored.
    click(screen->btnNew);
    field(dm.cdsCustomer, "CUSTNAME", "OTHER");
    dm.cdsAcRemarks.Append();
    field(dm.cdsAcRemarks, "ADDRESS11", "STREET");
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    // The count is still one, the address of the first customer; the row with only a street was
    // left out although its customer was saved.
    EXPECT_EQ(value("select count(*) from ACREMARKS where AC_CODE starting with '~'").toInt(), 1);
}

TEST_F(CustomerChargeScreensTest, BookingPartyMakesAnAccountsCustomerWithTheNextCode)
{
    // The numbering below depends on which codes exist, so accounts under 1201 are removed first,
    // except those used by transactions, which have to stay for the ledger.
    exec("delete from PARTYMAS where AC_CODE starting with '1201'");
    exec("delete from ACMASTER where AC_CODE starting with '1201' and AC_CODE not in (select AC_CODE from TRANDET) "
         "and AC_CODE not in (select AC_CODE from TRANHEAD)");
    // Two accounts under the letter A are taken, so the next free code there is 1201A003.
    for (const char* code : {"1201A001", "1201A002"})
        exec("insert into ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, BILL_ALLOCATION, ACTIVEACC) values (?, ?, '1201', 'Y', 1)",
             {code, QString("ALPHA ") + code});
    auto* screen = open<TS_CustomerForm>(101);
    ASSERT_NE(screen, nullptr);
    // isVisibleTo asks whether the box would show along with the screen, which doesn't depend on
    // the window being on display.
    ASSERT_TRUE(screen->cbCustomer->isVisibleTo(screen));
    EXPECT_TRUE(addCustomer(screen, "acme", true).isEmpty());
    EXPECT_TRUE(addCustomer(screen, "ZETA", true).isEmpty());
    // The name is stored in capitals and its first letter goes into the code: "acme" becomes ACME
    // and follows 1201A002 as 1201A003, while ZETA is the first under Z and gets 1201Z001.
    EXPECT_EQ(value("select AC_CODE from ACMASTER where AC_NAME = 'ACME'").toString(), "1201A003");
    EXPECT_EQ(value("select AC_CODE from ACMASTER where AC_NAME = 'ZETA'").toString(), "1201Z001");
    // Four columns joined: parent 1201, then L, A and W from the party row.
    EXPECT_EQ(value("select PARENT_CODE || LOCAL_OVERSEAS || CRESTRICT || PTYPE from PARTYMAS where AC_CODE = '1201A003'")
                  .toString(), "1201LAW");
    // A name that is an account already makes nothing more in the accounts.
    EXPECT_TRUE(addCustomer(screen, "ALPHA 1201A001", true).isEmpty());
    // The account count stays at one while the shipping customer is still added, so a known name
    // skips only the accounts half.
    EXPECT_EQ(value("select count(*) from ACMASTER where AC_NAME = 'ALPHA 1201A001'").toInt(), 1);
    EXPECT_EQ(value("select count(*) from S_SHIPCUSTOMER where CUSTNAME = 'ALPHA 1201A001'").toInt(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(CustomerChargeScreensTest, AFailureInTheAccountsHalfLeavesNeitherRow)
{
    // The party row of this customer breaks a rule of the database; its account row alone would go in.
    exec("alter table PARTYMAS add constraint CK_NO_FAILCITY check (CITY is distinct from 'FAILCITY')");
    // The steps of addCustomer are written out here because the city has to be entered between New
    // and Save.
    auto* screen = open<TS_CustomerForm>(101);
    ASSERT_NE(screen, nullptr);
    session.answers().clear();
    click(screen->btnNew);
    field(dmShipping().cdsCustomer, "CUSTNAME", "FAILCO");
    field(dmShipping().cdsCustomer, "CITY", "FAILCITY");
    screen->cbCustomer->setChecked(true);
    const QStringList shown = click(screen->btnSave);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().contains("Data not saved!")) << shown.front().toStdString();
    // Both counts must be zero: the customer and account rows break no rule themselves, so they
    // are absent only if the whole save was undone together.
    EXPECT_EQ(value("select count(*) from S_SHIPCUSTOMER where CUSTNAME = 'FAILCO'").toInt(), 0);
    EXPECT_EQ(value("select count(*) from ACMASTER where AC_NAME = 'FAILCO'").toInt(), 0);
    // The entry is still on screen and saves once the accounts half is left out.
    EXPECT_EQ(dmShipping().cdsCustomer.FieldByName("CUSTNAME").AsString(), "FAILCO");
    // The constraint is on PARTYMAS alone, so the same city is accepted once no party row is
    // written.
    screen->cbCustomer->setChecked(false);
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(value("select count(*) from S_SHIPCUSTOMER where CUSTNAME = 'FAILCO'").toInt(), 1);
}

TEST_F(CustomerChargeScreensTest, QuickAddFromAnAddressAddsOrEditsByName)
{
    // Parts are split at commas, trimmed and put in capitals, in the order name, city, country,
    // postal code. Three parts leave the postal code empty; the four-part example below ends in
    // "6000".
    const TdmShipping::CustomerAddress parts = TdmShipping::SplitCustomerAddress("acme ltd, perth ,australia");
    EXPECT_EQ(parts.name, "ACME LTD");
    EXPECT_EQ(parts.city, "PERTH");
    EXPECT_EQ(parts.country, "AUSTRALIA");
    EXPECT_EQ(parts.postalCode, "");
    EXPECT_EQ(TdmShipping::SplitCustomerAddress("a,b,c, 6000 ").postalCode, "6000");

    auto* screen = open<TS_CustomerForm>(101);  // the customer sets open as the screens use them
    ASSERT_NE(screen, nullptr);
    // The first round adds the customer and the second must find it by name and edit it, so a
    // single row is expected at the end.
    for (int round = 0; round < 2; ++round) {
        // The handler is set before the action, because the quick-add runs as a modal dialog and
        // the call returns only once that dialog is closed.
        session.answers().handleModal([](QDialog& dialog) {
            auto* form = dialog.findChild<TS_CustomerNewForm*>();
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(dmShipping().cdsCustomer.FieldByName("CITY").AsString(), "PERTH");
            EXPECT_TRUE(form->cbCustomer->isChecked());  // the address asks for an accounts customer too
            // Taken off so that this test saves the shipping customer alone, with no account made
            // for it.
            form->cbCustomer->setChecked(false);
            form->btnSave->click();
        });
        session.runAsUserAction([] { CreateCustomerFromAddress("acme ltd, perth ,australia"); });
    }
    EXPECT_EQ(value("select count(*) from S_SHIPCUSTOMER where CUSTNAME = 'ACME LTD' and ADDRESS1 = 'PERTH' "
                    "and ADDRESS2 = 'AUSTRALIA'").toInt(), 1);
}

TEST_F(CustomerChargeScreensTest, UpdateOrAppendTwiceGivesTheSameRows)
{
    // Two parties with a city in PARTYMAS; the city is checked at the end to show that party
    // details are carried over, not just names.
    for (const char* code : {"1201B001", "1201C001"}) {
        exec("insert into ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, BILL_ALLOCATION, ACTIVEACC) values (?, ?, '1201', 'Y', 1)",
             {code, QString("PARTY ") + code});
        exec("insert into PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, CITY) values (?, ?, '1201', 'DUBAI')",
             {code, QString("PARTY ") + code});
    }
    auto* screen = open<TS_CustomerForm>(101);
    ASSERT_NE(screen, nullptr);
    // Counts the accounts whose level-three group is of type R. The same number of customers is
    // expected after each round, so a second run may add no duplicates.
    const int accounts = value("select count(*) from ACMASTER A join ACLEVEL3 L on L.L3_CODE = A.PARENT_CODE "
                               "and L.SUBGROUP_TYPE = 'R'").toInt();
    // Without this check, a list with no accounts would let the rounds pass by comparing zero with
    // zero.
    ASSERT_GT(accounts, 0);
    for (int round = 0; round < 2; ++round) {
        session.answers().answer(ui::MsgButton::Yes);
        session.runAsUserAction([screen] { screen->UpdateAppendfromCustomerList1Click(); });
        EXPECT_EQ(value("select count(*) from S_SHIPCUSTOMER").toInt(), accounts) << round;
    }
    EXPECT_EQ(value("select CITY from S_SHIPCUSTOMER where CUSTNAME = 'PARTY 1201B001'").toString(), "DUBAI");
}

TEST_F(CustomerChargeScreensTest, ExportThenImportAddsOnlyNewNames)
{
    auto* screen = open<TS_CustomerForm>(101);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(addCustomer(screen, "FIRST", false).isEmpty());
    QTemporaryDir dir;
    // The import uses the path that ExportCustomers returns, not the one passed in.
    const QString file = screen->ExportCustomers(dir.filePath("customers"));
    exec("delete from S_SHIPCUSTOMER");
    // The rows were deleted behind the dataset's back; without the refresh it would still hold
    // FIRST and the import would find nothing new.
    dmShipping().cdsCustomer.Refresh();
    EXPECT_EQ(screen->ImportCustomers(file), 1);
    // The second import adds nothing, as the name is already there from the first.
    EXPECT_EQ(screen->ImportCustomers(file), 0);
    click(screen->btnEdit);
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(value("select count(*) from S_SHIPCUSTOMER where CUSTNAME = 'FIRST'").toInt(), 1);
}

TEST_F(CustomerChargeScreensTest, AWorkbookWithARowPastTheSheetsEndIsRefusedAndAddsNothing)
{
    auto* screen = open<TS_CustomerForm>(101);
    ASSERT_NE(screen, nullptr);
    QTemporaryDir dir;
    const QString file = dir.filePath("far.xlsx");
    // A normal workbook with one column and one row is written first: the heading is in row 1 and
    // the name in cell A2. Its sheet is then altered inside the package.
    ui::GridRows rows;
    rows.columns = {{"CUSTNAME", "CUSTNAME"}};
    ui::GridRow row;
    row.cells = {{"FAR AWAY", "FAR AWAY", false}};
    rows.rows = {row};
    ui::writeGridXlsx(rows, file);
    // The name's row moved to row 2,000,000,000 of a file still a few hundred bytes long.
    QFile packed(file);
    ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
    xlsx::ZipPackage package = xlsx::ZipPackage::read(packed, file);
    packed.close();
    const QString part = "xl/worksheets/sheet1.xml";
    ASSERT_NE(package.part(part), nullptr);
    QByteArray sheet = *package.part(part);
    // Replacing text that isn't there would silently change nothing, and the test would then
    // import an ordinary workbook.
    ASSERT_TRUE(sheet.contains("r=\"A2\""));
    package.setPart(part, sheet.replace("r=\"2\"", "r=\"2000000000\"").replace("r=\"A2\"", "r=\"A2000000000\""));
    // Opening with WriteOnly alone truncates the file, so no bytes of the old package remain after
    // the new one.
    ASSERT_TRUE(packed.open(QIODevice::WriteOnly));
    package.write(packed, file);
    packed.close();

    const int before = dmShipping().cdsCustomer.RecordCount();
    // The refusal must come as an exception that names the row. An import that returns normally
    // reaches ADD_FAILURE. The row number still fits a signed 32-bit integer, so it isn't number
    // overflow that is tested here.
    try {
        screen->ImportCustomers(file);
        ADD_FAILURE() << "the workbook was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString(e.what()).contains("the row 2000000000 of sheet")) << e.what();
    }
    // The refusal must leave no half-added record in the dataset either.
    EXPECT_EQ(dmShipping().cdsCustomer.RecordCount(), before);
}

TEST_F(CustomerChargeScreensTest, NewChargeDefaultsAndRatesStartOnTheRouteBefore)
{
    // The account from the setup row is expected as the default of the new charge below.
    exec("update S_SETUP set COS_AC_CODE = '51010001'");
    auto* screen = open<TS_ChargeForm>(107);
    ASSERT_NE(screen, nullptr);
    TdmShipping& dm = dmShipping();
    click(screen->btnNew);
    EXPECT_EQ(dm.cdsCharge.FieldByName("COS_ACCODE").AsString(), "51010001");
    for (const char* tag : {"SITAG", "SETAG", "AITAG", "AETAG", "LATAG", "MITAG"})
        EXPECT_EQ(dm.cdsCharge.FieldByName(tag).AsString(), "N") << tag;
    // LITAG differs from the six tags above: it starts as null, not as "N".
    EXPECT_TRUE(dm.cdsCharge.FieldByName("LITAG").IsNull());
    EXPECT_EQ(dm.cdsCharge.FieldByName("AUTOLOAD").AsString(), "N");
    EXPECT_EQ(dm.cdsCharge.FieldByName("ISACTIVE").AsInteger(), 1);
    field(dm.cdsCharge, "CHARGENAME", "NEW CHARGE");
    click(screen->btnAddCustRate);
    field(dm.cdsCustRate, "ORIGIN_PORTKEY", 11);
    field(dm.cdsCustRate, "DEST_PORTKEY", 22);
    field(dm.cdsCustRate, "COMMKEY", 33);
    field(dm.cdsCustRate, "AC_CODE", "1201A001");
    // The second rate starts with the origin, destination and commodity of the one before, 11, 22
    // and 33. Only the account is entered anew, which keeps the two rates apart.
    click(screen->btnAddCustRate);
    EXPECT_EQ(dm.cdsCustRate.FieldByName("ORIGIN_PORTKEY").AsInteger(), 11);
    EXPECT_EQ(dm.cdsCustRate.FieldByName("DEST_PORTKEY").AsInteger(), 22);
    EXPECT_EQ(dm.cdsCustRate.FieldByName("COMMKEY").AsInteger(), 33);
    field(dm.cdsCustRate, "AC_CODE", "1201A002");
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    const int key = value("select CHARGEKEY from S_CHARGE where CHARGENAME = 'NEW CHARGE'").toInt();
    EXPECT_EQ(value("select count(*) from S_CUSTRATE where CHARGEKEY = ? and ORIGIN_PORTKEY = 11", {key}).toInt(), 2);

    // A repeated rate key refuses the whole save; nothing of it is written.
    click(screen->btnEdit);
    field(dm.cdsCharge, "NARRATION", "CHANGED");
    click(screen->btnAddCustRate);
    // With this account the new rate repeats the key of the second rate saved above.
    field(dm.cdsCustRate, "AC_CODE", "1201A002");
    EXPECT_FALSE(click(screen->btnSave).isEmpty());
    // The narration by itself was a valid change. It is still null in the database, so the charge
    // and its rates are written together or not at all.
    EXPECT_TRUE(value("select NARRATION from S_CHARGE where CHARGEKEY = ?", {key}).isNull());
}

TEST_F(CustomerChargeScreensTest, FamilyBoxesFollowTheJobTypes)
{
    // Removes the job types behind the LI, LE and MA boxes; the next statement removes the five
    // whose absence must hide the AETAG box.
    exec("delete from S_JOBNO where JOB_TYPE in ('LI', 'LE', 'MA')");
    exec("delete from S_JOBNO where JOB_TYPE in ('AE', 'A3', 'A4', 'A7', 'A8')");
    auto* screen = open<TS_ChargeForm>(107);
    ASSERT_NE(screen, nullptr);
    for (const char* tag : {"LITAG", "LETAG", "MATAG", "AETAG"})
        EXPECT_FALSE(screen->FamilyShown(tag)) << tag;
    // The grid's column has to follow the same rule as the box, not only the entry panel.
    EXPECT_FALSE(screen->cxGrid1->fieldVisible("AETAG"));
    EXPECT_TRUE(screen->FamilyShown("SITAG"));
    EXPECT_TRUE(screen->FamilyShown("LATAG"));
    screen->close();

    // Only MA comes back, so a newly opened screen must show MATAG again while LITAG stays hidden.
    exec("insert into S_JOBNO (FIN_YR_CODE, JOB_TYPE, JOB_DESC, JOB_NO) values (1, 'MA', 'MARINE', 0)");
    auto* again = open<TS_ChargeForm>(107);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->FamilyShown("MATAG"));
    EXPECT_FALSE(again->FamilyShown("LITAG"));
}

} // namespace
