// The rights report: the rows it prints, its answers for granted, refused and empty rights, and
// the members at its end.
#include "UMDatabase.h"

#include "app/um/UMDataModule.h"
#include "platform/db/ClientDataSet.h"
#include "platform/report/Report.h"

using namespace umtest;

namespace {

// Fills RIGHTS with chosen flag values, builds the report through TUMDataModule and checks it
// twice: first the rows of fdqUserRights, then the texts of the rendered pages. The rows are there
// to read once UserRightsReport has been called.
class UMRightsReportTest : public UMDatabaseTest
{
protected:
    // Finds the row by group and form together, since a form number can occur in several groups. A
    // missing row gives an empty list, which fails the comparison instead of reading some other
    // row. The call moves the cursor of fdqUserRights.
    QStringList answersOf(TUMDataModule& dm, const char* groupId, int formNo)
    {
        platform::db::ClientDataSet& rows = *dm.fdqUserRights;
        if (!rows.Locate("GROUPID;FORMNO", {QLatin1String(groupId), formNo}))
            return {};
        QStringList answers{rows.FieldByName("MODULENAME").AsString(), rows.FieldByName("MENUGROUP").AsString()};
        for (const char* field : {"CANADD", "CANEDIT", "CANDELETE", "CANPRINT"})
            answers << rows.FieldByName(field).AsString();
        return answers;
    }
};

TEST_F(UMRightsReportTest, PrintsYesOnlyForGrantedRightsAndEveryGroupsMembers)
{
    // With NULL, 1, 2 and NULL the answers are No, Yes, No, No: a flag of 2 does not count as
    // granted.
    exec("INSERT INTO RIGHTS (PKGCODE, GROUPID, FORMNO, CANADD, CANEDIT, CANDELETE, CANPRINT, CANVIEW) "
         "VALUES ('AC', 'CLERKS', 301, NULL, 1, 2, NULL, 1)");
    // The stored zeros are expected to print as Yes, because ADMINISTRATOR has full rights
    // whatever its rows say.
    exec("INSERT INTO RIGHTS (PKGCODE, GROUPID, FORMNO, CANADD, CANEDIT, CANDELETE, CANPRINT, CANVIEW) "
         "VALUES ('AC', 'ADMINISTRATOR', 20100001, 0, 0, 0, 0, 0)");
    exec("INSERT INTO RIGHTS (PKGCODE, GROUPID, FORMNO, CANVIEW) VALUES ('SP', 'DESK', 403, 1)");
    exec("INSERT INTO RIGHTS (PKGCODE, GROUPID, FORMNO, CANVIEW) VALUES ('AC', 'CLERKS', 99999, 1)");  // no such form
    TUMDataModule dm;
    report::Report& report = dm.UserRightsReport();

    // The four rows are forms 101 and 301 of CLERKS, 20100001 of ADMINISTRATOR and 403 of DESK.
    // Form 101 is there before this test inserts anything, and 99999 drops out.
    EXPECT_EQ(dm.fdqUserRights->RecordCount(), 4);
    EXPECT_EQ(answersOf(dm, "CLERKS", 101), (QStringList{"Accounts", "Master", "No", "Yes", "No", "No"}));
    EXPECT_EQ(answersOf(dm, "CLERKS", 301), (QStringList{"Accounts", "Reports", "No", "Yes", "No", "No"}));
    EXPECT_EQ(answersOf(dm, "ADMINISTRATOR", 20100001),
              (QStringList{"Accounts", "Transactions", "Yes", "Yes", "Yes", "Yes"}));
    EXPECT_EQ(answersOf(dm, "DESK", 403), (QStringList{"Shipping", "Others", "No", "No", "No", "No"}));

    const report::RenderedDocument document = report.render();
    EXPECT_EQ(document.title, "User Rights");
    // Texts are collected in page order, so a position in this list can stand for the place in the
    // document when the members are compared with the rights.
    QStringList texts;
    for (size_t page = 0; page < document.pages.size(); ++page)
        texts << document.pageTexts(page);
    for (const char* expected : {"Zentu User Rights", "Accounts", "Shipping", "Group :", "CLERKS", "Master",
                                 "Transactions", "Can Delete", "GUEST", "GUEST name", "ADMIN name"})
        EXPECT_TRUE(texts.contains(QLatin1String(expected))) << expected;
    // Members come after every right.
    EXPECT_GT(texts.lastIndexOf("GUEST name"), texts.indexOf("Shipping"));
}

} // namespace
