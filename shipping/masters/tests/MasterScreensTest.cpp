// The simple shipping masters in the program's main window on a scratch company: each opens from
// its menu, a new row is written through the screen's own save with its key from the table's
// generator and shows in the job screens' lookup copy at once, the required names stop a save,
// and a refused row leaves nothing written and the entry on screen.
#include "accounts/core/SmallMaster.h"
#include "app/MainForm.h"
#include "platform/db/Query.h"
#include "platform/ui/FieldPanel.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "testkit/ProgramSession.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The fixture only signs in; the tests open the screens they need, often several in one session. A
// test must therefore end an entry by Save or Undo before it goes on to the next screen. Results
// are read twice where it matters, from the screen's entry dataset and from the tables through
// value().
class MasterScreensTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString(); }

    // Returns null when no screen opened or when it does not derive from TSmallMasterForm, so
    // callers assert on the result before using it. A message during opening is reported with
    // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
    TSmallMasterForm* open(int formNo)
    {
        const testkit::ProgramSession::Opened opened = session.openForm("SP", formNo);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<TSmallMasterForm*>(opened.screen);
    }
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    // The params fill the ? marks of the statement in order; statements without marks leave the
    // list empty.
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }

    testkit::ProgramSession session;
};

TEST_F(MasterScreensTest, EachMasterOpensFromItsMenu)
{
    // The tab and the screen take the menu's caption.
    struct Case { int formNo; const char* screenClass; const char* title; };
    const Case cases[] = {
        {102, "TS_AgentsForm", "Agent"},        {103, "TS_PortForm", "Sea Port"},
        {104, "TS_AirPortForm", "Airport"},     {105, "TS_VesselForm", "Vessel"},
        {106, "TS_AirlineForm", "Airline"},     {108, "TS_JobCategoryForm", "Service Type"},
        {109, "TS_MilestoneForm", "Milestone"}, {110, "TS_UOMForm", "UOM"},
        {111, "TS_CommodityForm", "Commodity"}, {112, "TS_PackageForm", "Package"},
        {113, "TS_ShippingLineForm", "Shipping Line"}, {115, "TS_IncoTermsForm", "INCO Terms"},
    };
    for (const Case& c : cases) {
        // The session is asked directly, not through open(), because the check needs the opened
        // screen whatever its base class is, and puts the messages in the failure text.
        const testkit::ProgramSession::Opened opened = session.openForm("SP", c.formNo);
        ASSERT_NE(opened.screen, nullptr) << c.formNo << ": " << opened.messages.join('|').toStdString();
        EXPECT_TRUE(opened.messages.isEmpty()) << c.formNo << ": " << opened.messages.join('|').toStdString();
        // metaObject() reports the class of the actual object even through a base pointer.
        // EXPECT_STREQ compares the characters, where EXPECT_EQ would compare two addresses.
        EXPECT_STREQ(opened.screen->metaObject()->className(), c.screenClass);
        EXPECT_EQ(opened.screen->windowTitle(), QLatin1String(c.title));
    }
}

TEST_F(MasterScreensTest, ANewRowIsSavedWithItsKeyAndShowsInTheLookupCopy)
{
    // Both data modules are fetched first because the tables below store the addresses of their
    // lookup datasets. Those datasets must stay in place while the loops run.
    TdmShippingLkp& lkp = dmShippingLkp();
    TdmShipping& dm = dmShipping();
    struct Case {
        int formNo;
        const char* field;
        const char* text;
        const char* countSql;       // rows holding the text
        const char* keySql;         // the key of that row, drawn from the generator
        platform::db::ClientDataSet* copy;  // the lookup copy that must list it, or none
        const char* copyField;
    };
    // Forms 103 and 104 use the same column names, PORTNAME and PORTKEY, but different tables, so
    // their statements must not be mixed up. The shipping line has no copy to look in, and its two
    // null entries make the loop skip that check.
    const Case cases[] = {
        {102, "AGENTNAME", "NEW AGENT", "select count(*) from S_SHIPAGENT where AGENTNAME = ?",
         "select AGENTKEY from S_SHIPAGENT where AGENTNAME = ?", &lkp.cdsAgentL2, "AGENTNAME"},
        {103, "PORTNAME", "NEW PORT", "select count(*) from S_PORT where PORTNAME = ?",
         "select PORTKEY from S_PORT where PORTNAME = ?", &lkp.cdsPortL2, "PORTNAME"},
        {104, "PORTNAME", "NEW AIRPORT", "select count(*) from S_AIRPORT where PORTNAME = ?",
         "select PORTKEY from S_AIRPORT where PORTNAME = ?", &lkp.cdsAirportL2, "PORTNAME"},
        {105, "VESSELNAME", "NEW VESSEL", "select count(*) from S_VESSEL where VESSELNAME = ?",
         "select VESSELKEY from S_VESSEL where VESSELNAME = ?", &lkp.cdsVesselL2, "VESSELNAME"},
        {106, "AIRLINE", "NEW AIRLINE", "select count(*) from S_AIRLINE where AIRLINE = ?",
         "select FLIGHTKEY from S_AIRLINE where AIRLINE = ?", &lkp.cdsAirLineL2, "AIRLINE"},
        {108, "JOB_CATDESCRIPTION", "New category", "select count(*) from S_JOBCATEGORY where JOB_CATDESCRIPTION = ?",
         "select JOB_CATKEY from S_JOBCATEGORY where JOB_CATDESCRIPTION = ?", &lkp.cdsJobCatL2, "JOB_CATDESCRIPTION"},
        {111, "COMMDESC", "New commodity", "select count(*) from S_COMMODITY where COMMDESC = ?",
         "select COMMKEY from S_COMMODITY where COMMDESC = ?", &lkp.cdsCommodity, "COMMDESC"},
        {113, "LINENAME", "NEW LINE", "select count(*) from S_SHIPLINE where LINENAME = ?",
         "select SHIPLINEKEY from S_SHIPLINE where LINENAME = ?", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        TSmallMasterForm* screen = open(c.formNo);
        ASSERT_NE(screen, nullptr) << c.formNo;
        // New must come before the field is set, since it starts the row that SetValue then fills.
        // An empty list means that the screen raised no message.
        EXPECT_TRUE(click(screen->btnNew).isEmpty());
        screen->dsEntry()->FieldByName(QLatin1String(c.field)).SetValue(QLatin1String(c.text));
        // Without a code the new port would be saved but missing from the lookup copy, and the
        // Locate below would fail. Both forms can use NPX because they write to different tables.
        if (c.formNo == 103 || c.formNo == 104)  // the port lists show ports with a code
            screen->dsEntry()->FieldByName("PORTCODE").SetValue(QStringLiteral("NPX"));
        const QStringList shown = click(screen->btnSave);
        EXPECT_TRUE(shown.isEmpty()) << c.formNo << ": " << shown.join('|').toStdString();
        EXPECT_FALSE(screen->btnSave->isEnabled()) << c.formNo;
        EXPECT_EQ(value(c.countSql, {QLatin1String(c.text)}).toInt(), 1) << c.formNo;
        // A missing row or a null key turns into 0 with toInt, so testing for more than 0 catches
        // those cases as well as a key that was not drawn.
        EXPECT_GT(value(c.keySql, {QLatin1String(c.text)}).toInt(), 0) << c.formNo << ": the key comes from the generator";
        // Nothing refreshes the copy between the save and this check, so the save itself must have
        // brought it up to date. It must also be open, or there would be no rows to search.
        if (c.copy) {
            EXPECT_TRUE(c.copy->Active()) << c.formNo;
            EXPECT_TRUE(c.copy->Locate(QLatin1String(c.copyField), QLatin1String(c.text))) << c.formNo;
        }
    }
    // The test typed just the agent's name and the commodity's description. The active marks, A in
    // one table and 1 in the other, must have been filled in on the way to the database.
    EXPECT_EQ(value("select ACTIVE_TAG from S_SHIPAGENT where AGENTNAME = 'NEW AGENT'").toString(), "A");
    EXPECT_EQ(value("select ISACTIVE from S_COMMODITY where COMMDESC = 'New commodity'").toInt(), 1);

    // Typed codes: units and packages, with their copies in the data module.
    struct Coded { int formNo; const char* codeField; const char* nameField; const char* code; platform::db::ClientDataSet* copy; };
    // Here the code is typed by the user, so there is no generated key to check; code and name are
    // both entered. The copies belong to dmShipping and not to the lookup module used above.
    const Coded coded[] = {{110, "UOM_CODE", "UOM_NAME", "BOX9", &dm.cdsUOML}, {112, "PKG_CODE", "PKG_DESCRIPTION", "ZZ9", &dm.cdsPackageL}};
    for (const Coded& c : coded) {
        TSmallMasterForm* screen = open(c.formNo);
        ASSERT_NE(screen, nullptr);
        click(screen->btnNew);
        screen->dsEntry()->FieldByName(QLatin1String(c.codeField)).SetValue(QLatin1String(c.code));
        screen->dsEntry()->FieldByName(QLatin1String(c.nameField)).SetValue(QStringLiteral("Named"));
        EXPECT_TRUE(click(screen->btnSave).isEmpty()) << c.formNo;
        EXPECT_TRUE(c.copy->Locate(QLatin1String(c.codeField), QLatin1String(c.code))) << c.formNo;
    }
}

TEST_F(MasterScreensTest, RequiredNamesStopTheSaveAndKeepTheEntry)
{
    struct Case { int formNo; const char* blank; const char* other; const char* message; };
    // The two 109 cases swap the blank field and the filled one, so each of its two messages is
    // provoked by its own field alone.
    const Case cases[] = {
        {102, "AGENTNAME", "CITY", "Agent Name cannot be blank"},
        {105, "VESSELNAME", "OWNER", "Vessel Name cannot be blank"},
        {109, "CODE1", "DESCRIPTION", "Code cannot be empty."},
        {109, "DESCRIPTION", "CODE1", "Description cannot be empty."},
    };
    for (const Case& c : cases) {
        TSmallMasterForm* screen = open(c.formNo);
        ASSERT_NE(screen, nullptr);
        // The count is taken before New, so that Undo can be checked to have removed the unsaved
        // row.
        const int rows = screen->dsEntry()->RecordCount();
        click(screen->btnNew);
        // Three spaces instead of an empty text: a name made of blanks must be refused just like a
        // missing one.
        screen->dsEntry()->FieldByName(QLatin1String(c.blank)).SetValue(QStringLiteral("   "));
        screen->dsEntry()->FieldByName(QLatin1String(c.other)).SetValue(QStringLiteral("X"));
        const QStringList shown = click(screen->btnSave);
        // This is an ASSERT because the next line reads shown[0], which would be out of range if
        // no message came.
        ASSERT_EQ(shown.size(), 1) << c.message;
        EXPECT_EQ(shown[0], QLatin1String(c.message));
        EXPECT_TRUE(screen->btnSave->isEnabled()) << "the entry stays in edit";
        EXPECT_EQ(screen->dsEntry()->FieldByName(QLatin1String(c.other)).AsString(), "X");
        // The entry is dropped before the next case. The session goes on through the loop, and
        // form 109 comes up twice in a row.
        click(screen->btnUndo);
        EXPECT_EQ(screen->dsEntry()->RecordCount(), rows);
    }
}

TEST_F(MasterScreensTest, ARefusedCodeLeavesNothingSavedAndTheEntryOnScreen)
{
    // The starting number is read from the table, so the test does not depend on how many default
    // packages a company has.
    const int packages = value("select count(*) from S_PACKAGE").toInt();
    ASSERT_GT(packages, 0) << "the company carries default packages";
    // "first 1" limits the result to one row. Without an order by it may be any package, which is
    // enough, as the test just needs a code that is in use.
    const QString taken = value("select first 1 PKG_CODE from S_PACKAGE").toString();
    TSmallMasterForm* screen = open(112);
    ASSERT_NE(screen, nullptr);
    click(screen->btnNew);
    screen->dsEntry()->FieldByName("PKG_CODE").SetValue(taken);
    screen->dsEntry()->FieldByName("PKG_DESCRIPTION").SetValue(QStringLiteral("Second of its code"));
    const QStringList shown = click(screen->btnSave);
    EXPECT_EQ(shown.size(), 1) << "the database's refusal is shown";
    EXPECT_EQ(value("select count(*) from S_PACKAGE").toInt(), packages);
    EXPECT_TRUE(screen->btnSave->isEnabled()) << "still editing, to correct or undo";
    EXPECT_EQ(screen->dsEntry()->FieldByName("PKG_DESCRIPTION").AsString(), "Second of its code");

    // The entry is corrected without pressing New or Edit again, because the refused save left it
    // open. The description typed before the refusal is saved with the new code, and the count
    // rises by one.
    screen->dsEntry()->FieldByName("PKG_CODE").SetValue(QStringLiteral("QQ1"));
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(value("select PKG_DESCRIPTION from S_PACKAGE where PKG_CODE = 'QQ1'").toString(), "Second of its code");
    EXPECT_EQ(value("select count(*) from S_PACKAGE").toInt(), packages + 1);
}

TEST_F(MasterScreensTest, ScreensWithoutASearchHideItsButton)
{
    // isHidden() tells whether the button itself was hidden, and so does not depend on whether the
    // window around it is on screen.
    for (const int formNo : {105, 109, 110, 112, 113}) {
        TSmallMasterForm* screen = open(formNo);
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->btnFind->isHidden()) << formNo;
    }
    // The agents screen is the counter-check: the same button stays available there, so the loop
    // above is not passing merely because the button is hidden on all screens.
    TSmallMasterForm* agents = open(102);
    ASSERT_NE(agents, nullptr);
    EXPECT_FALSE(agents->btnFind->isHidden());
}

} // namespace
