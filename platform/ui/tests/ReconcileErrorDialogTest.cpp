// The reconcile-error dialog over real refusals of a scratch database: what it shows and what
// each choice does to the save.
#include "platform/ui/ReconcileErrorDialog.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogHook.h"

#include "testkit/ScratchDatabase.h"

#include <QTableWidget>
#include <gtest/gtest.h>

using namespace platform::db;
using ui::ReconcileErrorDialog;

namespace {

// Each test starts from its own two-row PARTY table, a dataset already open on it, and scripted
// answers standing in for the user. Edits gather in the dataset until ApplyUpdates sends them, and
// a refused row then opens the dialog from inside that call.
class ReconcileErrorDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        execute(db, QStringLiteral("CREATE TABLE PARTY (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
                                   "CITY VARCHAR(20), CREDIT DOUBLE PRECISION)"));
        execute(db, QStringLiteral("INSERT INTO PARTY VALUES (1, 'Alpha', 'Dubai', 100)"));
        execute(db, QStringLiteral("INSERT INTO PARTY VALUES (2, 'Beta', 'Sharjah', 250)"));
        parties.SetConnection(db);
        parties.SetCommandText(QStringLiteral("SELECT * FROM PARTY ORDER BY ID"));
        // The conflict tests depend on this mode: with all columns in the match, someone else's
        // change to CITY is enough to refuse an update that only sets CREDIT. A match on the key
        // alone would still find the row, and no dialog would open.
        parties.SetUpdateMode(UpdateMode::WhereAll);
        parties.OnReconcileError = ui::ReconcileErrorDialogHandler();
        parties.Open();
    }

    // The user raises Alpha's credit while another user moves Alpha to Ajman.
    void conflictingEdit()
    {
        // The dataset was just opened in ID order, so its current record is Alpha. Post keeps the
        // change in the dataset; the table still holds 100.
        parties.Edit();
        parties.FieldByName("CREDIT").SetValue(175.0);
        parties.Post();
        // This goes straight to the table, past the dataset, whose own copy of the row keeps Dubai
        // as the old value.
        execute(db, QStringLiteral("UPDATE PARTY SET CITY = 'Ajman' WHERE ID = 1"));
    }

    // Looks the row up by field name, so the tests don't depend on the order in which the dialog
    // lists the fields.
    QString text(ReconcileErrorDialog& dialog, const QString& field, int column)
    {
        QTableWidget& table = *dialog.fieldTable();
        for (int row = 0; row < table.rowCount(); ++row)
            if (table.item(row, ReconcileErrorDialog::FieldColumn)->text() == field)
                return table.item(row, column)->text();
        // ADD_FAILURE is used because the fatal ASSERT macros need a function returning void; the
        // empty text then goes back to the caller.
        ADD_FAILURE() << "no row for " << field.toStdString();
        return {};
    }

    // Reads on the dataset's own connection, so inside an open transaction it sees what that
    // transaction has written so far.
    QVariant value(const QString& sql) { return selectValue(db, sql); }

    // Members are destroyed in reverse order: the dataset goes before the connection it uses, and
    // the scratch database goes last.
    testkit::ScratchDatabase scratch;
    QSqlDatabase db = scratch.connection();
    ClientDataSet parties;
    ui::DialogAnswers answers;
};

TEST_F(ReconcileErrorDialogTest, ShowsTheOldNewAndCurrentValuesAndMergesTheUsersChange)
{
    conflictingEdit();
    // Registered before ApplyUpdates because the dialog opens and closes within that call. The
    // cast to a reference throws if some other dialog turns up.
    answers.handleModal([this](QDialog& shown) {
        auto& dialog = dynamic_cast<ReconcileErrorDialog&>(shown);
        EXPECT_EQ(dialog.messageText(), QStringLiteral("Record not found or changed by another user"));
        EXPECT_EQ(text(dialog, QStringLiteral("CITY"), ReconcileErrorDialog::OldColumn), QStringLiteral("Dubai"));
        EXPECT_EQ(text(dialog, QStringLiteral("CITY"), ReconcileErrorDialog::CurrentColumn), QStringLiteral("Ajman"));
        EXPECT_EQ(text(dialog, QStringLiteral("CREDIT"), ReconcileErrorDialog::NewColumn), QStringLiteral("175"));
        for (ReconcileAction action : {ReconcileAction::Skip, ReconcileAction::Cancel, ReconcileAction::Refresh,
                                       ReconcileAction::Correct, ReconcileAction::Merge, ReconcileAction::Abort})
            EXPECT_TRUE(dialog.offers(action));
        EXPECT_EQ(dialog.action(), ReconcileAction::Skip);
        EXPECT_TRUE(dialog.setAction(ReconcileAction::Merge));
        dialog.accept();
    });
    {
        Transaction transaction(db);
        // A merged record does not count as an error, hence 0. If the check fails, ASSERT leaves
        // the test before the commit.
        ASSERT_EQ(parties.ApplyUpdates(0), 0);
        transaction.commit();
    }
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Update Error")});
    // Both users' changes must survive: 175 from the dataset and Ajman from the direct update.
    EXPECT_EQ(value(QStringLiteral("SELECT CREDIT FROM PARTY WHERE ID = 1")).toDouble(), 175.0);
    EXPECT_EQ(value(QStringLiteral("SELECT CITY FROM PARTY WHERE ID = 1")).toString(), QStringLiteral("Ajman"));
    EXPECT_EQ(parties.ChangeCount(), 0);
}

TEST_F(ReconcileErrorDialogTest, ClosingTheDialogAbortsTheSaveAndKeepsTheEntry)
{
    conflictingEdit();
    // Moves on to Beta, so that two changes are pending when the save starts.
    parties.Next();
    parties.Edit();
    parties.FieldByName("NAME").SetValue(QStringLiteral("Beta Trading"));  // written before the refusal
    parties.Post();
    answers.handleModal([](QDialog& shown) { shown.reject(); });
    {
        Transaction transaction(db);
        EXPECT_EQ(parties.ApplyUpdates(-1), 1);
        // Read while the transaction is still open, so finding the old name cannot be put down to
        // the rollback at the end of the scope.
        EXPECT_EQ(value(QStringLiteral("SELECT NAME FROM PARTY WHERE ID = 2")).toString(), QStringLiteral("Beta"));
    }
    // Alpha's credit and Beta's name both stay pending, so the user can try the save again without
    // typing them in anew.
    EXPECT_EQ(parties.ChangeCount(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT CREDIT FROM PARTY WHERE ID = 1")).toDouble(), 100.0);
}

TEST_F(ReconcileErrorDialogTest, AnInsertIsCorrectedInTheTableAndWrittenAgain)
{
    parties.Append();
    parties.FieldByName("ID").SetValue(2);  // Beta has it
    parties.FieldByName("NAME").SetValue(QStringLiteral("Gamma"));
    parties.Post();
    answers.handleModal([this](QDialog& shown) {
        auto& dialog = dynamic_cast<ReconcileErrorDialog&>(shown);
        EXPECT_FALSE(dialog.offers(ReconcileAction::Merge));  // nothing to merge into
        EXPECT_EQ(text(dialog, QStringLiteral("NAME"), ReconcileErrorDialog::CurrentColumn), QStringLiteral("Beta"));
        // ASSERT returns only from this lambda: on failure the dialog is not accepted here, while
        // the test body carries on.
        ASSERT_TRUE(dialog.setAction(ReconcileAction::Correct));
        QTableWidget& table = *dialog.fieldTable();
        for (int row = 0; row < table.rowCount(); ++row)
            if (table.item(row, ReconcileErrorDialog::FieldColumn)->text() == QStringLiteral("ID"))
                table.item(row, ReconcileErrorDialog::NewColumn)->setText(QStringLiteral("3"));
        dialog.accept();
    });
    EXPECT_EQ(parties.ApplyUpdates(0), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT NAME FROM PARTY WHERE ID = 3")).toString(), QStringLiteral("Gamma"));
    // The corrected key must reach the dataset's record as well as the table, or later edits would
    // look for the row under ID 2.
    EXPECT_EQ(parties.FieldByName("ID").AsInteger(), 3);
}

} // namespace
