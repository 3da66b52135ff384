// Writing the change log back: mixed changes in one transaction, refused rows, generated keys.
#include "DataSetTables.h"

#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"

using namespace platform::db;
using datasettest::DataSetTest;

namespace {

// Exercises how a ClientDataSet's pending changes are written to the database, and what becomes of
// them when a row is refused or the transaction is rolled back. Edit, Append, Delete and Post only
// add to the change log; ApplyUpdates, called directly or through UpdateBatch::Apply, then writes
// it. The tests compare ChangeCount, the dataset's own rows and a separate SELECT. Where a test
// opens a Transaction around the apply, that transaction decides whether the rows last. The
// expected numbers rest on CUSTOMER starting with four rows, IDs 1 to 4.
class DataSetApplyTest : public DataSetTest {
protected:
    // One insert, one update and one delete pending in cds.
    void makeMixedChanges(ClientDataSet& cds)
    {
        // The field has to exist before openCustomers opens the dataset, and the check keeps a
        // dataset that already has DEPTCODE from being given it twice.
        if (!cds.FindField(QStringLiteral("DEPTCODE")))
            cds.AddInternalCalcField(QStringLiteral("DEPTCODE"), FieldType::String, 5);  // kept, never written
        openCustomers(cds);
        // Edit and Delete act on the current row, so each is preceded by a Locate on the key.
        cds.Locate(QStringLiteral("ID"), 2);
        cds.Edit();
        cds.FieldByName("CITY").SetValue(QStringLiteral("Ajman"));
        cds.FieldByName("NOTES").SetValue(QStringLiteral("moved in 2024"));
        cds.Post();
        cds.Locate(QStringLiteral("ID"), 4);
        cds.Delete();
        // The appended row is left as the current one, and the first test reads its NAME, ID and
        // DEPTCODE after the apply without moving the cursor.
        cds.Append();
        cds.FieldByName("NAME").SetValue(QStringLiteral("Echo"));  // ID from the generator trigger
        cds.FieldByName("CREDIT").SetValue(12.5);
        cds.FieldByName("DEPTCODE").SetValue(QStringLiteral("AA"));
        cds.Post();
    }

    int customers() { return value(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER")).toInt(); }
};

TEST_F(DataSetApplyTest, MixedChangesAreWrittenInTheCallersTransaction)
{
    ClientDataSet cds;
    makeMixedChanges(cds);
    // Changes are counted per row, not per field: row 2 had both CITY and NOTES set but counts
    // once, next to the delete of row 4 and the new row.
    ASSERT_EQ(cds.ChangeCount(), 3);
    {
        Transaction transaction(db);
        // The argument is the number of refused rows tolerated and the result is the number
        // refused, so 0 and 0 mean that all three changes went through.
        EXPECT_EQ(cds.ApplyUpdates(0), 0);
        transaction.commit();
    }
    EXPECT_EQ(cds.ChangeCount(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT CITY FROM CUSTOMER WHERE ID = 2")).toString(), QStringLiteral("Ajman"));
    EXPECT_EQ(value(QStringLiteral("SELECT NOTES FROM CUSTOMER WHERE ID = 2")).toString(), QStringLiteral("moved in 2024"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER WHERE ID = 4")).toInt(), 0);
    // The key the trigger drew came back into the row.
    EXPECT_EQ(cds.FieldByName("NAME").AsString(), QStringLiteral("Echo"));
    // ID was never assigned on the client, so a value here can only have come back from the
    // database.
    EXPECT_EQ(cds.FieldByName("ID").AsInteger(), 101);
    EXPECT_EQ(value(QStringLiteral("SELECT NAME FROM CUSTOMER WHERE ID = 101")).toString(), QStringLiteral("Echo"));
    EXPECT_EQ(cds.FieldByName("DEPTCODE").AsString(), QStringLiteral("AA"));
}

TEST_F(DataSetApplyTest, ARefusedRowIsReportedWithTheDatabasesTextAndNothingIsCommitted)
{
    ClientDataSet cds;
    std::vector<std::pair<UpdateKind, QString>> reported;
    // The action parameter is left as it came, so the default answer applies: the row counts as an
    // error and stays in the change log.
    cds.OnReconcileError = [&](ClientDataSet&, const ReconcileError& e, UpdateKind kind, ReconcileAction&) {
        reported.emplace_back(kind, e.Message());
        EXPECT_EQ(e.NewValue(QStringLiteral("NAME")).toString(), QStringLiteral("Twin"));
    };
    makeMixedChanges(cds);
    cds.Append();
    cds.FieldByName("ID").SetValue(1);  // the key of Alpha
    cds.FieldByName("NAME").SetValue(QStringLiteral("Twin"));
    cds.Post();
    {
        Transaction transaction(db);
        const int errors = cds.ApplyUpdates(0);
        // One refusal is above the limit of 0, so the whole apply fails, including the three
        // changes that would have been accepted.
        ASSERT_EQ(errors, 1);
        transaction.rollback();
    }
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].first, UpdateKind::Insert);
    EXPECT_TRUE(reported[0].second.contains(QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint")))
        << reported[0].second.toStdString();
    EXPECT_EQ(cds.LastApplyErrors().size(), 1u);
    // Nothing reached the database and the user's entry is all still pending.
    EXPECT_EQ(customers(), 4);
    // The count above could not show a partial write by itself: with row 4 deleted and Echo
    // inserted it would also be 4 - 1 + 1 = 4. The old city proves that the update was undone too.
    EXPECT_EQ(value(QStringLiteral("SELECT CITY FROM CUSTOMER WHERE ID = 2")).toString(), QStringLiteral("Sharjah"));
    // Three mixed changes plus Twin.
    EXPECT_EQ(cds.ChangeCount(), 4);
    // The dataset still shows the entry as the user left it: 4 rows, less the deleted one, plus
    // Echo and Twin.
    EXPECT_EQ(cds.RecordCount(), 5);
}

TEST_F(DataSetApplyTest, WithinTheErrorLimitTheGoodRowsAreWrittenAndTheRefusedOnesStayPending)
{
    ClientDataSet cds;
    openCustomers(cds);
    // The flag is taken from the table when the dataset opens, so it is cleared after that.
    // Otherwise Post would refuse the empty NAME and the change would never reach the database.
    cds.FieldByName("NAME").SetRequired(false);  // let the database refuse it
    cds.Edit();
    cds.FieldByName("NAME").Clear();  // NOT NULL in the table
    cds.Post();
    cds.Next();
    cds.Edit();
    cds.FieldByName("CITY").SetValue(QStringLiteral("Fujairah"));
    cds.Post();
    // A limit of -1 lets any number of rows fail: row 1 is refused and counted, while row 2 is
    // still written and committed.
    EXPECT_EQ(cds.ApplyUpdates(-1), 1);  // no open transaction: the apply runs in its own
    EXPECT_EQ(cds.ChangeCount(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT CITY FROM CUSTOMER WHERE ID = 2")).toString(), QStringLiteral("Fujairah"));
    // The refused row is unchanged in the table, and its cleared NAME is the one change still
    // pending.
    EXPECT_EQ(value(QStringLiteral("SELECT NAME FROM CUSTOMER WHERE ID = 1")).toString(), QStringLiteral("Alpha"));
}

TEST_F(DataSetApplyTest, ABatchPutsTheWrittenChangesBackWhenTheSaveIsRolledBack)
{
    ClientDataSet customers;
    makeMixedChanges(customers);
    ClientDataSet jobs;
    jobs.SetConnection(db);
    jobs.SetCommandText(QStringLiteral("SELECT * FROM JOBHDR"));
    jobs.Open();
    // As with NAME above, the client's own check is switched off so that the refusal comes from
    // the database during the apply.
    jobs.FieldByName("JOB_NO").SetRequired(false);
    jobs.Edit();
    jobs.FieldByName("JOB_NO").Clear();  // refused by the database
    jobs.Post();
    {
        // The batch is declared after the transaction and is therefore destroyed first. As neither
        // is committed in this block, leaving it undoes both the written rows and the emptied
        // change log.
        Transaction transaction(db);
        UpdateBatch batch;
        EXPECT_EQ(batch.Apply(customers, 0), 0);
        // The log is already empty here although nothing is committed yet, which is why a later
        // failure in jobs has to bring the three customer changes back.
        EXPECT_EQ(customers.ChangeCount(), 0);
        EXPECT_EQ(batch.Apply(jobs, 0), 1);
        // leaving the scope rolls the transaction back and the batch restores the change logs
    }
    EXPECT_EQ(customers.ChangeCount(), 3);
    EXPECT_EQ(jobs.ChangeCount(), 1);
    jobs.Edit();
    jobs.FieldByName("JOB_NO").SetValue(QStringLiteral("SI/10"));
    jobs.Post();
    {
        Transaction transaction(db);
        UpdateBatch batch;
        ASSERT_EQ(batch.Apply(customers, 0), 0);
        ASSERT_EQ(batch.Apply(jobs, 0), 0);
        transaction.commit();
        // Called only after the database commit has succeeded. Had that thrown, the batch would
        // still be uncommitted and would restore both change logs, as in the block above.
        batch.Commit();
    }
    EXPECT_EQ(customers.ChangeCount(), 0);
    // One delete and one insert cancel out: 4 - 1 + 1 = 4.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER")).toInt(), 4);
    EXPECT_EQ(value(QStringLiteral("SELECT CITY FROM CUSTOMER WHERE ID = 2")).toString(), QStringLiteral("Ajman"));
    EXPECT_EQ(value(QStringLiteral("SELECT JOB_NO FROM JOBHDR WHERE JOB_KEY = 10")).toString(), QStringLiteral("SI/10"));
}

TEST_F(DataSetApplyTest, AllColumnsInTheWhereClauseDetectAChangeByAnotherUser)
{
    ClientDataSet cds;
    // With every column in the WHERE clause, an UPDATE finds its row only while all the values are
    // still those that were read.
    cds.SetUpdateMode(UpdateMode::WhereAll);
    openCustomers(cds);
    cds.Edit();
    cds.FieldByName("CREDIT").SetValue(1.0);
    cds.Post();
    // Changes a column the user did not touch. The dataset still holds Dubai for CITY, so its
    // UPDATE of CREDIT will match no row.
    execute(db, QStringLiteral("UPDATE CUSTOMER SET CITY = 'Khor Fakkan' WHERE ID = 1"));
    // Both variables are captured by reference, so changing them between applies lets one handler
    // serve the Cancel round and the Merge round.
    ReconcileAction answer = ReconcileAction::Cancel;
    double credit = 1.0;
    int reported = 0;
    cds.OnReconcileError = [&](ClientDataSet&, const ReconcileError& e, UpdateKind, ReconcileAction& action) {
        ++reported;
        EXPECT_EQ(e.Message(), QStringLiteral("Record not found or changed by another user"));
        // the error shows the row as the user read it, as the user left it and as it is now
        EXPECT_EQ(e.OldValue(QStringLiteral("CITY")).toString(), QStringLiteral("Dubai"));
        EXPECT_EQ(e.NewValue(QStringLiteral("CREDIT")).toDouble(), credit);
        EXPECT_TRUE(e.HasCurrentValues());
        EXPECT_EQ(e.CurrentValue(QStringLiteral("CITY")).toString(), QStringLiteral("Khor Fakkan"));
        EXPECT_EQ(e.CurrentValue(QStringLiteral("CREDIT")).toDouble(), 100.0);
        action = answer;
    };
    // A cancelled row still counts as an error, although nothing of it stays pending.
    EXPECT_EQ(cds.ApplyUpdates(-1), 1);
    EXPECT_EQ(cds.ChangeCount(), 0);  // the handler cancelled the change
    EXPECT_EQ(cds.FieldByName("CREDIT").AsFloat(), 100.0);

    // Merging writes the user's change over the row as it is now.
    cds.Edit();
    credit = 2.0;
    cds.FieldByName("CREDIT").SetValue(credit);
    cds.Post();
    answer = ReconcileAction::Merge;
    // A merged row is not an error, so even a limit of 0 is kept.
    EXPECT_EQ(cds.ApplyUpdates(0), 0);
    // The handler ran a second time because Cancel dropped the change but left the stale Dubai in
    // place as the old value, so the row conflicted again.
    EXPECT_EQ(reported, 2);
    EXPECT_EQ(cds.ChangeCount(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT CREDIT FROM CUSTOMER WHERE ID = 1")).toDouble(), 2.0);
    // Only the changed column was written: CREDIT became 2.0 and the other user's city survived.
    EXPECT_EQ(value(QStringLiteral("SELECT CITY FROM CUSTOMER WHERE ID = 1")).toString(), QStringLiteral("Khor Fakkan"));
    EXPECT_EQ(cds.FieldByName("CITY").AsString(), QStringLiteral("Khor Fakkan"));

    // Refreshing drops the user's change and shows the row as the database holds it.
    execute(db, QStringLiteral("UPDATE CUSTOMER SET CITY = 'Ajman', CREDIT = 5 WHERE ID = 1"));
    // Replaces the first handler, whose expectations of Dubai and 100.0 no longer fit: the merge
    // left the dataset with Khor Fakkan and 2.0.
    cds.OnReconcileError = [](ClientDataSet&, const ReconcileError& e, UpdateKind, ReconcileAction& action) {
        EXPECT_EQ(e.CurrentValue(QStringLiteral("CITY")).toString(), QStringLiteral("Ajman"));
        action = ReconcileAction::Refresh;
    };
    cds.Edit();
    cds.FieldByName("CREDIT").SetValue(3.0);
    cds.Post();
    // Like Cancel, Refresh counts the row as an error and empties the log, but it also loads the
    // current values, here Ajman and 5.0 instead of the user's 3.0.
    EXPECT_EQ(cds.ApplyUpdates(-1), 1);
    EXPECT_EQ(cds.ChangeCount(), 0);
    EXPECT_EQ(cds.FieldByName("CITY").AsString(), QStringLiteral("Ajman"));
    EXPECT_EQ(cds.FieldByName("CREDIT").AsFloat(), 5.0);
    EXPECT_EQ(value(QStringLiteral("SELECT CREDIT FROM CUSTOMER WHERE ID = 1")).toDouble(), 5.0);
}

TEST_F(DataSetApplyTest, ACorrectedRowIsWrittenWithTheCorrectionAndAnInsertShowsTheRowInTheWay)
{
    ClientDataSet cds;
    openCustomers(cds);
    cds.Append();
    cds.FieldByName("ID").SetValue(1);  // the key of Alpha
    cds.FieldByName("NAME").SetValue(QStringLiteral("Twin"));
    cds.Post();
    cds.OnReconcileError = [](ClientDataSet&, ReconcileError& e, UpdateKind kind, ReconcileAction& action) {
        EXPECT_EQ(kind, UpdateKind::Insert);
        // For a refused insert the current values are those of the row that already holds the key,
        // here Alpha.
        EXPECT_TRUE(e.HasCurrentValues());
        EXPECT_EQ(e.CurrentValue(QStringLiteral("NAME")).toString(), QStringLiteral("Alpha"));
        // The error is taken by non-const reference here because the handler changes the value to
        // be written. ID 9 is free, so the repeated insert succeeds.
        e.SetNewValue(QStringLiteral("ID"), 9);
        action = ReconcileAction::Correct;
    };
    // A row that goes through after its correction is neither returned as an error nor kept in
    // LastApplyErrors.
    EXPECT_EQ(cds.ApplyUpdates(0), 0);
    EXPECT_EQ(cds.ChangeCount(), 0);
    EXPECT_EQ(cds.FieldByName("ID").AsInteger(), 9);
    EXPECT_EQ(value(QStringLiteral("SELECT NAME FROM CUSTOMER WHERE ID = 9")).toString(), QStringLiteral("Twin"));
    EXPECT_TRUE(cds.LastApplyErrors().empty());
}

TEST_F(DataSetApplyTest, AFailedApplyInsideTheCallersTransactionLeavesNoRowsBehind)
{
    ClientDataSet cds;
    openCustomers(cds);
    // Two acceptable rows come before the refused one, so the apply has already written something
    // when it fails.
    for (const char* name : {"Echo", "Foxtrot"}) {
        cds.Append();  // the keys come from the generator trigger
        cds.FieldByName("NAME").SetValue(QString::fromLatin1(name));
        cds.Post();
    }
    cds.Append();
    cds.FieldByName("ID").SetValue(1);  // refused: the key of Alpha
    cds.FieldByName("NAME").SetValue(QStringLiteral("Twin"));
    cds.Post();
    Transaction transaction(db);
    EXPECT_EQ(cds.ApplyUpdates(0), 1);
    // Neither the rows written before the refused one stay in the transaction, nor does the
    // change log or the entry change.
    EXPECT_EQ(customers(), 4);
    // Echo, Foxtrot and Twin are all pending again.
    EXPECT_EQ(cds.ChangeCount(), 3);
    ASSERT_TRUE(cds.Locate(QStringLiteral("NAME"), QStringLiteral("Echo")));
    // The key drawn during the failed apply was taken out of the row again, so the next apply
    // treats Echo as a new row without a key.
    EXPECT_TRUE(cds.FieldByName("ID").IsNull());
    // The caller corrects the entry and goes on in the same transaction.
    ASSERT_TRUE(cds.Locate(QStringLiteral("NAME"), QStringLiteral("Twin")));
    cds.Edit();
    cds.FieldByName("ID").SetValue(9);
    cds.Post();
    EXPECT_EQ(cds.ApplyUpdates(0), 0);
    transaction.commit();
    // 4 original rows plus Echo, Foxtrot and the corrected Twin.
    EXPECT_EQ(customers(), 7);
    // Echo was sent twice, once in each apply, so a leftover from the first would show up as a
    // second row.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM CUSTOMER WHERE NAME = 'Echo'")).toInt(), 1);
}

TEST_F(DataSetApplyTest, ASaveRolledBackAfterARefreshKeepsTheEntryPending)
{
    // Through a batch and through a plain apply inside the save's transaction.
    for (const bool throughBatch : {true, false}) {
        SCOPED_TRACE(throughBatch ? "batch" : "plain apply");
        ClientDataSet cds;
        openCustomers(cds);
        cds.Append();
        cds.FieldByName("NAME").SetValue(QStringLiteral("Echo"));
        cds.Post();
        // ASSERT_EQ returns from the function it stands in, so the lambda must return void, and a
        // failure there ends only the lambda and not the test.
        const auto save = [&](bool commit) {
            Transaction transaction(db);
            // The batch exists in both passes but takes part only when throughBatch is true. In
            // the other pass the log has to come back through the rollback of the transaction
            // alone.
            UpdateBatch batch;
            ASSERT_EQ(throughBatch ? batch.Apply(cds, 0) : cds.ApplyUpdates(0), 0);
            cds.Refresh();  // waits for the end of the save
            // Inside the save the log is empty; whether it stays so depends on how the transaction
            // ends.
            EXPECT_EQ(cds.ChangeCount(), 0);
            if (!commit)
                return;  // rolled back
            transaction.commit();
            batch.Commit();
        };
        save(false);
        EXPECT_EQ(customers(), 4);
        EXPECT_EQ(cds.ChangeCount(), 1);
        ASSERT_TRUE(cds.Locate(QStringLiteral("NAME"), QStringLiteral("Echo")));
        // The row must come back as an insert, because an update would look for a row that the
        // rollback removed.
        EXPECT_EQ(cds.RecordStatus(), UpdateStatus::Inserted);
        save(true);
        EXPECT_EQ(customers(), 5);
        EXPECT_EQ(cds.ChangeCount(), 0);
        // The postponed refresh must not show Echo twice: 4 + 1 = 5.
        EXPECT_EQ(cds.RecordCount(), 5);
        // Puts the table back to four rows, which the second pass expects after its own rollback.
        execute(db, QStringLiteral("DELETE FROM CUSTOMER WHERE NAME = 'Echo'"));
    }
}

TEST_F(DataSetApplyTest, OutsideValuesAreBoundNeverPasted)
{
    ClientDataSet cds;
    // Pasted into the statement, this text would close the quote and make the condition true for
    // all rows. Bound as a value, it is merely a name nobody has, so the result is empty.
    cds.SetParam(QStringLiteral("NAME"), QStringLiteral("O'Hara' OR 1=1 --"));
    cds.SetConnection(db);
    cds.SetCommandText(QStringLiteral("SELECT * FROM CUSTOMER WHERE NAME = :NAME"));
    cds.Open();
    EXPECT_TRUE(cds.IsEmpty());
    cds.Close();
    cds.SetParam(QStringLiteral("NAME"), QStringLiteral("O'Hara"));
    cds.Open();
    ASSERT_EQ(cds.RecordCount(), 1);
    cds.Edit();
    // The same check for writing: the quotes must reach the column as plain characters and no
    // other row may be touched.
    cds.FieldByName("CITY").SetValue(QStringLiteral("x' OR 'a'='a"));
    cds.Post();
    EXPECT_EQ(cds.ApplyUpdates(0), 0);
    EXPECT_EQ(customers(), 4);
    EXPECT_EQ(value(QStringLiteral("SELECT CITY FROM CUSTOMER WHERE ID = 3")).toString(),
              QStringLiteral("x' OR 'a'='a"));
}

} // namespace
