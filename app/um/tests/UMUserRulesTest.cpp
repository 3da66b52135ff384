// Users: defaults of a new user, passwords, the mail logon password, who may edit whom, a failed
// write that keeps the entry, and deleting.
#include "UMDatabase.h"

#include "app/shared/Globals.h"
#include "app/shared/MailSecret.h"
#include "app/um/UMDataModule.h"
#include "app/um/UMErrors.h"
#include "app/shared/UserMailSettings.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DbError.h"
#include "platform/sys/PasswordHash.h"
#include "platform/sys/SecretBox.h"

using namespace umtest;
using platform::db::DataSetState;

namespace {

// Enters, changes and deletes users through TUMDataModule and compares cdsUsers with the USERS
// table. NewUser or EditUser opens an entry, setField fills it, and SaveUser takes the password,
// its confirmation and the mail password beside the fields. What a user may do depends on who is
// signed in, so tests call signIn before they create the data module. A broken rule arrives as
// UMRefusal, a failed write as DbError, and in both cases the entry is kept.
class UMUserRulesTest : public UMDatabaseTest
{
protected:
    void setField(TUMDataModule& dm, const char* field, const QVariant& value)
    {
        dm.cdsUsers->FieldByName(QLatin1String(field)).SetValue(value);
    }
    // The ID is compared as it is stored, so callers pass it in upper case.
    QString storedHash(const QString& userId) const
    {
        return value("SELECT UPASSWORD FROM USERS WHERE USERID = ?", {userId}).toString();
    }
    // Returns the text of a refusal, or an empty string when the action went through. Only
    // UMRefusal is caught; a database error passes on and fails the test instead of looking like a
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
};

TEST_F(UMUserRulesTest, ANewUserTypedInLowerCaseIsStoredUpperCaseWithTheMailDefaults)
{
    TUMDataModule dm;
    dm.NewUser();
    setField(dm, "USERID", "newbie");
    setField(dm, "USERNAME", "New Starter");
    // The empty third value means no mail password, which is stored as NULL and not as an empty
    // text.
    dm.SaveUser({"first-pw", "first-pw", ""});

    EXPECT_EQ(dm.cdsUsers->State(), DataSetState::Browse);
    EXPECT_EQ(count("SELECT COUNT(*) FROM USERS WHERE USERID = 'NEWBIE' AND MAILSERVER_PORT = 25 AND "
                    "AUTHENTICATIONREQUIRED = 0 AND USE_MAILCLIENT = 'Y' AND LOGONPASSWORD IS NULL"),
              1);
    EXPECT_TRUE(sys::verifyPassword("first-pw", storedHash("NEWBIE")));
    // The stored text must verify against the password without containing it.
    EXPECT_FALSE(storedHash("NEWBIE").contains("first-pw"));
}

TEST_F(UMUserRulesTest, ThePlaceholderKeepsThePasswordAndAChangeNeedsItsConfirmation)
{
    TUMDataModule dm;
    ASSERT_TRUE(dm.cdsUsers->Locate("USERID", "CLERK"));
    const QString before = storedHash("CLERK");
    dm.EditUser();
    setField(dm, "USERNAME", "Renamed clerk");
    // The placeholder in all three places keeps both stored passwords, while the changed name is
    // still written.
    dm.SaveUser({PasswordPlaceholder, PasswordPlaceholder, PasswordPlaceholder});
    EXPECT_EQ(storedHash("CLERK"), before);
    EXPECT_EQ(value("SELECT USERNAME FROM USERS WHERE USERID = 'CLERK'").toString(), "Renamed clerk");
    EXPECT_FALSE(value("SELECT MODIFIEDON FROM USERS WHERE USERID = 'CLERK'").isNull());

    // A new password without its confirmation is refused and the entry stays open.
    dm.EditUser();
    EXPECT_EQ(refusalOf([&] { dm.SaveUser({"new-pw", PasswordPlaceholder, PasswordPlaceholder}); }),
              "Password mismatch. Please enter again.");
    EXPECT_EQ(dm.cdsUsers->State(), DataSetState::Edit);
    EXPECT_EQ(storedHash("CLERK"), before);
    // No new EditUser is needed, as the refused save left the entry in Edit state.
    dm.SaveUser({"new-pw", "new-pw", PasswordPlaceholder});
    EXPECT_TRUE(sys::verifyPassword("new-pw", storedHash("CLERK")));
}

TEST_F(UMUserRulesTest, TheMailLogonPasswordIsStoredSealedAndFollowsTheSignedInUsersSession)
{
    // The user edits their own entry, so the save must also refresh gvUserMail, the mail settings
    // of the running session.
    signIn("CLERK");
    TUMDataModule dm;
    ASSERT_TRUE(dm.cdsUsers->Locate("USERID", "CLERK"));
    dm.EditUser();
    setField(dm, "USE_MAILCLIENT", "N");
    setField(dm, "MAILSERVER", "smtp.example.com");
    dm.SaveUser({PasswordPlaceholder, PasswordPlaceholder, "smtp-secret"});

    const QString stored = value("SELECT LOGONPASSWORD FROM USERS WHERE USERID = 'CLERK'").toString();
    EXPECT_TRUE(sys::SecretBox::isSealed(stored));
    EXPECT_FALSE(stored.contains("smtp-secret"));
    EXPECT_EQ(OpenMailPassword(stored), QString("smtp-secret"));
    EXPECT_TRUE(dm.HasMailPassword());
    EXPECT_EQ(gvUserMail.smtpServer, "smtp.example.com");
    EXPECT_EQ(gvUserMail.mailRoute, "N");
    // The session holds the sealed text, not the readable password; OpenMailPassword turns it back
    // when it is needed.
    EXPECT_EQ(gvUserMail.sealedSmtpPassword, stored);

    dm.EditUser();
    dm.SaveUser({PasswordPlaceholder, PasswordPlaceholder, PasswordPlaceholder});
    // Comparing the sealed text itself shows that a kept password stays exactly as it was stored.
    EXPECT_EQ(value("SELECT LOGONPASSWORD FROM USERS WHERE USERID = 'CLERK'").toString(), stored);
}

TEST_F(UMUserRulesTest, OnlyDbaEditsDbaAndOrdinaryUsersOnlyThemselves)
{
    struct Case
    {
        const char* signedIn;
        const char* target;
        bool allowed;
    };
    // DBA may edit DBA, ADMIN may edit CLERK but not DBA, and CLERK may edit nobody but CLERK.
    const Case cases[] = {{"DBA", "DBA", true},    {"ADMIN", "DBA", false},  {"ADMIN", "CLERK", true},
                          {"CLERK", "CLERK", true}, {"CLERK", "ADMIN", false}, {"CLERK", "DBA", false}};
    for (const Case& c : cases) {
        signIn(c.signedIn);
        TUMDataModule dm;
        ASSERT_TRUE(dm.cdsUsers->Locate("USERID", c.target));
        const QString refusal = refusalOf([&] { dm.EditUser(); });
        EXPECT_EQ(refusal, c.allowed ? QString() : "You are not permitted to edit this user data.")
            << c.signedIn << " editing " << c.target;
        // A refusal must come before the entry is opened, so the data set is still in Browse
        // state.
        EXPECT_EQ(dm.cdsUsers->State(), c.allowed ? DataSetState::Edit : DataSetState::Browse);
    }
    // Nor can an administrator create a second "DBA".
    exec("DELETE FROM USERS WHERE USERID = 'DBA'");
    // With the DBA row gone, a duplicate key cannot be what stops the save. The ID is typed in
    // lower case to show that the rule holds for the name as it would be stored.
    signIn("ADMIN");
    TUMDataModule dm;
    dm.NewUser();
    setField(dm, "USERID", "dba");
    EXPECT_EQ(refusalOf([&] { dm.SaveUser({"x", "x", ""}); }), "You are not permitted to edit this user data.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM USERS WHERE USERID = 'DBA'"), 0);
}

TEST_F(UMUserRulesTest, AFailedWriteKeepsTheEntryForAnotherTry)
{
    TUMDataModule dm;
    dm.NewUser();
    setField(dm, "USERID", "clerk");  // taken
    setField(dm, "USERNAME", "Second clerk");
    // The ID becomes CLERK and meets the existing user, so the database refuses the insert and a
    // DbError arrives, not a UMRefusal.
    EXPECT_THROW(dm.SaveUser({"pw2", "pw2", ""}), platform::db::DbError);
    EXPECT_EQ(dm.cdsUsers->FieldByName("USERNAME").AsString(), "Second clerk");
    EXPECT_EQ(value("SELECT USERNAME FROM USERS WHERE USERID = 'CLERK'").toString(), "CLERK name");

    dm.EditUser();  // as the editor does when the user types again
    setField(dm, "USERID", "clerk2");
    // The retry must insert CLERK2 from the kept entry, with the name typed before the failure,
    // and leave no pending change.
    dm.SaveUser({"pw2", "pw2", ""});
    EXPECT_EQ(value("SELECT USERNAME FROM USERS WHERE USERID = 'CLERK2'").toString(), "Second clerk");
    EXPECT_EQ(dm.cdsUsers->ChangeCount(), 0);
}

TEST_F(UMUserRulesTest, AMemberOfAGroupOfThePackageIsNotDeletedAMemberElsewhereIs)
{
    TUMDataModule dm;
    ASSERT_TRUE(dm.cdsUsers->Locate("USERID", "CLERK"));
    EXPECT_EQ(refusalOf([&] { dm.DeleteUser(); }), "Group CLERKS contains this user.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM USERS WHERE USERID = 'CLERK'"), 1);

    ASSERT_TRUE(dm.cdsUsers->Locate("USERID", "GUEST"));  // in a group of "SP" only
    dm.DeleteUser();
    EXPECT_EQ(count("SELECT COUNT(*) FROM USERS WHERE USERID = 'GUEST'"), 0);
    // The memberships go together with the user, so no GROUPDET row is left pointing to a deleted
    // one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM GROUPDET WHERE USERID = 'GUEST'"), 0);
    EXPECT_FALSE(dm.cdsUsers->Locate("USERID", "GUEST"));

    // The refusal for an ordinary user has the same text as for editing. It is tried with a second
    // data module, created after the sign-in.
    signIn("CLERK");
    TUMDataModule ordinary;
    ASSERT_TRUE(ordinary.cdsUsers->Locate("USERID", "ADMIN"));
    EXPECT_EQ(refusalOf([&] { ordinary.DeleteUser(); }), "You are not permitted to edit this user data.");
}

} // namespace
