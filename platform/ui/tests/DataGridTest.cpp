/*
 * Drives a DataGrid over a data set of four records and checks both what it shows and what it
 * writes back. Rows as shown and rows of the data set are different numbers once the grid is
 * sorted or filtered, and the tests check that the two stay linked: moving the current cell moves
 * the data set's cursor, and Locate moves the current cell. The fixture fills the data set before
 * the grid is bound to it, and its helpers read the shown order as a string of codes such as
 * "DACB". The later tests cover saved layouts, editing, Tab movement, column widths and check box
 * drawing.
 */
#include "GridFixtures.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DialogHook.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/GridView.h"
#include "testkit/CellImage.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ui;
using platform::db::ClientDataSet;

namespace {

class DataGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        uitest::fillSample(ds);
        // No columns are declared here, so the grid makes one for each field, in the order CODE,
        // NAME, AMOUNT, DUE. Tests that need captions, summaries or editors replace them with
        // setColumns.
        grid.setDataSet(&ds);
        grid.resize(600, 300);
    }
    // Walks the rows as the grid shows them, so sorting changes the order of the letters and
    // filtering drops some. An empty string means no row is shown.
    QString shownCodes() const
    {
        QStringList codes;
        const int c = grid.columnOf("CODE");
        for (int r = 0; r < grid.shownRowCount(); ++r)
            codes << grid.gridModel()->index(r, c).data().toString();
        return codes.join("");
    }
    // Takes only the row from the current index and reads CODE there, so it works whichever column
    // is current.
    QString currentShownCode() const
    {
        const QModelIndex current = grid.view()->currentIndex();
        return grid.gridModel()->index(current.row(), grid.columnOf("CODE")).data().toString();
    }
    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, k, modifiers);
        QApplication::sendEvent(grid.view(), &press);
    }

    ClientDataSet ds;
    // Declared after the data set so that it is destroyed first, while the data set it points to
    // still exists.
    DataGrid grid;
};

} // namespace

TEST_F(DataGridTest, SortingKeepsTheCursorOnItsRecordAndClicksMoveTheDataSet)
{
    ds.Locate("CODE", "B");
    grid.sortByField("AMOUNT", Qt::DescendingOrder);
    // The amounts are A 30, B 10, C 20 and D 40. Record B thus moves from the second row to the
    // last, and the current cell has to move with it.
    EXPECT_EQ(shownCodes(), "DACB");
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "B");
    EXPECT_EQ(currentShownCode(), "B");

    grid.view()->setCurrentIndex(grid.gridModel()->index(0, grid.columnOf("NAME")));
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "D");
    ds.Locate("CODE", "C");
    EXPECT_EQ(currentShownCode(), "C");

    grid.sortByField("DUE");
    EXPECT_EQ(shownCodes(), "BDAC");
    grid.clearSort();
    EXPECT_EQ(shownCodes(), "ABCD");
}

TEST_F(DataGridTest, MultipleSelectionSurvivesTheCursorFollowingAndMapsToDataSetRows)
{
    grid.setMultiSelect(true);
    grid.sortByField("AMOUNT", Qt::DescendingOrder);  // D A C B
    QItemSelectionModel& selection = *grid.view()->selectionModel();
    const int code = grid.columnOf("CODE");
    selection.setCurrentIndex(grid.gridModel()->index(0, code), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Select without Clear adds row 2 to row 0. The same call makes row 2 current and so moves the
    // data set to C; the grid following that move must not reduce the selection to one row.
    selection.setCurrentIndex(grid.gridModel()->index(2, code), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "C");
    EXPECT_EQ(grid.selectedDataRows(), std::vector<int>({3, 2}));  // D and C, in the order shown

    ds.Locate("CODE", "B");  // a record outside the selection starts a new one
    // Data set rows count from 0 in stored order, so B is 1 although the sort shows it in row 3.
    EXPECT_EQ(grid.selectedDataRows(), std::vector<int>({1}));
}

TEST_F(DataGridTest, FindPanelFiltersOrHighlightsAndTheCursorFollowsTheRowsShown)
{
    ds.Locate("CODE", "A");
    grid.setFindText("r*e");  // Charlie only; "*" is any text, case ignored
    EXPECT_EQ(shownCodes(), "C");
    // The cursor stood on A, which the filter hides, so it moves to a row still shown instead of
    // staying on a record the user cannot see.
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "C");

    grid.setFindText("");
    EXPECT_EQ(shownCodes(), "ABCD");
    grid.setFindFields({"CODE"});
    grid.setFindText("alpha");
    // The search is now limited to CODE, and no code contains "alpha", although a name does.
    EXPECT_EQ(shownCodes(), "");
    grid.setFindFields({});

    // The find text is still "alpha". With filtering off, all rows come back and the matching cell
    // is marked by its background instead: Alpha's name is, Bravo's is not.
    grid.setFindFilters(false);
    EXPECT_EQ(shownCodes(), "ABCD");
    const int name = grid.columnOf("NAME");
    EXPECT_TRUE(grid.gridModel()->index(0, name).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(grid.gridModel()->index(1, name).data(Qt::BackgroundRole).isValid());
}

TEST_F(DataGridTest, ExtendedFindSyntax)
{
    grid.setExtendedSyntax(true);
    // Expected codes follow from the sample names. All four contain "a", so "+a -alpha" drops only
    // A, and "+a +l" drops only Bravo, which has no "l".
    const std::vector<std::pair<QString, QString>> cases = {
        {"alpha delta", "AD"},      // one of the plain words
        {"+a -alpha", "BCD"},       // must and must not
        {"name:ar", "C"},           // only the column whose caption begins so
        {"code:a", "A"},
        {"+a +l", "ACD"},
    };
    for (const auto& [text, expected] : cases) {
        grid.setFindText(text);
        EXPECT_EQ(shownCodes(), expected) << text.toStdString();
    }
}

TEST_F(DataGridTest, ColumnFiltersAndFooterSummariesCountOnlyTheRowsShown)
{
    std::vector<GridColumn> columns = {{.field = "CODE"},
                                       {.field = "NAME", .summary = SummaryKind::Count},
                                       {.field = "AMOUNT", .caption = "Amount", .summary = SummaryKind::Sum},
                                       {.field = "DUE", .summary = SummaryKind::Max}};
    grid.setColumns(columns);
    EXPECT_EQ(grid.summaryText("AMOUNT"), "100.00");
    EXPECT_EQ(grid.summaryValue("NAME").toInt(), 4);
    EXPECT_EQ(grid.summaryValue("DUE").toDate(), QDate(2024, 1, 4));
    EXPECT_EQ(grid.gridModel()->headerData(grid.columnOf("AMOUNT"), Qt::Horizontal).toString(), "Amount");

    grid.setColumnFilter("NAME", "*a");  // begins with anything then "a": every name but none without
    EXPECT_EQ(shownCodes(), "ABCD");
    grid.setColumnFilter("NAME", "b");
    EXPECT_EQ(shownCodes(), "B");
    EXPECT_EQ(grid.summaryText("AMOUNT"), "10.00");
    EXPECT_EQ(grid.summaryValue("DUE").toDate(), QDate(2024, 1, 1));
    // The filter left Bravo as the only row and the cursor followed it, so this edits B. Its
    // amount goes from 10 to 15, which the filtered sum shows at once and which makes the full sum
    // 105 instead of 100.
    ds.Edit();
    ds.FieldByName("AMOUNT").SetValue(15.0);
    ds.Post();
    EXPECT_EQ(grid.summaryText("AMOUNT"), "15.00");
    grid.clearFilters();
    EXPECT_EQ(grid.summaryText("AMOUNT"), "105.00");
}

TEST_F(DataGridTest, ColumnLayoutIsSavedAndRestoredPerSection)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("PA01.ini");
    grid.moveField("AMOUNT", 0);
    grid.setFieldVisible("DUE", false);
    grid.view()->horizontalHeader()->resizeSection(grid.columnOf("NAME"), 177);
    grid.sortByField("NAME", Qt::DescendingOrder);
    grid.saveLayout(ini, "cxgrdList");

    DataGrid other;
    other.setDataSet(&ds);
    other.restoreLayout(ini, "cxgrdList");
    EXPECT_EQ(other.shownFields(), QStringList({"AMOUNT", "CODE", "NAME"}));
    EXPECT_EQ(other.view()->horizontalHeader()->sectionSize(other.columnOf("NAME")), 177);
    EXPECT_EQ(other.gridModel()->sortColumn(), other.columnOf("NAME"));
    EXPECT_EQ(other.gridModel()->sortOrder(), Qt::DescendingOrder);

    DataGrid untouched;
    untouched.setDataSet(&ds);
    // The file exists but has no layout under this name, so the grid must keep its default columns
    // and not take those of the other section.
    untouched.restoreLayout(ini, "anotherGrid");
    EXPECT_EQ(untouched.shownFields(), QStringList({"CODE", "NAME", "AMOUNT", "DUE"}));
}

TEST_F(DataGridTest, InPlaceEditingWritesToTheDataSetOnlyWhileAllowed)
{
    const QModelIndex cell = grid.gridModel()->index(2, grid.columnOf("NAME"));
    // setData on a shown row first brings the data set to that record and opens an edit, with no
    // call to Edit here. The change stays pending until the Post below.
    EXPECT_TRUE(grid.gridModel()->setData(cell, "Changed"));
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "C");
    EXPECT_EQ(ds.FieldByName("NAME").AsString(), "Changed");
    ds.Post();

    grid.setEditingAllowed(false);
    EXPECT_FALSE(grid.gridModel()->flags(cell) & Qt::ItemIsEditable);
    key(Qt::Key_Insert);
    EXPECT_EQ(ds.RecordCount(), 4);
    grid.setEditingAllowed(true);
    key(Qt::Key_Insert);
    EXPECT_EQ(ds.State(), platform::db::DataSetState::Insert);
    // Escape cancels the new record, so the count is back to 4 for the delete checks.
    key(Qt::Key_Escape);
    EXPECT_EQ(ds.State(), platform::db::DataSetState::Browse);
    EXPECT_EQ(ds.RecordCount(), 4);

    DialogAnswers answers;
    grid.setDeleteConfirmation("Delete this Record?");
    // The answers are used in order: the first Ctrl+Delete gets No and keeps all 4 records, the
    // second gets Yes and leaves 3. Both must ask.
    answers.answer(MsgButton::No).answer(MsgButton::Yes);
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(ds.RecordCount(), 4);
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(answers.texts(), QStringList({"Delete this Record?", "Delete this Record?"}));
}

TEST_F(DataGridTest, TabMovesCellByCellIntoTheNextRowAndStopsAfterTheLast)
{
    auto* view = static_cast<GridView*>(grid.view());
    grid.setColumns({{.field = "CODE"}, {.field = "NAME"}});
    view->setCurrentIndex(grid.gridModel()->index(0, grid.columnOf("CODE")));
    EXPECT_TRUE(view->moveToNextCell(false));
    EXPECT_EQ(view->currentIndex().column(), grid.columnOf("NAME"));
    EXPECT_TRUE(view->moveToNextCell(false));  // hidden AMOUNT and DUE are skipped
    // From the last shown column the move wraps to the first column of the next row, and the data
    // set follows to B.
    EXPECT_EQ(view->currentIndex().row(), 1);
    EXPECT_EQ(view->currentIndex().column(), grid.columnOf("CODE"));
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "B");
    view->setCurrentIndex(grid.gridModel()->index(3, grid.columnOf("NAME")));
    EXPECT_FALSE(view->moveToNextCell(false));
}

TEST_F(DataGridTest, ColumnsFitTheirHeadingAndLongestValueUntilASavedLayoutSizesThem)
{
    grid.setColumns({{.field = "CODE", .caption = "Customer Account Code"},
                     {.field = "NAME"},
                     {.field = "AMOUNT", .width = 300}});
    const QFontMetrics metrics(grid.view()->font());
    const QHeaderView* header = grid.view()->horizontalHeader();
    const auto width = [&](const char* field) { return header->sectionSize(grid.columnOf(field)); };
    // At least the text's width, not exactly, because a header section also needs room around its
    // text.
    EXPECT_GE(width("CODE"), metrics.horizontalAdvance("Customer Account Code")) << "the heading";
    EXPECT_EQ(grid.gridModel()->headerData(grid.columnOf("NAME"), Qt::Horizontal).toString(), "Name")
        << "a column without a caption is headed by its name made readable";
    EXPECT_EQ(width("AMOUNT"), 300) << "a declared width is the least";
    // Rows shown anew with a longer value widen its column.
    const QString longName = "Gulf Traders International General Trading LLC";
    ds.First();
    ds.Edit();
    ds.FieldByName("NAME").SetValue(longName);
    ds.Post();
    // Binding the same data set again makes the grid fit its columns anew, this time with the long
    // name among the values.
    grid.setDataSet(&ds);
    EXPECT_GE(width("NAME"), metrics.horizontalAdvance(longName));

    // A layout the user saved wins over the fitting, also when the rows are read again.
    QTemporaryDir dir;
    const QString ini = dir.filePath("PA01.ini");
    grid.view()->horizontalHeader()->resizeSection(grid.columnOf("NAME"), 90);
    grid.saveLayout(ini, "cxgrdList");
    DataGrid saved;
    saved.setDataSet(&ds);
    saved.restoreLayout(ini, "cxgrdList");
    // Shown only after the layout is restored, so a fitting done on showing would be caught: 90 is
    // too narrow for the long name, and fitting would widen it.
    saved.show();
    EXPECT_EQ(saved.view()->horizontalHeader()->sectionSize(saved.columnOf("NAME")), 90);
}

TEST_F(DataGridTest, AFlagColumnDrawsACheckBoxNotItsStoredLetters)
{
    ds.First();
    ds.Edit();
    ds.FieldByName("CODE").SetValue("Y");
    ds.Post();
    ds.Next();
    ds.Edit();
    ds.FieldByName("CODE").SetValue("N");
    ds.Post();
    grid.show();
    const auto cell = [this](int row) {
        // Paints through the view's own delegate, looked up on each call, so a call after
        // setColumns uses the delegate then in place.
        return testkit::paintedCell(*grid.view(), grid.shownIndex(row, grid.columnOf("CODE")), *grid.view()->itemDelegate());
    };
    const auto rowOf = [this](const char* code) {
        for (int r = 0; r < grid.shownRowCount(); ++r)
            if (grid.gridModel()->index(r, grid.columnOf("CODE")).data(Qt::EditRole).toString() == code)
                return r;
        return -1;
    };
    grid.setColumns({{.field = "CODE", .editor = ColumnEditor::Check}, {.field = "NAME"}});
    const QImage ticked = cell(rowOf("Y"));
    const QImage unticked = cell(rowOf("N"));
    EXPECT_NE(ticked, unticked);
    // Asked to tick another value, the "Y" cell draws exactly as the "N" one: no letters.
    grid.setColumns({{.field = "CODE", .editor = ColumnEditor::Check, .checkedValue = "T"}, {.field = "NAME"}});
    EXPECT_EQ(cell(rowOf("Y")), unticked);
}
