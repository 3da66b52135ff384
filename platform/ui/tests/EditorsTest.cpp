/*
 * Drives the bound editors as a user would, with key, focus and click events sent straight to the
 * widget, and compares the text shown with the value held by the dataset field. Moving the dataset
 * cursor or setting a field refreshes the editor. In the other direction, typed text reaches the
 * field when flush is called, when focus leaves or on Enter, while a check box click, a picked key
 * or Delete in the date-time editor is written at once. Where an error message is expected, a
 * DialogAnswers object is created beforehand and collects the text shown.
 */
#include "GridFixtures.h"
#include "platform/ui/DbChoiceEdits.h"
#include "platform/ui/DbDateTimeEdit.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/DialogHook.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/TagRule.h"

#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QKeyEvent>
#include <stdexcept>
#include <gtest/gtest.h>

using namespace ui;
using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

// The key code is 0 and just the text carries the character, so editing keys such as Backspace or
// Delete need an event of their own. sendEvent delivers before it returns, so the effect can be
// checked on the next line without a focused window or a running event loop.
void type(QWidget& widget, const QString& text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(&widget, &press);
    }
}

} // namespace

// Follows one text through the whole round trip: the cursor moves and the editor shows the new
// row, keys put the dataset in edit, flush copies the text to the field and Post stores the
// record. Upper case is applied to what is shown and typed, but merely visiting a record must not
// rewrite its stored value.
TEST(DataAwareEditors, TextEditorFollowsTheCursorAndWritesThroughOnLeaving)
{
    ClientDataSet ds;
    uitest::fillSample(ds);
    DbTextEdit edit;
    edit.bind(&ds, "NAME");
    EXPECT_EQ(edit.text(), "Alpha");
    ds.Next();
    EXPECT_EQ(edit.text(), "Bravo");

    edit.setCharCase(CharCase::Upper);
    // The selection makes the first key replace "Bravo"; without it the typed text would be
    // inserted into the old name.
    edit.selectAll();
    type(edit, "new name");
    EXPECT_EQ(ds.State(), DataSetState::Edit);  // the first key starts the edit
    EXPECT_EQ(edit.text(), "NEW NAME");
    edit.flush();
    EXPECT_EQ(ds.FieldByName("NAME").AsString(), "NEW NAME");
    ds.Post();
    // Back on the first row the editor shows "ALPHA" while the field still holds "Alpha", so
    // display casing did not leak into the data.
    ds.First();
    EXPECT_EQ(edit.text(), "ALPHA");  // an upper-case editor shows upper case, as typed text does
    EXPECT_EQ(ds.FieldByName("NAME").AsString(), "Alpha");
    ds.Next();
    EXPECT_EQ(edit.text(), "NEW NAME");
}

// The handler's exception must end inside flush. Its text goes to a dialog, the refused "X" is
// dropped and the editor reads the field again, which for the first sample row gives "A".
TEST(DataAwareEditors, RefusedValueIsShownAndTheStoredOneComesBack)
{
    ClientDataSet ds;
    uitest::fillSample(ds);
    // The handler sees the new value through the field itself, and throwing is how it refuses it.
    // Other codes pass, so putting the old "A" back raises no second message.
    ds.FieldByName("CODE").OnValidate = [](platform::db::Field& f) {
        if (f.AsString() == "X")
            throw std::runtime_error("Code X is reserved");
    };
    DbTextEdit edit;
    edit.bind(&ds, "CODE");
    // Created before flush, because the refusal is shown during that call.
    DialogAnswers answers;
    edit.selectAll();
    type(edit, "X");
    edit.flush();
    EXPECT_EQ(answers.texts(), QStringList({"Code X is reserved"}));
    EXPECT_EQ(edit.text(), "A");
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "A");
}

// Three separate causes make an editor read-only: the screen's flag, the field's own flag and the
// lack of a record. They are tried in turn, and lifting the screen's flag must not lift the other
// two.
TEST(DataAwareEditors, EditorsAreReadOnlyWithoutARecordOrWhenTheScreenSaysSo)
{
    ClientDataSet ds;
    uitest::fillSample(ds, {{"A", "Alpha", 1, {}}});
    DbTextEdit edit;
    edit.bind(&ds, "NAME");
    EXPECT_FALSE(edit.isReadOnly());
    edit.setEditorReadOnly(true);
    EXPECT_TRUE(edit.isReadOnly());
    edit.setEditorReadOnly(false);
    ds.FieldByName("NAME").SetReadOnly(true);
    // The screen asks for a writable editor again, now against a read-only field, and the field
    // wins.
    edit.setEditorReadOnly(false);
    EXPECT_TRUE(edit.isReadOnly());
    ds.EmptyDataSet();
    // Rebinding to CODE, which was not marked read-only, leaves the empty dataset as the one
    // remaining reason for the lock.
    edit.link().bind(&ds, "CODE");
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_TRUE(edit.text().isEmpty());
}

// The text comes from a display format: first the field's own "#,0.00", which groups thousands and
// gives 1,234.50, then the editor's "0.000", which does not group and gives 1234.500. What is
// typed is read back as a number, and an emptied editor means null rather than zero.
TEST(DataAwareEditors, NumberEditorShowsItsFormatAndTakesEmptyAsNull)
{
    ClientDataSet ds;
    uitest::fillSample(ds, {{"A", "Alpha", 1234.5, {}}});
    DbNumberEdit edit;
    edit.bind(&ds, "AMOUNT");
    EXPECT_EQ(edit.text(), "1,234.50");
    edit.setDisplayFormat("0.000");
    EXPECT_EQ(edit.text(), "1234.500");
    edit.clear();
    type(edit, "12.5");
    edit.flush();
    EXPECT_DOUBLE_EQ(ds.FieldByName("AMOUNT").AsFloat(), 12.5);
    // Backspace over a full selection empties the text in one key. It takes a real key code, which
    // type() does not send.
    edit.selectAll();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(&edit, &del);
    edit.flush();
    EXPECT_TRUE(ds.FieldByName("AMOUNT").IsNull());
}

// A check box stores the values given to setValues, not a boolean, so the same string field can
// hold Y and N for one box and 1, 0 and 2 for another. The date editor at the end shares the
// record and starts from a field that was never set.
TEST(DataAwareEditors, CheckBoxWritesItsOwnValuesAndDateEditTheDate)
{
    ClientDataSet ds;
    ds.AddField("ACTIVE", platform::db::FieldType::String, 1);
    ds.AddField("DUE", platform::db::FieldType::Date);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName("ACTIVE").SetValue("N");
    ds.Post();

    DbCheckBox box;
    // The ticked value comes first, then the unticked one; a third argument, as used further down,
    // is the undetermined value and gives the box its third state.
    box.setValues("Y", "N");
    box.bind(&ds, "ACTIVE");
    EXPECT_FALSE(box.isChecked());
    box.click();
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(ds.FieldByName("ACTIVE").AsString(), "Y");
    box.setEditorReadOnly(true);
    // A click on a locked box must leave the field at "Y"; had it toggled, the field would read
    // "N".
    box.click();
    EXPECT_EQ(ds.FieldByName("ACTIVE").AsString(), "Y");

    // Three states: unticked, undetermined, ticked in turn, each written as its own value.
    DbCheckBox three;
    three.setValues(1, 0, 2);
    // The field is set to "0" before binding so that the box starts unticked and the cycle below
    // has a known starting point. The integers given to setValues come back from this string field
    // as text.
    ds.Edit();
    ds.FieldByName("ACTIVE").SetValue("0");
    three.bind(&ds, "ACTIVE");
    const std::pair<Qt::CheckState, const char*> cycle[] = {
        {Qt::PartiallyChecked, "2"}, {Qt::Checked, "1"}, {Qt::Unchecked, "0"}};
    for (const auto& [state, written] : cycle) {
        three.click();
        EXPECT_EQ(three.checkState(), state);
        EXPECT_EQ(ds.FieldByName("ACTIVE").AsString(), written);
    }
    // The change comes from the field this time, not from a click, and the bound box must follow
    // it.
    ds.FieldByName("ACTIVE").SetValue("2");
    EXPECT_EQ(three.checkState(), Qt::PartiallyChecked);

    DbDateEdit date;
    date.bind(&ds, "DUE");
    EXPECT_EQ(date.text().trimmed(), "");  // an empty date shows blank
    date.setDate(QDate(2024, 5, 6));
    date.flush();  // as when the editor is left
    EXPECT_EQ(ds.FieldByName("DUE").AsDate(), QDate(2024, 5, 6));
}

// The text is day first with a 24-hour time, so 6 May at 14:35 reads 06/05/2024 14:35. A changed
// value needs flush to reach the field, whereas Delete over the selection sets the field to null
// directly, with no flush before the check.
TEST(DataAwareEditors, DateTimeEditShowsTheTimeAndDeleteEmptiesTheField)
{
    ClientDataSet ds;
    ds.AddField("DEPARTS", platform::db::FieldType::DateTime);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName("DEPARTS").SetValue(QDateTime(QDate(2024, 5, 6), QTime(14, 35)));
    ds.Post();

    DbDateTimeEdit edit;
    edit.bind(&ds, "DEPARTS");
    EXPECT_EQ(edit.text(), "06/05/2024 14:35");
    edit.setDateTime(QDateTime(QDate(2024, 5, 7), QTime(8, 5)));
    edit.flush();
    EXPECT_EQ(ds.FieldByName("DEPARTS").AsDateTime(), QDateTime(QDate(2024, 5, 7), QTime(8, 5)));
    edit.selectAll();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(&edit, &del);
    EXPECT_TRUE(ds.FieldByName("DEPARTS").IsNull());
    EXPECT_EQ(edit.text().trimmed(), "");
}

// The dataset field itself is left writable; the lock comes from .readOnly in the panel's
// declaration. It has to outlast a rule applied to the whole panel afterwards.
TEST(DataAwareEditors, AReadOnlyFieldStaysReadOnlyWhateverTheScreenSays)
{
    ClientDataSet ds;
    ds.AddField("TOTAL", platform::db::FieldType::Float);
    ds.CreateDataSet();
    ds.Append();
    FieldPanel panel(&ds, {{.field = "TOTAL", .caption = "Total", .kind = EditorKind::Number, .readOnly = true}});
    // The cast gives null if the panel has no such editor or it is not data-aware, and the
    // assertion then stops the test before the pointer is used.
    auto* total = dynamic_cast<DataAware*>(panel.editor("TOTAL"));
    ASSERT_NE(total, nullptr);
    EXPECT_TRUE(total->editorReadOnly());
    applyTagRule(&panel, false, TagRules::Job);
    EXPECT_TRUE(total->editorReadOnly()) << "the screen's edit state leaves it alone";
}

namespace {

// A set of one CODE column holding one row with that code.
void oneCode(ClientDataSet& ds, const char* code)
{
    ds.AddField("CODE", platform::db::FieldType::String, 10);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName("CODE").SetValue(code);
    // The posted row is the only one and stays current, so an editor bound afterwards shows it
    // without a call to First.
    ds.Post();
}

} // namespace

// The combo keeps the key in the field and shows the first list field of the matching lookup row,
// so "C" reads as Charlie. pickKey writes the key without a flush and returns false for a key the
// list lacks.
TEST(DataAwareEditors, LookupComboWritesTheKeyAndShowsTheListText)
{
    ClientDataSet lookup;
    uitest::fillSample(lookup);
    ClientDataSet ds;
    oneCode(ds, "C");

    DbLookupCombo combo;
    combo.setLookup(&lookup, "CODE", "NAME;CODE");
    combo.bind(&ds, "CODE");
    EXPECT_EQ(combo.currentText(), "Charlie");
    EXPECT_TRUE(combo.pickKey("D"));
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "D");
    EXPECT_EQ(combo.currentText(), "Delta");
    // Delta is the fourth lookup row, yet the lookup stays on record 1, so finding a text must not
    // move a cursor that others may be using.
    EXPECT_EQ(lookup.RecNo(), 1);  // the lookup's own cursor stays
    EXPECT_FALSE(combo.pickKey("nope"));
}

// The completer is driven directly, without a popup, to see which rows a typed part would list.
// Afterwards the box is left with different texts in it to see which of them resolve to a key.
TEST(DataAwareEditors, LookupComboWithContainsSearchListsWhatContainsTheTextTyped)
{
    ClientDataSet lookup;
    uitest::fillSample(lookup);  // CODE A..D, NAME Alpha, Bravo, Charlie, Delta
    ClientDataSet ds;
    oneCode(ds, "A");

    DbLookupCombo combo;
    combo.setLookup(&lookup, "CODE", "NAME;CODE");
    combo.bind(&ds, "CODE");
    combo.setContainsSearch(true);
    EXPECT_EQ(combo.currentText(), "Alpha");
    QCompleter* completer = combo.completer();
    // "LT" is found inside "Delta" whatever the case, and in none of the other three names.
    completer->setCompletionPrefix("LT");
    QStringList listed;
    // setCurrentRow returns false once the row is past the last match, which ends the walk.
    for (bool more = completer->setCurrentRow(0); more; more = completer->setCurrentRow(completer->currentRow() + 1))
        listed << completer->currentCompletion();
    EXPECT_EQ(listed, QStringList({"Delta"}));
    // With CODE named as the field to search, "b" finds the code B and the completion offered is
    // the code, not the name Bravo.
    combo.setContainsSearch(true, "CODE");
    completer->setCompletionPrefix("b");
    ASSERT_TRUE(completer->setCurrentRow(0));
    EXPECT_EQ(completer->currentCompletion(), "B") << "the codes are searched";
    combo.setContainsSearch(true);

    // A name typed in full is taken when the box is left; anything else shows the field again.
    combo.setEditText("charlie");
    // The same event object is sent after each text; it stands for leaving the box and needs no
    // real change of focus.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&combo, &out);
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "C");
    // No name or code equals "Zulu", so the field keeps "C" and the box goes back to Charlie.
    combo.setEditText("Zulu");
    QApplication::sendEvent(&combo, &out);
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "C");
    EXPECT_EQ(combo.currentText(), "Charlie");
    // The code beside the name shown, typed in full, is taken on leaving and on Enter; the box
    // then shows the row's name.
    combo.setEditText("b");
    QApplication::sendEvent(&combo, &out);
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "B");
    EXPECT_EQ(combo.currentText(), "Bravo");
    combo.setEditText("D");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&combo, &enter);
    EXPECT_EQ(ds.FieldByName("CODE").AsString(), "D");
    EXPECT_EQ(combo.currentText(), "Delta");
    // Read-only by the screen: nothing can be typed.
    combo.setEditorReadOnly(true);
    EXPECT_TRUE(combo.lineEdit()->isReadOnly());
}

// The handler runs on opening, not when the editor is created, and the list is filled after it
// returns. The counter tells how often it ran and the row count whether its new row arrived.
TEST(DataAwareEditors, LookupComboRunsItsBeforeDropDownEachTimeItOpens)
{
    ClientDataSet lookup;
    uitest::fillSample(lookup);
    ClientDataSet ds;
    oneCode(ds, "A");
    ds.Edit();

    // Declared on the field: each opening reads the list again, so a row added elsewhere since
    // the last opening is there to pick.
    int opened = 0;
    bool fail = false;
    // The handler holds opened and fail by reference. Both are declared before the spec and the
    // editor and so outlive them.
    const FieldEditor spec{.field = "CODE", .kind = EditorKind::Lookup, .lookup = &lookup, .lookupKeyField = "CODE",
                           .lookupListFields = "NAME;CODE", .beforeDropDown = [&] {
                               // Counted before the failure check, so a failed opening counts too.
                               // The throw comes before Append, which keeps the lookup at its five
                               // rows.
                               ++opened;
                               if (fail)
                                   throw std::runtime_error("list not read");
                               lookup.Append();
                               lookup.FieldByName("CODE").SetValue(QStringLiteral("E%1").arg(opened));
                               lookup.FieldByName("NAME").SetValue(QStringLiteral("Echo %1").arg(opened));
                               lookup.Post();
                           }};
    // Created without a parent, so the unique_ptr is the sole owner and deletes the editor at the
    // end of the test.
    std::unique_ptr<QWidget> editor(createFieldEditor(nullptr, &ds, spec));
    auto* combo = qobject_cast<DbLookupCombo*>(editor.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(opened, 0);
    combo->showPopup();
    combo->hidePopup();
    EXPECT_EQ(opened, 1);
    // Four sample rows plus the E1 that this opening added.
    EXPECT_EQ(combo->count(), 5);
    EXPECT_TRUE(combo->pickKey("E1"));
    EXPECT_EQ(combo->currentText(), "Echo 1");

    // An error of the handler is shown; the list opens as it was.
    DialogAnswers answers;
    fail = true;
    combo->showPopup();
    combo->hidePopup();
    EXPECT_EQ(answers.texts(), QStringList({"list not read"}));
    EXPECT_EQ(combo->count(), 5);

    // Locked, the box neither opens nor reads its list.
    combo->setEditorReadOnly(true);
    combo->showPopup();
    // Two openings were counted, the good one and the failed one; the locked attempt added
    // nothing.
    EXPECT_EQ(opened, 2);
}
