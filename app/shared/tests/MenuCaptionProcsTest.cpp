// Menu captions, form numbers and the timesheet switch.
#include "QStringPrinter.h"
#include "SessionDatabase.h"

#include "app/shared/Globals.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/MenuCaptionProcs.h"
#include "platform/db/ClientDataSet.h"
#include "testkit/ScratchDatabase.h"

#include <gtest/gtest.h>

using namespace sessiontest;

namespace {

// Steps run in one session, each building on the rows inserted before it. The tables are emptied
// first because the fallback answers can only be seen while MODULES and E_SETTINGS hold no row.
TEST(MenuCaptionProcsTest, CaptionsFormNumbersAndSwitches)
{
    SessionDatabase database;
    database.exec("DELETE FROM MODULES");
    EXPECT_EQ(GetSalesmanCaption(), "Salesman");
    database.exec("INSERT INTO MODULES (PKGCODE, FORMNO, FORMDESCRIPTION) VALUES ('AC', 108, 'Sales Executive')");
    database.exec("INSERT INTO MODULES (PKGCODE, FORMNO, FORMDESCRIPTION) VALUES ('SP', 305, 'Job History')");
    EXPECT_EQ(GetSalesmanCaption(), "Sales Executive");
    // Case is ignored, but the package has to match: 'Job History' is stored under SP alone, so
    // the same text under AC gives 0, the answer for no match.
    EXPECT_EQ(GetFormNo("SP", "job HISTORY"), 305);
    EXPECT_EQ(GetFormNo("AC", "Job History"), 0);
    // The quotes must be compared as part of the description. If they ended the SQL literal, the
    // OR would hold and a stored form number could come back instead of 0.
    EXPECT_EQ(GetFormNo("SP", "x' OR '1'='1"), 0);

    database.exec("DELETE FROM E_SETTINGS");
    EXPECT_FALSE(IsTimesheetEnabled());
    database.exec("INSERT INTO E_SETTINGS (SALARY_AC_CODE, TIMESHEET_ENABLED) VALUES ('51010001', 1)");
    EXPECT_TRUE(IsTimesheetEnabled());

    database.exec("INSERT INTO USERS (USERID, USERNAME, UPASSWORD) VALUES ('CLERK', 'A Clerk', 'x')");
    database.exec("INSERT INTO USERS (USERID, USERNAME, UPASSWORD) VALUES ('OTHER', 'Another', 'x')");
    // GetUserSignature takes no arguments: it reads gvUserID and fills the data module's
    // cdsSignatories, so the module has to exist before the first call.
    TLoginDataMod loginData;
    gvUserID = "CLERK";
    GetUserSignature();
    platform::db::ClientDataSet& signatories = loginData.cdsSignatories;
    ASSERT_EQ(signatories.RecordCount(), 1);
    EXPECT_EQ(signatories.FieldByName("USERNAME").AsString(), "A Clerk");
    gvUserID = "OTHER";
    // Nothing closes the dataset between the calls, so the second one must drop CLERK's row
    // itself.
    GetUserSignature();
    ASSERT_EQ(signatories.RecordCount(), 1) << "reopened on the user now signed in";
    EXPECT_EQ(signatories.FieldByName("USERID").AsString(), "OTHER");
}

TEST(MenuCaptionProcsTest, ADatabaseWithoutPayrollHasNoTimesheets)
{
    testkit::ScratchDatabase scratch;
    openSessionConnections(scratch.path());
    EXPECT_FALSE(IsTimesheetEnabled());
    closeSessionConnections();
}

} // namespace
