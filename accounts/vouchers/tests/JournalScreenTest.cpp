// The journal screen in the program's main window on a scratch company, opened from its accounts
// menu form number: a journal entered, refused while it does not balance, saved as number 1,
// edited, undone and cancelled through the screen's own buttons; a row the database refuses; and
// one journal screen at a time.
#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/JournalRules.h"
#include "accounts/vouchers/Jv.h"
#include "app/shared/Session.h"
#include "app/base/SearchEx.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DataGrid.h"
#include "platform/db/Query.h"
#include "testkit/LedgerCheck.h"
#include "testkit/ProgramSession.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using platform::db::ClientDataSet;

// Drives the journal screen by clicking its buttons and then compares the screen, the client
// datasets behind it and the rows in the scratch database. Lines go into the shared detail set of
// dmAccounts, and the shared header set shows the totals they produce. The click helper returns
// the messages shown meanwhile, so an empty list means the action went through silently. Within a
// test the steps build on one another: later numbers and row counts depend on the earlier saves.
const QString Expense = QStringLiteral("52010001");
const QString Cash = QStringLiteral("12020001");
const QString Bank = QStringLiteral("12030003");

class JournalScreenTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test works on a session that
    // is not signed in.
    void SetUp() override { ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString(); }

    // A message while opening fails the test but does not stop it. The cast gives null when no
    // screen or one of another class came up, so callers assert on the result before using it.
    TJvForm* open(int formNo)
    {
        const testkit::ProgramSession::Opened opened = session.openForm("AC", formNo, QStringLiteral("Journal"));
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<TJvForm*>(opened.screen);
    }
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    // A line through the screen's Add button, filled as the grid fills it.
    void addLine(TJvForm* screen, const QString& account, const char* side, double amount)
    {
        // Add has to leave the new row current in the shared detail set, because the values below
        // are written to whatever row is current there.
        EXPECT_TRUE(click(screen->cxbtnAdd).isEmpty());
        ClientDataSet& lines = dmAccounts().cdsTranDetTrans;
        lines.FieldByName("AC_CODE").SetValue(account);
        lines.FieldByName("DR_CR").SetValue(QLatin1String(side));
        lines.FieldByName("FC_AMOUNT").SetValue(amount);
        lines.Post();
    }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    ClientDataSet& header() { return dmAccounts().cdsTranHdrTrans; }

    // GoogleTest builds the fixture anew for each test. The tests that expect voucher number 1
    // rely on finding no earlier journal.
    testkit::ProgramSession session;
};

TEST_F(JournalScreenTest, AJournalIsSavedAsNumberOneEditedUndoneAndCancelled)
{
    TJvForm* screen = open(1005);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->ATranCode, 5);
    EXPECT_EQ(screen->ShownVoucherNo(), 0) << "no journal yet: an empty screen ready for New";
    EXPECT_TRUE(screen->btnNew->isEnabled());

    EXPECT_TRUE(click(screen->btnNew).isEmpty());
    addLine(screen, Expense, "D", 100);
    addLine(screen, Cash, "C", 60);
    // 100 debit less 60 credit leaves 40. The header carries that difference on the side that is
    // short, here credit, while JVDRTOTAL holds the debits alone.
    EXPECT_DOUBLE_EQ(header().FieldByName("FC_AMOUNT").AsFloat(), 40);
    EXPECT_EQ(header().FieldByName("DR_CR").AsString(), QStringLiteral("C"));
    EXPECT_DOUBLE_EQ(header().FieldByName("JVDRTOTAL").AsFloat(), 100);
    // With 40 still missing, Save shows the mismatch text and writes no header row. The two typed
    // lines must survive this, since the next line is added to them.
    EXPECT_EQ(click(screen->btnSave), QStringList{journal::Mismatch});
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD").toInt(), 0);

    addLine(screen, Bank, "C", 40);
    QStringList shown = click(screen->btnSave);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_EQ(screen->ShownVoucherNo(), 1);
    // Kept as the key for the later queries, and to prove that undoing a new journal returns to
    // this same one.
    const int tranNo = header().FieldByName("TRAN_NO").AsInteger();
    // One string checks three values: voucher number 1, header account 0 and an empty module code.
    // COALESCE is needed because joining a null in SQL makes the whole result null.
    EXPECT_EQ(value("SELECT VOUCHER_NO || '/' || TRIM(AC_CODE) || '/' || COALESCE(MODULECODE, '') FROM TRANHEAD "
                    "WHERE TRAN_NO = ?", {tranNo}).toString(),
              QStringLiteral("1/0/"));
    EXPECT_EQ(value("SELECT VR_NO FROM TRANNO WHERE TRAN_CODE = 5 AND FIN_YR_CODE = 1").toInt(), 1);

    // Edit: one more debit and credit of an awkward amount.
    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    // 10.01 has no exact binary form, so the balance check must cope with 100 + 10.01 against 60 +
    // 40 + 10.01.
    addLine(screen, Expense, "D", 10.01);
    addLine(screen, Cash, "C", 10.01);
    shown = click(screen->btnSave);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // Three saved lines plus two new ones. An edit that inserted the old lines a second time would
    // give eight.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANDET WHERE TRAN_NO = ?", {tranNo}).toInt(), 5);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_TYPE = 'Edit'").toInt(), 1);

    // Undo after three more lines brings the saved lines back; Undo of a new journal the last one.
    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    // These debits are left without a credit and are not saved, so Undo has to drop them from the
    // client set: from eight lines back to five.
    for (double amount : {1.0, 2.0, 3.0})
        addLine(screen, Expense, "D", amount);
    EXPECT_TRUE(click(screen->btnUndo).isEmpty());
    EXPECT_EQ(dmAccounts().cdsTranDetTrans.RecordCount(), 5);
    EXPECT_FALSE(screen->btnSave->isEnabled());
    EXPECT_TRUE(click(screen->btnNew).isEmpty());
    // Nothing of the new journal was stored, so Undo has to load the last saved one again instead
    // of leaving an empty screen.
    EXPECT_TRUE(click(screen->btnUndo).isEmpty());
    EXPECT_EQ(header().FieldByName("TRAN_NO").AsInteger(), tranNo);
    EXPECT_EQ(screen->ShownVoucherNo(), 1);

    // Cancel This Voucher: the number and rows stay, the balances lose it.
    session.answers().answer(ui::MsgButton::Yes).answer(ui::MsgButton::Yes);
    // The two answers queued above are used by the two questions of this click, whose texts come
    // back in the order they were shown.
    shown = click(screen->btnDelete);
    EXPECT_EQ(shown, (QStringList{"Are you sure to cancel this transaction ?", "Confirm..?"}));
    // Status C joined with number 1: cancelling marks the header row and keeps its number.
    EXPECT_EQ(value("SELECT TRAN_STATUS || VOUCHER_NO FROM TRANHEAD WHERE TRAN_NO = ?", {tranNo}).toString(),
              QStringLiteral("C1"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANDET WHERE TRAN_NO = ?", {tranNo}).toInt(), 5);
    // SUM over no rows is null, so COALESCE lets the check hold whether the balance row stands at
    // zero or is not there.
    EXPECT_EQ(value("SELECT COALESCE(SUM(CUR_AMOUNT), 0) FROM ACBALANCE WHERE AC_CODE = ?", {Expense}).toDouble(), 0.0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_TYPE = 'Cancel'").toInt(), 1);
    // isVisibleTo tells whether the image would show once the screen is shown, so the check does
    // not depend on the window being on display.
    EXPECT_TRUE(screen->CancelledImage->isVisibleTo(screen));
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(JournalScreenTest, ARowTheDatabaseRefusesKeepsTheTypedJournalWithTheError)
{
    platform::db::execute(session.database(), "CREATE EXCEPTION TEST_REFUSAL 'no journal lines today'");
    platform::db::execute(session.database(),
                          "CREATE TRIGGER TEST_REFUSE FOR TRANDET BEFORE INSERT AS BEGIN EXCEPTION TEST_REFUSAL; END");
    TJvForm* screen = open(1005);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(click(screen->btnNew).isEmpty());
    // The two lines balance, so the journal passes the mismatch check and the refusal comes from
    // the trigger.
    addLine(screen, Expense, "D", 10.05);
    addLine(screen, Cash, "C", 10.05);
    const QStringList shown = click(screen->btnSave);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().contains(QStringLiteral("no journal lines today"))) << shown.front().toStdString();
    // The trigger sits on the detail table, so a header row found here would mean that header and
    // lines are not saved as one unit.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 5").toInt(), 0);
    EXPECT_EQ(dmAccounts().cdsTranDetTrans.RecordCount(), 2) << "the typed lines stay";
    // The screen is still in editing, so the user can try again or give up.
    EXPECT_TRUE(screen->btnSave->isEnabled());
    EXPECT_TRUE(screen->btnUndo->isEnabled());

    platform::db::execute(session.database(), "DROP TRIGGER TEST_REFUSE");
    gvSyncEnabled = true;  // a company with branches
    const QStringList again = click(screen->btnSave);
    // Set back before the assertion below, which could leave the test early and keep this global
    // switched on for later tests.
    gvSyncEnabled = false;
    ASSERT_TRUE(again.isEmpty()) << again.join('|').toStdString();
    // The refused attempt used up no number.
    EXPECT_EQ(screen->ShownVoucherNo(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM SYNCLOG WHERE TABLE_NAME = 'TRANHEAD' AND KEYFIELD2_VALUE = '1'").toInt(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANDET").toInt(), 2);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(JournalScreenTest, NavigationAndSearchStepOverTheNumbersOfTheYear)
{
    {
        // Journals 1, 3 and 4 of the year, each of one debit and one credit.
        platform::db::Transaction write(session.database());
        // Number 2 is left out to give the stepping a gap to cross. TRAN_NO is 800 plus the
        // voucher number, so mixing up the two would show.
        for (int no : {1, 3, 4}) {
            platform::db::execute(session.database(),
                                  "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, "
                                  "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE, NARRATION) "
                                  "VALUES (5, ?, 1, ?, '2023-06-01', '0', 'AED', 1, 0, 0, 'D', 'A', 'N', ?)",
                                  {800 + no, no, QStringLiteral("Journal %1").arg(no)});
            for (const auto& [serial, account, side] : {std::tuple{1, Expense, "D"}, std::tuple{2, Cash, "C"}})
                platform::db::execute(session.database(),
                                      "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, "
                                      "AMOUNT, TRAN_TYPE_ID) VALUES (5, ?, ?, ?, ?, ?, ?, 0)",
                                      {800 + no, serial, account, QLatin1String(side), 10.01 * no, 10.01 * no});
        }
        // Committed, and the transaction object gone, before the screen opens, so that it finds
        // the rows when it loads.
        write.commit();
    }
    TJvForm* screen = open(1005);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->ShownVoucherNo(), 4) << "the last of the year";
    struct Step
    {
        QPushButton* button;
        int shown;
    };
    // Each step starts where the one before ended. From 4, Prior crosses the gap to 3 and 1 and
    // then stays on 1; Next gives 3, Last 4, Next stays on 4, and First returns to 1.
    for (const Step& step : {Step{screen->btnPrior, 3}, Step{screen->btnPrior, 1}, Step{screen->btnPrior, 1},
                             Step{screen->btnNext, 3}, Step{screen->btnLast, 4}, Step{screen->btnNext, 4},
                             Step{screen->btnFirst, 1}}) {
        EXPECT_TRUE(click(step.button).isEmpty());
        EXPECT_EQ(screen->ShownVoucherNo(), step.shown) << step.button->text().toStdString();
        EXPECT_EQ(header().FieldByName("VOUCHER_NO").AsInteger(), step.shown);
    }
    // Set up before Find is clicked, because a modal dialog holds up the click until it closes.
    // The cast is unchecked and relies on the search window being the dialog that opens.
    session.answers().handleModal([](QDialog& dialog) {
        auto& window = static_cast<TSearchExForm&>(dialog);
        // A failed assertion here ends this handler, not the test around it.
        ASSERT_TRUE(window.cxgrdSearch->dataSet()->Locate(QStringLiteral("NARRATION1"), QStringLiteral("Journal 3")));
        window.btnOk->click();
    });
    click(screen->btnFind);
    EXPECT_EQ(screen->ShownVoucherNo(), 3);
    EXPECT_EQ(dmAccounts().cdsTranDetTrans.RecordCount(), 2);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(JournalScreenTest, OneJournalScreenAtATimeAndNoNewSystemJournal)
{
    TJvForm* journal = open(1005);
    ASSERT_NE(journal, nullptr);
    const testkit::ProgramSession::Opened second = session.openForm("AC", 1019, QStringLiteral("System Journal"));
    ASSERT_EQ(second.messages.size(), 1);
    // Start and end are checked apart, which leaves open the screen name between them.
    EXPECT_TRUE(second.messages.front().startsWith(QStringLiteral("Please close "))) << second.messages.front().toStdString();
    EXPECT_TRUE(second.messages.front().endsWith(QStringLiteral(" before opening System Journal")));

    // The first journal screen has to go before the system journal may open. Both are of class
    // TJvForm and are told apart by ATranCode.
    journal->close();
    TJvForm* system = open(1019);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->ATranCode, 19);
    EXPECT_FALSE(system->btnNew->isEnabled()) << "only the system makes system journals";
    EXPECT_FALSE(system->btnEdit->isEnabled());
}

} // namespace
