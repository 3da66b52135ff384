// The rich-text editor over a text field: plain and HTML texts shown, formatting from its bar
// stored as HTML, an emptied text stored as null, and the bar shown only while it has the focus.
#include "platform/ui/DbRichEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTextCursor>
#include <QToolButton>
#include <gtest/gtest.h>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::FieldType;

namespace {

void fill(ClientDataSet& ds, const QStringList& texts)
{
    ds.AddField("TEXT", FieldType::Memo);
    ds.CreateDataSet();
    for (const QString& text : texts) {
        ds.Append();
        ds.FieldByName("TEXT").SetValue(text);
        ds.Post();
    }
    ds.MergeChangeLog();
    ds.First();
}

void focus(QWidget& widget, QEvent::Type type, Qt::FocusReason reason)
{
    QFocusEvent event(type, reason);
    QApplication::sendEvent(&widget, &event);
}

} // namespace

TEST(RichTextEditor, ShowsPlainAndHtmlTextsAndStoresWhatItsBarFormatsAsHtml)
{
    ClientDataSet ds;
    fill(ds, {"Dear Sir,", "<p>Terms: <b>30 days</b></p>"});
    QWidget owner;
    ui::DbRichEdit edit(&owner);
    edit.bind(&ds, "TEXT");
    EXPECT_EQ(edit.toPlainText(), "Dear Sir,");
    ds.Next();
    EXPECT_EQ(edit.toPlainText(), "Terms: 30 days");
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(10);
    edit.setTextCursor(cursor);
    EXPECT_TRUE(edit.bar()->bold->isChecked());  // the bar follows the cursor

    // Bold and underline on the first word: the record goes into edit and keeps HTML.
    cursor.setPosition(0);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    EXPECT_FALSE(edit.bar()->underline->isChecked());
    edit.bar()->underline->click();
    EXPECT_EQ(ds.State(), DataSetState::Edit);
    edit.flush();
    const QString stored = ds.FieldByName("TEXT").AsString();
    EXPECT_TRUE(stored.contains("text-decoration: underline")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("30 days")) << stored.toStdString();
    ds.Post();
    ds.First();
    EXPECT_EQ(edit.toPlainText(), "Dear Sir,");
    ds.Next();
    EXPECT_EQ(edit.toPlainText(), "Terms: 30 days");

    // An emptied text is no text.
    edit.selectAll();
    edit.textCursor().removeSelectedText();
    edit.flush();
    EXPECT_TRUE(ds.FieldByName("TEXT").IsNull());
}

TEST(RichTextEditor, TheBarShowsWhileTheEditorHasTheFocus)
{
    ClientDataSet ds;
    fill(ds, {"Text"});
    QWidget owner;
    ui::DbRichEdit edit(&owner);
    edit.bind(&ds, "TEXT");
    EXPECT_FALSE(edit.bar()->isVisibleTo(&owner));
    focus(edit, QEvent::FocusIn, Qt::TabFocusReason);
    EXPECT_TRUE(edit.bar()->isVisibleTo(&owner));
    focus(edit, QEvent::FocusOut, Qt::PopupFocusReason);  // a drop-down of the bar opened
    EXPECT_TRUE(edit.bar()->isVisibleTo(&owner));
    focus(edit, QEvent::FocusOut, Qt::TabFocusReason);
    EXPECT_FALSE(edit.bar()->isVisibleTo(&owner));
}
