// The payroll run's saves are whole or nothing, and two workstations never post or generate one
// month twice: a generation and a clearing that fail half-way leave the database as it was (no
// voucher number used, no log line, no payroll rows); a month posted or closed by another
// connection before this one's save is refused inside the save; two connections posting one month
// at once leave one posting; a two-decimal company keeps its ledger to two decimals.
#include "PayrollScreen.h"

#include "app/shared/SessionConnections.h"
#include "payroll/E_PostPayroll.h"
#include "testkit/LedgerCheck.h"

#include <QSqlError>
#include <QThread>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace payrolltest;
using platform::db::execute;

class PayrollRunSafetyTest : public ::testing::Test, public PayrollScreen
{
protected:
    // The options are a parameter so that a derived fixture can change the company's rows before
    // the program starts on them.
    explicit PayrollRunSafetyTest(const testkit::ProgramOptions& options = payrollCompany()) : PayrollScreen(options) {}
    // A fatal failure here keeps the test body from running, so the tests use screen without
    // checking it again.
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join('|').toStdString();
        screen = open();
        ASSERT_NE(screen, nullptr);
    }
    // Makes the database itself refuse one row, so the save breaks off inside its transaction.
    // With "BEFORE INSERT" and 5 the condition reads NEW.SLNO = 5; a delete has no new row, so it
    // tests OLD.SLNO. The names are fixed, so a second call in one test needs the trigger and the
    // exception dropped first.
    void refuseIn(const QString& table, const QString& event, int slno)
    {
        // The exception has to exist before a trigger can name it.
        execute(session.database(), "create exception PAYROLL_TEST_REFUSED 'refused by the test'");
        execute(session.database(), QStringLiteral("create trigger PAYROLL_TEST_REFUSE for %1 %2 as begin "
                                                   "if (%3.SLNO = %4) then exception PAYROLL_TEST_REFUSED; end")
                                        .arg(table, event, event.contains("INSERT") ? "NEW" : "OLD")
                                        .arg(slno));
    }
    // Last voucher number, log lines and journals of code 19 as one string, so that a single
    // comparison before and after shows whether a refused save left a trace. The aggregate returns
    // a row even from an empty TRANNO, which makes the number 0 before the first generation.
    QString counters()
    {
        return value("select coalesce(max(VR_NO), 0) || '/' || (select count(*) from TRANSLOG) || '/' || "
                     "(select count(*) from TRANHEAD where TRAN_CODE = 19) from TRANNO where TRAN_CODE = 19 "
                     "and FIN_YR_CODE = 1")
            .toString();
    }
    // RDB$DATABASE is Firebird's one-row system table, so the sum of the three counts comes back
    // exactly once.
    int payrollRows()
    {
        return count("select (select count(*) from E_PAYHDR) + (select count(*) from E_PAYDET) + "
                     "(select count(*) from E_PAYSLIP) from RDB$DATABASE");
    }
    // Opens the posting dialog and, while it is open, runs `meanwhile` before confirming.
    QStringList postWith(const std::function<void()>& meanwhile)
    {
        // The order inside the handler matters: the dialog is already open when meanwhile()
        // changes the database, and the Yes is ready before the click that asks for it. An
        // assertion that fails in here leaves only the handler, not the test.
        session.answers().handleModal([this, meanwhile](QDialog& dialog) {
            auto* form = qobject_cast<TE_PostPayrollForm*>(&dialog);
            ASSERT_NE(form, nullptr);
            meanwhile();
            session.answers().answer(ui::MsgButton::Yes);
            form->cxBtnPost->click();
        });
        return session.runAsUserAction([this] { screen->cxBtnPostPayroll->click(); });
    }

    TE_PayrollProcessForm* screen = nullptr;
};

TEST_F(PayrollRunSafetyTest, AGenerationFailingHalfWayLeavesNoNumberNoLogAndNoPayrollRows)
{
    const QString before = counters();
    // The month has seven payslip lines, so refusing number 5 breaks the save in the middle and
    // not at its first row.
    refuseIn("E_PAYSLIP", "BEFORE INSERT", 5);
    const QStringList shown = clickYes(screen->cxBtnGenerate);
    // The question and then the error; a generation that succeeds shows the question alone, as
    // further down.
    ASSERT_EQ(shown.size(), 2) << shown.join('|').toStdString();
    EXPECT_TRUE(shown[1].contains("PAYROLL_TEST_REFUSED")) << shown[1].toStdString();
    EXPECT_EQ(counters(), before);
    EXPECT_EQ(payrollRows(), 0);
    EXPECT_EQ(count("select count(*) from TRANDET"), 0);
    // The buttons must match the database after the failure: nothing was generated, so the month
    // can be generated but not posted.
    EXPECT_TRUE(screen->cxBtnGenerate->isEnabled());
    EXPECT_FALSE(screen->cxBtnPostPayroll->isEnabled());

    // With the trigger gone the same click on the same screen has to succeed, which shows that the
    // failed save left no transaction open and no state behind.
    execute(session.database(), "drop trigger PAYROLL_TEST_REFUSE");
    EXPECT_EQ(clickYes(screen->cxBtnGenerate).size(), 1);
    EXPECT_EQ(journalLines(1), JanuaryJournal) << "the first journal takes the number the failed save did not use";
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(PayrollRunSafetyTest, AClearingFailingHalfWayLeavesTheGeneratedPayroll)
{
    clickYes(screen->cxBtnGenerate);
    const int rows = payrollRows();
    refuseIn("E_PAYSLIP", "BEFORE DELETE", 6);
    const QStringList shown = clickYes(screen->cxBtnClearPayroll);
    ASSERT_EQ(shown.size(), 2) << shown.join('|').toStdString();
    EXPECT_TRUE(shown[1].contains("PAYROLL_TEST_REFUSED"));
    EXPECT_EQ(journalLines(1), JanuaryJournal);
    EXPECT_EQ(payrollRows(), rows);
    // One header, three employees' rows and seven payslip lines. The journal credits a fourth
    // employee, 1205C001, for his monthly items alone.
    EXPECT_EQ(rows, 1 + 3 + 7);
    EXPECT_TRUE(screen->cxBtnPostPayroll->isEnabled());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// Another workstation posts the month (its rows marked and committed) while this one's posting
// dialog is open: this posting is refused in its save and writes nothing; a generation of the
// closed month is refused too.
TEST_F(PayrollRunSafetyTest, AMonthPostedByAnotherConnectionMeanwhileIsNotPostedAgain)
{
    clickYes(screen->cxBtnGenerate);
    // A clone is a connection of its own with its own transactions, so its commit reaches this
    // session as another workstation's would.
    QSqlDatabase other = QSqlDatabase::cloneDatabase(session.database().connectionName(), "other-workstation");
    ASSERT_TRUE(other.open());
    const QStringList shown = postWith([&] {
        ASSERT_TRUE(other.transaction());
        execute(other, "update E_PAYHDR set ISCLOSED = 1");
        execute(other, "update E_PAYDET set ISPOSTED = 1");
        ASSERT_TRUE(other.commit());
    });
    other.close();
    ASSERT_EQ(shown.size(), 3) << shown.join('|').toStdString();
    EXPECT_EQ(shown[2], TPayrollRun::PostedMeanwhile);
    EXPECT_EQ(count("select count(*) from TRANHEAD where TRAN_CODE = 19"), 1) << "no posting journal";
    // Every row is marked posted and the month is closed, so after the refusal the screen offers
    // neither action, although both the month and its rows were open when the dialog came up.
    EXPECT_FALSE(screen->cxBtnPostPayroll->isEnabled());
    EXPECT_FALSE(screen->cxBtnGenerate->isEnabled());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// The rival closes the month and keeps the change uncommitted while this generation runs. The save
// can learn of it only once the rival commits, and must then refuse, leaving the first journal,
// its number and the log as they were.
TEST_F(PayrollRunSafetyTest, AMonthClosedByAnotherConnectionDuringAGenerationIsRefused)
{
    clickYes(screen->cxBtnGenerate);
    const QString before = counters();
    // Tells the main thread that the rival's update is in place. otherError needs no lock, because
    // it is read only after join().
    std::atomic<bool> holding{false};
    QString otherError;
    const QString name = session.database().connectionName();
    std::thread rival([&] {
        {
            // Qt allows a connection to be used only in the thread that created it, so the clone
            // is made here from the name and not from the session's object.
            QSqlDatabase db = QSqlDatabase::cloneDatabase(name, "rival-workstation");
            if (db.open() && db.transaction()) {
                QSqlQuery q(db);
                if (!q.exec("update E_PAYHDR set ISCLOSED = 1"))
                    otherError = q.lastError().text();
                holding = true;
                // Long enough for the main thread to wake, click and run into the uncommitted row;
                // a shorter hold could commit before the save gets there.
                std::this_thread::sleep_for(std::chrono::milliseconds(700));
                db.commit();
            } else {
                otherError = db.lastError().text();
                // Set on failure too, otherwise the main thread would wait for ever.
                holding = true;
            }
            db.close();
        }
        // Called outside the inner block, because a connection may be removed only after the
        // QSqlDatabase and QSqlQuery objects using it are gone.
        QSqlDatabase::removeDatabase("rival-workstation");
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const QStringList shown = clickYes(screen->cxBtnGenerate);
    // Joined before the first assertion that can leave the test: destroying a thread that is still
    // joinable ends the whole program.
    rival.join();
    ASSERT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    ASSERT_EQ(shown.size(), 2) << shown.join('|').toStdString();
    EXPECT_EQ(shown[1], TPayrollRun::ClosedText("January 2023"));
    EXPECT_EQ(counters(), before);
    EXPECT_EQ(journalLines(1), JanuaryJournal);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// Two workstations generate a new month at once: the rival's row of the month is held
// uncommitted while this save runs; this save waits for it, is refused and uses no number.
TEST_F(PayrollRunSafetyTest, TwoFirstGenerationsOfAMonthAtOnceLeaveOne)
{
    const QString before = counters();
    std::atomic<bool> holding{false};
    QString otherError;
    const QString name = session.database().connectionName();
    std::thread rival([&] {
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(name, "rival-workstation");
            if (db.open() && db.transaction()) {
                QSqlQuery q(db);
                // Only the header is inserted, with no journal behind number 77. Details and
                // payslip lines counted at the end could therefore come only from this save, and
                // counters() does not look at E_PAYHDR.
                if (!q.exec("insert into E_PAYHDR (FIN_YR_CODE, PERIOD, GENJV_VOUCHER_NO, ISCLOSED) values (1, 1, 77, 0)"))
                    otherError = q.lastError().text();
                holding = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(700));
                db.commit();
            } else {
                otherError = db.lastError().text();
                holding = true;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("rival-workstation");
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const QStringList shown = clickYes(screen->cxBtnGenerate);
    rival.join();
    ASSERT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    ASSERT_EQ(shown.size(), 2) << shown.join('|').toStdString();
    EXPECT_EQ(shown[1], TPayrollRun::GeneratedMeanwhile);
    EXPECT_EQ(counters(), before);
    EXPECT_EQ(count("select count(*) from E_PAYDET") + count("select count(*) from E_PAYSLIP"), 0);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// Two workstations confirm the posting of the same month at the same moment: the rival's marks are
// held uncommitted while this save runs, so this save waits, meets them when they commit, tries
// again and refuses.
TEST_F(PayrollRunSafetyTest, TwoConnectionsPostingOneMonthAtOnceLeaveOnePosting)
{
    clickYes(screen->cxBtnGenerate);
    std::atomic<bool> holding{false};
    QString otherError;
    // Declared outside the handler, because the thread is started while the dialog is open but has
    // to be joined after postWith() returns. What it captures by reference lives in the test body
    // until then.
    std::thread rival;
    const QString name = session.database().connectionName();
    const QStringList shown = postWith([&] {
        rival = std::thread([&] {
            {
                QSqlDatabase db = QSqlDatabase::cloneDatabase(name, "rival-workstation");
                if (db.open() && db.transaction()) {
                    QSqlQuery q(db);
                    // One employee's row is marked and the header closed; the other two rows stay
                    // unposted.
                    if (!q.exec("update E_PAYHDR set ISCLOSED = 1") ||
                        !q.exec("update E_PAYDET set ISPOSTED = 1 where AC_CODE = '1205B001'"))
                        otherError = q.lastError().text();
                    holding = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(700));
                    db.commit();
                } else {
                    otherError = db.lastError().text();
                    holding = true;
                }
                db.close();
            }
            QSqlDatabase::removeDatabase("rival-workstation");
        });
        // Holds the handler until the rival has its marks, so the confirmation that follows is
        // certain to come after them.
        while (!holding)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    rival.join();
    ASSERT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    ASSERT_EQ(shown.size(), 3) << shown.join('|').toStdString();
    EXPECT_EQ(shown[2], TPayrollRun::PostedMeanwhile);
    EXPECT_EQ(count("select count(*) from TRANHEAD where TRAN_CODE = 19 and REF_DOC_NO = 'P'"), 0);
    EXPECT_EQ(count("select count(*) from E_PAYDET where ISPOSTED = 1"), 1) << "only the rival's posting";
    // The header is closed here as in the test with the other connection, but two of the three
    // rows are unposted, so posting stays on offer.
    EXPECT_TRUE(screen->cxBtnPostPayroll->isEnabled()) << "the others are still to post";
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// The callback runs after the company's rows are written, so its update finds the COMPANY row and
// changes the base currency before the program opens.
class TwoDecimalPayrollTest : public PayrollRunSafetyTest
{
protected:
    TwoDecimalPayrollTest()
        : PayrollRunSafetyTest(payrollCompany([](const QSqlDatabase& db) { execute(db, "update COMPANY set BC_CODE = 'USD'"); }))
    {
    }
};

TEST_F(TwoDecimalPayrollTest, ThreeDecimalAmountsAreRoundedLineByLineAndTheJournalBalances)
{
    ASSERT_EQ(value("select BC_CODE from COMPANY").toString().trimmed(), "USD");
    clickYes(screen->cxBtnGenerate);
    const QString lines = journalLines(1);
    // 1232.226 becomes 1232.23 and 20.001 becomes 20.00, while 766.790 stays. journalLines()
    // prints three decimals whatever the currency, hence the closing zero.
    for (const char* line : {"1205A001//C/1232.230", "1205D001//C/766.790", "1205C001//C/20.000"})
        EXPECT_TRUE(lines.contains(line)) << line << " in " << lines.toStdString();
    EXPECT_EQ(count("select count(*) from TRANDET where AMOUNT <> round(AMOUNT, 2)"), 0);
    // The amounts are summed as doubles, so a tiny remainder is allowed; one cent out would still
    // fail.
    EXPECT_NEAR(value("select sum(iif(DR_CR = 'D', AMOUNT, -AMOUNT)) from TRANDET").toDouble(), 0, 1e-9);
    EXPECT_DOUBLE_EQ(value("select AMOUNT from E_PAYSLIP where SLNO = 3").toDouble(), -12.3456)
        << "the payslip keeps the component's amount";
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
    session.answers().handleModal([this](QDialog& dialog) {
        session.answers().answer(ui::MsgButton::Yes);
        qobject_cast<TE_PostPayrollForm*>(&dialog)->cxBtnPost->click();
    });
    session.runAsUserAction([this] { screen->cxBtnPostPayroll->click(); });
    // The bank's credit is the sum of the rounded debits: 1232.23 + 15.51 + 666.79 = 1914.53.
    // 1205D001 is paid 100.000 less than the 766.790 credited to him, and 1205C001 has a credit
    // but no payout.
    EXPECT_EQ(journalLines(2), "12020001//C/1914.530 | 1205A001//D/1232.230 | 1205B001//D/15.510 | 1205D001//D/666.790");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
