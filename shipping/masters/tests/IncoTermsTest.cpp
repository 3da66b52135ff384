// The grid master screen through the INCO terms list in the program's main window: the default
// terms, the rights refusals, pasting many rows, and a save that writes every change or none.
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "shipping/masters/S_IncoTerms.h"
#include "testkit/ProgramSession.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The fixture opens form 115 of SP in its own signed-in session before each test. The tests press
// the screen's buttons through click and compare two views of the data: qryMaster, which also
// holds unsaved rows, and terms(), which counts what is really in the table.
class IncoTermsTest : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so the tests may use screen without a
    // null check. A message shown while opening fails the test through EXPECT but lets it go on.
    // The cast gives null when another kind of screen was opened.
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
        const testkit::ProgramSession::Opened opened = session.openForm("SP", 115);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        screen = qobject_cast<TS_IncoTermsForm*>(opened.screen);
        ASSERT_NE(screen, nullptr);
    }
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    int terms() { return platform::db::selectValue(session.database(), "select count(*) from S_INCOTERMS").toInt(); }

    testkit::ProgramSession session;
    TS_IncoTermsForm* screen = nullptr;
};

TEST_F(IncoTermsTest, ANewCompanyListsTheElevenTerms)
{
    EXPECT_EQ(terms(), 11);
    EXPECT_EQ(screen->qryMaster.RecordCount(), 11);
    screen->qryMaster.First();
    EXPECT_EQ(screen->qryMaster.FieldByName("CODE").AsString(), "CFR") << "ordered by code";
    EXPECT_TRUE(screen->btnClone->isHidden());
    EXPECT_FALSE(screen->btnSave->isEnabled());
    EXPECT_FALSE(screen->cxGrid1->editingAllowed()) << "the grid is edited only after New or Edit";
}

TEST_F(IncoTermsTest, EachRightRefusesWithItsText)
{
    // The case holds the address of the global right, so the loop can switch off one right at a
    // time and set it back to true before the first ASSERT. A failure that leaves the test early
    // therefore does not leave the right off.
    struct Case { bool* right; QPushButton* button; const char* text; };
    const Case cases[] = {{&gvCanAdd, screen->btnNew, "Adding records denied!"},
                          {&gvCanEdit, screen->btnEdit, "Edit access denied!"},
                          {&gvCanDelete, screen->btnDelete, "Delete access denied!"},
                          {&gvCanAdd, screen->btnClone, "Adding records denied!"}};
    for (const Case& c : cases) {
        *c.right = false;
        // Delete asks for confirmation before it looks at the right, so a Yes must be waiting
        // before the click. The refusal is then the last message shown, which is why the check
        // reads back() and not front().
        if (c.button == screen->btnDelete)
            session.answers().answer(ui::MsgButton::Yes);  // the question comes first
        const QStringList shown = click(c.button);
        *c.right = true;
        ASSERT_FALSE(shown.isEmpty()) << c.text;
        EXPECT_EQ(shown.back(), QLatin1String(c.text));
        EXPECT_FALSE(screen->btnSave->isEnabled()) << c.text << ": nothing entered edit mode";
        EXPECT_EQ(screen->qryMaster.RecordCount(), 11);
    }
    EXPECT_EQ(terms(), 11);
}

TEST_F(IncoTermsTest, PastingLinesAddsOnlyTextsNotListedYet)
{
    click(screen->btnNew);
    // Three lines, two different texts: EX WORKS is skipped as already listed, and the second
    // CARRIAGE PAID as a repeat of the first, so one line becomes a row.
    QApplication::clipboard()->setText(QStringLiteral("EX WORKS\r\nCARRIAGE PAID\r\nCARRIAGE PAID\r\n"));
    // This handler decides whether Paste is offered, so it has to run before Paste1 is checked. It
    // is called again below because the emptied clipboard must hide the entry.
    screen->cxGridPopupMenu1Popup();
    ASSERT_TRUE(screen->Paste1->isVisible()) << "text on the clipboard while a row is being inserted";
    const int before = screen->qryMaster.RecordCount();
    screen->Paste1->trigger();
    EXPECT_EQ(screen->qryMaster.RecordCount(), before + 2) << "the row being inserted and one pasted";
    EXPECT_TRUE(screen->qryMaster.Locate("DESCRIPTION", QStringLiteral("CARRIAGE PAID")));
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty()) << "the clipboard is emptied";
    screen->cxGridPopupMenu1Popup();
    EXPECT_FALSE(screen->Paste1->isVisible());
    // Undo drops the row being inserted as well as the pasted one. The table still counts 11, so
    // pasting had written nothing by itself.
    click(screen->btnUndo);
    EXPECT_EQ(screen->qryMaster.RecordCount(), 11);
    EXPECT_EQ(terms(), 11);
}

TEST_F(IncoTermsTest, ARefusedRowLeavesNothingSavedAndTheEditsOnScreen)
{
    click(screen->btnNew);
    screen->qryMaster.FieldByName("CODE").SetValue(QStringLiteral("ZZZ"));
    screen->qryMaster.FieldByName("DESCRIPTION").SetValue(QStringLiteral("A NEW TERM"));
    // Appending while ZZZ is still being entered must keep that row as a pending change. With the
    // EXW row and the FOB edit that makes the 3 counted by ChangeCount after the refused save.
    screen->qryMaster.Append();
    screen->qryMaster.FieldByName("CODE").SetValue(QStringLiteral("EXW"));  // already there
    screen->qryMaster.FieldByName("DESCRIPTION").SetValue(QStringLiteral("EX WORKS AGAIN"));
    ASSERT_TRUE(screen->qryMaster.Locate("CODE", QStringLiteral("FOB")));
    screen->qryMaster.Edit();
    screen->qryMaster.FieldByName("DESCRIPTION").SetValue(QStringLiteral("FREE ON BOARD, CHANGED"));

    bool reconcileShown = false;
    // The dialog runs inside the click on Save, so its handler has to be registered beforehand.
    session.answers().handleModal([&](QDialog& dialog) {
        reconcileShown = true;
        dialog.reject();  // leaving it otherwise than by OK aborts
    });
    const QStringList shown = click(screen->btnSave);
    EXPECT_TRUE(reconcileShown) << "the refused row is shown in the reconcile-error dialog";
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(terms(), 11) << "nothing of the save is written";
    // The FOB edit is valid in itself. Its old text in the table shows that one refused row holds
    // back the good changes too.
    EXPECT_EQ(platform::db::selectValue(session.database(), "select DESCRIPTION from S_INCOTERMS where CODE = 'FOB'").toString(),
              "FREE ON BOARD");
    EXPECT_TRUE(screen->btnSave->isEnabled()) << "still editing";
    EXPECT_EQ(screen->qryMaster.ChangeCount(), 3) << "every edit is kept";

    // The row is found by its description because two rows on screen now carry the code EXW, the
    // default one and the new one.
    ASSERT_TRUE(screen->qryMaster.Locate("DESCRIPTION", QStringLiteral("EX WORKS AGAIN")));
    screen->qryMaster.Edit();
    screen->qryMaster.FieldByName("CODE").SetValue(QStringLiteral("EXA"));
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    // 11 defaults plus ZZZ and EXA make 13; the FOB edit changes no count.
    EXPECT_EQ(terms(), 13);
    EXPECT_EQ(platform::db::selectValue(session.database(), "select DESCRIPTION from S_INCOTERMS where CODE = 'FOB'").toString(),
              "FREE ON BOARD, CHANGED");
    EXPECT_FALSE(screen->btnSave->isEnabled());
}

TEST_F(IncoTermsTest, DeleteAsksFirstAndWritesAtOnce)
{
    session.answers().answer(ui::MsgButton::No);
    click(screen->btnDelete);
    EXPECT_EQ(terms(), 11);
    session.answers().answer(ui::MsgButton::Yes);
    // Delete acts on the current row, so the cursor is moved to DDP before the click.
    ASSERT_TRUE(screen->qryMaster.Locate("CODE", QStringLiteral("DDP")));
    const QStringList shown = click(screen->btnDelete);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.front(), "Are you sure to delete this entry?");
    // Save is not pressed, yet the table has gone from 11 to 10 rows: a confirmed delete does not
    // wait with the pending edits.
    EXPECT_EQ(terms(), 10);
}

} // namespace
