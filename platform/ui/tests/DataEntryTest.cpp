// Entering data as voucher and job screens do: the date rule of forms and grid cells, the
// grid's column keys and hooks, its drop-downs and fixed lists, and the choice editors.
#include "GridFixtures.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbChoiceEdits.h"
#include "platform/ui/DialogHook.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/GridLookupEditor.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/GridView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace ui;
using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::FieldType;

namespace {

// Both events go out through sendEvent, which returns only after the widget has handled them, so a
// test can check the result on the next line. Events that handling merely posts, such as the
// deferred deletion of a closed editor, are still waiting then.
void key(QWidget* widget, int code, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

// Sends one press and release per character straight to the widget, whether or not it has the
// focus. A digit gets its own key code, so '3' becomes Qt::Key_0 + 3, which is Qt::Key_3. A
// character that is neither digit nor slash goes out with code 0 and only its text, which is
// enough for text entry but would not trigger a key binding.
void type(QWidget* widget, const QString& text)
{
    for (const QChar ch : text)
        key(widget, ch.isDigit() ? Qt::Key_0 + ch.digitValue() : (ch == '/' ? Qt::Key_Slash : 0), QString(ch));
}

// The open cell editor; editors closed before are deleted first, as the event loop would.
template <typename T>
T* cellEditor(DataGrid& grid)
{
    // A closed editor waiting for deleteLater is still a child of the viewport, so without this
    // the search could find it instead of the open one. It also means that a pointer kept from an
    // editor closed earlier must not be used after this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The search goes down through all descendants and gives null when nothing matches. Ask for
    // the exact editor class: QLineEdit would also match the line edit inside an open combo box.
    return grid.view()->viewport()->findChild<T*>();
}

// A voucher line: account, cheque date, side, job; one line with no cheque date.
class LineGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        lines.AddField("AC_CODE", FieldType::String, 8);
        lines.AddField("CHEQUE_DATE", FieldType::Date);
        lines.AddField("DR_CR", FieldType::String, 1);
        lines.AddField("JOB_NO", FieldType::String, 10);
        lines.CreateDataSet();
        lines.Append();
        lines.FieldByName("AC_CODE").SetValue("1001");
        lines.FieldByName("DR_CR").SetValue("D");
        // "B" is a key in jobs, so a lookup column over this field can show "Bravo". The account
        // "1001" is not a key there.
        lines.FieldByName("JOB_NO").SetValue("B");
        lines.Post();
        lines.MergeChangeLog();
        uitest::fillSample(jobs);  // CODE A..D, NAME Alpha, Bravo, Charlie, Delta
        grid.resize(700, 300);
        grid.show();
    }
    // Binds the data set before handing over columns that name its fields. A test may call it
    // again to start over with new columns, as the lookup cases do on every round.
    void setColumns(std::vector<GridColumn> columns)
    {
        grid.setDataSet(&lines);
        grid.setColumns(std::move(columns));
    }
    // Works on row 0, the fixture's single line. Moving the current cell comes first because
    // editCurrentCell takes no position, and that move can itself fire the onLeave hook of the
    // column being left.
    bool editCell(const QString& field)
    {
        grid.view()->setCurrentIndex(grid.gridModel()->index(0, grid.columnOf(field)));
        return grid.editCurrentCell();
    }
    ClientDataSet lines;
    ClientDataSet jobs;
    // Declared after both data sets so that it is destroyed before them; the grid and its lookup
    // columns are given their addresses.
    DataGrid grid;
};

} // namespace

TEST_F(LineGrid, EmptyDateCellOpensBlankAndStaysNullAfterTab)
{
    setColumns({{.field = "AC_CODE"}, {.field = "CHEQUE_DATE"}, {.field = "DR_CR"}});
    ASSERT_TRUE(editCell("CHEQUE_DATE"));
    auto* editor = cellEditor<DateEditor>(grid);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isBlank());
    EXPECT_EQ(editor->text().trimmed(), "");
    key(editor, Qt::Key_Tab);
    // Leaving the untouched blank editor must not turn the missing date into a real one such as
    // today's or the editor's minimum.
    EXPECT_TRUE(lines.FieldByName("CHEQUE_DATE").IsNull());
    EXPECT_EQ(grid.view()->currentIndex().column(), grid.columnOf("DR_CR"));

    // A date typed into the blank cell is what the cell takes.
    ASSERT_TRUE(editCell("CHEQUE_DATE"));
    // Fetched again because the first Tab left the earlier editor, and cellEditor deletes closed
    // editors before it searches.
    editor = cellEditor<DateEditor>(grid);
    type(editor, "15/03/2025");
    key(editor, Qt::Key_Tab);
    EXPECT_EQ(lines.FieldByName("CHEQUE_DATE").AsDate(), QDate(2025, 3, 15));
}

TEST(DateEntry, TypingAFullDateRunsTheFieldRuleOnceWhenTheEditorIsLeft)
{
    // The two starts take different paths: over 10/01/2024 each typed section replaces part of a
    // valid date, while the null date begins with a blank editor.
    for (const QDate start : {QDate(2024, 1, 10), QDate()}) {
        SCOPED_TRACE(start.isValid() ? "over a date" : "into a blank editor");
        ClientDataSet ds;
        uitest::fillSample(ds, {{"A", "Alpha", 1, start}});
        QList<QDate> validated;
        // Records every run of the rule with the value it saw, so comparing the whole list checks
        // the number of calls and the date together.
        ds.FieldByName("DUE").OnValidate = [&](platform::db::Field& f) { validated << f.AsDate(); };
        DbDateEdit edit;
        edit.bind(&ds, "DUE");
        edit.show();
        edit.setFocus();
        // Typing has to begin in the day section for the digits to fall into day, month and year
        // in that order.
        edit.setSelectedSection(QDateTimeEdit::DaySection);
        type(&edit, "15/03/2025");
        EXPECT_TRUE(validated.isEmpty());  // nothing is judged while the user types
        EXPECT_EQ(ds.State(), DataSetState::Browse);
        key(&edit, Qt::Key_Return);
        // One entry means no half-typed date was judged. Starting from 10/01/2024, the keys "15"
        // alone would already give 15/01/2024, and a rule run at that point would add it to the
        // list.
        EXPECT_EQ(validated, QList<QDate>{QDate(2025, 3, 15)});
        EXPECT_EQ(ds.FieldByName("DUE").AsDate(), QDate(2025, 3, 15));
        key(&edit, Qt::Key_Return);  // leaving again with nothing new writes nothing
        EXPECT_EQ(validated.size(), 1);
    }
}

TEST(DateEntry, LeavingABlankFormDateWritesNothingAndDeleteEmptiesIt)
{
    ClientDataSet ds;
    uitest::fillSample(ds, {{"A", "Alpha", 1, {}}});
    DbDateEdit edit;
    edit.bind(&ds, "DUE");
    // flush and Return are two ways of committing an editor. Both run against a null field here,
    // and neither may write to it or open an edit.
    edit.flush();
    key(&edit, Qt::Key_Return);
    EXPECT_TRUE(ds.FieldByName("DUE").IsNull());
    EXPECT_EQ(ds.State(), DataSetState::Browse);  // leaving did not even start an edit

    ds.Edit();
    ds.FieldByName("DUE").SetValue(QDate(2024, 5, 6));
    // The bound editor picks up a value set in code without being bound again, so the Delete below
    // starts from a real date.
    EXPECT_EQ(edit.value(), QDate(2024, 5, 6));
    edit.selectAll();
    // Delete on the full selection empties the field straight away; no Return or flush follows
    // before the check.
    key(&edit, Qt::Key_Delete);
    EXPECT_TRUE(ds.FieldByName("DUE").IsNull());
    EXPECT_TRUE(edit.isBlank());
}

TEST_F(LineGrid, ColumnKeysAndHooksRunTheirHandlers)
{
    QStringList calls;
    GridColumn job{.field = "JOB_NO", .editor = ColumnEditor::Lookup, .lookup = &jobs, .lookupKeyField = "CODE",
                   .lookupListField = "NAME"};
    // Reads the field when the key is pressed, so the recorded text also shows that the grid's
    // data set stands on the right line: its job is "B".
    job.keys[Qt::Key_F4] = [&](DataGrid& g) { calls << "F4 " + g.dataSet()->FieldByName("JOB_NO").AsString(); };
    job.onEditStart = [&](DataGrid&) { calls << "edit job"; };
    GridColumn account{.field = "AC_CODE"};
    account.onLeave = [&](DataGrid&) { calls << "left account"; };
    account.keys[Qt::Key_F5] = [&](DataGrid& g) {
        calls << "F5";
        // Writes to the field while the cell's editor is open and holds other text, which is the
        // case the F5 part below depends on.
        g.dataSet()->FieldByName("AC_CODE").SetValue("2002");
    };
    setColumns({account, {.field = "CHEQUE_DATE"}, job});

    // Browsing: F4 in the job column calls its handler, F4 elsewhere does not.
    grid.view()->setCurrentIndex(grid.gridModel()->index(0, grid.columnOf("JOB_NO")));
    key(grid.view(), Qt::Key_F4);
    grid.view()->setCurrentIndex(grid.gridModel()->index(0, grid.columnOf("CHEQUE_DATE")));
    key(grid.view(), Qt::Key_F4);
    EXPECT_EQ(calls, QStringList({"left account", "F4 B"}));  // the grid started on the account

    // Editing: the hook runs before the editor opens, F4 inside the editor reaches the handler
    // rather than opening the drop-down.
    calls.clear();
    ASSERT_TRUE(editCell("JOB_NO"));
    auto* combo = cellEditor<GridLookupEditor>(grid);
    ASSERT_NE(combo, nullptr);
    key(combo, Qt::Key_F4);
    EXPECT_EQ(calls, QStringList({"edit job", "F4 B"}));
    // Closes the drop-down editor without taking a value, so the account cell can be edited next
    // and the job stays "B".
    key(combo, Qt::Key_Escape);

    // F5 while typing an account: the handler's value replaces what was typed.
    calls.clear();
    ASSERT_TRUE(editCell("AC_CODE"));
    auto* text = cellEditor<QLineEdit>(grid);
    ASSERT_NE(text, nullptr);
    text->setText("99");
    key(text, Qt::Key_F5);
    // The editor has to take up the handler's value at once. If it still held "99", the Tab below
    // would commit that over "2002".
    EXPECT_EQ(text->text(), "2002");
    key(text, Qt::Key_Tab);  // leaves the account column
    EXPECT_EQ(calls, QStringList({"F5", "left account"}));
    EXPECT_EQ(lines.FieldByName("AC_CODE").AsString(), "2002");
}

TEST_F(LineGrid, LookupDropDownFiltersByContainsAndDeleteClearsIt)
{
    setColumns({{.field = "JOB_NO", .editor = ColumnEditor::Lookup, .lookup = &jobs, .lookupKeyField = "CODE",
                 .lookupListField = "NAME", .lookupMatch = LookupMatch::Contains, .dropDownRows = 20,
                 .deleteClears = true}});
    ASSERT_TRUE(editCell("JOB_NO"));
    auto* combo = cellEditor<GridLookupEditor>(grid);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "Bravo");
    EXPECT_EQ(combo->maxVisibleItems(), 20);
    QCompleter* completer = combo->completer();
    completer->setCompletionPrefix("HA");  // inside "Alpha" and "Charlie", at the start of neither
    QStringList listed;
    // setCurrentRow returns false once the row is past the last match, which ends the loop. The
    // rows therefore come out in list order, and an empty match list never enters the body.
    for (bool more = completer->setCurrentRow(0); more; more = completer->setCurrentRow(completer->currentRow() + 1))
        listed << completer->currentCompletion();
    EXPECT_EQ(listed, QStringList({"Alpha", "Charlie"}));

    combo->setEditText("Charlie");
    key(combo, Qt::Key_Tab);
    // The cell is given the name but the field stores the key: "Charlie" is looked up in NAME and
    // its CODE, "C", is written.
    EXPECT_EQ(lines.FieldByName("JOB_NO").AsString(), "C");

    ASSERT_TRUE(editCell("JOB_NO"));
    combo = cellEditor<GridLookupEditor>(grid);
    combo->lineEdit()->selectAll();
    key(combo, Qt::Key_Delete);
    EXPECT_TRUE(lines.FieldByName("JOB_NO").IsNull());  // written at once
}

TEST_F(LineGrid, LeavingALookupTakesTheEntryItsTypedTextSelectsOrRefusesTheText)
{
    struct Case {
        QString typed;
        QVariant written;  // null: refused, the cell keeps its job and the editor the focus
    };
    const Case cases[] = {
        {"harl", "C"},   // part of a name
        {"HA", "A"},     // the first of the names it selects
        {"delta", "D"},  // a whole name in another case
        {"Zulu", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        setColumns({{.field = "JOB_NO", .editor = ColumnEditor::Lookup, .lookup = &jobs, .lookupKeyField = "CODE",
                     .lookupListField = "NAME", .lookupMatch = LookupMatch::Contains}});
        // Every round starts from "B", a job that no accepted case writes. A refused text can then
        // be told from a written one, and the result of the previous case cannot pass for this
        // one's.
        lines.Edit();
        lines.FieldByName("JOB_NO").SetValue("B");
        lines.Post();
        ASSERT_TRUE(editCell("JOB_NO"));
        auto* combo = cellEditor<GridLookupEditor>(grid);
        ASSERT_NE(combo, nullptr);
        combo->setFocus();
        // Must exist before the Tab, which may bring up the message. It is made anew each round,
        // so texts() holds only what this case showed.
        DialogAnswers answers;
        combo->setEditText(c.typed);
        key(combo, Qt::Key_Tab);
        if (c.written.isNull()) {
            EXPECT_EQ(lines.FieldByName("JOB_NO").AsString(), "B");
            EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("\"%1\" is not in the list.").arg(c.typed)});
            // The same pointer proves that the editor was neither closed nor replaced, since
            // cellEditor would first have deleted a closed one.
            EXPECT_EQ(cellEditor<GridLookupEditor>(grid), combo) << "the editor stays open for the text to be put right";
            combo->setEditText("Alpha");
            key(combo, Qt::Key_Tab);
            EXPECT_EQ(lines.FieldByName("JOB_NO").AsString(), "A");
        } else {
            EXPECT_EQ(lines.FieldByName("JOB_NO").AsString(), c.written.toString());
            EXPECT_TRUE(answers.texts().isEmpty());
        }
        // Takes the focus out of the cell and ends an edit the written job may have left open, so
        // that the next round can change its columns and call Edit from browsing.
        grid.view()->setFocus();
        lines.CheckBrowseMode();
    }
}

TEST_F(LineGrid, LookupListsTheLookupAsFilteredWhenEditingStartsWithoutCopyingIt)
{
    GridColumn job{.field = "JOB_NO", .editor = ColumnEditor::Lookup, .lookup = &jobs, .lookupKeyField = "CODE",
                   .lookupListField = "NAME"};
    QString filter;
    // The hook captures filter by reference, so changing the variable changes what the next edit
    // lists. An empty filter switches filtering off rather than setting a condition that matches
    // nothing.
    job.onEditStart = [&](DataGrid&) {
        jobs.SetFilter(filter);
        jobs.SetFiltered(!filter.isEmpty());
    };
    setColumns({job});
    ASSERT_TRUE(editCell("JOB_NO"));
    auto* first = cellEditor<GridLookupEditor>(grid);
    EXPECT_EQ(first->count(), 4);
    // Kept only to compare addresses with the second editor's model; the first editor itself is
    // gone by then.
    const QAbstractItemModel* model = first->model();
    key(first, Qt::Key_Escape);

    filter = "CODE = 'C' OR CODE = 'D'";
    ASSERT_TRUE(editCell("JOB_NO"));
    auto* second = cellEditor<GridLookupEditor>(grid);
    EXPECT_EQ(second->model(), model);  // the same model over the lookup, not a new copy
    // The hook has already run when the list is built: the filter leaves C and D of the four jobs,
    // so item 1 is "Delta".
    EXPECT_EQ(second->count(), 2);
    EXPECT_EQ(second->itemText(1), "Delta");
}

TEST_F(LineGrid, FixedListPostsAtOnce)
{
    setColumns({{.field = "DR_CR", .editor = ColumnEditor::List, .items = {"D", "C"}, .immediatePost = true}});
    ASSERT_TRUE(editCell("DR_CR"));
    // A fixed list opens in the same editor class as a lookup, though it has no lookup data set
    // behind it.
    auto* combo = cellEditor<GridLookupEditor>(grid);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), "D");
    combo->setCurrentIndex(1);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the test emits it to stand for the pick.
    emit combo->activated(1);  // a pick in the open list
    EXPECT_EQ(lines.FieldByName("DR_CR").AsString(), "C");  // before the cell is left
    EXPECT_TRUE(grid.view()->viewport()->findChild<GridLookupEditor*>() != nullptr);
}

TEST(ChoiceEditors, RadioGroupAndImageComboWriteTheirValues)
{
    ClientDataSet ds;
    ds.AddField("FREIGHT_PC", FieldType::String, 1);
    ds.AddField("WEIGHT_UNIT", FieldType::String, 5);
    ds.AddField("MOVEMENT", FieldType::String, 10);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName("FREIGHT_PC").SetValue("C");
    ds.Post();
    QPixmap kg(8, 8);
    kg.fill(Qt::red);
    FieldPanel panel(&ds, {{.field = "FREIGHT_PC", .caption = "Freight", .kind = EditorKind::Radio,
                            .choices = {{"Prepaid", "P"}, {"Collect", "C"}}},
                           {.field = "WEIGHT_UNIT", .kind = EditorKind::ImageCombo,
                            .choices = {{"Kg", "KG", QIcon(kg)}, {"Tonne", "TON"}}},
                           {.field = "MOVEMENT", .kind = EditorKind::Combo, .items = {"FCL / LCL", "CY/CY"}}});
    auto* radio = panel.editorAs<DbRadioGroup>("FREIGHT_PC");
    auto* unit = panel.editorAs<DbComboBox>("WEIGHT_UNIT");
    auto* movement = panel.editorAs<DbComboBox>("MOVEMENT");
    ASSERT_TRUE(radio && unit && movement);
    EXPECT_EQ(radio->checkedIndex(), 1);
    // No value was given to WEIGHT_UNIT, so no choice is current. FREIGHT_PC holds "C", the second
    // of its choices, hence index 1 above.
    EXPECT_EQ(unit->currentIndex(), -1);
    EXPECT_FALSE(unit->itemIcon(0).isNull());

    // The record was posted, so the data set is browsing; the editor has to open the edit itself
    // before it can write "P".
    radio->button(0)->click();
    EXPECT_EQ(ds.FieldByName("FREIGHT_PC").AsString(), "P");
    emit unit->activated(1);
    EXPECT_EQ(ds.FieldByName("WEIGHT_UNIT").AsString(), "TON");
    emit movement->activated(1);
    // A combo made from plain items stores the text itself, while the unit above stores the value
    // behind its caption, "TON" for "Tonne".
    EXPECT_EQ(ds.FieldByName("MOVEMENT").AsString(), "CY/CY");
    ds.Post();

    // Read-only while browsing: a click shows the stored choice again.
    radio->setEditorReadOnly(true);
    // The click moves the tick in the button group first, so the editor has to put it back to
    // match the field: "P" is choice 0.
    radio->button(1)->click();
    EXPECT_EQ(ds.FieldByName("FREIGHT_PC").AsString(), "P");
    EXPECT_EQ(radio->checkedIndex(), 0);
    // A value that no choice holds ticks none.
    ds.Edit();
    ds.FieldByName("FREIGHT_PC").SetValue("X");
    EXPECT_EQ(radio->checkedIndex(), -1);
}

TEST(ChoiceEditors, RowColourAndCellHintFollowTheRecord)
{
    ClientDataSet ds;
    uitest::fillSample(ds);
    DataGrid grid;
    grid.setDataSet(&ds);
    GridColumn name{.field = "NAME"};
    // The row is a row of the data set, not a shown one, and ValueAt reads it without moving the
    // cursor. Painting or hovering can therefore call this for any record.
    name.hint = [](const ClientDataSet& d, int row) {
        const QString code = d.ValueAt(row, d.FieldByName("CODE")).toString();
        return code == "C" ? "PCH# " + code + "-17" : QString();
    };
    grid.setColumns({{.field = "CODE"}, name});
    grid.setRowStyle([](const ClientDataSet& d, int row) {
        // The limit is inclusive: Alpha with 30 and Delta with 40 turn blue, while Bravo with 10
        // and Charlie with 20 get an empty style, which leaves the foreground role unset.
        return d.ValueAt(row, d.FieldByName("AMOUNT")).toDouble() >= 30 ? RowStyle{.text = Qt::blue} : RowStyle{};
    });
    grid.sortByField("CODE", Qt::DescendingOrder);  // D C B A: the look follows the record
    const QAbstractItemModel* shown = grid.shownModel();
    auto cell = [&](int row, const char* field, int role) { return shown->index(row, grid.columnOf(field)).data(role); };
    EXPECT_EQ(cell(0, "CODE", Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));  // Delta, 40
    EXPECT_FALSE(cell(1, "CODE", Qt::ForegroundRole).isValid());                       // Charlie, 20
    EXPECT_EQ(cell(3, "NAME", Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));  // Alpha, 30
    EXPECT_EQ(cell(1, "NAME", Qt::ToolTipRole).toString(), "PCH# C-17");
    EXPECT_FALSE(cell(1, "CODE", Qt::ToolTipRole).isValid());
    EXPECT_FALSE(cell(0, "NAME", Qt::ToolTipRole).isValid());
}

TEST(GridFocus, LeavingTheGridIsReportedButMovingIntoItsCellEditorIsNot)
{
    ClientDataSet ds;
    uitest::fillSample(ds);
    QWidget window;
    auto* grid = new DataGrid(&window);
    grid->setDataSet(&ds);
    auto* other = new QLineEdit(&window);
    other->move(0, 320);
    grid->resize(400, 300);
    window.show();
    window.activateWindow();
    // The window has to be shown and active before focus changes are delivered, and the exit count
    // depends on them.
    QApplication::processEvents();
    int exits = 0;
    QObject::connect(grid, &DataGrid::exited, [&] { ++exits; });
    grid->view()->setFocus();
    ASSERT_TRUE(grid->editCurrentCell());
    QApplication::processEvents();
    // The focus has moved from the view to the cell editor, but that editor is a descendant of the
    // grid, so the grid has not been left.
    EXPECT_EQ(exits, 0);
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(exits, 1);
}

TEST_F(LineGrid, ALookupColumnShowsTheNameOfItsKeyUnlessAskedForTheKey)
{
    setColumns({{.field = "JOB_NO", .editor = ColumnEditor::Lookup, .lookup = &jobs, .lookupKeyField = "CODE",
                 .lookupListField = "NAME"},
                {.field = "AC_CODE", .editor = ColumnEditor::Lookup, .lookup = &jobs, .lookupKeyField = "CODE",
                 .lookupListField = "NAME", .showListText = false}});
    const auto shown = [this](const char* field) { return grid.gridModel()->index(0, grid.columnOf(field)).data().toString(); };
    EXPECT_EQ(shown("JOB_NO"), "Bravo");
    EXPECT_EQ(shown("AC_CODE"), "1001") << "a column asking for the key shows it";
    grid.setFindText("brav");
    // "brav" occurs only in the name; the stored key is "B". One row found means the search used
    // the looked-up text.
    EXPECT_EQ(grid.shownRowCount(), 1) << "the find panel searches the text shown";
    grid.setFindText(QString());
    // A key the lookup does not hold shows as it is.
    lines.Edit();
    lines.FieldByName("JOB_NO").SetValue("Z");
    lines.Post();
    EXPECT_EQ(shown("JOB_NO"), "Z");
}
