// The chart of accounts screen, opened from the accounts menu in the program's main window on a
// scratch company: the buttons a node allows, the parties left to the party master, a row added
// at each level, an account renamed and deleted through the screen's own save and delete, and the
// yearly budget spread over the year's periods.
#include "AccountsFixture.h"
#include "accounts/core/ChartOfAccounts.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldPanel.h"
#include "testkit/ProgramSession.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

using chart::Level;

// Drives the chart screen through its buttons and editors, then checks the result in the screen's
// data sets and in the tables. New rows go under the focused tree node, so the order of clicks and
// focus calls decides where a row lands.
class ChartOfAccountsTest : public ::testing::Test
{
protected:
    // A message at opening fails the test but lets it go on; a missing sign-in or a wrong form
    // ends it, since the tests use the screen pointer without asking.
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
        const testkit::ProgramSession::Opened opened = session.openForm("AC", 101);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        screen = qobject_cast<TChartOfAccountsForm*>(opened.screen);
        ASSERT_NE(screen, nullptr);
    }

    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    // The ASSERT leaves only this helper, not the test that called it. After a failed focus the
    // test runs on with whatever node was current, so later failures may only follow from this
    // one.
    void focus(Level level, const QString& code)
    {
        ASSERT_TRUE(screen->focusNode(level, code)) << code.toStdString();
    }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    // Types into the editor of the page's field, replacing what it shows.
    void type(ui::FieldPanel* panel, const char* field, const QString& text)
    {
        // The cast is null when the field has no editor or one that is not a line edit, and the
        // ASSERT keeps the lines below from using it.
        auto* editor = qobject_cast<QLineEdit*>(panel->editor(QLatin1String(field)));
        ASSERT_NE(editor, nullptr) << field;
        editor->setFocus();
        // With the whole text selected the first key replaces it; without this the new text would
        // be added to the old value.
        editor->selectAll();
        typeInto(editor, text);
    }

    testkit::ProgramSession session;
    TChartOfAccountsForm* screen = nullptr;
};

TEST_F(ChartOfAccountsTest, ATypeNodeAllowsOnlyANewGroupAndPartiesAreLeftToThePartyMaster)
{
    EXPECT_EQ(screen->windowTitle(), "Chart of Accounts");
    focus(Level::Type, "1");
    // A type offers only a row one level down. Save is off as well, because nothing is being
    // edited.
    EXPECT_TRUE(screen->btnNewNext->isEnabled());
    EXPECT_FALSE(screen->btnNewCurrent->isEnabled());
    EXPECT_FALSE(screen->btnDelete->isEnabled());
    EXPECT_FALSE(screen->btnEdit->isEnabled());
    EXPECT_FALSE(screen->btnSave->isEnabled());

    focus(Level::SubGroup, "1201");  // TRADE DEBTORS, type R
    // The refusal comes before a row is begun: one message is shown and the screen is not in edit
    // mode afterwards.
    EXPECT_EQ(click(screen->btnNewNext), QStringList{"Add new customer from Customer master screen"});
    EXPECT_FALSE(screen->editing());
    focus(Level::SubGroup, "2101");  // TRADE CREDITORS, type P
    EXPECT_EQ(click(screen->btnNewNext), QStringList{"Add new supplier from Supplier master screen"});
    const QString customer = value("SELECT FIRST 1 AC_CODE FROM ACMASTER WHERE PARENT_CODE = '1201'").toString();
    // A company without customers has nothing to edit here, so this part is passed over and does
    // not fail.
    if (!customer.isEmpty()) {
        focus(Level::Account, customer);
        EXPECT_EQ(click(screen->btnEdit), QStringList{"Edit Customer from Customer master screen"});
        EXPECT_FALSE(screen->editing());
    }

    focus(Level::SubGroup, "1203");
    // The list holds only the refusal, so the user is not first asked to confirm a delete that
    // cannot be done.
    EXPECT_EQ(click(screen->btnDelete), QStringList{"Cannot delete this group as there are subgroups or accounts exists!"});

    // A sub-group with accounts keeps its code mode and group type; its name may change.
    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    ASSERT_TRUE(screen->editing());
    // Casting to a reference throws when the editor is not data-aware, so a wrong widget fails the
    // test and is not taken for a writable one.
    const auto readOnly = [](QWidget* editor) { return dynamic_cast<ui::DataAware&>(*editor).editorReadOnly(); };
    EXPECT_TRUE(readOnly(screen->pnlSubGroup->editor("ALPHA_CODES")));
    EXPECT_TRUE(readOnly(screen->pnlGroupTypes[0]->editor("SUBGROUP_TYPE")));
    EXPECT_FALSE(readOnly(screen->pnlSubGroup->editor("L3_NAME")));
    EXPECT_TRUE(click(screen->btnUndo).isEmpty());
    EXPECT_FALSE(screen->editing());
}

TEST_F(ChartOfAccountsTest, AGroupASubGroupAndAnAccountAreAddedRenamedAndDeleted)
{
    // This test is one chain: type 5 gets group 53, the group gets sub-group 5301 and the
    // sub-group gets account 53010001. Each step needs the row before it saved and focused.
    focus(Level::Type, "5");
    EXPECT_TRUE(click(screen->btnNewNext).isEmpty());
    ASSERT_TRUE(screen->editing());
    // A group code is its type's digit and one more digit, one above the highest in use, so 53
    // follows 52.
    EXPECT_EQ(screen->fdqAcLevel2.FieldByName("L2_CODE").AsString(), "53");
    EXPECT_FALSE(screen->tvChart->isEnabled()) << "the tree waits while a row is edited";
    type(screen->pnlGroup, "L2_NAME", "MARINE COSTS");
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(value("SELECT L2_NAME FROM ACLEVEL2 WHERE L2_CODE = '53' AND PARENT_CODE = '5'").toString(), "MARINE COSTS");
    // The next click on New depends on this focus: it adds under the focused node, which must be
    // the group just saved.
    EXPECT_EQ(screen->focusedNode().code, "53") << "the tree is read again and shows the new row";

    EXPECT_TRUE(click(screen->btnNewNext).isEmpty());
    EXPECT_EQ(screen->fdqAcLevel3.FieldByName("L3_CODE").AsString(), "5301");
    EXPECT_FALSE(dynamic_cast<ui::DataAware&>(*screen->pnlSubGroup->editor("ALPHA_CODES")).editorReadOnly())
        << "a new sub-group chooses its code mode";
    type(screen->pnlSubGroup, "L3_NAME", "PORT CHARGES");
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    // Both letters are defaults, N for the group type and N for the code mode; only the name was
    // typed.
    EXPECT_EQ(value("SELECT SUBGROUP_TYPE || ALPHA_CODES FROM ACLEVEL3 WHERE L3_CODE = '5301'").toString(), "NN");

    EXPECT_TRUE(click(screen->btnNewNext).isEmpty());
    // The parent's four digits and a serial of four, which starts at 0001 in an empty sub-group.
    EXPECT_EQ(screen->fdqAcMaster.FieldByName("AC_CODE").AsString(), "53010001");
    type(screen->pnlAccount, "AC_NAME", "pilotage");
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    // The name was typed in small letters and is stored in capitals. The final "1N" is the active
    // mark 1 and the bill allocation N.
    EXPECT_EQ(value("SELECT AC_NAME || '|' || PARENT_CODE || '|' || ACTIVEACC || BILL_ALLOCATION FROM ACMASTER "
                    "WHERE AC_CODE = '53010001'")
                  .toString(),
              "PILOTAGE|5301|1N");

    // A name another account carries is refused, and the entry stays to be corrected.
    focus(Level::Account, "53010001");
    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    type(screen->pnlAccount, "AC_NAME", "MOTOR VEHICLES");
    // MOTOR VEHICLES belongs to another account. The screen stays in edit mode, so the name is
    // typed over below and saved without a second click on Edit.
    EXPECT_EQ(click(screen->btnSave), QStringList{"Account with same name already exists!"});
    EXPECT_TRUE(screen->editing());
    type(screen->pnlAccount, "AC_NAME", "PILOTAGE AND TOWAGE");
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(value("SELECT AC_NAME FROM ACMASTER WHERE AC_CODE = '53010001'").toString(), "PILOTAGE AND TOWAGE");

    focus(Level::Account, "53010001");
    // The answer is set before the click, because the question is asked while the click is still
    // running.
    session.answers().answer(ui::MsgButton::Yes);
    EXPECT_EQ(click(screen->btnDelete), QStringList{"Are you sure you want to delete PILOTAGE AND TOWAGE account?"});
    EXPECT_TRUE(value("SELECT 1 FROM ACMASTER WHERE AC_CODE = '53010001'").isNull());
    // The second delete has no focus call of its own and relies on this move to the parent. The
    // account must go first, since a sub-group that still holds accounts is refused.
    EXPECT_EQ(screen->focusedNode().code, "5301") << "the tree moves to the row before";
    session.answers().answer(ui::MsgButton::Yes);
    EXPECT_EQ(click(screen->btnDelete), QStringList{"Are you sure you want to delete PORT CHARGES account group?"});
    EXPECT_TRUE(value("SELECT 1 FROM ACLEVEL3 WHERE L3_CODE = '5301'").isNull());
}

TEST_F(ChartOfAccountsTest, AnAlphabeticCodeComesFromTheFirstLetterTyped)
{
    focus(Level::SubGroup, "1205");  // EMPLOYEES, alphabetic codes
    EXPECT_TRUE(click(screen->btnNewNext).isEmpty());
    // No code is proposed for an alphabetic sub-group, as its serial depends on the letter still
    // to be typed.
    EXPECT_EQ(screen->fdqAcMaster.FieldByName("AC_CODE").AsString(), "");
    QWidget* code = screen->pnlAccount->editor("AC_CODE");
    code->setFocus();
    typeInto(code, "7");
    // The key is typed outside click(), so its message is read from the session's own list.
    EXPECT_EQ(session.messages().back(), "First character must be Alphabetic.");
    typeInto(code, "m");
    // The count plus one, filled up to three digits: two codes with M would give 1205M003. It
    // matches the next code only while the existing serials run from 001 without a gap, and it
    // must be taken before the save adds one more.
    const QString expected = "1205M" +
        QString::number(value("SELECT COUNT(*) FROM ACMASTER WHERE AC_CODE STARTING WITH '1205M'").toInt() + 1)
            .rightJustified(3, '0');
    EXPECT_EQ(screen->fdqAcMaster.FieldByName("AC_CODE").AsString(), expected);
    type(screen->pnlAccount, "AC_NAME", "MARIA");
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(value("SELECT AC_NAME FROM ACMASTER WHERE AC_CODE = ?", {expected}).toString(), "MARIA");
}

TEST_F(ChartOfAccountsTest, ARefusedSaveWritesNothingAndKeepsTheEntry)
{
    // M makes the user type the code. The row is changed directly in the table, past the screen's
    // data sets, so the ASSERT below first makes sure that the screen has taken up the new mode.
    platform::db::execute(session.database(), "UPDATE ACLEVEL3 SET ALPHA_CODES = 'M' WHERE L3_CODE = '5202'");
    focus(Level::SubGroup, "5201");
    focus(Level::SubGroup, "5202");
    EXPECT_TRUE(click(screen->btnNewNext).isEmpty());
    ASSERT_FALSE(dynamic_cast<ui::DataAware&>(*screen->pnlAccount->editor("AC_CODE")).editorReadOnly())
        << "a manual code is typed";
    // The code belongs to an account of the neighbouring sub-group while the name is new, so the
    // code is the only thing that can clash.
    const QString taken = value("SELECT FIRST 1 AC_CODE FROM ACMASTER WHERE PARENT_CODE = '5201'").toString();
    type(screen->pnlAccount, "AC_CODE", taken);
    type(screen->pnlAccount, "AC_NAME", "HARBOUR DUES");
    const QStringList refused = click(screen->btnSave);
    // Guards the index below: with no message shown, refused[0] would read past the end.
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].startsWith("Error: ")) << refused[0].toStdString();
    EXPECT_TRUE(screen->editing()) << "the entry stays to be corrected";
    EXPECT_EQ(screen->fdqAcMaster.FieldByName("AC_NAME").AsString(), "HARBOUR DUES");
    EXPECT_TRUE(value("SELECT 1 FROM ACMASTER WHERE AC_NAME = 'HARBOUR DUES'").isNull());

    // Only the code is typed again. The name comes from the entry that the refused save left in
    // place.
    type(screen->pnlAccount, "AC_CODE", "5202H001");
    const QStringList saved = click(screen->btnSave);
    EXPECT_TRUE(saved.isEmpty()) << saved.join('|').toStdString();
    // Exactly one row shows that the refused attempt left nothing behind and the second was
    // written once.
    EXPECT_EQ(value("SELECT COUNT(*) FROM ACMASTER WHERE AC_NAME = 'HARBOUR DUES'").toInt(), 1);
    EXPECT_EQ(value("SELECT PARENT_CODE FROM ACMASTER WHERE AC_CODE = '5202H001'").toString(), "5202");
}

TEST_F(ChartOfAccountsTest, AYearlyBudgetIsSpreadOverThePeriodsAndSavedWithTheAccount)
{
    // The order makes the choice the same in each run; FIRST 1 alone may return any account of the
    // sub-group.
    const QString account = value("SELECT FIRST 1 AC_CODE FROM ACMASTER WHERE PARENT_CODE = '5201' ORDER BY AC_CODE").toString();
    ASSERT_FALSE(account.isEmpty());
    focus(Level::Account, account);
    // A budget can be spread only while the account is being edited.
    EXPECT_FALSE(screen->btnApply->isEnabled());
    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    screen->edtYearlyBudget->setText("1000");
    EXPECT_TRUE(click(screen->btnApply).isEmpty());
    // Apply makes one row for each of the twelve periods and then empties the yearly box. The rows
    // reach the BUDGET table with the account's own Save.
    EXPECT_EQ(screen->fdqBudget.RecordCount(), 12);
    EXPECT_TRUE(screen->edtYearlyBudget->text().isEmpty());
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    QSqlQuery rows = platform::db::execute(session.database(),
        "SELECT COUNT(*), MIN(AMOUNT), MAX(AMOUNT), SUM(AMOUNT), MIN(DR_CR), MIN(MONTHYEAR) FROM BUDGET WHERE AC_CODE = ? "
        "AND CYEAR = 2023", {account});
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toInt(), 12);
    // 1000 / 12 is 83.33333..., cut to four decimals as 83.3333. Smallest and largest being equal
    // means the periods are all alike, and twelve of them make 999.9996, which is 0.0004 short of
    // the yearly amount.
    EXPECT_DOUBLE_EQ(rows.value(1).toDouble(), 83.3333);
    EXPECT_DOUBLE_EQ(rows.value(2).toDouble(), 83.3333);
    EXPECT_NEAR(rows.value(3).toDouble(), 999.9996, 1e-9) << "the remainder is not spread";
    EXPECT_EQ(rows.value(4).toString(), "D") << "the side of an expenditure type";
    EXPECT_EQ(screen->fdqBudget.FieldByName("PERIOD_NAME").AsString().isEmpty(), false);

    // Its budget now names the account: it is not deleted.
    focus(Level::Account, account);
    // No answer is prepared, because the refusal comes without a question.
    EXPECT_EQ(click(screen->btnDelete), QStringList{"Can't delete! Transactions exists for this account."});
    EXPECT_FALSE(value("SELECT 1 FROM ACMASTER WHERE AC_CODE = ?", {account}).isNull());
}

} // namespace
