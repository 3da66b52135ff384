/*
 * Runs the static entry points of the search window against the departments that the fixture
 * inserts. Each test first queues one handler per expected window with DialogAnswers and then
 * calls an entry, which stays modal while the handler selects a row and clicks Ok or Cancel. The
 * checks that follow compare returned keys, stored settings and data set positions with what was
 * picked. Handlers must be queued before the call, as the call does not return until its window
 * has closed.
 */
#include "SearchFixture.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DialogHook.h"
#include "platform/ui/GridModel.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

using ui::DialogAnswers;

namespace {

// The cast is unchecked, so a handler may use this only for a modal dialog that really is the
// search window.
TSearchExForm& searchWindow(QDialog& dialog)
{
    return static_cast<TSearchExForm&>(dialog);
}

// Makes the shown row whose column holds the text current (adding it to the selection when asked).
void moveTo(ui::DataGrid& grid, const QString& field, const QString& text, bool addToSelection = false)
{
    // The scan goes on after a match, so with duplicate texts the last matching row ends up
    // current. Without a match the selection stays as it was.
    for (int r = 0; r < grid.shownRowCount(); ++r) {
        const QModelIndex cell = grid.gridModel()->index(r, grid.columnOf(field));
        if (cell.data().toString() != text)
            continue;
        // ClearAndSelect drops rows picked earlier. Plain Select keeps them, which the
        // multi-select test relies on to hold two rows.
        const auto flags = addToSelection ? QItemSelectionModel::Select | QItemSelectionModel::Rows
                                          : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
        grid.view()->selectionModel()->setCurrentIndex(cell, flags);
    }
}

std::function<void(QDialog&)> pick(const QString& field, const QString& text)
{
    // Field and text are captured by value because the handler runs later, when the arguments of
    // this call are gone.
    return [field, text](QDialog& dialog) {
        moveTo(*searchWindow(dialog).cxgrdSearch, field, text);
        searchWindow(dialog).btnOk->click();
    };
}

// JOB_NO is computed by the fixture as ten per character of the code plus the length of the name:
// ADM 44, OPS 40, SAL 35, ACC 38. The expected keys below come from these numbers.
const QString deptSql = QStringLiteral("select DEPTCODE, DEPTNAME, JOB_NO from DEPT");

} // namespace

// Follows the advanced page through its life: a second query whose rows are read when its tab is
// shown and dropped when the user goes back. Then it covers the entry without that page, and last
// a first query that fails.
TEST_F(SearchFixture, AdvancedPageReadsItsRowsWhenShownAndPicksFromThem)
{
    AccountsConnectionOn accounts(db);
    DialogAnswers answers;
    bool tabsShown = false;
    int advancedRows = -1;
    bool closedOnNormal = false;
    answers.handleModal([&](QDialog& dialog) {
        TSearchExForm& window = searchWindow(dialog);
        tabsShown = window.pages->tabBar()->isVisibleTo(&window);
        window.pages->setCurrentIndex(1);
        window.pages->setCurrentIndex(0);
        // Going back to the first page must leave the advanced grid without a data set, so the
        // next switch has to query again.
        closedOnNormal = !window.cxGrdAdv->dataSet();
        window.pages->setCurrentIndex(1);  // read afresh
        advancedRows = window.cxGrdAdv->shownRowCount();
        moveTo(*window.cxGrdAdv, "DEPTCODE", "ACC");
        window.btnOk->click();
    });
    QVariant key;
    // The parameter P is bound to "A", so the advanced query finds ADM and ACC, the two rows
    // expected above, while the first query would list all four.
    ASSERT_TRUE(TSearchExForm::GetCodeFromQuery(deptSql, "select DEPTCODE, DEPTNAME from DEPT where DEPTCODE starting with :P",
                                                "DEPTCODE", db, key, "DEPTCODE", "TDeptForm", "1", false, false, {},
                                                {{"P", "A"}}));
    EXPECT_TRUE(tabsShown);
    EXPECT_TRUE(closedOnNormal);
    EXPECT_EQ(advancedRows, 2);
    EXPECT_EQ(key, "ACC");
    EXPECT_EQ(TSearchExForm::LastValue(), "ACC");

    // The common entry keeps its tabs hidden.
    answers.handleModal([&](QDialog& dialog) {
        tabsShown = searchWindow(dialog).pages->tabBar()->isVisibleTo(&dialog);
        searchWindow(dialog).btnCancel->click();
    });
    TSearchExForm::GetCodeFromQuery(deptSql, "DEPTCODE", db, key, "DEPTCODE", "", "");
    EXPECT_FALSE(tabsShown);

    // A failing first query forgets the form's settings and ends without a message.
    ASSERT_FALSE(RegPackageSetting("TDeptForm", "Key#1", {}, {}, "R").isEmpty());
    EXPECT_FALSE(TSearchExForm::GetCodeFromQuery("select NO_SUCH from DEPT", deptSql, "DEPTCODE", db, key, "DEPTCODE",
                                                 "TDeptForm", "1"));
    EXPECT_TRUE(key.isNull());
    EXPECT_EQ(RegPackageSetting("TDeptForm", "Key#1", {}, {}, "R"), "");
    // The failing query adds no entry here, neither a window title nor a message text.
    EXPECT_EQ(answers.texts(), QStringList({"Search ", "Search "}));  // the two windows, no message
}

TEST_F(SearchFixture, TextVariantJoinsTheNumberedColumnsWithoutQuotes)
{
    DialogAnswers answers;
    answers.handleModal(pick("DEPTCODE", "SAL")).handleModal([](QDialog& dialog) {
        searchWindow(dialog).btnCancel->click();
    });
    const QString sql = "select DEPTCODE, '\"' || DEPTNAME || '\"' as QUOTED, JOB_NO from DEPT";
    // Column 1 comes first and its double quotes turn into spaces, giving " Sales ;", then column
    // 0 gives "SAL;". The query has only columns 0 to 2, so number 7 adds neither text nor a
    // separator.
    EXPECT_EQ(TSearchExForm::GetCodeFromQuery(sql, db, "DEPTCODE", "", "", {1, 0, 7}), " Sales ;SAL;");
    EXPECT_EQ(TSearchExForm::GetCodeFromQuery(sql, db, "DEPTCODE", "", "", {0}), "");
}

TEST_F(SearchFixture, MultiSelectReturnsTheKeysOfEverySelectedRow)
{
    DialogAnswers answers;
    answers.handleModal([](QDialog& dialog) {
        ui::DataGrid& grid = *searchWindow(dialog).cxgrdSearch;
        moveTo(grid, "DEPTCODE", "ADM");
        // Passing true keeps ADM selected while SAL becomes the current row.
        moveTo(grid, "DEPTCODE", "SAL", true);
        EXPECT_EQ(grid.dataSet()->FieldByName("DEPTCODE").AsString(), "SAL");  // the cursor follows
        searchWindow(dialog).btnOk->click();
    });
    // The list starts with a stray 99 to show that the result replaces the old contents and is not
    // appended to them.
    QList<int> keys{99};
    ASSERT_TRUE(TSearchExForm::GetCodeFromQuery_Ex("select DEPTCODE, DEPTNAME, JOB_NO as PRODKEY from DEPT", db, keys,
                                                   "DEPTCODE", "", ""));
    EXPECT_EQ(keys, QList<int>({44, 35}));  // in the order shown

    answers.handleModal([](QDialog& dialog) { searchWindow(dialog).btnCancel->click(); });
    // Cancelling also empties the list, which still holds 44 and 35 from the first call.
    EXPECT_FALSE(TSearchExForm::GetCodeFromQuery_Ex("select DEPTCODE, JOB_NO as PRODKEY from DEPT", db, keys,
                                                    "DEPTCODE", "", ""));
    EXPECT_TRUE(keys.isEmpty());
}

TEST_F(SearchFixture, FourKeysAndTheHandedResultSet)
{
    AccountsConnectionOn accounts(db);
    DialogAnswers answers;
    answers.handleModal(pick("DEPTCODE", "OPS")).handleModal(pick("DEPTCODE", "ADM"));
    std::array<QVariant, 4> keys;
    // The second key name is empty, so its slot must come back null while the others keep their
    // positions. OpenSearch is handed no connection, unlike GetCodeFromQuery below.
    ASSERT_TRUE(TSearchExForm::OpenSearch("DEPT", deptSql, {"DEPTCODE", "", "JOB_NO", "DEPTNAME"}, keys, "DEPTCODE",
                                          "", ""));
    EXPECT_EQ(keys[0], "OPS");
    EXPECT_TRUE(keys[1].isNull());
    EXPECT_EQ(keys[2].toInt(), 40);
    EXPECT_EQ(keys[3], "Operations");

    platform::db::ClientDataSet handed;
    QVariant key;
    ASSERT_TRUE(TSearchExForm::GetCodeFromQuery(deptSql, "JOB_NO", db, key, "DEPTCODE", "", "", handed));
    EXPECT_EQ(key.toInt(), 44);
    // The handed data set stays open after the window has closed and holds all four rows, not just
    // the picked ADM, so the caller can still move in it.
    ASSERT_TRUE(handed.Active());
    EXPECT_EQ(handed.RecordCount(), 4);
    EXPECT_TRUE(handed.Locate("DEPTCODE", "SAL"));
    EXPECT_EQ(handed.FieldByName("DEPTNAME").AsString(), "Sales");
}

TEST_F(SearchFixture, SearchRecordPositionsTheCallersDataSetOnThePick)
{
    platform::db::ClientDataSet depts;
    depts.SetConnection(db);
    depts.SetCommandText("select DEPTCODE, DEPTNAME from DEPT order by DEPTCODE");
    depts.Open();
    DialogAnswers answers;
    int shown = 0;
    answers.handleModal([&](QDialog& dialog) {
        shown = searchWindow(dialog).cxgrdSearch->shownRowCount();
        // pick builds a handler, which is called here at once, after the row count has been taken.
        pick("DEPTCODE", "OPS")(dialog);
    });
    ASSERT_TRUE(TSearchExForm::SearchRecord(depts, "DEPTCODE", "DEPTNAME", "TDeptForm", "9"));
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(depts.FieldByName("DEPTCODE").AsString(), "OPS");
    EXPECT_EQ(depts.IndexFieldNames(), "");  // the search's order is its own
    // The setting keeps the DEPTNAME of the picked row, not its code.
    EXPECT_EQ(RegPackageSetting("TDeptForm", "SV#9", {}, {}, "R"), "Operations");

    answers.handleModal([](QDialog& dialog) {
        moveTo(*searchWindow(dialog).cxgrdSearch, "DEPTCODE", "ADM");
        searchWindow(dialog).btnCancel->click();
    });
    EXPECT_FALSE(TSearchExForm::SearchRecord(depts, "DEPTCODE", "DEPTNAME", "", ""));
    // The window had moved to ADM before the cancel, yet the caller's data set must stay on OPS
    // from the first search.
    EXPECT_EQ(depts.FieldByName("DEPTCODE").AsString(), "OPS");
}
