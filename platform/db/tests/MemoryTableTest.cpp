// Memory tables, the change log in memory, index order and cloned cursors.
#include "DataSetTables.h"

#include "platform/db/Values.h"

using namespace platform::db;
using datasettest::DataSetTest;

namespace {

// The in-memory tax totals of a voucher: one row per tax code, account and side.
void defineTaxPosting(ClientDataSet& cds)
{
    cds.AddField(QStringLiteral("AC_CODE"), FieldType::String, 8);
    cds.AddField(QStringLiteral("DR_CR"), FieldType::String, 1);
    cds.AddField(QStringLiteral("AMOUNT"), FieldType::Currency);
    cds.AddField(QStringLiteral("TAX_CODE"), FieldType::String, 5);
    cds.CreateDataSet();
}

// Adds the amount to the row of this account and side. Locate leaves the cursor on a row it finds,
// so Edit works on that row; otherwise a new row starts at 0.0, so that the shared addition below
// does not read an unset amount. TAX_CODE takes no part in the search and stays unset.
void addTotal(ClientDataSet& cds, const char* account, const char* side, double amount)
{
    if (!cds.Locate(QStringLiteral("AC_CODE;DR_CR"), {QString::fromLatin1(account), QString::fromLatin1(side)})) {
        cds.Append();
        cds.FieldByName("AC_CODE").SetValue(QString::fromLatin1(account));
        cds.FieldByName("DR_CR").SetValue(QString::fromLatin1(side));
        cds.FieldByName("AMOUNT").SetValue(0.0);
    } else {
        cds.Edit();
    }
    cds.FieldByName("AMOUNT").SetValue(cds.FieldByName("AMOUNT").AsFloat() + amount);
    cds.Post();
}

TEST(MemoryTableTest, HoldsRowsOfDefinedFieldsWithAChangeLog)
{
    ClientDataSet taxes;
    defineTaxPosting(taxes);
    EXPECT_TRUE(taxes.IsEmpty());
    // The first two calls meet in one row, 5.225 + 4.775 = 10, and the third opens a second row.
    addTotal(taxes, "21010001", "C", 5.225);
    addTotal(taxes, "21010001", "C", 4.775);
    addTotal(taxes, "11010001", "D", 3);
    EXPECT_EQ(taxes.RecordCount(), 2);
    // Changes count per row and not per post: the row that was inserted and then edited is still
    // one insertion.
    EXPECT_EQ(taxes.ChangeCount(), 2);
    taxes.First();
    EXPECT_DOUBLE_EQ(taxes.FieldByName("AMOUNT").AsFloat(), 10.0);
    EXPECT_EQ(taxes.FieldByName("AMOUNT").DisplayText(), QStringLiteral("10.00"));
    // Merging makes the present rows the new starting point, to which CancelUpdates below returns.
    taxes.MergeChangeLog();
    EXPECT_EQ(taxes.ChangeCount(), 0);
    taxes.Edit();
    taxes.FieldByName("AMOUNT").SetValue(1.0);
    taxes.Post();
    taxes.Last();
    taxes.Delete();
    addTotal(taxes, "31010001", "D", 2);
    // The three changes are the edited first row, the deleted last row and the newly inserted one.
    // The cursor still stands on the new row, hence its Inserted status.
    EXPECT_EQ(taxes.ChangeCount(), 3);
    EXPECT_EQ(taxes.RecordStatus(), UpdateStatus::Inserted);
    EXPECT_THROW(taxes.ApplyUpdates(0), DataSetError);  // nowhere to write
    // Cancelling undoes all three kinds of change at once: the new row goes, the deleted row
    // returns and the amount is 10 again instead of 1.
    taxes.CancelUpdates();
    EXPECT_EQ(taxes.ChangeCount(), 0);
    EXPECT_EQ(taxes.RecordCount(), 2);
    taxes.First();
    EXPECT_DOUBLE_EQ(taxes.FieldByName("AMOUNT").AsFloat(), 10.0);
    taxes.CreateDataSet();                                // created anew: empty
    EXPECT_TRUE(taxes.IsEmpty());
}

TEST(MemoryTableTest, IndexFieldNamesOrderTheRowsAndPlaceNewOnes)
{
    ClientDataSet store;
    store.AddField(QStringLiteral("ID"), FieldType::Integer);
    store.AddField(QStringLiteral("VERSION"), FieldType::String, 15);
    // The index is set before the table exists, so each posted row has to be placed in order as it
    // arrives: 57, then 3 before it, then 12 between them.
    store.SetIndexFieldNames(QStringLiteral("ID"));
    store.CreateDataSet();
    for (int id : {57, 3, 12}) {
        store.Append();
        store.FieldByName("ID").SetValue(id);
        store.Post();
    }
    std::vector<int> ids;
    for (store.First(); !store.Eof(); store.Next())
        ids.push_back(store.FieldByName("ID").AsInteger());
    EXPECT_EQ(ids, (std::vector<int>{3, 12, 57}));
    store.Last();  // the next number follows the highest, however the rows were added
    EXPECT_EQ(store.FieldByName("ID").AsInteger() + 1, 58);
}

TEST(MemoryTableTest, PostedRowsTakeThePlaceThatTheOrderOfTheirValuesGives)
{
    // Values whose first characters or top bits are alike, or that are of no simple kind.
    const std::vector<QVariant> texts = {
        QVariant(), QStringLiteral(""), QStringLiteral("ACCOUNT1"), QStringLiteral("ACCOUNT10"),
        QStringLiteral("ACCOUNT"), QStringLiteral("ACCOUN"), QStringLiteral("accOUNT"), QStringLiteral("Überfahrt"),
        QStringLiteral("Ωmega"), QStringLiteral("ΩMEGA"), QStringLiteral("ACCOUNT1\u0100"), QStringLiteral("ACCOUNT1\u00FF"),
    };
    // These include both zeros, the double right after 3.0, and values far apart in size, so an
    // order based on a shortened or rounded key would show up as a wrong neighbour.
    const std::vector<QVariant> numbers = {QVariant(), -1.5, -0.0, 0.0, 1e-300, 3.0, 3.0000000000000004, 1e300, -1e300};
    // Each field leads the index once, so that both the text order and the number order are tested
    // as first key and as tie-breaker.
    for (const bool codeFirst : {true, false}) {
        SCOPED_TRACE(codeFirst ? "CODE;AMOUNT" : "AMOUNT;CODE");
        ClientDataSet rows;
        rows.AddField(QStringLiteral("CODE"), FieldType::String, 20);
        rows.AddField(QStringLiteral("AMOUNT"), FieldType::Float);
        rows.SetIndexFieldNames(codeFirst ? QStringLiteral("CODE;AMOUNT") : QStringLiteral("AMOUNT;CODE"));
        rows.CreateDataSet();
        const size_t count = texts.size() * numbers.size();
        for (size_t i = 0; i < count; ++i) {
            // The 12 texts and 9 numbers make 108 pairs. Since 37 shares no factor with 108, the
            // picks 0, 37, 74, 3 and so on reach every pair exactly once. Pick 37, for example, is
            // text 37 % 12 = 1 with number 37 / 12 = 3. If the lists change, the count must not
            // become a multiple of 37, or pairs would repeat and others be missed.
            const size_t pick = (i * 37) % count;  // a scattered order
            rows.Append();
            rows.FieldByName("CODE").SetValue(texts[pick % texts.size()]);
            rows.FieldByName("AMOUNT").SetValue(numbers[pick / texts.size()]);
            rows.Post();
        }
        std::vector<std::pair<QVariant, QVariant>> shown;  // first and second index field
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const QVariant code = rows.FieldByName("CODE").Value(), amount = rows.FieldByName("AMOUNT").Value();
            // The leading index field goes first in the pair, so one comparison below serves both
            // index orders.
            shown.emplace_back(codeFirst ? code : amount, codeFirst ? amount : code);
        }
        // This must hold before the loop, because a lost row would leave the remaining ones in
        // good order.
        ASSERT_EQ(shown.size(), count);
        for (size_t i = 1; i < shown.size(); ++i) {
            const int first = compareValues(shown[i - 1].first, shown[i].first);
            // Neighbours must rise in the first field, or tie there and not fall in the second.
            // Equality in both is allowed.
            EXPECT_TRUE(first < 0 || (first == 0 && compareValues(shown[i - 1].second, shown[i].second) <= 0))
                << i << ": " << shown[i - 1].first.toString().toStdString() << " / "
                << shown[i].first.toString().toStdString();
        }
    }
}

// An index put on rows already written shows them in its order; rows equal in the index keep the
// order they were written in, whether the rows came in the index's order (one pass) or not.
TEST(MemoryTableTest, AnIndexPutOnWrittenRowsKeepsEqualKeysInTheirWrittenOrder)
{
    const struct {
        const char* what;
        std::vector<int> codes;
        // For the codes 2, 1, 2, 1, 0 the index shows code 0 from position 4, then code 1 from
        // positions 1 and 3, then code 2 from positions 0 and 2.
        std::vector<int> shown;  // the written positions in the order shown
    } cases[] = {{"in order", {1, 1, 2, 2, 3}, {0, 1, 2, 3, 4}}, {"out of order", {2, 1, 2, 1, 0}, {4, 1, 3, 0, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClientDataSet rows;
        rows.AddField(QStringLiteral("CODE"), FieldType::Integer);
        rows.AddField(QStringLiteral("WRITTEN"), FieldType::Integer);
        rows.CreateDataSet();
        for (size_t i = 0; i < c.codes.size(); ++i) {
            rows.Append();
            rows.FieldByName("CODE").SetAsInteger(c.codes[i]);
            rows.FieldByName("WRITTEN").SetAsInteger(int(i));
            rows.Post();
        }
        // Here the index comes after the rows, so the existing rows are sorted as a whole and not
        // placed one at a time.
        rows.SetIndexFieldNames(QStringLiteral("CODE"));
        std::vector<int> shown;
        for (rows.First(); !rows.Eof(); rows.Next())
            shown.push_back(rows.FieldByName("WRITTEN").AsInteger());
        EXPECT_EQ(shown, c.shown);
    }
}

class CloneCursorTest : public DataSetTest {};

// Follows one dataset and its clone through an open edit, a post, an append and a filter, to show
// what the two share (rows and change log) and what each keeps for itself (position, state and
// filter).
TEST_F(CloneCursorTest, ACloneReadsTheRowsWithoutMovingTheDataset)
{
    ClientDataSet lines;
    openCustomers(lines);
    lines.Locate(QStringLiteral("ID"), 3);
    lines.Edit();
    lines.FieldByName("CREDIT").SetValue(40.0);  // the record being edited
    ClientDataSet clone;
    clone.CloneCursor(lines);
    double others = 0;
    // The clone walks all rows while the other dataset stays on ID 3 in the middle of its edit.
    // That row is left out of the sum by its ID, as when a total of the other lines is needed
    // during editing.
    for (clone.First(); !clone.Eof(); clone.Next())
        if (clone.FieldByName("ID").AsInteger() != lines.FieldByName("ID").AsInteger())
            others += clone.FieldByName("CREDIT").AsFloat();
    EXPECT_DOUBLE_EQ(others, 350.5);
    EXPECT_EQ(lines.State(), DataSetState::Edit);
    EXPECT_EQ(lines.FieldByName("ID").AsInteger(), 3);
    // Posting writes the edit into the shared rows, so the clone finds 40.0 without being cloned
    // again.
    lines.Post();
    clone.Locate(QStringLiteral("ID"), 3);
    EXPECT_DOUBLE_EQ(clone.FieldByName("CREDIT").AsFloat(), 40.0);
    lines.Append();
    lines.FieldByName("NAME").SetValue(QStringLiteral("Foxtrot"));
    lines.Post();
    // The clone was made before the append and still counts the new row. The two logged changes
    // are the edit of row 3 and the appended row.
    EXPECT_EQ(clone.RecordCount(), 5);
    EXPECT_EQ(clone.ChangeCount(), 2);  // one change log for both cursors
    // The filter belongs to the cursor it is set on: the clone shrinks to 2 rows while the other
    // dataset keeps its 5.
    clone.SetFilter(QStringLiteral("CITY = 'Dubai'"));
    clone.SetFiltered(true);
    EXPECT_EQ(clone.RecordCount(), 2);
    EXPECT_EQ(lines.RecordCount(), 5);
}

} // namespace
