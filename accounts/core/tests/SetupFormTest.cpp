// The system settings screen in the program's main window on a scratch company: extending the
// last year, locking periods, the voucher types' account groups, the company switches with the
// bank reconciliation screen they choose, sealed secrets, and the counters saved by the screen.
#include "accounts/core/ExtendPeriods.h"
#include "accounts/core/MasterSets.h"
#include "accounts/core/Setup.h"
#include "accounts/core/SetupSets.h"
#include "accounts/core/dmAccounts.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/MailSecret.h"
#include "app/shared/Session.h"
#include "platform/db/Query.h"
#include "testkit/ProgramSession.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

using platform::db::ClientDataSet;

// A last year from April 2024 to March 2025, its May locked.
void aprilYear(const QSqlDatabase& db)
{
    // Code 4 makes this the company's last year, the one on which the screen opens and which it
    // extends.
    platform::db::execute(db, "INSERT INTO FINYEAR (FIN_YR_CODE, START_MONTH, START_YEAR, END_MONTH, END_YEAR, PERIODS, STATUS) "
                              "VALUES (4, 4, 2024, 3, 2025, 12, 'O')");
    for (int period = 1; period <= 12; ++period) {
        // Period 1 starts on 1 April 2024 and period 12 on 1 March 2025. The end is the day before
        // the next month's first, so period 11 ends on 28 February without a table of month
        // lengths.
        const QDate start = QDate(2024, 4, 1).addMonths(period - 1);
        platform::db::execute(db, "INSERT INTO PERIODS (FIN_YR_CODE, PERIOD, START_DATE, END_DATE, CLOSED) VALUES (4, ?, ?, ?, ?)",
                              {period, start, start.addMonths(1).addDays(-1), period == 2 ? 1 : 0});
    }
}

// Every test gets its own program session and company, so locked periods or saved settings do not
// carry over. Buttons are clicked as a user would, and the results are then read from the tables.
class SetupFormTest : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp keeps the test body from running, so the tests can use screen
    // without checking it for null.
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
        const testkit::ProgramSession::Opened opened = session.openForm("AC", 412, "System Settings");
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        screen = qobject_cast<TSetupForm*>(opened.screen);
        ASSERT_NE(screen, nullptr);
    }
    // Returns the messages shown during the click and leaves judging them to the caller;
    // clickQuietly fails if there were any.
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    void clickQuietly(QPushButton* button)
    {
        const QStringList shown = click(button);
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    }
    // Reads the database and not the client sets, so it tells what has been saved from what is
    // still pending on the screen.
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }

    testkit::ProgramSession session{{.moreRows = aprilYear}};
    TSetupForm* screen = nullptr;
};

// April 2024 to March 2025 is 12 periods; April, May and June 2025 bring it to 15. The extension
// first lives in the client sets and reaches the tables with btnYearSave.
TEST_F(SetupFormTest, ExtendingAprilToJuneOfTheNextYearGivesFifteenPeriodsAndKeepsLockedOnesLocked)
{
    EXPECT_EQ(screen->windowTitle(), "System Settings");
    EXPECT_EQ(::Setup().cdsFinYear.FieldByName("FIN_YR_CODE").AsInteger(), 4) << "the years open on the last one";
    // The answers are queued before the click, in the order the program asks: the month dialog,
    // then the confirmation. The month box counts from 0, so index 2 is March and index 5 is June.
    session.answers()
        .handleModal([](QDialog& dialog) {
            auto& ask = static_cast<TExtendPeriodsForm&>(dialog);
            EXPECT_EQ(ask.cbMonth->currentIndex(), 2) << "preset to the current end, March";
            EXPECT_EQ(ask.seYear->value(), 2025);
            ask.cbMonth->setCurrentIndex(5);
            ask.btnOk->click();
        })
        .answer(ui::MsgButton::Yes);
    const QStringList asked = click(screen->btnExtendPeriod);
    EXPECT_EQ(asked, QStringList({"Extend Period", "Do you want to change this financial year up to June, 2025\nAre you sure?"}));
    EXPECT_EQ(value("select count(*) from PERIODS where FIN_YR_CODE = 4").toInt(), 12) << "nothing written before the save";

    clickQuietly(screen->btnYearSave);
    // The text joins end month, end year and number of periods with the status: June 2025, 15
    // periods, still open.
    EXPECT_EQ(value("select END_MONTH || '/' || END_YEAR || '/' || PERIODS || STATUS from FINYEAR where FIN_YR_CODE = 4")
                  .toString(),
              "6/2025/15O");
    EXPECT_EQ(value("select count(*) from PERIODS where FIN_YR_CODE = 4").toInt(), 15);
    // May 2024 is period 2. The list must be exactly "2", so the new periods come in unlocked and
    // no other period was locked by the rewrite.
    EXPECT_EQ(value("select list(PERIOD) from PERIODS where FIN_YR_CODE = 4 and CLOSED = 1").toString(), "2")
        << "May stays locked";
    EXPECT_EQ(value("select START_DATE from PERIODS where FIN_YR_CODE = 4 and PERIOD = 15").toDate(), QDate(2025, 6, 1));
    EXPECT_EQ(value("select END_DATE from PERIODS where FIN_YR_CODE = 4 and PERIOD = 15").toDate(), QDate(2025, 6, 30));
}

// The last voucher is dated 15 March 2025. An end in February lies before it and is refused
// without a question; March is accepted because that month contains the voucher. AskExtendPeriod
// is called directly, so nothing is saved.
TEST_F(SetupFormTest, TheNewEndMayNotComeBeforeTheMonthOfTheLastVoucher)
{
    struct Case
    {
        int month;
        bool accepted;
        const char* shown;
    };
    const Case cases[] = {{2, false, "Invalid date! Transaction Exists after the end date"},
                          {3, true, "Do you want to change this financial year up to March, 2025\nAre you sure?"}};
    for (const Case& c : cases) {
        // Removes the texts of the case before, since the check below compares the whole list.
        session.answers().clear();
        session.answers().handleModal([&c](QDialog& dialog) {
            auto& ask = static_cast<TExtendPeriodsForm&>(dialog);
            ask.cbMonth->setCurrentIndex(c.month - 1);
            ask.btnOk->click();
        });
        if (c.accepted)
            session.answers().answer(ui::MsgButton::Yes);
        // December differs from both months tried, so the value read afterwards must have come
        // from the call: the chosen month on acceptance, 0 on refusal.
        int month = 12;
        int year = 2025;
        EXPECT_EQ(AskExtendPeriod(month, year, QDate(2025, 3, 15)), c.accepted) << c.month;
        EXPECT_EQ(month, c.accepted ? c.month : 0);
        EXPECT_EQ(session.answers().texts(), QStringList({"Extend Period", c.shown}));
        // No answer may be left over, which shows that the accepted case really asked for its
        // confirmation.
        EXPECT_EQ(session.answers().unusedAnswers(), 0);
    }
}

// The status follows the periods at each save. With period 7 unlocked again, 11 of 12 are locked
// and the year stays "O"; with all 12 locked it becomes "C".
TEST_F(SetupFormTest, AYearIsClosedOnlyWhenEveryPeriodIsLocked)
{
    TSetupSets& sets = ::Setup();
    click(screen->btnLockAll);
    ASSERT_TRUE(sets.cdsPeriods.Locate("PERIOD", 7));
    sets.cdsPeriods.Edit();
    sets.cdsPeriods.FieldByName("CLOSED").SetValue(0);
    sets.cdsPeriods.Post();
    clickQuietly(screen->btnYearSave);
    EXPECT_EQ(value("select STATUS from FINYEAR where FIN_YR_CODE = 4").toString(), "O");
    EXPECT_EQ(value("select count(*) from PERIODS where FIN_YR_CODE = 4 and CLOSED = 1").toInt(), 11);

    click(screen->btnLockAll);
    clickQuietly(screen->btnYearSave);
    EXPECT_EQ(value("select STATUS from FINYEAR where FIN_YR_CODE = 4").toString(), "C");
    // Unlocking and then cancelling must leave all 12 locks in the table, as the unlocking was not
    // saved.
    click(screen->btnUnlockAll);
    click(screen->btnYearCancel);
    EXPECT_EQ(value("select count(*) from PERIODS where FIN_YR_CODE = 4 and CLOSED = 1").toInt(), 12);
}

// Type "S" shows form 416 and hides 418; type "E" does the reverse. Running both in turn proves
// that a save also hides the entry that was shown before.
TEST_F(SetupFormTest, TheBankReconciliationTypeChoosesItsMenuEntryAndTheSwitchesReachTheSession)
{
    ClientDataSet& company = LoginDataMod->cdsCompany;
    const auto shown = [this](int formNo) {
        return value("select SHOWITEM from MODULES where PKGCODE = 'AC' and FORMNO = ?", {formNo}).toInt();
    };
    struct Case
    {
        const char* type;
        int shows416;
        int shows418;
    };
    for (const Case& c : {Case{"S", 1, 0}, Case{"E", 0, 1}}) {
        // The change is made in the shared company set and not in a control of the screen; the
        // screen must notice it and enable its save button.
        company.Edit();
        company.FieldByName("BANKRECON_TYPE").SetValue(c.type);
        company.FieldByName("BRANCH_ENABLED").SetValue(QStringLiteral("Y"));
        EXPECT_TRUE(screen->btnOtherSave->isEnabled());
        clickQuietly(screen->btnOtherSave);
        EXPECT_EQ(shown(416), c.shows416) << c.type;
        EXPECT_EQ(shown(418), c.shows418) << c.type;
    }
    // The switch has to arrive in two places: the session global that the running program reads,
    // and the COMPANY row for the next sign-in.
    EXPECT_TRUE(gvBranchEnabled);
    EXPECT_EQ(value("select BRANCH_ENABLED from COMPANY").toString(), "Y");
}

TEST_F(SetupFormTest, SecretsAreStoredSealed)
{
    // setText clears the line edit's modified flag, so it is set again by hand to make the text
    // count as typed by the user.
    screen->edtCloudSecret->setFocus();
    screen->edtCloudSecret->setText("app secret");
    screen->edtCloudSecret->setModified(true);
    // Puts the company set into edit state, as the secret was entered in a line edit and no field
    // has been changed yet.
    LoginDataMod->cdsCompany.Edit();
    clickQuietly(screen->btnOtherSave);
    const QString stored = value("select CLOUD_SECRET from COMPANY").toString();
    EXPECT_NE(stored, "app secret");
    // Opening the stored text must give the secret back. If it cannot be opened, value_or gives an
    // empty text and the comparison fails instead of throwing.
    EXPECT_EQ(OpenMailPassword(stored).value_or(QString()), "app secret");

    ClientDataSet& keys = ::Setup().cdsKeyPairs;
    keys.Close();
    keys.Open();
    // One key is a secret and the other a plain address. Just the secret may be sealed; the
    // address must stay readable in the table.
    for (const char* name : {"DHL_API_SECRET", "DHL_URL"}) {
        keys.Append();
        keys.FieldByName("KEY_NAME").SetValue(name);
        keys.FieldByName("KEY_VALUE").SetValue("value of " + QString::fromLatin1(name));
        keys.Post();
    }
    clickQuietly(screen->btnKeysApply);
    EXPECT_EQ(value("select KEY_VALUE from KEYPAIRS where KEY_NAME = 'DHL_URL'").toString(), "value of DHL_URL");
    const QString secret = value("select KEY_VALUE from KEYPAIRS where KEY_NAME = 'DHL_API_SECRET'").toString();
    EXPECT_EQ(OpenMailPassword(secret).value_or(QString()), "value of DHL_API_SECRET");
    // The smallest ID is above 0, so each stored row has a positive key although none was assigned
    // here.
    EXPECT_GT(value("select min(ID) from KEYPAIRS").toInt(), 0);
}

// The detail groups of voucher type 1 are added, added again and deleted, while its header groups
// are counted before and after to show that they are left alone.
TEST_F(SetupFormTest, AccountGroupsOfAVoucherTypeAreAddedOnceAndDeleted)
{
    ASSERT_TRUE(Masters().cdsTranCtrl.Locate("TRAN_CODE", 1));
    // The radio button chooses the side the buttons work on: detail is CTYPE 'D', header is 'H'.
    screen->rbDetail->setChecked(true);
    const int groups = value("select count(*) from ACLEVEL3").toInt();
    const QString headerGroups = "select count(*) from CODEFIL3 where TRAN_CODE = 1 and CTYPE = 'H'";
    const int header = value(headerGroups).toInt();
    // With no account groups at all the counts below would agree as 0 = 0 and prove nothing.
    ASSERT_GT(groups, 0);
    clickQuietly(screen->btnAddAll);
    clickQuietly(screen->btnAddAll);  // groups already there are passed over
    EXPECT_EQ(value("select count(*) from CODEFIL3 where TRAN_CODE = 1 and CTYPE = 'D'").toInt(), groups);
    // The screen's own set must show the same number as the table after the second add.
    EXPECT_EQ(::Setup().cdsCodeFil3.RecordCount(), groups);
    EXPECT_EQ(value(headerGroups).toInt(), header) << "the other side keeps its groups";
    clickQuietly(screen->btnDeleteAll);
    EXPECT_EQ(value("select count(*) from CODEFIL3 where TRAN_CODE = 1 and CTYPE = 'D'").toInt(), 0);
    EXPECT_EQ(value(headerGroups).toInt(), header);
}

// Two pages are covered, each with its own save button: the voucher counters, which must first be
// released by an edit button, and the default accounts.
TEST_F(SetupFormTest, CountersAndDefaultAccountsAreSavedByTheirPages)
{
    ClientDataSet& counters = dmAccounts().cdsTranNo;
    ASSERT_FALSE(counters.IsEmpty());
    EXPECT_FALSE(screen->btnTranNoSave->isEnabled());
    click(screen->btnTranNoEdit);
    // Read from the current row before the change, so that the query below can find the same
    // counter by year and voucher code.
    const int tranCode = counters.FieldByName("TRAN_CODE").AsInteger();
    counters.Edit();
    counters.FieldByName("VR_NO").SetValue(41);
    clickQuietly(screen->btnTranNoSave);
    EXPECT_EQ(value("select VR_NO from TRANNO where FIN_YR_CODE = ? and TRAN_CODE = ?",
                    {dmAccounts().AC_ActiveFinYrCode(), tranCode})
                  .toInt(),
              41);

    ClientDataSet& defaults = ::Setup().cdsDefaAc;
    defaults.Edit();
    defaults.FieldByName("DEPR_ACCODE").SetValue("11010002");
    clickQuietly(screen->btnDefaultsSave);
    EXPECT_EQ(value("select DEPR_ACCODE from DEFA_AC").toString(), "11010002");
    // The default accounts are a single row, so the save has to update it and not add a second.
    EXPECT_EQ(value("select count(*) from DEFA_AC").toInt(), 1);
}

} // namespace
