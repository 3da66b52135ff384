// The rights matrix: ordinary members, members of "ADMINISTRATOR", the user "DBA" and users
// without a group.
#include "QStringPrinter.h"
#include "SessionDatabase.h"

#include "app/shared/Globals.h"
#include "app/shared/UserRights.h"
#include "platform/ui/TagRule.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace sessiontest;

namespace {

// The order add, edit, delete, print, view matters, because the expected values below are written
// by position.
struct Flags {
    bool add, edit, del, print, view;
    bool operator==(const Flags&) const = default;
};

// Copies the five global flags into one value, so a test can compare them in a single step after
// SetFormAccessFlags.
Flags flags()
{
    return {gvCanAdd, gvCanEdit, gvCanDelete, gvCanPrint, gvCanView};
}

// GoogleTest finds this through the namespace of Flags and prints a mismatch as digits, for
// example 10011 for add, print and view.
void PrintTo(const Flags& f, std::ostream* out)
{
    *out << f.add << f.edit << f.del << f.print << f.view;
}

constexpr Flags none{false, false, false, false, false};
constexpr Flags all{true, true, true, true, true};

class UserRightsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Rights and memberships are cleared so that only the rows below decide. CHIEF is an
        // administrator in AC but a plain clerk in SP, which lets one user show both sides.
        database.exec("DELETE FROM RIGHTS");
        database.exec("DELETE FROM GROUPDET");
        database.exec("INSERT INTO GROUPDET (PKGCODE, GROUPID, USERID) VALUES ('AC', 'ADMINISTRATOR', 'CHIEF')");
        database.exec("INSERT INTO GROUPDET (PKGCODE, GROUPID, USERID) VALUES ('SP', 'CLERKS', 'CHIEF')");
        database.exec("INSERT INTO GROUPDET (PKGCODE, GROUPID, USERID) VALUES ('SP', 'CLERKS', 'CLERK')");
        // Form 101 of shipping: add, no edit, delete unset, print, view.
        database.exec("INSERT INTO RIGHTS (PKGCODE, GROUPID, FORMNO, CANADD, CANEDIT, CANDELETE, CANPRINT, CANVIEW) "
                      "VALUES ('SP', 'CLERKS', 101, 1, 0, NULL, 1, 1)");
        // A row nobody's group should reach.
        database.exec("INSERT INTO RIGHTS (PKGCODE, GROUPID, FORMNO, CANADD, CANEDIT, CANDELETE, CANPRINT, CANVIEW) "
                      "VALUES ('SP', '', 102, 1, 1, 1, 1, 1)");
        // The rights globals outlive the database of a single test, so a package noted by the
        // previous test must not carry over.
        gvRightsPkgCode.clear();
    }

    // Changes the user the way a new login would, and forgets the package whose rights were noted
    // for the user before.
    void signIn(const QString& user)
    {
        gvUserID = user;
        gvRightsPkgCode.clear();
    }

    SessionDatabase database;
};

TEST_F(UserRightsTest, AnOrdinaryMemberHoldsWhatTheGroupRowGrants)
{
    signIn("CLERK");
    SetFormAccessFlags(101, "SP");
    EXPECT_EQ(flags(), (Flags{true, false, false, true, true}));
    EXPECT_EQ(gvGroupID, "CLERKS");
    EXPECT_FALSE(gvIsAdmin);
    // The flags were just set for form 101, so this also shows that a form without a row clears
    // them and does not keep the old ones.
    SetFormAccessFlags(102, "SP");  // no row for the group
    EXPECT_EQ(flags(), none);
    EXPECT_TRUE(CanViewForm(101, "SP"));
    EXPECT_FALSE(CanViewForm(102, "SP"));
    EXPECT_TRUE(HasAccess(101, "SP", "Print"));
    EXPECT_FALSE(HasAccess(101, "SP", "Delete"));  // NULL grants nothing
    EXPECT_FALSE(HasAccess(101, "SP", "Edit"));
    // A right by an unknown name is refused, even for a form the group may open.
    EXPECT_FALSE(HasAccess(101, "SP", "Approve"));
    // The group has to go back to empty too, or CLERKS from the shipping call would still stand in
    // gvGroupID.
    SetFormAccessFlags(101, "AC");  // no group in accounts
    EXPECT_EQ(flags(), none);
    EXPECT_EQ(gvGroupID, "");
}

TEST_F(UserRightsTest, APackagePrefixInANegativeFormNumberWins)
{
    signIn("CLERK");
    // Accounts is passed, but -4101 leads to form 101 of SP: the flags are those of its row and
    // gvRightsPkgCode names SP.
    SetFormAccessFlags(-4101, "AC");
    EXPECT_EQ(flags(), (Flags{true, false, false, true, true}));
    EXPECT_EQ(gvRightsPkgCode, "SP");
}

TEST_F(UserRightsTest, AdministratorsOfOnePackageOnly)
{
    signIn("CHIEF");
    // There is no RIGHTS row for 555, so the full set comes from membership of ADMINISTRATOR
    // alone.
    SetFormAccessFlags(555, "AC");
    EXPECT_EQ(flags(), all);
    EXPECT_TRUE(gvIsAdmin);
    // Full rights must not leak into the next screen: in SP the same user gets only what the
    // CLERKS row grants, and gvIsAdmin falls back to false.
    SetFormAccessFlags(101, "SP");  // the next tab is a shipping screen
    EXPECT_EQ(flags(), (Flags{true, false, false, true, true}));
    EXPECT_FALSE(gvIsAdmin);
    SetFormAccessFlags(555, "AC");
    EXPECT_EQ(flags(), all);
    EXPECT_TRUE(HasAccess(999, "AC", "Delete"));
    EXPECT_TRUE(IsAdministrator("CHIEF", "AC"));
    EXPECT_FALSE(IsAdministrator("CHIEF", "SP"));
}

TEST_F(UserRightsTest, DbaHoldsEveryRightWithoutAGroup)
{
    signIn("DBA");
    // DBA appears in no GROUPDET row and form 777 in no RIGHTS row, so the user name alone must
    // give the rights, whatever the package.
    for (const char* package : {"AC", "SP", "E"}) {
        SetFormAccessFlags(777, package);
        EXPECT_EQ(flags(), all) << package;
        EXPECT_TRUE(CanViewForm(777, package));
    }
    EXPECT_FALSE(IsAdministrator("DBA", "AC"));  // being DBA is not membership
}

TEST_F(UserRightsTest, AUserWithoutAGroupHoldsNothing)
{
    signIn("VISITOR");
    // Form 102 has a row with full rights under an empty GROUPID. A user without a group also has
    // an empty group, so a plain lookup would match that row and grant everything.
    SetFormAccessFlags(102, "SP");
    EXPECT_EQ(flags(), none);
    EXPECT_FALSE(HasAccess(102, "SP", "View"));
}

TEST_F(UserRightsTest, ChangedRightsApplyAtTheNextCheck)
{
    signIn("CLERK");
    EXPECT_FALSE(HasAccess(101, "SP", "Edit"));
    // The change is made on the fixture's connection after a first check has already read the
    // rights, so an answer kept from that check would be out of date.
    database.exec("UPDATE RIGHTS SET CANEDIT = 1 WHERE GROUPID = 'CLERKS' AND FORMNO = 101");
    EXPECT_TRUE(HasAccess(101, "SP", "Edit"));
    SetFormAccessFlags(101, "SP");
    EXPECT_TRUE(gvCanEdit);
}

TEST_F(UserRightsTest, AnActivatedWindowLoadsTheRightsOfItsTag)
{
    signIn("CLERK");
    // SetAccessValues gets only the widget, so the package has to come from this global and the
    // form number from the tag.
    gvPkgCode = "SP";
    SetFormAccessFlags(102, "SP");
    QWidget dialog;
    ui::setTag(&dialog, 50);
    SetAccessValues(&dialog);
    EXPECT_EQ(flags(), none);  // below 100: no form of its own
    // The same dialog with a new tag: the number is read at each call, and 101 now brings the
    // rights of the CLERKS row.
    ui::setTag(&dialog, 101);
    SetAccessValues(&dialog);
    EXPECT_EQ(flags(), (Flags{true, false, false, true, true}));
}

} // namespace
