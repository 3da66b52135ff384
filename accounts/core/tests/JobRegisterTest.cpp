// The job register on a scratch company: department job numbers (preview, draw in the save,
// the limit, prefix and suffix, two workstations at once), the budgeted-cost test of voucher
// lines, the budget recalculation from the postings and the variation totals of contract jobs.
#include "VoucherFixture.h"
#include "accounts/core/JobNumbers.h"
#include "accounts/core/JobSets.h"
#include "app/base/Exceptions.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "testkit/LedgerCheck.h"
#include "testkit/TestCredentials.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>

using namespace platform::db;

namespace {

// The cost account that the vouchers below charge. Its debits count as cost and turn up as
// negative actuals in a job's budget.
const QString Costs = QStringLiteral("51010001");

// Works on the sets and the module without a screen. Numbers are checked twice, by what the call
// returns and by the department's counter in DEPT.
class JobRegisterTest : public VoucherFixture
{
protected:
    // gvAutoJobNo is a global that outlives the test, so it is cleared here for the tests that
    // follow, even when a check has failed.
    void TearDown() override
    {
        gvAutoJobNo = false;
        VoucherFixture::TearDown();
    }
    // lastNo is the last number used, not the next one: a department written with 41 gives 42
    // first. The code also serves as the name, and prefix and suffix are NULL unless given.
    void writeDept(const QString& code, const QVariant& lastNo, const QVariant& prefix = {},
                   const QVariant& suffix = {}) const
    {
        exec("INSERT INTO DEPT (DEPTCODE, DEPTNAME, JOB_NO, PREFIX, SUFFIX) VALUES (?, ?, ?, ?, ?)",
             {code, code, lastNo, prefix, suffix});
    }
    // Takes a number the way a save does, inside a transaction whose commit makes the raised
    // counter permanent. At the limit it returns an empty string.
    QString drawn(const QString& dept)
    {
        Transaction save(AccountsConnection());
        QString jobNo;
        module->NewJobNo(dept, true, jobNo);
        save.commit();
        return jobNo;
    }
    int counter(const QString& dept) const
    {
        return value("SELECT JOB_NO FROM DEPT WHERE DEPTCODE = ?", {dept}).toInt();
    }
};

// For AC the counter 41 gives 42, padded to 000042 between AC and /24. The preview and the first
// draw agree because the preview leaves the counter alone; PL has neither prefix nor suffix and
// yields the digits alone.
TEST_F(JobRegisterTest, ANumberIsThePrefixSixDigitsAndTheSuffix)
{
    writeDept("AC", 41, "AC", "/24");
    writeDept("PL", 7);
    QString jobNo;
    module->NewJobNo("AC", false, jobNo);
    EXPECT_EQ(jobNo, "AC000042/24");
    EXPECT_EQ(counter("AC"), 41) << "a preview reserves nothing";
    EXPECT_EQ(drawn("AC"), "AC000042/24");
    EXPECT_EQ(drawn("AC"), "AC000043/24");
    EXPECT_EQ(drawn("PL"), "000008");
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_F(JobRegisterTest, TheCounterStopsAt999999WithAWarning)
{
    // One below the limit, so the first draw still succeeds with the last number there is.
    writeDept("SEA", 999998);
    EXPECT_EQ(drawn("SEA"), "999999");
    for (const bool save : {false, true}) {
        answers.clear();
        // Starts with text so that the preview has to clear it; an untouched variable would pass
        // for a number.
        QString jobNo = "kept?";
        if (save) {
            jobNo = drawn("SEA");
        } else {
            module->NewJobNo("SEA", false, jobNo);
        }
        EXPECT_EQ(jobNo, "");
        EXPECT_EQ(answers.texts(), QStringList{"Max. Job No allowed is 999999, reset Job No"});
    }
    EXPECT_EQ(counter("SEA"), 999999);
}

TEST_F(JobRegisterTest, ANumberIsDrawnOnlyInASaveAndGoesBackWithIt)
{
    writeDept("SEA", 5);
    QString jobNo;
    // No transaction is open at this point, so drawing is refused. Otherwise the counter could
    // move without the job that uses the number.
    EXPECT_THROW(module->NewJobNo("SEA", true, jobNo), std::logic_error);
    {
        Transaction save(AccountsConnection());
        module->NewJobNo("SEA", true, jobNo);
        EXPECT_EQ(jobNo, "000006");
    }  // rolled back
    EXPECT_EQ(counter("SEA"), 5);
    writeDept("LONG", 1, "ABCDE", "FGHIJ");
    // Five letters, six digits and five letters make 16 characters. A mere preview fails too,
    // before any save is tried.
    EXPECT_THROW(module->NewJobNo("LONG", false, jobNo), EZnException) << "16 characters cannot be a job number";
}

// Two workstations saving jobs of one department at once: each save draws its number in its own
// transaction; a save that meets the other's lock fails and is tried again, as the user would.
TEST_F(JobRegisterTest, TwoConnectionsDrawingJobNumbersNeverGetTheSameOne)
{
    writeDept("SEA", 0, "SI");
    constexpr int savesPerWorkstation = 20;
    std::mutex mutex;
    QStringList committed;
    // The path is copied before the threads start, so they do not touch the fixture's own
    // connection.
    const QString path = db().databaseName();
    const auto workstation = [&](const char* name) {
        // Opened inside the thread under a name of its own, because a Qt SQL connection may be
        // used only by the thread that created it.
        ScopedConnection connection({DatabaseName::embedded(path), testkit::testCredentials()}, name);
        // The count goes up only after a commit, so a failed attempt is repeated and each
        // workstation ends with exactly 20 saved jobs.
        for (int saved = 0; saved < savesPerWorkstation;) {
            try {
                // Lives inside the try block: when a statement fails, leaving the block rolls back
                // the counter together with the job, so the number is free for the next attempt.
                Transaction save(connection.database());
                const job_numbers::Issued issued = job_numbers::Next(connection.database(), "SEA", true);
                execute(connection.database(),
                        "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS) VALUES ('SEA', ?, 'O')", {issued.jobNo});
                save.commit();
                // The lock covers only the shared list and is taken after the commit, so the two
                // saves really do compete in the database.
                const std::lock_guard lock(mutex);
                committed << issued.jobNo;
                ++saved;
            } catch (const DbError&) {
                // The other save held the department's row: try again.
            }
        }
    };
    std::thread first(workstation, "first");
    std::thread second(workstation, "second");
    first.join();
    second.join();
    // Both threads have ended, so the list is read without the lock. The numbers are padded with
    // zeros, so text order is also number order.
    committed.sort();
    QStringList expected;
    for (int n = 1; n <= 2 * savesPerWorkstation; ++n)
        expected << QStringLiteral("SI%1").arg(n, 6, 10, QLatin1Char('0'));
    // Comparing with the full run SI000001 to SI000040 catches gaps as well as duplicates, and the
    // counter has to end at 40.
    EXPECT_EQ(committed, expected);
    EXPECT_EQ(counter("SEA"), 2 * savesPerWorkstation);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(JobRegisterTest, GetNextJobNoIsTheHighestPlusOne)
{
    // An empty table counts as a highest number of 0, so the first number is 1.
    EXPECT_EQ(module->GetNextJobNo(db(), "PAYMTAPP", "PAYMTNO"), 1);
    exec("INSERT INTO PAYMTAPP (PAYMTKEY, PAYMTNO, JOB_NO, AMOUNT) VALUES (1, 41, 'J1', 10)");
    EXPECT_EQ(module->GetNextJobNo(db(), "PAYMTAPP", "PAYMTNO"), 42);
    EXPECT_EQ(module->GetJobCC_PaymtAppAmount("J1"), 10);
    EXPECT_THROW(module->GetNextJobNo(db(), "PAYMTAPP; DELETE", "PAYMTNO"), DbError);
}

// A sea job whose charges buy 4 x 100 at rate 1: its budgeted cost is 400.
void writeSeaJob(const std::function<void(const QString&, const QVariantList&)>& exec)
{
    exec("INSERT INTO DEPT (DEPTCODE, DEPTNAME, JOB_NO) VALUES ('SEA', 'Sea', 1)", {});
    exec("INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, DEPTCODE, JOB_DATE, JOB_STATUS, EXCHRATE) "
         "VALUES (1, 'SI000001', 'SI', 'SEA', '2024-03-01', 'O', 1)",
         {});
    exec("INSERT INTO S_SEADET (JOB_KEY, SLNO) VALUES (1, 1)", {});
    exec("INSERT INTO S_SEACHARGES (JOB_KEY, SLNO, SEACHARGE_KEY, CHARGEKEY, BUYRATE, BUY_EXCH_RATE, VOL_WT_NO) "
         "VALUES (1, 1, 1, 1, 100, 1, 4)",
         {});
}

TEST_F(JobRegisterTest, ALineThatTakesTheJobOverItsBudgetedCostFails)
{
    // The helper is a free function and cannot reach the fixture's exec, so it is handed in.
    writeSeaJob([this](const QString& sql, const QVariantList& p) { exec(sql, p); });
    Voucher posted{.code = 4, .no = 900, .voucherNo = 99, .account = Bank, .side = "C", .amount = 100,
                   .lines = {{.serial = 1, .account = Costs, .side = "D", .amount = 100}}};
    writeVoucher(posted);
    // The voucher is written without a job, so its line is stamped afterwards. It puts 100 of
    // posted cost on the sea job.
    exec("UPDATE TRANDET SET JOB_NO = 'SI000001', DEPTCODE = 'SEA' WHERE TRAN_NO = 900");
    beginVoucher(4);
    headerField("AC_CODE").SetValue(Bank);
    // Two lines of 200 that are not yet saved: the first counts towards the job's cost, and the
    // second is the line under test.
    for (int n = 0; n < 2; ++n) {
        lines().Append();
        lineField("AC_CODE").SetValue(Costs);
        lineField("DR_CR").SetValue("D");
        lineField("DEPTCODE").SetValue("SEA");
        lineField("JOB_NO").SetValue("SI000001");
        lineField("FC_AMOUNT").SetValue(200);
        lines().Post();
    }
    struct Case { double given; bool within; double used; };
    // The fourth argument goes in as the amount of the current line and comes out as the job's
    // total. With 200 it is 100 posted + 200 on the other line + 200 = 500, over 400; with 100 it
    // is 400, which equals the budget and still passes.
    for (const Case c : {Case{200, false, 500}, Case{100, true, 400}}) {
        double budgeted = 0;
        double used = c.given;
        // The test leaves the current line's stored amount out and uses the given one instead, so
        // the cursor has to stand on the second line.
        lines().Last();
        EXPECT_EQ(module->ValidateBudgetedCost(lines(), 4, budgeted, used, "SI000001", Costs,
                                               headerField("TRAN_NO").AsInteger()),
                  c.within);
        EXPECT_DOUBLE_EQ(budgeted, 400);
        EXPECT_DOUBLE_EQ(used, c.used);
    }
    double budgeted = 123;
    double used = 0;
    EXPECT_TRUE(module->ValidateBudgetedCost(lines(), 4, budgeted, used, "NOJOB", Costs, 0));
    EXPECT_DOUBLE_EQ(budgeted, 123) << "a job without charges keeps the budget it was given";
    ASSERT_TRUE(saveVoucher()) << answers.texts().join('|').toStdString();
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(JobRegisterTest, RecalculateTakesEachAccountsPostingsIntoItsBudgetRow)
{
    writeDept("PRJ", 0);
    exec("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS) VALUES ('PRJ', 'P1', 'O')");
    exec("INSERT INTO JOB_BUDG (JOB_NO, SERIALNO, ACCODE, BUDGETAMT, VARIANCEAMT) VALUES ('P1', 1, ?, 900, 0)",
         {Sales});
    // No voucher charges this account, and its old actual of -20 shows whether the recalculation
    // clears a row without postings.
    exec("INSERT INTO JOB_BUDG (JOB_NO, SERIALNO, ACCODE, BUDGETAMT, VARIANCEAMT) VALUES ('P1', 2, '52010001', -50, -20)");
    writeVoucher({.code = 1, .no = 901, .voucherNo = 1, .account = Customer, .side = "D", .amount = 1000,
                  .lines = {{.serial = 1, .account = Sales, .side = "C", .amount = 1000}}});
    writeVoucher({.code = 4, .no = 902, .voucherNo = 1, .account = Bank, .side = "C", .amount = 300,
                  .lines = {{.serial = 1, .account = Costs, .side = "D", .amount = 300}}});
    // A voucher with status C, whose 70 must not be counted: the cost below is -300 and not -370.
    writeVoucher({.code = 4, .no = 903, .voucherNo = 2, .account = Bank, .side = "C", .amount = 70,
                  .lines = {{.serial = 1, .account = Costs, .side = "D", .amount = 70}}, .status = "C"});
    // Stamps all detail lines, the one of status C included, so that only its status can keep it
    // out.
    exec("UPDATE TRANDET SET JOB_NO = 'P1', DEPTCODE = 'PRJ'");
    TJobSets& jobs = module->Jobs();
    jobs.OpenJobs();
    // Moving to the job also brings up its budget rows, which the count of 2 confirms before they
    // are recalculated.
    ASSERT_TRUE(jobs.cdsJobDept.Locate("JOB_NO", "P1"));
    ASSERT_EQ(jobs.cdsJobBudget.RecordCount(), 2);
    jobs.Recalculate();
    jobs.SaveJob();
    struct Row { int serial; QString account; double budget; double actual; };
    // Sales keeps its budget of 900 and takes the credit of 1000. The account without postings
    // goes from -20 to 0. Costs had no row, so one is added with the next serial 3, a budget of 0
    // and the debit of 300 as -300.
    for (const Row& r : {Row{1, Sales, 900, 1000}, Row{2, "52010001", -50, 0}, Row{3, Costs, 0, -300}}) {
        EXPECT_EQ(value("SELECT ACCODE FROM JOB_BUDG WHERE JOB_NO = 'P1' AND SERIALNO = ?", {r.serial}).toString(),
                  r.account);
        EXPECT_DOUBLE_EQ(value("SELECT BUDGETAMT FROM JOB_BUDG WHERE JOB_NO = 'P1' AND SERIALNO = ?", {r.serial})
                             .toDouble(), r.budget);
        EXPECT_DOUBLE_EQ(value("SELECT VARIANCEAMT FROM JOB_BUDG WHERE JOB_NO = 'P1' AND SERIALNO = ?", {r.serial})
                             .toDouble(), r.actual) << r.serial;
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(JobRegisterTest, ANewJobDrawsItsNumberInItsSaveAndItsBudgetRowsFollowIt)
{
    // With this flag set, SaveJob draws the number itself and the one in the record is only a
    // preview.
    gvAutoJobNo = true;
    writeDept("PRJ", 10, "PR");
    TJobSets& jobs = module->Jobs();
    jobs.OpenJobs();
    jobs.cdsJobDept.Append();
    jobs.cdsJobDept.FieldByName("DEPTCODE").SetValue("PRJ");
    jobs.cdsJobDept.FieldByName("JOB_NO").SetValue("PR000011");  // the number previewed
    // The budget row is entered while the job is still an unsaved new record, so it first hangs on
    // the previewed number.
    jobs.cdsJobBudget.Append();
    jobs.cdsJobBudget.FieldByName("ACCODE").SetValue(Sales);
    jobs.cdsJobBudget.FieldByName("BUDGETAMT").SetValue(500);
    jobs.cdsJobBudget.Post();
    // Moves the counter from 10 to 11 behind the set's back. The save then has to draw 12 and
    // replace PR000011 in the job and in its budget row, or the row would belong to a job that
    // does not exist.
    exec("UPDATE DEPT SET JOB_NO = 11 WHERE DEPTCODE = 'PRJ'");  // another workstation took 11
    jobs.SaveJob();
    EXPECT_EQ(value("SELECT JOB_NO FROM JOB_DEPT WHERE DEPTCODE = 'PRJ'").toString(), "PR000012");
    EXPECT_EQ(value("SELECT JOB_NO FROM JOB_BUDG WHERE SERIALNO = 1").toString(), "PR000012");
    EXPECT_EQ(counter("PRJ"), 12);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(JobRegisterTest, VariationsAndRetentionsKeepTheirJobsTotals)
{
    exec("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS, CONTRACTAMT) VALUES ('PRJ', 'C1', 'O', 1000)");
    TJobSets& jobs = module->Jobs();
    jobs.OpenContractJobs();
    ASSERT_TRUE(jobs.cdsJobDeptC.Locate("JOB_NO", "C1"));
    // Only the amount is given; the serial number and the date are filled in by the set. Each Post
    // adds to the job's total in memory: 100 + 50 = 150, and 1000 + 150 = 1150 for the revised
    // contract amount.
    for (const double amount : {100.0, 50.0}) {
        jobs.cdsJobVar.Append();
        jobs.cdsJobVar.FieldByName("CONTVARIANCEAMT").SetValue(amount);
        jobs.cdsJobVar.Post();
    }
    EXPECT_EQ(jobs.cdsJobVar.FieldByName("SERIALNO").AsInteger(), 2);
    EXPECT_EQ(jobs.cdsJobVar.FieldByName("VDATE").AsDate(), gvWorkDate);
    EXPECT_DOUBLE_EQ(jobs.cdsJobDeptC.FieldByName("CONTVARIANCETOTAL").AsFloat(), 150);
    EXPECT_DOUBLE_EQ(jobs.cdsJobDeptC.FieldByName("revContAmt").AsFloat(), 1150);
    // The first row is the one of 100, so the total falls from 150 to 50 at once, before anything
    // is saved.
    jobs.cdsJobVar.First();
    jobs.cdsJobVar.Delete();
    EXPECT_DOUBLE_EQ(jobs.cdsJobDeptC.FieldByName("CONTVARIANCETOTAL").AsFloat(), 50);
    jobs.cdsJobRetention.Append();
    jobs.cdsJobRetention.FieldByName("RETAMT").SetValue(25);
    jobs.cdsJobRetention.Post();
    EXPECT_DOUBLE_EQ(jobs.cdsJobDeptC.FieldByName("RETTOTAL").AsFloat(), 25);
    jobs.SaveContractJob();
    EXPECT_DOUBLE_EQ(value("SELECT CONTVARIANCETOTAL FROM JOB_DEPT WHERE JOB_NO = 'C1'").toDouble(), 50);
    EXPECT_DOUBLE_EQ(value("SELECT RETTOTAL FROM JOB_DEPT WHERE JOB_NO = 'C1'").toDouble(), 25);
    // The remaining variation keeps serial 2; deleting the first does not renumber the others.
    EXPECT_EQ(value("SELECT SERIALNO FROM JOB_VAR WHERE JOB_NO = 'C1'").toInt(), 2);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(JobRegisterTest, ATypedSeriesTakesItsNextSerial)
{
    TJobSets& jobs = module->Jobs();
    // No job begins with this text yet, so the series starts at 1 with four digits.
    EXPECT_EQ(jobs.CompleteJobNo("JB-"), "JB-0001");
    exec("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS) VALUES ('PRJ', 'JB-0041', 'O')");
    exec("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS) VALUES ('PRJ', 'JBX-7', 'O')");
    struct Case { const char* typed; const char* completed; };
    // JB- goes on from 0041. JB has no closing dash and comes back as typed. The underscore in J_-
    // has to count as itself: as a wildcard it would match JB-0041 and give 0042. JBX- follows 7
    // with 8, without zeros, as the existing number has none.
    for (const Case c : {Case{"JB-", "JB-0042"}, Case{"JB", "JB"}, Case{"J_-", "J_-0001"}, Case{"JBX-", "JBX-8"}})
        EXPECT_EQ(jobs.CompleteJobNo(QLatin1String(c.typed)), QLatin1String(c.completed)) << c.typed;
}

TEST_F(JobRegisterTest, AUsedJobCannotBeDeleted)
{
    exec("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS) VALUES ('PRJ', 'U1', 'O')");
    writeVoucher({.code = 4, .no = 904, .voucherNo = 1, .account = Bank, .side = "C", .amount = 5,
                  .lines = {{.serial = 1, .account = Costs, .side = "D", .amount = 5}}});
    // This stamp on the voucher line is the one thing that makes the job used; the job has no
    // budget rows.
    exec("UPDATE TRANDET SET JOB_NO = 'U1'");
    TJobSets& jobs = module->Jobs();
    jobs.OpenJobs();
    ASSERT_TRUE(jobs.cdsJobDept.Locate("JOB_NO", "U1"));
    // A try block instead of EXPECT_THROW, because the text is checked as well, including the
    // carriage return in it. FAIL() ends the test if the delete goes through.
    try {
        jobs.cdsJobDept.Delete();
        FAIL() << "a used job was deleted";
    } catch (const EZnException& e) {
        EXPECT_EQ(e.message(), "Cannot Delete! \rAlready some transaction exists.");
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

} // namespace
