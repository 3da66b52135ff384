// Rights: "Grant to all " on the pages, the view rule, saving with exactly one log line, Cancel,
// a failed save, and a change reaching a member at their next rights check.
#include "UMDatabase.h"

#include "app/shared/UserRights.h"
#include "app/um/UMDataModule.h"
#include "app/um/UMGrantPages.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DbError.h"

using namespace umtest;

namespace {

// Changes the rights of CLERKS page by page in cdsRights and checks what SaveRights and
// CancelRights leave in RIGHTS and TRANSLOG. A test shows a page with ShowRightsPage, grants or
// edits on it, then saves; the number of changed rows that SaveRights returns must agree with the
// log. One data module, prepared in SetUp, serves the whole test.
class UMRightsRulesTest : public UMDatabaseTest
{
protected:
    // The order matters: the header row must exist before the rights are read, and the group must
    // be current before PrepareRights, which works for the group cdsGroupMas stands on.
    void SetUp() override
    {
        UMDatabaseTest::SetUp();
        // A section header row, as older companies carry them: its empty flags stay empty.
        exec("INSERT INTO RIGHTS (PKGCODE, GROUPID, FORMNO) VALUES ('AC', 'CLERKS', 20100000)");
        dm = std::make_unique<TUMDataModule>();
        EXPECT_TRUE(dm->cdsGroupMas->Locate("GROUPID", "CLERKS"));
        dm->PrepareRights();
    }

    int logLines() const { return count("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = -8"); }
    // The number of rows of the page range whose flags are not the ones given.
    int rowsNotMatching(int from, int to, const char* flags) const
    {
        // Both bounds are exclusive, so 300 and 400 cover forms 301 to 399. A row whose condition
        // comes out as NULL is not counted, because NOT of unknown is still unknown in SQL. Zero
        // also results when the range holds no rows, so a test that relies on it should know that
        // rows exist. The condition is pasted into the statement and must be fixed text, while the
        // bounds are bound as parameters.
        return count(QStringLiteral("SELECT COUNT(*) FROM RIGHTS WHERE PKGCODE = 'AC' AND GROUPID = 'CLERKS' AND "
                                    "FORMNO > ? AND FORMNO < ? AND NOT (%1)")
                         .arg(QLatin1String(flags)),
                     {from, to});
    }

    std::unique_ptr<TUMDataModule> dm;
};

TEST_F(UMRightsRulesTest, GrantToAllOnReportsGivesPrintViewAndEdit)
{
    const GrantPage& reports = GrantPageNamed("Reports");
    dm->ShowRightsPage(&reports);
    ASSERT_GT(dm->cdsRights->RecordCount(), 20);
    // Edit is not asked for here, yet the saved rows must have CANEDIT = 1: on this page it comes
    // with the grant.
    dm->GrantToAll(reports, {.print = true, .view = true});
    EXPECT_GT(dm->SaveRights(), 20);
    EXPECT_EQ(rowsNotMatching(300, 400, "CANPRINT = 1 AND CANVIEW = 1 AND CANEDIT = 1 AND CANADD = 0 AND CANDELETE = 0"), 0);
    EXPECT_EQ(rowsNotMatching(100, 300, "CANVIEW = 0 OR FORMNO = 101"), 0);  // other pages untouched
}

TEST_F(UMRightsRulesTest, GrantToAllOnMastersWithOnlyViewAlsoGivesThePrintItDoesNotOffer)
{
    const GrantPage& masters = GrantPageNamed("Masters");
    dm->ShowRightsPage(&masters);
    dm->GrantToAll(masters, {.view = true});
    dm->SaveRights();
    // Unlike on Reports, CANEDIT must be 0 here. The range takes in form 101, so flags that were
    // not ticked are written as 0 and earlier rights are replaced, not added to.
    EXPECT_EQ(rowsNotMatching(100, 300, "CANPRINT = 1 AND CANVIEW = 1 AND CANADD = 0 AND CANEDIT = 0 AND CANDELETE = 0"), 0);
}

TEST_F(UMRightsRulesTest, GrantToAllLeavesSectionHeadersAloneAndClearingViewClearsTheRow)
{
    const GrantPage& transactions = GrantPageNamed("Transactions");
    dm->ShowRightsPage(&transactions);
    // All five rights are granted, so a header row that the grant did touch would show a value in
    // at least one flag.
    dm->GrantToAll(transactions, {true, true, true, true, true});
    ASSERT_TRUE(dm->cdsRights->Locate("FORMNO", 20100000));
    for (const char* field : {"CANADD", "CANEDIT", "CANDELETE", "CANPRINT", "CANVIEW"})
        EXPECT_TRUE(dm->cdsRights->FieldByName(field).IsNull()) << field;
    ASSERT_TRUE(dm->cdsRights->Locate("FORMNO", 20100001));
    dm->cdsRights->Edit();
    // Only CANVIEW is cleared by hand. Posting the row must bring the other four flags to 0 as
    // well, since no right is kept on a form that cannot be viewed.
    dm->cdsRights->FieldByName("CANVIEW").SetValue(0);
    dm->cdsRights->Post();
    for (const char* field : {"CANADD", "CANEDIT", "CANDELETE", "CANPRINT", "CANVIEW"})
        EXPECT_EQ(dm->cdsRights->FieldByName(field).AsInteger(), 0) << field;
    // The following row keeps its granted edit right, which shows that the view rule acts on the
    // posted row alone.
    dm->cdsRights->Next();
    EXPECT_EQ(dm->cdsRights->FieldByName("CANEDIT").AsInteger(), 1);
}

TEST_F(UMRightsRulesTest, SavingWritesOneLogLineCountingTheChangedRowsAndNoneWithoutChanges)
{
    // PrepareRights has already run, so this also shows that preparing the rights does not count
    // as a change.
    EXPECT_EQ(dm->SaveRights(), 0);
    EXPECT_EQ(logLines(), 0);

    const GrantPage& tools = GrantPageNamed("Tools");
    dm->ShowRightsPage(&tools);
    const int toolRows = dm->cdsRights->RecordCount();
    ASSERT_GT(toolRows, 5);
    dm->GrantToAll(tools, {.view = true});
    // A row set back to what it was is no change.
    dm->cdsRights->First();
    dm->cdsRights->Edit();
    // View, print and edit all go back to 0, because a single flag left at 1 would still make the
    // row differ from its stored state. With 8 rows on the page, for example, 7 would be reported
    // as changed.
    dm->cdsRights->FieldByName("CANVIEW").SetValue(0);
    dm->cdsRights->FieldByName("CANPRINT").SetValue(0);
    dm->cdsRights->FieldByName("CANEDIT").SetValue(0);
    dm->cdsRights->Post();
    EXPECT_EQ(dm->SaveRights(), toolRows - 1);
    ASSERT_EQ(logLines(), 1);
    // VOUCHER_NO carries the number of changed rows, so the value returned by SaveRights is bound
    // here and must find exactly the one line.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = -8 AND TRAN_NO = -8 AND VOUCHER_NO = ? AND "
                    "TRAN_TYPE = 'UM' AND PKGCODE = 'AC' AND USERID = 'DBA' AND REMARKS LIKE '%: User Rights Changed' "
                    "AND VOUCHER_DATE = PREV_VOUCHER_DATE",
                    {toolRows - 1}),
              1);

    // Granting again what is granted changes nothing.
    dm->ShowRightsPage(&tools);
    dm->GrantToAll(tools, {.view = true});
    dm->cdsRights->First();
    dm->cdsRights->Edit();
    // Clearing view is enough this time, as posting clears the rest. The first row is then again
    // what the previous save left, and so are the others, so comparing values finds nothing to
    // save although rows were edited.
    dm->cdsRights->FieldByName("CANVIEW").SetValue(0);
    dm->cdsRights->Post();
    EXPECT_EQ(dm->SaveRights(), 0);
    EXPECT_EQ(logLines(), 1);
}

TEST_F(UMRightsRulesTest, CancelAfterGrantToAllLeavesTheDatabaseAndTheNextOpeningAsBefore)
{
    const int granted = count("SELECT COUNT(*) FROM RIGHTS WHERE GROUPID = 'CLERKS' AND CANVIEW = 1");
    const GrantPage& reports = GrantPageNamed("Reports");
    dm->ShowRightsPage(&reports);
    dm->GrantToAll(reports, {.print = true, .view = true});
    dm->CancelRights();
    EXPECT_EQ(count("SELECT COUNT(*) FROM RIGHTS WHERE GROUPID = 'CLERKS' AND CANVIEW = 1"), granted);
    EXPECT_EQ(dm->cdsRights->ChangeCount(), 0);
    // Opening the rights again after a cancel must start from the stored rows, with nothing of the
    // dropped grant left in the data set.
    dm->PrepareRights();
    dm->ShowRightsPage(&reports);
    for (dm->cdsRights->First(); !dm->cdsRights->Eof(); dm->cdsRights->Next())
        EXPECT_NE(dm->cdsRights->FieldByName("CANVIEW").AsInteger(), 1);
    EXPECT_EQ(logLines(), 0);
}

TEST_F(UMRightsRulesTest, AFailedSaveKeepsTheChangesAndWritesNeitherRightsNorLog)
{
    const GrantPage& masters = GrantPageNamed("Masters");
    dm->ShowRightsPage(&masters);
    dm->GrantToAll(masters, {true, true, true, false, true});
    // The row is removed behind the data set's back, so the update for form 120 finds nothing to
    // change and the save fails.
    exec("DELETE FROM RIGHTS WHERE PKGCODE = 'AC' AND GROUPID = 'CLERKS' AND FORMNO = 120");  // gone meanwhile
    EXPECT_THROW(dm->SaveRights(), platform::db::DbError);
    EXPECT_GT(dm->cdsRights->ChangeCount(), 0);
    EXPECT_EQ(logLines(), 0);
    // Rows handled before the failing one must not stay written either: rights and log line are
    // saved together or not at all. The pending changes remain in cdsRights.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RIGHTS WHERE GROUPID = 'CLERKS' AND CANADD = 1"), 0);
}

TEST_F(UMRightsRulesTest, ARightGrantedReachesAMemberAtTheirNextCheck)
{
    signIn("CLERK");
    // The check puts its result into globals such as gvCanView for the signed-in user. They show
    // the state at the time of the call, so it is made again after the rights are saved.
    SetFormAccessFlags(102, "AC");
    EXPECT_FALSE(gvCanView);

    signIn("DBA");
    const GrantPage& masters = GrantPageNamed("Masters");
    dm->ShowRightsPage(&masters);
    ASSERT_TRUE(dm->cdsRights->Locate("FORMNO", 102));
    dm->cdsRights->Edit();
    dm->cdsRights->FieldByName("CANVIEW").SetValue(1);
    dm->cdsRights->FieldByName("CANEDIT").SetValue(1);
    dm->cdsRights->Post();
    dm->SaveRights();

    signIn("CLERK");
    SetFormAccessFlags(102, "AC");
    EXPECT_TRUE(gvCanView);
    EXPECT_TRUE(gvCanEdit);
    EXPECT_FALSE(gvCanAdd);
}

} // namespace
