// Groups: the rights rows of a new group, the refusals, members, deleting a group as one
// transaction, and switching the package.
#include "UMDatabase.h"

#include "app/um/UMDataModule.h"
#include "app/um/UMErrors.h"
#include "platform/db/ClientDataSet.h"

using namespace umtest;

namespace {

class UMGroupRulesTest : public UMDatabaseTest
{
protected:
    // Runs the action and returns the text of its refusal, or an empty string if there was none.
    // Other exceptions pass through and fail the test, so a database error is not taken for a
    // refusal.
    static QString refusalOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const UMRefusal& refusal) {
            return refusal.text();
        }
        return {};
    }
    // Moves to the group, whose members and rights the other two datasets then show. The result
    // must be checked, or a test would go on with the wrong group.
    static bool locateGroup(TUMDataModule& dm, const char* groupId)
    {
        return dm.cdsGroupMas->Locate("GROUPID", QLatin1String(groupId));
    }
    // Walks to the end of the members, so a test has to locate a row again before it removes one.
    static QStringList members(TUMDataModule& dm)
    {
        QStringList users;
        for (dm.cdsGroupDet->First(); !dm.cdsGroupDet->Eof(); dm.cdsGroupDet->Next())
            users << dm.cdsGroupDet->FieldByName("USERID").AsString();
        return users;
    }
};

TEST_F(UMGroupRulesTest, ANewGroupGetsARightsRowOfZerosForEveryMenuFormOfItsPackage)
{
    TUMDataModule dm;
    dm.NewGroup();
    // Entered in lower case on purpose: the row is expected as SALES and SALES TEAM.
    dm.cdsGroupMas->FieldByName("GROUPID").SetValue("sales");
    dm.cdsGroupMas->FieldByName("GROUPNAME").SetValue("sales team");
    dm.SaveGroup();

    EXPECT_EQ(count("SELECT COUNT(*) FROM GROUPMAS WHERE PKGCODE = 'AC' AND GROUPID = 'SALES' AND GROUPNAME = 'SALES TEAM'"), 1);
    const int menuForms = count("SELECT COUNT(*) FROM MODULES WHERE PKGCODE = 'AC' AND SHOWITEM = 1");
    // Guards the comparisons below, which would also hold for a package with hardly any menu
    // forms.
    ASSERT_GT(menuForms, 50);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RIGHTS WHERE PKGCODE = 'AC' AND GROUPID = 'SALES'"), menuForms);
    // The equal count alone could hide a missing form behind a surplus one, so rows without a
    // shown form are looked for as well.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RIGHTS R WHERE R.PKGCODE = 'AC' AND R.GROUPID = 'SALES' AND NOT EXISTS "
                    "(SELECT 1 FROM MODULES M WHERE M.PKGCODE = 'AC' AND M.FORMNO = R.FORMNO AND M.SHOWITEM = 1)"),
              0);
    // A NULL view right would betray a section header, so this also expects that "AC" shows none
    // in its menu.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RIGHTS WHERE GROUPID = 'SALES' AND (CANADD <> 0 OR CANEDIT <> 0 OR "
                    "CANDELETE <> 0 OR CANPRINT <> 0 OR CANVIEW <> 0 OR CANVIEW IS NULL)"),
              0);
    EXPECT_EQ(dm.cdsRights->RecordCount(), menuForms);
    // Nothing may be left pending, or a later save would write the new rows again.
    EXPECT_EQ(dm.cdsRights->ChangeCount(), 0);

    // The shipping menus show their section headers: those rows carry empty rights.
    dm.ChoosePackage("SP");
    dm.NewGroup();
    dm.cdsGroupMas->FieldByName("GROUPID").SetValue("OPS");
    dm.cdsGroupMas->FieldByName("GROUPNAME").SetValue("OPERATIONS");
    dm.SaveGroup();
    // 100, 300 and 500 are multiples of 100 and so headers, whose rights stay NULL. Form 101 below
    // is an ordinary form and gets zeros.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RIGHTS WHERE PKGCODE = 'SP' AND GROUPID = 'OPS' AND FORMNO IN (100, 300, 500) "
                    "AND CANADD IS NULL AND CANEDIT IS NULL AND CANDELETE IS NULL AND CANPRINT IS NULL AND CANVIEW IS NULL"),
              3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RIGHTS WHERE PKGCODE = 'SP' AND GROUPID = 'OPS' AND FORMNO = 101 AND CANVIEW = 0"), 1);
}

TEST_F(UMGroupRulesTest, TheGroupRefusalsAndTheirTexts)
{
    TUMDataModule dm;
    dm.NewGroup();
    EXPECT_EQ(refusalOf([&] { dm.SaveGroup(); }), "Group ID Must have a Value");
    dm.cdsGroupMas->FieldByName("GROUPID").SetValue("X");
    // The refused group is still being entered, so the second attempt gets past the id and stops
    // at the name.
    EXPECT_EQ(refusalOf([&] { dm.SaveGroup(); }), "Group Name Must have a Value");
    // Drops the unfinished group before the test moves to another one.
    dm.CancelGroup();

    ASSERT_TRUE(locateGroup(dm, "ADMINISTRATOR"));
    EXPECT_EQ(refusalOf([&] { dm.DeleteGroup(); }), "You cannot remove this group.");
    EXPECT_EQ(refusalOf([&] { dm.AddMember("CLERK"); }), "Cannot add values to this group.");  // already in CLERKS
    ASSERT_TRUE(dm.cdsGroupDet->Locate("USERID", "DBA"));
    EXPECT_EQ(refusalOf([&] { dm.RemoveMember(); }), "The user 'DBA' cannot be removed from this group.");
    // ADMIN can go because DBA remains in the group.
    ASSERT_TRUE(dm.cdsGroupDet->Locate("USERID", "ADMIN"));
    dm.RemoveMember();
    // DBA is now the last member, and the refusal is the one about the last user, not the one
    // naming DBA: that check comes first.
    EXPECT_EQ(refusalOf([&] { dm.RemoveMember(); }), "Atleast one user is a must in this group.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM GROUPDET WHERE PKGCODE = 'AC' AND GROUPID = 'ADMINISTRATOR'"), 1);
}

TEST_F(UMGroupRulesTest, MembersAreWrittenAsTheyAreAddedAndRemoved)
{
    TUMDataModule dm;
    // GUEST has a group in "SP" only, and just the current package counts.
    EXPECT_EQ(dm.UsersWithoutGroup(), QStringList{"GUEST"});
    ASSERT_TRUE(locateGroup(dm, "CLERKS"));
    dm.AddMember("GUEST");
    EXPECT_EQ(members(dm), (QStringList{"CLERK", "GUEST"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM GROUPDET WHERE PKGCODE = 'AC' AND GROUPID = 'CLERKS' AND USERID = 'GUEST'"), 1);
    EXPECT_TRUE(dm.UsersWithoutGroup().isEmpty());

    ASSERT_TRUE(dm.cdsGroupDet->Locate("USERID", "CLERK"));
    dm.RemoveMember();
    EXPECT_EQ(members(dm), QStringList{"GUEST"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM GROUPDET WHERE PKGCODE = 'AC' AND USERID = 'CLERK'"), 0);

    // Adding to a group still being entered writes the group with its rights first.
    dm.NewGroup();
    dm.cdsGroupMas->FieldByName("GROUPID").SetValue("NIGHT");
    dm.cdsGroupMas->FieldByName("GROUPNAME").SetValue("NIGHT SHIFT");
    // CLERK was removed from CLERKS above and is free to join; a user already in a group of the
    // package would be refused.
    dm.AddMember("CLERK");
    EXPECT_EQ(count("SELECT COUNT(*) FROM GROUPDET WHERE PKGCODE = 'AC' AND GROUPID = 'NIGHT' AND USERID = 'CLERK'"), 1);
    EXPECT_GT(count("SELECT COUNT(*) FROM RIGHTS WHERE PKGCODE = 'AC' AND GROUPID = 'NIGHT'"), 0);
}

TEST_F(UMGroupRulesTest, DeletingAGroupRemovesItsMembersRightsAndLedgerFilterTogether)
{
    // The fixture has no ledger filter rows, so without this one the check of that table would
    // pass on its own.
    exec("INSERT INTO LEDGERFILTER (PKGCODE, GROUPID, L3_CODE) VALUES ('AC', 'CLERKS', '1101')");
    // The same group id in another package, whose row has to survive the deletion.
    exec("INSERT INTO RIGHTS (PKGCODE, GROUPID, FORMNO, CANVIEW) VALUES ('SP', 'CLERKS', 101, 1)");
    // Created after the inserts, so that the module loads them.
    TUMDataModule dm;
    ASSERT_TRUE(locateGroup(dm, "CLERKS"));
    dm.DeleteGroup();
    for (const char* table : {"GROUPMAS", "GROUPDET", "RIGHTS", "LEDGERFILTER"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PKGCODE = 'AC' AND GROUPID = 'CLERKS'").arg(table)), 0)
            << table;
    EXPECT_EQ(count("SELECT COUNT(*) FROM RIGHTS WHERE PKGCODE = 'SP' AND GROUPID = 'CLERKS'"), 1);
    EXPECT_FALSE(locateGroup(dm, "CLERKS"));
    EXPECT_TRUE(locateGroup(dm, "ADMINISTRATOR"));
}

TEST_F(UMGroupRulesTest, ChoosingAnotherPackageShowsItsGroupsMembersAndRights)
{
    // Gives DESK one rights row, as the fixture gives one to CLERKS. With equal counts, the
    // package field below has to show that the rows really changed.
    exec("INSERT INTO RIGHTS (PKGCODE, GROUPID, FORMNO, CANVIEW) VALUES ('SP', 'DESK', 101, 1)");
    TUMDataModule dm;
    ASSERT_TRUE(locateGroup(dm, "CLERKS"));
    EXPECT_EQ(dm.cdsRights->RecordCount(), 1);
    dm.ChoosePackage("SP");
    EXPECT_FALSE(locateGroup(dm, "CLERKS"));
    ASSERT_TRUE(locateGroup(dm, "DESK"));
    EXPECT_EQ(members(dm), QStringList{"GUEST"});
    ASSERT_EQ(dm.cdsRights->RecordCount(), 1);
    EXPECT_EQ(dm.cdsRights->FieldByName("PKGCODE").AsString(), "SP");
    // The description must come from the "SP" menu, since form 101 exists in both packages.
    EXPECT_EQ(dm.cdsRights->FieldByName("formdescription").AsString(),
              value("SELECT FORMDESCRIPTION FROM MODULES WHERE PKGCODE = 'SP' AND FORMNO = 101").toString());
    // In "SP", DBA belongs to ADMINISTRATOR and GUEST to DESK, which leaves these two.
    EXPECT_EQ(dm.UsersWithoutGroup(), (QStringList{"ADMIN", "CLERK"}));
}

} // namespace
