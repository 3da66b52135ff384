// The air waybill stock in the program's main window on a scratch company: a batch generated and
// saved through the screen's own buttons, the field rules, the guard of issued numbers, the
// refused save while another one is open, the batch navigation, and the marks that jobs and
// invoices put on a number.
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DbChoiceEdits.h"
#include "platform/ui/FieldPanel.h"
#include "shipping/core/AwbNumbers.h"
#include "shipping/core/S_DataModule.h"
#include "app/base/SearchEx.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridModel.h"
#include "shipping/jobs/AwbStockPicker.h"
#include "shipping/jobs/S_AWBStock.h"
#include "testkit/LedgerCheck.h"
#include "testkit/ProgramSession.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QTableView>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using platform::db::ClientDataSet;

// Must equal the literal 9001 in the row that withTestAirline() inserts. The airline combo picks
// by this key, and the stored lines are counted by it.
constexpr int TestAirline = 9001;

// The row goes in through moreRows while the session is being set up, so the airline can already
// be picked when the screen opens. Its IATACODE becomes the prefix of the generated numbers, the
// 123 in 123-4567 9983.
testkit::ProgramOptions withTestAirline()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        platform::db::execute(db, "INSERT INTO S_AIRLINE (FLIGHTKEY, SHORTNAME, AIRLINE, IATACODE) "
                                  "VALUES (9001, 'TA', 'TEST AIR', '123')");
    };
    return options;
}

// GoogleTest builds a new fixture, and with it a new session, for each test, so the tests may
// count whole tables. The helpers press the screen's buttons, while the checks compare the data
// sets behind the screen with the rows actually stored.
class AwbStockTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests may use the screen
    // without a null check. Messages shown on opening fail the test but let it run on.
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
        const testkit::ProgramSession::Opened opened = session.openForm("SP", 21500086);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        // The cast gives null when the form number opens a different window, which the next line
        // turns into a clear failure.
        screen = qobject_cast<TS_AWBStockForm*>(opened.screen);
        ASSERT_NE(screen, nullptr);
    }
    // The click runs inside the session, which hands back the texts shown meanwhile, questions
    // included. An empty list is how the tests recognise an action that went through without a
    // word.
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    QStringList trigger(QAction* action)
    {
        return session.runAsUserAction([action] { action->trigger(); });
    }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    // The header set and the line set below belong to the shared data module and are the ones the
    // screen edits, so a value set through them in a test is what the Save button writes.
    ClientDataSet& batch() { return dmShipping().cdsAWBStHdr; }
    ClientDataSet& lines() { return dmShipping().cdsAWBStDet; }
    // Goes by the rows in view, so unsaved lines are included and deleted ones are not: with six
    // lines and one deleted it returns five.
    QStringList numbers()
    {
        QStringList out;
        for (int row = 0; row < lines().ViewCount(); ++row)
            out << lines().ValueAt(row, lines().FieldByName("MAWBNO")).toString();
        return out;
    }
    // A new batch of the test airline typed on screen and generated.
    void newBatch(const QString& middle, const QString& running, const QString& check, int count)
    {
        // A failed ASSERT_ leaves only this helper and the calling test runs on, so later failures
        // in the same test may merely follow from one here.
        ASSERT_TRUE(click(screen->btnNew).isEmpty());
        auto* airline = screen->pnlBatch->editorAs<ui::DbLookupCombo>("FLIGHTKEY");
        ASSERT_NE(airline, nullptr);
        ASSERT_TRUE(airline->pickKey(TestAirline));
        // Picking the airline has to bring its code into the batch, because the numbers are built
        // with it as their prefix.
        EXPECT_EQ(batch().FieldByName("IATACODE").AsString(), "123");
        // The three parts have fixed widths of four, three and one digits. A value that breaks its
        // field's rule throws right here, before Generate is reached.
        batch().FieldByName("MNO").SetValue(middle);
        batch().FieldByName("RNO").SetValue(running);
        batch().FieldByName("CDIGIT").SetValue(check);
        batch().FieldByName("NOOFAWB").SetValue(count);
        const QStringList shown = click(screen->btnGenerate);
        ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    }
    // A save counts as done when nothing was shown and Save is disabled again. After a refused
    // save the button stays enabled, so both checks are needed.
    void saveBatch()
    {
        const QStringList shown = click(screen->btnSave);
        ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        ASSERT_FALSE(screen->btnSave->isEnabled());
    }
    // Reads the table and not the data set, so it shows what has reached the database. Each entry
    // joins line key and number, as in 1:123-4567 9983, which also reveals a line that was
    // renumbered.
    QStringList storedNumbers(int astKey)
    {
        QStringList out;
        QSqlQuery q = platform::db::execute(session.database(),
                                            "SELECT SLKEY, MAWBNO FROM S_AWBSTDET WHERE ASTKEY = ? ORDER BY SLKEY", {astKey});
        while (q.next())
            out << q.value(0).toString() + ":" + q.value(1).toString();
        return out;
    }

    testkit::ProgramSession session{withTestAirline()};
    // Set by SetUp() to the window the session opened; the fixture does not delete it.
    TS_AWBStockForm* screen = nullptr;
};

// Works on the serial alone, without screen or database. The check digit starts from the one given
// and runs its own cycle from 0 to 6 beside the serial: 4567 998 3 is followed by 4567 999 4 and
// then 4568 000 5, where the running part carries into the middle one.
TEST(AwbSerialTest, NumbersStepTheCheckDigitAndTheSerialWithTheirWraps)
{
    struct Case
    {
        AwbSerial first;
        QStringList expected;
    };
    // The second row wraps all parts at once, 9999 999 6 becoming 0000 000 0. The third keeps its
    // leading zeros and shows the digit going from 6 to 0 while the serial simply moves on from
    // 008 to 009.
    const Case cases[] = {
        {{"4567", "998", "3"}, {"123-4567 9983", "123-4567 9994", "123-4568 0005", "123-4568 0016"}},
        {{"9999", "999", "6"}, {"123-9999 9996", "123-0000 0000", "123-0000 0011"}},
        {{"0123", "007", "5"}, {"123-0123 0075", "123-0123 0086", "123-0123 0090"}},
    };
    for (const Case& c : cases) {
        AwbSerial serial = c.first;
        QStringList made;
        // The number is taken before the step, so the first expected entry is the starting serial
        // itself.
        for (int i = 0; i < c.expected.size(); ++i, serial.step())
            made << serial.number("123");
        EXPECT_EQ(made, c.expected);
    }
    // A letter in the running part must end in an exception, not in some number counted on from
    // it.
    AwbSerial bad{"4567", "9x8", "3"};
    EXPECT_THROW(bad.step(), std::exception);
}

TEST_F(AwbStockTest, ABatchGeneratedOnScreenIsSavedWithItsNumbersAndGeneratedAgainOnlyAppends)
{
    EXPECT_TRUE(batch().IsEmpty()) << "an empty table opens an empty batch view";
    EXPECT_FALSE(screen->btnGenerate->isEnabled());
    EXPECT_FALSE(screen->Delete1->isEnabled());
    newBatch("4567", "998", "3", 4);
    EXPECT_TRUE(screen->btnGenerate->isEnabled());
    EXPECT_TRUE(screen->DeleteAll1->isEnabled());
    const QStringList block{"123-4567 9983", "123-4567 9994", "123-4568 0005", "123-4568 0016"};
    EXPECT_EQ(numbers(), block);
    // None of these lines is stored yet, so Generate may build them anew. In the edit further down
    // the four stored lines stay and new ones are added behind them.
    ASSERT_TRUE(click(screen->btnGenerate).isEmpty());
    EXPECT_EQ(numbers(), block) << "a second Generate replaces the first one's lines";
    EXPECT_EQ(batch().FieldByName("AWBTYPE").AsInteger(), 1);
    saveBatch();

    const int key = batch().FieldByName("ASTKEY").AsInteger();
    EXPECT_EQ(storedNumbers(key), QStringList({"1:123-4567 9983", "2:123-4567 9994", "3:123-4568 0005", "4:123-4568 0016"}));
    // One query holds all four lines to three rules: not printed, the batch's airline, and the
    // same date as the header. A line that misses one of them brings the count below 4.
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_AWBSTDET WHERE ASTKEY = ? AND PRINTED = 'F' AND FLIGHTKEY = ? "
                    "AND ASTDATE = (SELECT ASTDATE FROM S_AWBSTHDR WHERE ASTKEY = ?)",
                    {key, TestAirline, key})
                  .toInt(),
              4);
    // The header keeps the first serial and the count asked for, not the last number made: 4567,
    // 998 and 3 joined, then 4.
    EXPECT_EQ(value("SELECT MNO || RNO || CDIGIT || '/' || NOOFAWB FROM S_AWBSTHDR WHERE ASTKEY = ?", {key}).toString(),
              "45679983/4");

    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    auto* airline = screen->pnlBatch->editorAs<ui::DbLookupCombo>("FLIGHTKEY");
    EXPECT_TRUE(airline->editorReadOnly()) << "the airline is chosen only for a new batch";
    // The count is the total of the batch and not the number to add. With four lines stored, 6
    // gives two more, and they go on from the last one: after 4568 001 6 come 4568 002 0 and 4568
    // 003 1.
    batch().FieldByName("NOOFAWB").SetValue(6);
    ASSERT_TRUE(click(screen->btnGenerate).isEmpty());
    saveBatch();
    EXPECT_EQ(storedNumbers(key).mid(4), QStringList({"5:123-4568 0020", "6:123-4568 0031"}));

    // A count of 0 appends nothing but drops what was not saved.
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    lines().Last();
    // The answer is queued before the action, since trigger() comes back only after the question
    // has been dealt with.
    session.answers().answer(ui::MsgButton::Yes);
    EXPECT_EQ(trigger(screen->Delete1), QStringList{"Delete this Airway bill?"});
    EXPECT_EQ(numbers().size(), 5);
    batch().FieldByName("NOOFAWB").SetValue(0);
    ASSERT_TRUE(click(screen->btnGenerate).isEmpty());
    // The deletion above was not saved either, so it is dropped with the other pending changes and
    // the sixth line returns.
    EXPECT_EQ(numbers().size(), 6);
}

TEST_F(AwbStockTest, FieldRulesRefuseTheValueAndKeepThePreviousOne)
{
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    struct Case
    {
        const char* field;
        const char* good;
        const char* bad;
        const char* message;
    };
    // CDIGIT appears three times because its rule has two messages: 7 is a digit outside the
    // range, while an empty text and a letter are both treated as no digit at all.
    const Case cases[] = {{"MNO", "4567", "456", "Middle no. must be Four Digit !!"},
                          {"RNO", "998", "9981", "Running no. must be Three Digit !!"},
                          {"CDIGIT", "6", "7", "Check Digit Should be in the range 0 to 6 !!"},
                          {"CDIGIT", "0", "", "Check Digit Should not be Null"},
                          {"CDIGIT", "0", "X", "Check Digit Should not be Null"}};
    for (const Case& c : cases) {
        platform::db::Field& f = batch().FieldByName(c.field);
        // A good value goes in first, so the check after the refusal can tell a kept value from
        // one that was cleared or replaced.
        f.SetValue(QString(c.good));
        try {
            f.SetValue(QString(c.bad));
            ADD_FAILURE() << c.field << " took " << c.bad;
        } catch (const std::exception& e) {
            EXPECT_EQ(QString::fromStdString(e.what()), c.message);
        }
        EXPECT_EQ(f.AsString(), c.good) << c.field;
    }
}

// Brings the four lines into four states: free, carrying a job but not printed, issued with a job,
// and issued without one. Deleting the batch, one line and all lines is then tried against that
// mix.
TEST_F(AwbStockTest, IssuedNumbersKeepTheirBatchAndNumbersWithAJobSurviveDeleteAll)
{
    newBatch("4567", "998", "3", 4);
    saveBatch();
    const int key = batch().FieldByName("ASTKEY").AsInteger();
    // A job saved with the second number marks it used; the third is printed on and issued.
    platform::db::execute(session.database(), "INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, MAWB_NO, "
                                              "USER_ID) VALUES (501, 'AE/000501', 'AE', '2023-05-02', '123-4567 9994', 'ADMIN')");
    // The job was inserted by plain SQL with no screen involved, so the database itself marks the
    // stock line. It takes over the job's number and date, while PRINTED stays F.
    EXPECT_EQ(value("SELECT JOB_NO || '|' || ISSUE_DATE || '|' || PRINTED FROM S_AWBSTDET WHERE MAWBNO = '123-4567 9994'")
                  .toString(),
              "AE/000501|2023-05-02|F");
    EXPECT_TRUE(dmShipping().AWBIssuable("123-4568 0005"));
    // The result tells whether the number was taken: true for a line not yet issued, false for one
    // already issued or not in the stock. The refused second call must leave the first job number
    // in place, which the query below confirms.
    EXPECT_TRUE(dmShipping().MarkAWBIssued("123-4568 0005", "AE/000777"));
    EXPECT_FALSE(dmShipping().AWBIssuable("123-4568 0005"));
    EXPECT_FALSE(dmShipping().MarkAWBIssued("123-4568 0005", "AE/000778")) << "issued once";
    EXPECT_FALSE(dmShipping().MarkAWBIssued("999-0000 0000", "AE/000778")) << "not in the stock";
    EXPECT_EQ(value("SELECT JOB_NO || '|' || PRINTED || '|' || USER_ID FROM S_AWBSTDET WHERE MAWBNO = '123-4568 0005'")
                  .toString(),
              "AE/000777|T|ADMIN");
    // An air waybill invoice's save issues a number without a job.
    platform::db::execute(session.database(), "UPDATE S_AWBSTDET SET PRINTED = 'T' WHERE MAWBNO = '123-4568 0016'");

    // The marks above were written straight to the tables, so the batch is opened again to bring
    // them into the lines on screen before anything is deleted.
    dmShipping().OpenAWBStock(key);
    session.answers().answer(ui::MsgButton::Yes);
    EXPECT_EQ(click(screen->btnDelete),
              QStringList({"Are you Sure you want to Delete all the Airway bills", "This AWB is already issued !!"}));
    // The free number is still there too: one issued number is enough to keep the whole batch.
    EXPECT_EQ(storedNumbers(key).size(), 4);
    EXPECT_EQ(lines().ChangeCount(), 0) << "no line stays marked for deletion";
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_AWBSTHDR WHERE ASTKEY = ?", {key}).toInt(), 1);

    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    // Delete1 works on the current line, so the issued one has to be found first.
    ASSERT_TRUE(lines().Locate("MAWBNO", "123-4568 0005"));
    session.answers().answer(ui::MsgButton::Yes);
    EXPECT_EQ(trigger(screen->Delete1), QStringList({"Delete this Airway bill?", "This AWB is already issued !!"}));
    session.answers().answer(ui::MsgButton::Yes);
    // The free number goes; the walk stops at the issued number that no job carries.
    EXPECT_EQ(trigger(screen->DeleteAll1), QStringList({"Delete all Airway bills?", "This AWB is already issued !!"}));
    // The walk passes over the two numbers that carry a job, 9994 and 0005, although the first of
    // them was never printed. It removed only 9983 before it stopped at 0016.
    EXPECT_EQ(numbers(), QStringList({"123-4567 9994", "123-4568 0005", "123-4568 0016"}));
    saveBatch();
    EXPECT_EQ(storedNumbers(key), QStringList({"2:123-4567 9994", "3:123-4568 0005", "4:123-4568 0016"}));
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(AwbStockTest, ASaveWhileAnotherIsOpenIsRefusedAndTheEntryStays)
{
    newBatch("1000", "000", "0", 2);
    {
        // This transaction occupies the accounts connection while Save is pressed, so the screen's
        // own save cannot begin. It ends with the block, and the same entry is then saved without
        // being typed again.
        platform::db::Transaction other(AccountsConnection());
        const QStringList shown = click(screen->btnSave);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.front().startsWith("Error: ")) << shown.front().toStdString();
    }
    EXPECT_TRUE(screen->btnSave->isEnabled());
    EXPECT_EQ(numbers(), QStringList({"123-1000 0000", "123-1000 0011"}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_AWBSTDET").toInt(), 0);
    saveBatch();
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_AWBSTDET").toInt(), 2);
}

// Undo has to empty the line set's change log as well. Otherwise the three numbers of the first
// batch would be written with the second one and appear in the list beside 123-2000 0000.
TEST_F(AwbStockTest, UndoDropsTheNumbersGeneratedForTheBatch)
{
    newBatch("1000", "000", "0", 3);
    ASSERT_TRUE(click(screen->btnUndo).isEmpty());
    EXPECT_EQ(lines().ChangeCount(), 0);
    newBatch("2000", "000", "0", 1);
    saveBatch();
    EXPECT_EQ(value("SELECT LIST(MAWBNO) FROM S_AWBSTDET").toString(), "123-2000 0000");

    // A batch without issued numbers is deleted with all of them.
    session.answers().answer(ui::MsgButton::Yes);
    EXPECT_EQ(click(screen->btnDelete), QStringList{"Are you Sure you want to Delete all the Airway bills"});
    // Neither count can be negative, so a sum of 0 shows that lines and header are both gone.
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_AWBSTDET").toInt() + value("SELECT COUNT(*) FROM S_AWBSTHDR").toInt(), 0);
}

// The search window's rows by one column, and the row holding the text made current.
QStringList searchColumn(QDialog& dialog, const QString& field, const QString& pick = {})
{
    // The cast is unchecked, so this helper may only be given the search window.
    ui::DataGrid& grid = *static_cast<TSearchExForm&>(dialog).cxgrdSearch;
    QStringList values;
    for (int r = 0; r < grid.shownRowCount(); ++r) {
        const QModelIndex cell = grid.gridModel()->index(r, grid.columnOf(field));
        values << cell.data().toString();
        // Without a text to pick the rows are only read. If several rows match, the last becomes
        // current; if none does, the selection stays as it was.
        if (!pick.isEmpty() && values.back() == pick)
            grid.view()->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect |
                                                                     QItemSelectionModel::Rows);
    }
    return values;
}

TEST_F(AwbStockTest, FindOpensTheChosenBatchAndThePickerOffersOnlyFreeNumbers)
{
    newBatch("1000", "000", "0", 2);
    saveBatch();
    const int first = batch().FieldByName("ASTKEY").AsInteger();
    newBatch("2000", "000", "0", 1);
    saveBatch();
    platform::db::execute(session.database(), "INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, MAWB_NO) "
                                              "VALUES (601, 'AE/000601', 'AE', '2023-05-02', '123-1000 0000')");

    QStringList offered;
    // The handler is queued before the picker is called, because the call returns only once its
    // window has closed. It fills the captured list while the window is open.
    session.answers().handleModal([&offered](QDialog& dialog) {
        offered = searchColumn(dialog, "MAWBNO", "123-2000 0000");
        static_cast<TSearchExForm&>(dialog).btnOk->click();
    });
    QString picked;
    ASSERT_TRUE(PickFreeAWBNo("AE", picked));
    EXPECT_EQ(offered, QStringList({"123-1000 0011", "123-2000 0000"})) << "the number the job uses is not offered";
    EXPECT_EQ(picked, "123-2000 0000");

    // The screen stands on the second batch at this point, so ending up on the first one proves
    // that the choice in the window moved it.
    session.answers().handleModal([first](QDialog& dialog) {
        searchColumn(dialog, "ASTKEY", QString::number(first));
        static_cast<TSearchExForm&>(dialog).btnOk->click();
    });
    click(screen->btnFind);
    EXPECT_EQ(batch().FieldByName("ASTKEY").AsInteger(), first);
    EXPECT_EQ(numbers(), QStringList({"123-1000 0000", "123-1000 0011"}));
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(AwbStockTest, NavigationStaysOnTheFirstAndLastBatch)
{
    QList<int> keys;
    for (const char* middle : {"1000", "2000", "3000"}) {
        newBatch(middle, "000", "0", 1);
        saveBatch();
        keys << batch().FieldByName("ASTKEY").AsInteger();
    }
    const auto current = [this] { return batch().FieldByName("ASTKEY").AsInteger(); };
    struct Step
    {
        QPushButton* button;
        int expected;
    };
    // The steps build on one another, each starting where the last one ended. Prior on the first
    // batch and Next on the last one stay where they are, without a message and without going
    // round.
    const Step steps[] = {{screen->btnFirst, keys[0]}, {screen->btnPrior, keys[0]}, {screen->btnNext, keys[1]},
                          {screen->btnLast, keys[2]},  {screen->btnNext, keys[2]},  {screen->btnPrior, keys[1]}};
    for (const Step& step : steps) {
        ASSERT_TRUE(click(step.button).isEmpty());
        EXPECT_EQ(current(), step.expected) << step.button->toolTip().toStdString();
        // Each batch was made with a single number, so any other count means the lines did not
        // follow the header.
        EXPECT_EQ(numbers().size(), 1);
    }
}

} // namespace
