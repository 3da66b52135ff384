/*
 * Tests grouping, bands and merged cells on a real DataGrid over an in-memory dataset. Grouping
 * puts a group model between the grid's own model and the view, so shown row numbers count group
 * rows and footers as well as records, and the dataset cursor has to be mapped across. The tests
 * read the result through the shown model, or through a snapshot that describe() turns into short
 * lines, and then follow the same structure into saved layouts, xlsx, HTML and print. The
 * fixture's five rows are small enough to work out the expected sums and row counts by hand.
 */
#include "GridFixtures.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridBandHeader.h"
#include "platform/ui/GridGroupBox.h"
#include "platform/ui/GridGroupModel.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/GridReport.h"
#include "testkit/TimeBound.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ui;
using platform::db::ClientDataSet;

namespace {

// Captions show dates day first, so these two read 01/01/2024 and 02/01/2024.
const QDate kFirst(2024, 1, 1);
const QDate kSecond(2024, 1, 2);

// Regions as names: three rows North, two South, over two due dates.
std::vector<uitest::SampleRow> regionRows()
{
    return {{"A", "North", 10, kFirst},
            {"B", "South", 20, kFirst},
            {"C", "North", 30, kSecond},
            {"D", "North", 5, kFirst},
            {"E", "South", 7, kSecond}};
}

// What the walker gives, one line a row: "G<level> text", "F<level> sums", "D<level> code", "T sums".
QStringList describe(const GridRows& rows, const QString& sumField = "AMOUNT")
{
    // Falls back to the first column when a field is not among the snapshot's columns.
    size_t sum = 0, code = 0;
    for (size_t c = 0; c < rows.columns.size(); ++c) {
        if (rows.columns[c].field == sumField)
            sum = c;
        if (rows.columns[c].field == "CODE")
            code = c;
    }
    QStringList out;
    // The level of a data row is the number of groupings above it: D0 in a flat list, D1 under one
    // field, D2 under two. A group row and its footer share their level.
    for (const GridRow& row : rows.rows) {
        switch (row.kind) {
        case GridRowKind::GroupRow: out << QString("G%1 %2").arg(row.level).arg(row.text); break;
        case GridRowKind::GroupFooter: out << QString("F%1 %2").arg(row.level).arg(row.cells[sum].text); break;
        case GridRowKind::DataRow: out << QString("D%1 %2").arg(row.level).arg(row.cells[code].text); break;
        case GridRowKind::Footer: out << QString("T %1").arg(row.cells[sum].text); break;
        }
    }
    return out;
}

// Reads one member of the archive through the external unzip program, whose -p option writes the
// content to standard output. The call blocks until the program ends or the default wait runs out.
QByteArray unzipped(const QString& archive, const QString& member)
{
    QProcess unzip;
    unzip.start("unzip", {"-p", archive, member});
    unzip.waitForFinished();
    return unzip.readAllStandardOutput();
}

// Gives each test a fresh grid over the region rows, ungrouped, with CODE counted and AMOUNT
// summed. NAME and DUE carry no summary, which leaves their footer cells empty.
class GridGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::fillSample(ds, regionRows());
        grid.setDataSet(&ds);
        grid.setColumns({{.field = "CODE", .summary = SummaryKind::Count},
                         {.field = "NAME"},
                         {.field = "AMOUNT", .summary = SummaryKind::Sum},
                         {.field = "DUE"}});
        grid.resize(700, 400);
    }
    // The row is a position in the view, with group rows and footers counted, so the same number
    // means another record after a group is opened or closed.
    QString shownCode(int shownRow) const
    {
        return grid.shownModel()->index(shownRow, grid.columnOf("CODE")).data().toString();
    }
    int currentRow() const { return grid.view()->currentIndex().row(); }
    // Sent to the table view and not to the grid, since the view is what has the current cell and
    // handles the keys.
    void key(int k)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(grid.view(), &press);
    }

    // Members are destroyed in reverse order, so the grid goes while the dataset it shows still
    // exists. A dataset local to a test lacks this protection and has to be detached first.
    ClientDataSet ds;
    DataGrid grid;
};

} // namespace

// The amounts are 10 + 30 + 5 = 45 for North and 20 + 7 = 27 for South, 72 together. Two levels
// split these by date: North has 15 on the first day and 30 on the second. Swapping the fields
// changes the nesting and the partial sums but not the total.
TEST_F(GridGroupTest, GroupRowsCountsAndSumsByOneAndTwoLevels)
{
    struct Case {
        QStringList fields;
        Qt::SortOrder nameOrder;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {{"NAME"}, Qt::AscendingOrder,
         {"G0 Name: North (3)", "D1 A", "D1 C", "D1 D", "F0 45.00",
          "G0 Name: South (2)", "D1 B", "D1 E", "F0 27.00", "T 72.00"}},
        {{"NAME"}, Qt::DescendingOrder,
         {"G0 Name: South (2)", "D1 B", "D1 E", "F0 27.00",
          "G0 Name: North (3)", "D1 A", "D1 C", "D1 D", "F0 45.00", "T 72.00"}},
        {{"NAME", "DUE"}, Qt::AscendingOrder,
         {"G0 Name: North (3)",
          "G1 DUE: 01/01/2024 (2)", "D2 A", "D2 D", "F1 15.00",
          "G1 DUE: 02/01/2024 (1)", "D2 C", "F1 30.00", "F0 45.00",
          "G0 Name: South (2)",
          "G1 DUE: 01/01/2024 (1)", "D2 B", "F1 20.00",
          "G1 DUE: 02/01/2024 (1)", "D2 E", "F1 7.00", "F0 27.00", "T 72.00"}},
        {{"DUE", "NAME"}, Qt::AscendingOrder,
         {"G0 DUE: 01/01/2024 (3)",
          "G1 Name: North (2)", "D2 A", "D2 D", "F1 15.00",
          "G1 Name: South (1)", "D2 B", "F1 20.00", "F0 35.00",
          "G0 DUE: 02/01/2024 (2)",
          "G1 Name: North (1)", "D2 C", "F1 30.00",
          "G1 Name: South (1)", "D2 E", "F1 7.00", "F0 37.00", "T 72.00"}},
    };
    for (const Case& c : cases) {
        grid.groupBy(c.fields);
        // The order belongs to the field and not to its level, so it is set in each case; the
        // descending case must not carry over into the next.
        grid.setGroupOrder("NAME", c.nameOrder);
        EXPECT_EQ(describe(grid.snapshot()), c.expected) << c.fields.join(",").toStdString();
    }
    // Counts summarise per group too, and the rows inside a group keep the grid's sorting.
    grid.groupBy({"NAME"});
    grid.setGroupOrder("NAME", Qt::AscendingOrder);
    // Inside North the amounts are 30, 10 and 5, giving C, A, D. The groups themselves stay in
    // name order.
    grid.sortByField("AMOUNT", Qt::DescendingOrder);
    // Describing the CODE column puts its counts in the footer lines, 3 and 2, with 5 in total.
    EXPECT_EQ(describe(grid.snapshot(), "CODE"),
              QStringList({"G0 Name: North (3)", "D1 C", "D1 A", "D1 D", "F0 3",
                           "G0 Name: South (2)", "D1 B", "D1 E", "F0 2", "T 5"}));
    // The find panel narrows the groups; a flat export leaves group rows out.
    grid.setFindText("e");  // every code but the names: North has no "e", South none: codes only
    grid.setFindFields({"CODE"});
    // Restricted to CODE, the find text "e" matches the code E alone, whatever the case. Without
    // groups that row is at level 0 and the total is its own 7.00.
    EXPECT_EQ(describe(grid.snapshot({.groups = false})), QStringList({"D0 E", "T 7.00"}));
    grid.setFindText("");
    grid.ungroup();
    EXPECT_FALSE(grid.isGrouped());
    // Ungrouped, the view works on the grid's own model again with no group model between them.
    // The sorting by amount survives, so C with 30 comes first.
    EXPECT_EQ(grid.shownModel(), grid.gridModel());
    EXPECT_EQ(describe(grid.snapshot()).first(), "D0 C");
}

// Rows of one month share a group whatever their day: 1 and 31 January give 10 + 20 = 30. The
// groups follow the calendar and not their captions, since by name February would come before
// January.
TEST_F(GridGroupTest, ADateColumnMarkedByMonthGroupsItsRowsByMonth)
{
    ClientDataSet dated;
    uitest::fillSample(dated, {{"A", "North", 10, kFirst},
                               {"B", "South", 20, QDate(2024, 1, 31)},
                               {"C", "North", 30, QDate(2024, 2, 3)},
                               {"D", "North", 5, QDate(2023, 12, 31)}});
    grid.setDataSet(&dated);
    grid.setColumns({{.field = "CODE"}, {.field = "AMOUNT", .summary = SummaryKind::Sum},
                     {.field = "DUE", .groupByMonth = true}});
    grid.groupBy({"DUE"});
    EXPECT_EQ(describe(grid.snapshot()),
              QStringList({"G0 DUE: December 2023 (1)", "D1 D", "F0 5.00", "G0 DUE: January 2024 (2)", "D1 A", "D1 B",
                           "F0 30.00", "G0 DUE: February 2024 (1)", "D1 C", "F0 30.00", "T 65.00"}));
    // The dataset is local and is destroyed before the fixture's grid, so the grid has to let go
    // of it here.
    grid.setDataSet(nullptr);
}

// The dates are built from the current day, so the expected groups must hold on whatever day the
// test runs. Yesterday takes precedence over the week groups, 400 days back lies before last
// month, and 30 days ahead is past tomorrow. The groups run from the oldest to the latest.
TEST_F(GridGroupTest, ADateColumnMarkedRelativeToTodayGroupsItsRowsByTheirDistanceFromToday)
{
    const QDate today = QDate::currentDate();
    ClientDataSet dated;
    uitest::fillSample(dated, {{"A", "North", 10, today},
                               {"B", "South", 20, today.addDays(-1)},
                               {"C", "North", 30, today.addDays(-400)},
                               {"D", "North", 5, today.addDays(30)}});
    grid.setDataSet(&dated);
    grid.setColumns({{.field = "CODE"}, {.field = "AMOUNT", .summary = SummaryKind::Sum},
                     {.field = "DUE", .groupRelativeToToday = true}});
    grid.groupBy({"DUE"});
    EXPECT_EQ(describe(grid.snapshot()),
              QStringList({"G0 DUE: Older (1)", "D1 C", "F0 30.00", "G0 DUE: Yesterday (1)", "D1 B", "F0 20.00",
                           "G0 DUE: Today (1)", "D1 A", "F0 10.00", "G0 DUE: Later (1)", "D1 D", "F0 5.00", "T 65.00"}));
    // Detaches the local dataset before it goes out of scope ahead of the grid.
    grid.setDataSet(nullptr);
}

// A merged column joins neighbouring rows with equal values, so the spans depend on the order and
// filter in force and must be worked out again when either changes. Columns not named keep a span
// of 1.
TEST_F(GridGroupTest, MergedCellsSpanTheRunsOfOneValueInTheOrderShown)
{
    QTableView* view = grid.view();
    const int name = grid.columnOf("NAME");
    grid.sortByField("NAME");
    grid.setMergedFields({"NAME"});
    EXPECT_EQ(view->rowSpan(0, name), 3);  // North
    EXPECT_EQ(view->rowSpan(3, name), 2);  // South
    EXPECT_EQ(view->rowSpan(0, grid.columnOf("CODE")), 1);
    // Sorted by code, the names alternate and nothing merges.
    grid.sortByField("CODE");
    // In code order the names are North, South, North, North, South: row 0 stands alone, and rows
    // 2 and 3 form a run of two.
    EXPECT_EQ(view->rowSpan(0, name), 1);
    EXPECT_EQ(view->rowSpan(2, name), 2);  // C and D, both North
    // Filtered to the northern rows, they merge again.
    grid.setColumnFilter("NAME", "North");
    // With the southern rows filtered out, A, C and D become neighbours.
    EXPECT_EQ(view->rowSpan(0, name), 3);
    grid.clearFilters();
    grid.setMergedFields({});
    EXPECT_EQ(view->rowSpan(2, name), 1);
}

// Tries both edges of each range. Weeks start on Monday, so the 11th is in this week and Sunday
// the 10th in the last. The 3rd is the Sunday before last week and falls through to the month, and
// 31 January is one day too old for last month.
TEST(GridRelativeDates, EachDateFallsInTheGroupOfItsDistanceFromToday)
{
    const QDate today(2024, 3, 13);  // a Wednesday
    const std::pair<QDate, const char*> cases[] = {
        {{2024, 3, 20}, "Later"},      {{2024, 3, 14}, "Tomorrow"},           {{2024, 3, 13}, "Today"},
        {{2024, 3, 12}, "Yesterday"},  {{2024, 3, 11}, "Earlier this Week"},  {{2024, 3, 10}, "Last Week"},
        {{2024, 3, 4}, "Last Week"},   {{2024, 3, 3}, "Earlier this Month"},  {{2024, 3, 1}, "Earlier this Month"},
        {{2024, 2, 29}, "Last Month"}, {{2024, 2, 1}, "Last Month"},          {{2024, 1, 31}, "Older"}};
    for (const auto& [date, text] : cases)
        EXPECT_EQ(relativeDateGroupText(relativeDateGroup(date, today)), text) << date.toString().toStdString();
    // Yesterday is yesterday even when it falls in last week.
    EXPECT_EQ(relativeDateGroupText(relativeDateGroup({2024, 3, 10}, {2024, 3, 11})), "Yesterday");
}

// With footerSummary off, AMOUNT is summed in the group footers but has no grand total, and as no
// other column has a summary the snapshot has no "T" line. Setting a footer caption then makes a
// group's footer show the group's own text.
TEST_F(GridGroupTest, ASumKeptToTheGroupFootersAndCaptionedFooters)
{
    // NAME is grouped on; the first column shown then is the code column without a summary.
    grid.setColumns({{.field = "CODE"},
                     {.field = "NAME"},
                     {.field = "AMOUNT", .summary = SummaryKind::Sum, .footerSummary = false},
                     {.field = "DUE"}});
    grid.groupBy({"NAME"});
    grid.expandAll();
    EXPECT_TRUE(grid.summaryValue("AMOUNT").isNull());
    EXPECT_EQ(describe(grid.snapshot()), QStringList({"G0 Name: North (3)", "D1 A", "D1 C", "D1 D", "F0 45.00",
                                                      "G0 Name: South (2)", "D1 B", "D1 E", "F0 27.00"}));
    QAbstractItemModel* shown = grid.shownModel();
    // Shown rows are North, A, C, D and then North's footer, which is row 4.
    const int footer = 4;
    const int code = grid.columnOf("CODE");
    ASSERT_EQ(shown->index(footer, 0).data(GridGroupModel::KindRole).toInt(), int(GroupRowKind::GroupFooter));
    EXPECT_TRUE(shown->index(footer, code).data().toString().isEmpty());
    grid.setFooterCaption("    Total ");
    // The group footer takes the text of its group row, not the caption passed in, and puts it in
    // the CODE column.
    EXPECT_EQ(shown->index(footer, code).data().toString(), "Name: North (3)");
    EXPECT_EQ(shown->index(footer, grid.columnOf("AMOUNT")).data().toString(), "45.00");
    // The footer is white and the group row grey, so the two can be told apart although they now
    // carry the same text.
    EXPECT_EQ(shown->index(footer, code).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(shown->index(0, code).data(Qt::BackgroundRole).value<QColor>(), QColor(232, 232, 232));
}

// Paints the same cell with the grid's delegate and with a plain QStyledItemDelegate and requires
// identical images. Reading a missing kind role as a group row would show up as a difference in
// pixels.
TEST_F(GridGroupTest, AnUngroupedGridPaintsItsCellsPlain)
{
    // An ungrouped model has no kind role; its cells must not be drawn as group rows with a sign.
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 120, 24);
    option.widget = grid.view();
    option.font = grid.view()->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.palette = grid.view()->palette();
    // Both delegates get the same option and a new white image, so a difference can come only from
    // how they paint.
    auto paint = [&](QAbstractItemDelegate& delegate, const QModelIndex& index) {
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, option, index);
        return image;
    };
    QStyledItemDelegate plain;
    for (int row : {0, 1}) {
        const QModelIndex index = grid.view()->model()->index(row, grid.columnOf("NAME"));
        EXPECT_EQ(paint(*grid.view()->itemDelegate(), index), paint(plain, index)) << row;
    }
}

// Counts shown rows after each step, with collapsed groups contributing just their group row.
// Right and Plus open the current group, Left and Minus close it, and a group that was closed from
// the keyboard takes its footer with it.
TEST_F(GridGroupTest, GroupsCollapseAndExpandByCallsAndKeys)
{
    grid.groupBy({"NAME", "DUE"});
    grid.collapseAll();
    EXPECT_EQ(grid.shownModel()->rowCount(), 2);  // the two regions
    EXPECT_TRUE(grid.isGroupRow(0) && grid.isGroupRow(1));

    grid.view()->setCurrentIndex(grid.shownModel()->index(0, 0));
    key(Qt::Key_Right);  // North opens onto its two dates
    EXPECT_EQ(grid.shownModel()->rowCount(), 5);  // North, two dates, North's footer, South
    key(Qt::Key_Down);
    key(Qt::Key_Plus);  // the first date opens onto A and D and its footer
    // The five rows from before plus A, D and the date's footer. Row 0 is North and row 1 its
    // first date, so the records start at row 2.
    EXPECT_EQ(grid.shownModel()->rowCount(), 8);
    EXPECT_EQ(shownCode(2), "A");
    EXPECT_EQ(shownCode(3), "D");
    key(Qt::Key_Minus);
    EXPECT_EQ(grid.shownModel()->rowCount(), 5);

    grid.expandAll();
    // Two regions, four dates, five records, four date footers and two region footers make 17.
    // Without the six footers 11 remain.
    EXPECT_EQ(grid.shownModel()->rowCount(), 17);
    grid.setGroupFooters(false);
    EXPECT_EQ(grid.shownModel()->rowCount(), 11);
    grid.view()->setCurrentIndex(grid.shownModel()->index(0, 0));
    key(Qt::Key_Left);
    // What is left is North closed, then South with its two dates and one record under each: 1 + 1
    // + 2 + 2 = 6.
    EXPECT_EQ(grid.shownModel()->rowCount(), 6);  // South's rows stay open
}

// The view's current row and the dataset's current record follow each other, except that group
// rows and footers have no record and leave the dataset where it is. The steps build on one
// another: the record moved to South halfway through is the one Tab reaches at the end.
TEST_F(GridGroupTest, TheDataSetCursorFollowsTheFocusedDataRowAndBack)
{
    grid.groupBy({"NAME"});
    grid.expandAll();
    ds.Locate("CODE", "A");
    const int code = grid.columnOf("CODE");
    // Rows: North, A, C, D, footer, South, B, E, footer.
    grid.view()->setCurrentIndex(grid.shownModel()->index(6, code));
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "B");
    grid.view()->setCurrentIndex(grid.shownModel()->index(5, code));  // a group row: the record stays
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "B");
    // The current row is a group row, which does not count as a selected record.
    EXPECT_EQ(grid.selectedDataRows(), std::vector<int>());

    // Closing the group of the current record puts the group row current and leaves the record.
    grid.view()->setCurrentIndex(grid.shownModel()->index(3, code));
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "D");
    // Row 0 is North, the group holding D. Its rows vanish, so the view needs another current row,
    // but this must not be taken as a move of the dataset.
    grid.setGroupExpanded(0, false);
    EXPECT_EQ(currentRow(), 0);
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "D");

    // A record reached through the dataset opens its group.
    grid.collapseAll();
    // C sits in a collapsed group, so the grid has to open North before it can make the row
    // current.
    ds.Locate("CODE", "C");
    EXPECT_EQ(shownCode(currentRow()), "C");
    EXPECT_TRUE(grid.isDataRow(currentRow()));

    // Sorting inside the groups and editing keep the cursor on its record.
    grid.sortByField("AMOUNT", Qt::DescendingOrder);
    EXPECT_EQ(shownCode(currentRow()), "C");
    ds.Edit();
    // The grouped value changes, so on posting C leaves North for South and the view has to find
    // it at its new row.
    ds.FieldByName("NAME").SetValue("South");  // the record moves to the other group
    ds.Post();
    EXPECT_EQ(shownCode(currentRow()), "C");
    // South is the second top group and now has B, E and C. The group is turned into its shown row
    // first, since that row depends on what is open above it.
    EXPECT_EQ(grid.shownModel()->index(grid.groupModel()->rowOfGroup(grid.groupModel()->topGroups()[1]), 0)
                  .data().toString(),
              "Name: South (3)");

    // Tab walks the data rows and steps over group rows and footers.
    grid.expandAll();
    // With a single column there is no next cell in the row, so one Tab has to go on to the next
    // record.
    grid.setColumns({{.field = "CODE", .summary = SummaryKind::Count}});
    grid.view()->setCurrentIndex(grid.shownModel()->index(2, code));  // D, last of North now
    ASSERT_EQ(shownCode(currentRow()), "D");
    // From D at row 2, Tab passes North's footer and the South group row and lands on C, which
    // leads South with 30 against 20 and 7.
    key(Qt::Key_Tab);
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "C");  // first of South, sorted by amount
}

// Sends the drag events a header drop would cause and reads back the fields and the button texts.
// The horizontal position decides where a field enters the grouping, and an unknown field name
// changes nothing.
TEST_F(GridGroupTest, HeadersDroppedOnTheGroupBoxGroupAndItsButtonsTurnTheOrder)
{
    grid.setGroupBoxVisible(true);
    GridGroupBox& box = *grid.groupBox();
    auto drop = [&](const QString& field, int x) {
        QMimeData mime;
        // The dragged field travels by name under the box's own MIME type.
        mime.setData(GridGroupBox::kFieldMime, field.toUtf8());
        // Qt delivers a drag enter before a drop, and the sequence is kept here. The events point
        // to a local QMimeData, which is fine because sendEvent finishes before the lambda
        // returns.
        QDragEnterEvent enter(QPoint(x, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&box, &enter);
        QDropEvent event(QPointF(x, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&box, &event);
    };
    drop("DUE", 500);
    drop("NAME", 0);  // before DUE
    EXPECT_EQ(grid.groupFields(), QStringList({"NAME", "DUE"}));
    // An upward arrow marks ascending order and a downward one descending. NAME shows its caption
    // "Name", while DUE shows its field name.
    EXPECT_EQ(box.buttonTexts(), QStringList({"Name \u25B2", "DUE \u25B2"}));
    drop("UNKNOWN", 0);
    EXPECT_EQ(grid.groupFields(), QStringList({"NAME", "DUE"}));
    grid.setGroupOrder("DUE", Qt::DescendingOrder);
    EXPECT_EQ(box.buttonTexts(), QStringList({"Name \u25B2", "DUE \u25BC"}));
    grid.removeGroupField("NAME");
    EXPECT_EQ(grid.groupFields(), QStringList({"DUE"}));
}

// Bands limit where a column may go: a column moves within its band, and a band moves as a block
// among its neighbours under the same parent. The resulting order then has to appear in the
// snapshot, the HTML and the printout alike.
TEST_F(GridGroupTest, BandsHoldTheirColumnsTogetherAndShowAboveTheHeaders)
{
    grid.setBands({{.caption = "Party", .fields = {"CODE", "NAME"}},
                   {.caption = "Money", .bands = {{.caption = "Amount", .fields = {"AMOUNT"}},
                                                  {.caption = "Dates", .fields = {"DUE"}}}}});
    // Party has its columns directly below it, while Money has a second level. The captions are
    // listed level by level, not parent by parent.
    EXPECT_EQ(grid.bandLevels(), 2);
    EXPECT_EQ(grid.bandHeader()->captions(), QStringList({"Party", "Money", "Amount", "Dates"}));
    EXPECT_TRUE(grid.bandHeader()->isVisibleTo(&grid));

    QHeaderView* header = grid.view()->horizontalHeader();
    // Position 3 is the last place, inside Money, so the move is undone and the old order stands.
    header->moveSection(header->visualIndex(grid.columnOf("NAME")), 3);  // out of Party: goes back
    EXPECT_EQ(grid.shownFields(), QStringList({"CODE", "NAME", "AMOUNT", "DUE"}));
    header->moveSection(header->visualIndex(grid.columnOf("NAME")), 0);  // inside Party: stays
    EXPECT_EQ(grid.shownFields(), QStringList({"NAME", "CODE", "AMOUNT", "DUE"}));

    // The whole block moves, and Party keeps the NAME, CODE order set just before.
    grid.moveBand("Money", 0);
    EXPECT_EQ(grid.shownFields(), QStringList({"AMOUNT", "DUE", "NAME", "CODE"}));
    // The position counts within Money, so Amount goes behind Dates and Party is untouched. Nested
    // bands are then listed by path, after the top ones.
    grid.moveBand("Amount", 1);
    EXPECT_EQ(grid.shownBands(), QStringList({"Money", "Party", "Money/Dates", "Money/Amount"}));

    const GridRows rows = grid.snapshot();
    ASSERT_EQ(rows.bands.size(), 4u);
    EXPECT_EQ(rows.bands[0].caption, "Money");
    EXPECT_EQ(rows.bands[0].columnCount, 2);
    EXPECT_EQ(rows.bands[1].caption, "Party");
    // Party has no bands below it, so its cell covers both band rows down to the column headers.
    EXPECT_EQ(rows.bands[1].rowSpan, 2);
    QTemporaryDir dir;
    grid.exportHtml(dir.filePath("bands.html"), "Bands");
    QFile html(dir.filePath("bands.html"));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(html.readAll());
    EXPECT_TRUE(text.contains("<tr><th colspan=\"2\" rowspan=\"1\">Money</th><th colspan=\"2\" rowspan=\"2\">Party</th></tr>"));
    EXPECT_TRUE(text.contains("<tr><th colspan=\"1\" rowspan=\"1\">Dates</th><th colspan=\"1\" rowspan=\"1\">Amount</th></tr>"));
    const report::RenderedDocument printed = renderGridReport(rows, {.title = "Bands"});
    EXPECT_TRUE(printed.pageTexts(0).contains("Party"));
    EXPECT_TRUE(printed.pageTexts(0).contains("Dates"));
}

// Saves the layout of one grid and restores it into another that declares the same columns and
// bands but has neither grouping nor moved bands. Whatever differs from the declaration afterwards
// must have come from the file.
TEST_F(GridGroupTest, GroupingAndBandsAreSavedWithTheLayoutAndRestored)
{
    const std::vector<GridBand> bands = {{.caption = "Party", .fields = {"CODE", "NAME"}},
                                         {.caption = "Money", .fields = {"AMOUNT", "DUE"}}};
    grid.setBands(bands);
    grid.groupBy({"NAME", "DUE"});
    grid.setGroupOrder("DUE", Qt::DescendingOrder);
    grid.moveBand("Money", 0);
    QTemporaryDir dir;
    const QString ini = dir.filePath("PA01.ini");
    grid.saveLayout(ini, "cxgrdList");

    DataGrid other;
    other.setDataSet(&ds);
    other.setColumns({{.field = "CODE"}, {.field = "NAME"}, {.field = "AMOUNT", .summary = SummaryKind::Sum}, {.field = "DUE"}});
    other.setBands(bands);
    other.restoreLayout(ini, "cxgrdList");
    EXPECT_EQ(other.groupFields(), QStringList({"NAME", "DUE"}));
    EXPECT_EQ(other.groupOrder("DUE"), Qt::DescendingOrder);
    EXPECT_EQ(other.shownBands(), QStringList({"Money", "Party"}));
    // Money was moved to the front, so its columns lead, and inside each band the declared order
    // holds.
    EXPECT_EQ(other.shownFields(), QStringList({"AMOUNT", "DUE", "CODE", "NAME"}));
    other.expandAll();
    // DUE is descending, so North opens with 2 January, whose only record is C.
    EXPECT_EQ(describe(other.snapshot()).mid(0, 3),
              QStringList({"G0 Name: North (3)", "G1 DUE: 02/01/2024 (1)", "D2 C"}));

    // A layout saved without grouping ungroups.
    grid.ungroup();
    grid.saveLayout(ini, "cxgrdList");
    // The second grid is still grouped from the first restore, so a layout without grouping has to
    // clear it actively.
    other.restoreLayout(ini, "cxgrdList");
    EXPECT_FALSE(other.isGrouped());
}

// One grouped grid goes to xlsx, HTML and print, and the same group rows and sums are looked for
// in each. In the workbook the texts are kept in a shared table and the numbers in the sheet
// itself, so the two are read separately.
TEST_F(GridGroupTest, ExportsAndPrintoutWriteGroupRowsAndGroupSummaries)
{
    grid.groupBy({"NAME"});
    grid.collapseAll();  // exports open every group all the same
    QTemporaryDir dir;
    const QString book = dir.filePath("grouped.xlsx");
    grid.exportXlsx(book);
    const QString strings = QString::fromUtf8(unzipped(book, "xl/sharedStrings.xml"));
    const QString sheet = QString::fromUtf8(unzipped(book, "xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(strings.contains("Name: North (3)"));
    EXPECT_TRUE(strings.contains("Name: South (2)"));
    EXPECT_TRUE(strings.contains("<t>A</t>"));
    // Row 1 captions, 2 North, 3-5 its rows at outline level 1, 6 its summary, then South.
    EXPECT_TRUE(sheet.contains("<row r=\"3\" spans=\"1:4\" outlineLevel=\"1\">"));
    // Column C is AMOUNT and row 6 is North's summary. The sums are then found as plain cell
    // values, 45 and 72, and not as formatted text.
    EXPECT_TRUE(sheet.contains("<c r=\"C6\" s=\"")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("<v>45</v>"));
    EXPECT_TRUE(sheet.contains("<v>72</v>"));

    const QString flat = dir.filePath("flat.xlsx");
    // Asked for a flat export, the same grouped grid writes its records without the group rows.
    grid.exportXlsx(flat, {.groups = false});
    EXPECT_FALSE(QString::fromUtf8(unzipped(flat, "xl/sharedStrings.xml")).contains("Name: North"));

    grid.exportHtml(dir.filePath("grouped.html"), "Grouped");
    QFile html(dir.filePath("grouped.html"));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(html.readAll());
    EXPECT_TRUE(page.contains("<tr class=\"g\"><td colspan=\"4\" style=\"padding-left:6px\">Name: South (2)</td></tr>"));
    // South's footer holds the count 2 under CODE, nothing under NAME and the sum 27.00 under
    // AMOUNT.
    EXPECT_TRUE(page.contains("<tr class=\"gf\"><td class=\"r\">2</td><td></td><td class=\"r\">27.00</td>"));

    const report::RenderedDocument printed = renderGridReport(grid.snapshot(), {.title = "Grouped"});
    const QStringList texts = printed.pageTexts(0);
    EXPECT_TRUE(texts.contains("Name: North (3)"));
    EXPECT_TRUE(texts.contains("Name: South (2)"));
    EXPECT_TRUE(texts.contains("45.00"));
    EXPECT_TRUE(texts.contains("27.00"));
    EXPECT_TRUE(texts.contains("72.00"));
    // Being printed is not enough: North's sum has to stand after North's group row and before
    // South's.
    EXPECT_LT(texts.indexOf("Name: North (3)"), texts.indexOf("45.00"));
    EXPECT_LT(texts.indexOf("45.00"), texts.indexOf("Name: South (2)"));
}

// Guards the time that grouping takes on a large set, along with its result. The 97 names and 31
// dates have no common factor, so every pairing occurs, which gives 97 * 31 = 3007 groups on the
// second level.
TEST(GridGroupSize, FiftyThousandRowsGroupInAMoment)
{
    ClientDataSet ds;
    std::vector<uitest::SampleRow> rows;
    for (int i = 0; i < 50000; ++i)
        rows.push_back({QString("R%1").arg(i), QString("N%1").arg(i % 97), double(i % 10), kFirst.addDays(i % 31)});
    uitest::fillSample(ds, rows);
    DataGrid grid;
    grid.setDataSet(&ds);
    grid.setColumns({{.field = "CODE"}, {.field = "NAME"}, {.field = "AMOUNT", .summary = SummaryKind::Sum}, {.field = "DUE"}});
    QElapsedTimer timer;
    // Started after the dataset is filled and the columns are set, so just grouping, expanding and
    // taking the snapshot are timed.
    timer.start();
    grid.groupBy({"NAME", "DUE"});
    grid.expandAll();
    const GridRows shown = grid.snapshot();
    EXPECT_LT(timer.elapsed(), testkit::timeBoundMs(20000));
    EXPECT_EQ(grid.groupModel()->topGroups().size(), 97u);
    EXPECT_EQ(shown.dataRows().size(), 50000u);
    // The amounts repeat 0 to 9, averaging 4.5, and 50000 * 4.5 = 225000. Cell 2 is AMOUNT, the
    // third declared column.
    EXPECT_EQ(shown.footer()->cells[2].value.toDouble(), 225000.0);
}
