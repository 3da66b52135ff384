// The item model over a dataset: rows and values, edits through the field rules, the current row.
#include "DataSetTables.h"

#include "platform/db/DataSetModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace platform::db;
using datasettest::DataSetTest;

namespace {

// Adds nothing to the base fixture. The tests work on its four customers, opened in ID order, so
// model row 0 is ID 1.
class DataSetModelTest : public DataSetTest {};

TEST_F(DataSetModelTest, ShowsTheVisibleRecordsAndFollowsTheirChanges)
{
    ClientDataSet cds;
    // Both fields are set up before the set is opened. The label, the format and the hidden state
    // must still hold once the columns of the statement arrive.
    Field& credit = cds.AddField(QStringLiteral("CREDIT"));
    credit.SetDisplayFormat(QStringLiteral("#,##0.00"));
    credit.SetDisplayLabel(QStringLiteral("Credit"));
    cds.AddField(QStringLiteral("NOTES")).SetVisible(false);
    openCustomers(cds);
    DataSetModel model(cds);
    // The tester checks the model's indexes and signals at each change below. In fatal mode a
    // broken row insert or removal stops the run at once.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const int creditColumn = model.columnOf(QStringLiteral("CREDIT"));
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.columnOf(QStringLiteral("NOTES")), -1);
    EXPECT_EQ(model.headerData(creditColumn, Qt::Horizontal).toString(), QStringLiteral("Credit"));
    // Row 1 is Beta with 250.5. The display role gives the formatted text 250.50, while the edit
    // role gives the plain number.
    EXPECT_EQ(model.index(1, creditColumn).data().toString(), QStringLiteral("250.50"));
    EXPECT_EQ(model.index(1, creditColumn).data(Qt::EditRole).toDouble(), 250.5);

    cds.Append();  // the new record shows at once
    EXPECT_EQ(model.rowCount(), 5);
    cds.Cancel();
    EXPECT_EQ(model.rowCount(), 4);
    cds.SetFilter(QStringLiteral("CITY = 'Dubai'"));
    cds.SetFiltered(true);
    // Customers 1 and 3 are in Dubai; customer 4 has a null city, which does not match. Deleting
    // the last visible one leaves a single row.
    EXPECT_EQ(model.rowCount(), 2);
    cds.Last();
    cds.Delete();
    EXPECT_EQ(model.rowCount(), 1);
}

TEST_F(DataSetModelTest, EditsRunTheFieldRulesAndARefusalKeepsTheValue)
{
    ClientDataSet cds;
    // Refuses in two ways: a thrown error carries a message for the user, while Abort() stops the
    // edit without one. The limits themselves, 0 and 1e6, are accepted.
    cds.AddField(QStringLiteral("CREDIT")).OnValidate = [](Field& f) {
        if (f.AsFloat() < 0)
            throw std::runtime_error("Cannot accept negative amount");
        if (f.AsFloat() > 1e6)
            Abort();
    };
    openCustomers(cds);
    DataSetModel model(cds);
    QSignalSpy refused(&model, &DataSetModel::editRefused);
    // Row 2 counts from zero and RecNo from one, hence the 3 expected below. The index can be
    // reused because no row is added or removed.
    const QModelIndex cell = model.index(2, model.columnOf(QStringLiteral("CREDIT")));
    EXPECT_TRUE(model.setData(cell, 75.0));
    EXPECT_EQ(cds.RecNo(), 3);  // the edit moved the dataset to the row
    EXPECT_EQ(cds.State(), DataSetState::Edit);
    EXPECT_FALSE(model.setData(cell, -1.0));
    ASSERT_EQ(refused.count(), 1);
    EXPECT_EQ(refused.at(0).at(0).toString(), QStringLiteral("Cannot accept negative amount"));
    EXPECT_FALSE(model.setData(cell, 2e6));
    EXPECT_EQ(refused.count(), 1);  // silent
    // Neither refused value stayed in the field: it still holds the 75 accepted first, not the
    // stored 0.
    EXPECT_EQ(cell.data(Qt::EditRole).toDouble(), 75.0);
    EXPECT_TRUE(model.setCurrentRow(0));  // posts the edit
    EXPECT_EQ(cds.ChangeCount(), 1);
}

TEST_F(DataSetModelTest, TheCurrentRowFollowsTheCursorBothWays)
{
    ClientDataSet cds;
    openCustomers(cds);
    DataSetModel model(cds);
    QSignalSpy moved(&model, &DataSetModel::currentRowChanged);
    EXPECT_EQ(model.currentRow(), 0);
    cds.Last();
    EXPECT_EQ(model.currentRow(), 3);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 3);
    int scrolls = 0;
    // Counts the scrolls to show that a move asked for through the model reaches the dataset once
    // and does not come back as a second move.
    cds.AfterScroll = [&](ClientDataSet&) { ++scrolls; };
    EXPECT_TRUE(model.setCurrentRow(1));
    EXPECT_EQ(cds.FieldByName("ID").AsInteger(), 2);
    EXPECT_EQ(scrolls, 1);
    cds.BeforeScroll = [](ClientDataSet&) { Abort(); };
    // The veto in BeforeScroll must reach the caller as false, with the model still on row 1, or a
    // view would show a row the dataset never reached.
    EXPECT_FALSE(model.setCurrentRow(2));
    EXPECT_EQ(model.currentRow(), 1);
}

TEST_F(DataSetModelTest, AViewMovingOffTheRowThatCancelRemovesPostsNothing)
{
    ClientDataSet cds;
    openCustomers(cds);
    int posts = 0;
    // Fails loudly if anything tries to post. Cancelling must not run this handler, even when a
    // view reacts in the middle of it.
    cds.BeforePost = [&](ClientDataSet&) {
        ++posts;
        throw std::runtime_error("Account Code not Selected!");
    };
    DataSetModel model(cds);
    // As a view does: its current index leaves the row being removed.
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, &model,
                     [&model](const QModelIndex&, int first, int) { model.setCurrentRow(first > 0 ? first - 1 : 1); });
    cds.Append();
    // The new record is row 4, so the connected slot asks for row 3 while the removal is under
    // way. An ordinary move posts an open edit; this one must not, as the record is being thrown
    // away.
    cds.Cancel();
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(cds.State(), DataSetState::Browse);
    EXPECT_EQ(model.rowCount(), 4);
}

} // namespace
