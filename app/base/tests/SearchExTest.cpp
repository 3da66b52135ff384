/*
 * Drives the search window through its static query functions, from opening to the returned key.
 * Each call blocks while the window is open, so a handler queued beforehand picks a row and
 * presses OK or Cancel. The tests then check the returned key and the settings remembered under a
 * form name and a key text. Those settings feed the next search with the same pair, which is why
 * some tests run several searches in a row.
 */
#include "SearchFixture.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DialogHook.h"
#include "platform/ui/GridModel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

using ui::DialogAnswers;

namespace {

// The cast is unchecked: use it only in handlers that answer the search window itself.
TSearchExForm& searchWindow(QDialog& dialog)
{
    return static_cast<TSearchExForm&>(dialog);
}

// Picks the shown row whose column holds the text, then OK.
std::function<void(QDialog&)> pick(const QString& field, const QString& text)
{
    // Captures copies, because the handler runs later, when the arguments given to pick may no
    // longer exist.
    return [field, text](QDialog& dialog) {
        TSearchExForm& window = searchWindow(dialog);
        ui::DataGrid& grid = *window.cxgrdSearch;
        // Only rows that pass the current filter are looked at. If none matches, OK takes
        // whichever row is already current.
        for (int r = 0; r < grid.shownRowCount(); ++r)
            if (grid.gridModel()->index(r, grid.columnOf(field)).data().toString() == text)
                grid.view()->setCurrentIndex(grid.gridModel()->index(r, grid.columnOf(field)));
        window.btnOk->click();
    };
}

} // namespace

TEST_F(SearchFixture, PickedRowReturnsItsKeyEvenWhenTheKeyColumnIsHidden)
{
    DialogAnswers answers;
    bool hidden = false;
    answers.handleModal([&](QDialog& dialog) {
        TSearchExForm& window = searchWindow(dialog);
        hidden = !window.cxgrdSearch->fieldVisible("JOB_KEY");
        EXPECT_EQ(window.cxgrdSearch->shownFields(), QStringList({"DEPTNAME", "DEPTCODE"}));  // search column first
        EXPECT_EQ(window.cxgrdSearch->gridModel()->headerData(window.cxgrdSearch->columnOf("DEPTNAME"), Qt::Horizontal),
                  "Deptname");
        pick("DEPTCODE", "OPS")(dialog);
    });
    QVariant key;
    // JOB_KEY is just an alias for JOB_NO: the key may be a column the user never sees.
    EXPECT_TRUE(TSearchExForm::GetCodeFromQuery("select DEPTCODE, DEPTNAME, JOB_NO as JOB_KEY from DEPT "
                                                "where DEPTCODE <> :SKIP",
                                                "JOB_KEY", db, key, "DEPTNAME", "TDeptForm", "1", false, false, {},
                                                {{"SKIP", "ZZZ"}}));
    EXPECT_TRUE(hidden);
    // The OPS row's JOB_NO, 40.
    EXPECT_EQ(key.toInt(), 3 * 10 + 10);
    EXPECT_EQ(TSearchExForm::LastValue(), key);
    // What is remembered is the search column's text, not the returned key; the entry below holds
    // the name of that column. The "1" after the # is the key text passed to the call.
    EXPECT_EQ(RegPackageSetting("TDeptForm", "SV#1", {}, {}, "R"), "Operations");
    EXPECT_EQ(RegPackageSetting("TDeptForm", "Key#1", {}, {}, "R"), "DEPTNAME");
}

TEST_F(SearchFixture, CancelReturnsNullButRemembersTheRowForTheNextSearch)
{
    DialogAnswers answers;
    answers.handleModal([](QDialog& dialog) {
        pick("DEPTCODE", "SAL")(dialog);  // moves to Sales ...
    });
    QVariant key;
    ASSERT_TRUE(TSearchExForm::GetCodeFromQuery("select DEPTCODE, DEPTNAME from DEPT", "DEPTCODE", db, key,
                                                "DEPTNAME", "TDeptForm", "1"));
    answers.handleModal([](QDialog& dialog) {
        TSearchExForm& window = searchWindow(dialog);
        EXPECT_EQ(window.cxgrdSearch->dataSet()->FieldByName("DEPTCODE").AsString(), "SAL");  // starts on the last pick
        ui::DataGrid& grid = *window.cxgrdSearch;
        // Moves off Sales before cancelling, so that the remembered row differs from both the
        // earlier pick and the returned value.
        grid.view()->setCurrentIndex(grid.gridModel()->index(0, 0));
        window.btnCancel->click();
    });
    EXPECT_FALSE(TSearchExForm::GetCodeFromQuery("select DEPTCODE, DEPTNAME from DEPT", "DEPTCODE", db, key,
                                                 "DEPTNAME", "TDeptForm", "1"));
    // The variable still held "SAL" from the first search; cancelling must overwrite it.
    EXPECT_TRUE(key.isNull());
    EXPECT_EQ(RegPackageSetting("TDeptForm", "SV#1", {}, {}, "R"), "accounts");  // first by name, case ignored
}

TEST_F(SearchFixture, KeyTextsKeepSeparateSettingsAndNoFormNameKeepsNone)
{
    DialogAnswers answers;
    // The two answers are used in turn: ADM for the first search, SAL for the second.
    answers.handleModal(pick("DEPTCODE", "ADM")).handleModal(pick("DEPTCODE", "SAL"));
    QVariant key;
    ASSERT_TRUE(TSearchExForm::GetCodeFromQuery("select DEPTCODE, DEPTNAME from DEPT", "DEPTCODE", db, key,
                                                "DEPTCODE", "TDeptForm", "1"));
    ASSERT_TRUE(TSearchExForm::GetCodeFromQuery("select DEPTCODE, DEPTNAME from DEPT", "DEPTCODE", db, key,
                                                "DEPTNAME", "TDeptForm", "2"));
    // Read after both searches: the second one, with key text "2", has left these entries alone.
    EXPECT_EQ(RegPackageSetting("TDeptForm", "Key#1", {}, {}, "R"), "DEPTCODE");
    EXPECT_EQ(RegPackageSetting("TDeptForm", "SV#1", {}, {}, "R"), "ADM");
    EXPECT_EQ(RegPackageSetting("TDeptForm", "Key#2", {}, {}, "R"), "DEPTNAME");
    EXPECT_EQ(RegPackageSetting("TDeptForm", "SV#2", {}, {}, "R"), "Sales");

    QString searchColumn;
    answers.handleModal([&](QDialog& dialog) {
        searchColumn = searchWindow(dialog).SelectCBox->currentData().toString();
        pick("DEPTCODE", "OPS")(dialog);
    });
    // With an empty form name the window still opens on the requested column, but there is nowhere
    // to remember anything.
    ASSERT_TRUE(TSearchExForm::GetCodeFromQuery("select DEPTCODE, DEPTNAME from DEPT", "DEPTCODE", db, key,
                                                "DEPTCODE", "", "3"));
    EXPECT_EQ(searchColumn, "DEPTCODE");
    EXPECT_EQ(RegPackageSetting("", "Key#3", {}, {}, "R"), "");
}

TEST_F(SearchFixture, WindowSizeFollowsTheNumberOfColumns)
{
    struct Case {
        QString sql;
        QSize size;
        bool stretched;
    };
    // One, three and seven columns, with C6 and C7 as repeats to reach seven. Only the single
    // column is stretched to fill the grid.
    const std::vector<Case> cases = {
        {"select DEPTNAME from DEPT", {870, 450}, true},
        {"select DEPTCODE, DEPTNAME, PREFIX from DEPT", {900, 550}, false},
        {"select DEPTCODE, DEPTNAME, PREFIX, SUFFIX, JOB_NO, DEPTCODE as C6, DEPTCODE as C7 from DEPT", {1000, 650}, false},
    };
    for (const Case& c : cases) {
        DialogAnswers answers;
        QSize size;
        bool stretched = false;
        // The handler measures and picks nothing, so each search below returns false.
        answers.handleModal([&](QDialog& dialog) {
            size = dialog.size();
            stretched = searchWindow(dialog).cxgrdSearch->view()->horizontalHeader()->sectionResizeMode(0) ==
                        QHeaderView::Stretch;
        });
        QVariant key;
        EXPECT_FALSE(TSearchExForm::GetCodeFromQuery(c.sql, "DEPTNAME", db, key, "DEPTNAME", "", ""));
        EXPECT_EQ(size, c.size) << c.sql.toStdString();
        EXPECT_EQ(stretched, c.stretched) << c.sql.toStdString();
    }
}

TEST_F(SearchFixture, SearchableColumnsOfferEveryRunOfVisibleColumns)
{
    // "All" comes first, then each unbroken run of columns by its starting column; "A; C" is
    // absent because it skips B.
    EXPECT_EQ(TSearchExForm::SearchableColumnEntries({"A", "B", "C"}),
              QStringList({"All", "A", "A; B", "A; B; C", "B", "B; C", "C"}));
    // Four columns give 4 + 3 + 2 + 1 = 10 runs, plus "All".
    EXPECT_EQ(TSearchExForm::SearchableColumnEntries({"A", "B", "C", "D"}).size(), 11);

    DialogAnswers answers;
    int entries = 0;
    int shownAfterChoosingCode = -1;
    answers.handleModal([&](QDialog& dialog) {
        TSearchExForm& window = searchWindow(dialog);
        entries = window.icbFindFilterColumns->count();
        window.icbFindFilterColumns->setCurrentIndex(window.icbFindFilterColumns->findText("Deptcode"));
        window.cxgrdSearch->setFindText("ops");
        shownAfterChoosingCode = window.cxgrdSearch->shownRowCount();  // "Operations" is a name, not a code
        // The filter must go before picking: ADM does not match "ops" and would not be among the
        // shown rows.
        window.cxgrdSearch->setFindText("");
        pick("DEPTCODE", "ADM")(dialog);
    });
    QVariant key;
    ASSERT_TRUE(TSearchExForm::GetCodeFromQuery("select DEPTCODE, DEPTNAME, PREFIX, SUFFIX, JOB_NO as DEPT_ID from DEPT",
                                                "DEPTCODE", db, key, "DEPTCODE", "TDeptForm", "5"));
    EXPECT_EQ(entries, 11);  // four visible columns; DEPT_ID is hidden
    EXPECT_EQ(shownAfterChoosingCode, 1);
    // The chosen entry is remembered by position: "All" is 0 and "Deptcode", the first column, is
    // 1.
    EXPECT_EQ(RegPackageSetting("TDeptForm", "PSI#5", {}, {}, "R"), "1");
}

TEST_F(SearchFixture, NoRowsAndFailingQueries)
{
    DialogAnswers answers;
    // An old value in the variable makes it visible that a search without rows clears the key.
    QVariant key = "stale";
    EXPECT_FALSE(TSearchExForm::GetCodeFromQuery("select DEPTCODE from DEPT where DEPTCODE = :C", "DEPTCODE", db, key,
                                                 "DEPTCODE", "TDeptForm", "1", false, false, {}, {{"C", "none"}}));
    EXPECT_TRUE(key.isNull());
    EXPECT_EQ(answers.texts(), QStringList{"No records found!"});

    // The single-key form lets the database error through to the caller; the list form further
    // down returns false instead.
    EXPECT_THROW(TSearchExForm::GetCodeFromQuery("select NO_SUCH from DEPT", "DEPTCODE", db, key, "DEPTCODE",
                                                 "TDeptForm", "1"),
                 platform::db::DbError);

    // Stored first, so that its disappearance after the failing search can be seen.
    RegPackageSetting("TDeptForm", "Key#1", {}, "DEPTNAME", "W");
    QStringList keys;
    EXPECT_FALSE(TSearchExForm::GetCodeFromQuery("select NO_SUCH from DEPT", QStringList{"DEPTCODE"}, db, keys,
                                                 "DEPTCODE", "TDeptForm", "1"));
    EXPECT_EQ(RegPackageSetting("TDeptForm", "Key#1", {}, {}, "R"), "");  // the form key's settings are gone
    // Still only the message from the empty search: the failing list search opened no dialog of
    // its own.
    EXPECT_EQ(answers.texts().size(), 1);
}

TEST_F(SearchFixture, SevenKeyVariantReturnsTheNamedColumnsAsText)
{
    DialogAnswers answers;
    answers.handleModal(pick("DEPTCODE", "SAL"));
    QStringList keys;
    ASSERT_TRUE(TSearchExForm::GetCodeFromQuery("select DEPTCODE, DEPTNAME, JOB_NO from DEPT",
                                                QStringList{"DEPTCODE", "", "JOB_NO"}, db, keys, "DEPTCODE", "", ""));
    // An empty column name yields an empty text in its place, so results keep the positions of the
    // requested names; numbers come back as text too.
    EXPECT_EQ(keys, QStringList({"SAL", "", "35"}));
}
