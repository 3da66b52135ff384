/*
 * Checks how a pivot sums source rows and lays them out with subtotals, collapsed levels, sort
 * orders and several data fields. The fixture puts the ledger on a grid, and its tests change the
 * table or the grid and compare the cells. Changes made on the table need a refresh before they
 * show, while collapsing, expanding and clicking on the grid take effect at once. Results are read
 * as shown texts by position, or through summary by row and column labels. The last tests use a
 * bare table fed from a model or a function.
 */
#include "PivotFixtures.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/PivotGrid.h"
#include "platform/ui/PivotModel.h"

#include <QTableView>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// Collects the texts as a reader sees them. A cell covered by a merge answers with the text of the
// cell over it, which is why "North" appears in both of its rows and "North Total" in both of its
// columns.
std::vector<QStringList> shownTexts(const PivotCells& cells)
{
    std::vector<QStringList> out;
    for (int r = 0; r < cells.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < cells.columnCount(); ++c)
            row << cells.shownText(r, c);
        out.push_back(row);
    }
    return out;
}

// Gives each test its own ledger and grid, so that moved fields or collapsed levels do not carry
// over. The data set is declared before the grid and is therefore destroyed after it, which keeps
// it alive for as long as the grid refers to it.
class PivotTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::fillLedger(ds);
        grid.setDataSet(ds);
        grid.table().setFields({
            {.fieldName = "REGION", .caption = "Region", .area = PivotArea::Row},
            {.fieldName = "ACCOUNT", .caption = "Account", .area = PivotArea::Row},
            {.fieldName = "VDATE", .area = PivotArea::Column, .interval = PivotInterval::Month},
            {.fieldName = "AMOUNT", .caption = "Amount", .area = PivotArea::Data, .displayFormat = "#,0.00;(#,0.00)"},
            {.fieldName = "QTY", .caption = "Qty", .area = PivotArea::Filter},
        });
        grid.refresh();
    }
    platform::db::ClientDataSet ds;
    PivotGrid grid;
};

} // namespace

TEST_F(PivotTableTest, SumsWithSubtotalsAndGrandTotalsLaidOutAsCells)
{
    const PivotCells& cells = grid.cells();
    EXPECT_EQ(cells.headerRows, 1);
    EXPECT_EQ(cells.headerColumns, 2);
    // Accounts come in alphabetical order within their region, followed by the region's total. A
    // cell without rows is an empty text and not "0.00". South's Rent has two February rows, but
    // one of them has no amount, so it shows 20.00.
    const std::vector<QStringList> expected = {
        {"Region", "Account", "January", "February", "Grand Total"},
        {"North", "Rent", "", "30.00", "30.00"},
        {"North", "Sales", "150.00", "", "150.00"},
        {"North Total", "North Total", "150.00", "30.00", "180.00"},
        {"South", "Rent", "", "20.00", "20.00"},
        {"South", "Sales", "70.00", "", "70.00"},
        {"South Total", "South Total", "70.00", "20.00", "90.00"},
        {"Grand Total", "Grand Total", "220.00", "50.00", "270.00"},
    };
    EXPECT_EQ(shownTexts(cells), expected);
    // "North" is one cell over its two accounts; a subtotal label spans both row levels.
    EXPECT_EQ(cells.at(1, 0).rowSpan, 2);
    // A rowSpan of 0 marks a cell that is covered by the merge above it.
    EXPECT_EQ(cells.at(2, 0).rowSpan, 0);
    EXPECT_EQ(cells.at(3, 0).columnSpan, 2);
    EXPECT_TRUE(cells.at(3, 2).total);
    EXPECT_FALSE(cells.at(1, 3).total);
    EXPECT_DOUBLE_EQ(cells.at(7, 4).value.toDouble(), 270);
    // The view merges the same cells.
    EXPECT_EQ(grid.view()->rowSpan(1, 0), 2);
    EXPECT_EQ(grid.view()->columnSpan(3, 0), 2);
}

TEST_F(PivotTableTest, SummaryTypesOverTheSameCells)
{
    // The row without an amount counts for nothing, not as zero.
    const struct {
        // Five of the six rows have an amount, so the average is 270 / 5 = 54, and North's is 180
        // / 3 = 60. Counting the empty amount as zero would give 45 and a minimum of 0. South's
        // Rent in February has two rows but a count of 1.
        PivotSummary summary;
        QVariant grand, north, southRentFebruary;
    } cases[] = {
        {PivotSummary::Sum, 270.0, 180.0, 20.0},
        {PivotSummary::Count, 5, 3, 1},
        {PivotSummary::Min, 20.0, 30.0, 20.0},
        {PivotSummary::Max, 100.0, 100.0, 20.0},
        {PivotSummary::Average, 54.0, 60.0, 20.0},
    };
    PivotTable& table = grid.table();
    table.field("AMOUNT")->displayFormat.clear();
    for (const auto& c : cases) {
        table.setSummary("AMOUNT", c.summary);
        table.refresh();
        SCOPED_TRACE(int(c.summary));
        EXPECT_EQ(table.summary({}, {}, "AMOUNT").toDouble(), c.grand.toDouble());
        EXPECT_EQ(table.summary({"North"}, {}, "AMOUNT").toDouble(), c.north.toDouble());
        EXPECT_EQ(table.summary({"South", "Rent"}, {"February"}, "AMOUNT").toDouble(), c.southRentFebruary.toDouble());
    }
    EXPECT_TRUE(table.summary({"South", "Sales"}, {"February"}, "AMOUNT").isNull());
}

TEST_F(PivotTableTest, CollapsedLevelsShowTheirTotalsAndExpandByClick)
{
    grid.collapseAll();
    EXPECT_EQ(shownTexts(grid.cells()), (std::vector<QStringList>{
                                            {"Region", "Account", "January", "February", "Grand Total"},
                                            {"North", "North", "150.00", "30.00", "180.00"},
                                            {"South", "South", "70.00", "20.00", "90.00"},
                                            {"Grand Total", "Grand Total", "220.00", "50.00", "270.00"},
                                        }));
    // This refers into the grid's current cells, so it is read before the click below changes
    // them.
    const PivotCell& north = grid.cells().at(1, 0);
    EXPECT_TRUE(north.expandable);
    EXPECT_FALSE(north.expanded);
    EXPECT_EQ(grid.model()->index(1, 0).data().toString(), "+ North");

    // Emits the view's own signal, which reaches the grid as a click would, without a mouse event
    // or a visible window.
    grid.view()->clicked(grid.model()->index(1, 0));
    // The heading, North's two accounts with their total, South still collapsed, and the grand
    // total.
    EXPECT_EQ(grid.cells().rowCount(), 1 + 3 + 1 + 1);
    EXPECT_EQ(grid.cells().shownText(2, 1), "Sales");
    EXPECT_EQ(grid.model()->index(1, 0).data().toString(), "- North");

    // A level collapsed stays collapsed when the rows are read again.
    grid.refresh();
    EXPECT_EQ(grid.cells().shownText(4, 0), "South");
    EXPECT_EQ(grid.cells().shownText(5, 0), "Grand Total");
    grid.expandAll();
    EXPECT_EQ(grid.cells().rowCount(), 8);
}

TEST_F(PivotTableTest, ArrangementOrderFiltersAndSeveralDataFields)
{
    PivotTable& table = grid.table();
    // Column levels year and month, the month level collapsed: one column per year.
    table.setFields({
        {.fieldName = "REGION", .area = PivotArea::Row, .descending = true},
        {.fieldName = "VDATE", .caption = "Year", .area = PivotArea::Column, .interval = PivotInterval::Year},
        {.fieldName = "VDATE", .caption = "Month", .area = PivotArea::Column, .interval = PivotInterval::Month},
        {.fieldName = "AMOUNT", .caption = "Amount", .area = PivotArea::Data},
        {.fieldName = "QTY", .caption = "Qty", .area = PivotArea::Data},
        {.fieldName = "ACCOUNT", .area = PivotArea::Filter, .shownValues = {"Sales"}},
    });
    grid.refresh();
    const PivotCells& cells = grid.cells();
    EXPECT_EQ(cells.headerRows, 3);  // year, month, data fields
    EXPECT_EQ(cells.shownText(0, 1), "2024");
    EXPECT_EQ(cells.shownText(1, 1), "January");
    EXPECT_EQ(cells.shownText(2, 1), "Amount");
    EXPECT_EQ(cells.shownText(2, 2), "Qty");
    EXPECT_EQ(cells.shownText(3, 0), "South");  // descending
    EXPECT_EQ(cells.shownText(5, 0), "Grand Total");
    // Only "Sales" rows count: January and the grand total only.
    EXPECT_EQ(table.summary({}, {}, "AMOUNT").toDouble(), 220.0);
    // The Sales rows are the first, second and fourth of the ledger, and QTY numbers the rows from
    // 1.
    EXPECT_EQ(table.summary({}, {}, "QTY").toDouble(), 1 + 2 + 4);
    // Two data fields give each column value two columns. January takes 1 and 2, so the total for
    // 2024 starts at 3.
    EXPECT_EQ(cells.shownText(1, 3), "2024 Total");

    grid.setFieldExpanded("VDATE", false);
    EXPECT_EQ(grid.cells().shownText(0, 1), "2024");
    EXPECT_EQ(grid.cells().shownText(1, 1), "2024");  // collapsed: spans the month row
    // The region column, then Amount and Qty for 2024 and again for the grand total.
    EXPECT_EQ(grid.cells().columnCount(), 1 + 2 + 2);

    table.moveField("ACCOUNT", PivotArea::Row, 0);
    // An empty list lifts the filter, so Rent comes back and, sorting before Sales, takes the
    // first row under the three heading rows.
    table.setShownValues("ACCOUNT", {});
    grid.refresh();
    EXPECT_EQ(table.fieldNamesIn(PivotArea::Row), QStringList({"ACCOUNT", "REGION"}));
    EXPECT_EQ(grid.cells().shownText(3, 0), "Rent");
}

TEST(PivotSource, ModelsAndLargeSourcesSumInOnePass)
{
    platform::db::ClientDataSet ds;
    uitest::fillLedger(ds);
    platform::db::DataSetModel model(ds);
    PivotTable fromModel;
    fromModel.setSource(PivotSource::fromModel(model));
    fromModel.setFields({{.fieldName = "REGION", .area = PivotArea::Row}, {.fieldName = "AMOUNT", .area = PivotArea::Data}});
    fromModel.refresh();
    EXPECT_EQ(fromModel.summary({"South"}, {}, "AMOUNT").toDouble(), 90.0);

    // 100,000 rows over 50 x 12 values.
    PivotTable big;
    // The labels repeat every 50 and every 12 rows, so a given pair returns every 300 rows, their
    // least common multiple. K7 with 7 is met (99907 - 7) / 300 + 1 = 334 times. The value 0.25 is
    // exact in binary, so adding it 100,000 times brings no rounding error.
    big.setSource({100000, {"K", "M", "V"}, [](int row, int field) -> QVariant {
                       return field == 0 ? QVariant(QStringLiteral("K%1").arg(row % 50)) : field == 1 ? QVariant(row % 12) : QVariant(0.25);
                   }});
    big.setFields({{.fieldName = "K", .area = PivotArea::Row},
                   {.fieldName = "M", .area = PivotArea::Column},
                   {.fieldName = "V", .area = PivotArea::Data}});
    big.refresh();
    EXPECT_EQ(big.cells().rowCount(), 1 + 50 + 1);
    EXPECT_EQ(big.cells().columnCount(), 1 + 12 + 1);
    EXPECT_DOUBLE_EQ(big.summary({}, {}, "V").toDouble(), 25000.0);
    EXPECT_DOUBLE_EQ(big.summary({"K7"}, {"7"}, "V").toDouble(), 0.25 * 334);  // rows 7, 307, ... 99907
}

TEST(PivotTableOrder, LabelsByASortFieldAndTheGrandTotalColumnHeading)
{
    // Codes with their display orders; two share an order and keep the order of their codes.
    const QVariantList codes = {"BS", "HRA", "OT", "IN", "LOAN"};
    // Matched to the codes by position. LOAN has no order and comes before the numbered ones, then
    // HRA and IN with 1, BS with 2 and OT with 3.
    const QVariantList orders = {2, 1, 3, 1, QVariant()};
    PivotTable table;
    // Holds the two lists by reference, so they must stay alive until the table has read its rows.
    table.setSource({5, {"CODE", "ORDER", "V"}, [&](int row, int field) -> QVariant {
                         return field == 0 ? codes[row] : field == 1 ? orders[row] : QVariant(1.0);
                     }});
    table.setFields({{.fieldName = "CODE", .area = PivotArea::Column, .sortFieldName = "ORDER"},
                     {.fieldName = "V", .area = PivotArea::Data}});
    table.setColumnGrandTotalCaption("Net Amount");
    table.refresh();
    QStringList headings;
    for (int c = 0; c < table.cells().columnCount(); ++c)
        headings << table.cells().shownText(0, c);
    // The leading bar comes from an empty first cell: column 0 is kept for row headers even when
    // there is no row field.
    EXPECT_EQ(headings.join('|').toStdString(), "|LOAN|HRA|IN|BS|OT|Net Amount");
}
