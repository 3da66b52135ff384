// The cost sheet, the accrued cost sheet and the cost sheet summary in the whole program: opened
// from their form numbers, run on invoices, payments and receipts of jobs of two departments,
// printed to the preview and read back as text.
#include "LedgerProgram.h"

#include "accounts/finrpt/dmFinRpt.h"
#include "accounts/ledgers/CostSheet.h"
#include "accounts/ledgers/CostSheetAccrued.h"
#include "accounts/ledgers/CostSheetSummary.h"
#include "app/MainForm.h"
#include "app/shared/Session.h"
#include "platform/db/Query.h"
#include "testkit/LedgerCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>

#include <random>

using namespace ledgertest;
using platform::db::ClientDataSet;
using platform::db::execute;

namespace {

// The apostrophe would end a quoted SQL text early, so selecting this job works only where the
// number is bound or escaped.
const QString AirJob = QStringLiteral("J'AIR1");

// Equality is member by member and exact on the amount. Expected values therefore have to go
// through the same rounding as the program's, or be compared with a tolerance instead.
struct Row {
    QString account;
    QString side;
    double amount;
    bool operator==(const Row&) const = default;
};

// Reads the list from first to last in its present order, so a comparison with expected rows
// checks the order too. The list is left at its end.
std::vector<Row> rowsOf(ClientDataSet& list)
{
    std::vector<Row> rows;
    for (list.First(); !list.Eof(); list.Next())
        rows.push_back({list.FieldByName("ac_code").AsString(), list.FieldByName("dr_cr").AsString(),
                        list.FieldByName("amount").AsFloat()});
    return rows;
}

// Saves the same five kinds of line before each test through the program's own voucher code. Job
// J0001 gets sales, a cost, a refund and a receipt, and the air job a single sale, so the tests
// can state totals by hand and compare them with ledgerProfit().
class CostSheets : public LedgerProgram
{
protected:
    void SetUp() override
    {
        LedgerProgram::SetUp();
        // A second department with a job whose number holds an apostrophe and that has no salesman.
        execute(program.database(), "INSERT INTO DEPT (DEPTCODE, DEPTNAME) VALUES ('AIR', 'AIR FREIGHT')");
        execute(program.database(),
                "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, JOB_DATE, JOB_DESCRIPTION, STATUS) "
                "VALUES ('AIR', 'J''AIR1', '2023-03-02', 'AIR IMPORT', 'O')");
        // Two lines for one job in one voucher: detail mode must list them apart, header mode must
        // add them up. 10.005 is there for its third decimal.
        save({.code = 1, .account = Customer, .date = {2023, 3, 5},
              .lines = {{Sales, "C", 10.005, "VAT", "J0001"}, {Sales, "C", 10.01, "", "J0001"}}});
        // One voucher shared by two jobs of two departments, so a sheet must pick lines and not
        // whole vouchers. Each line is 10.01 at 3.6725, which is 36.762 in the base currency.
        save({.code = 1, .account = Customer, .date = {2023, 3, 6},
              .lines = {{Sales, "C", 10.01, "", "J0001"}, {Sales, "C", 10.01, "", "J'AIR1", "AIR"}}, .rate = 3.6725});
        // A cost and a refund of part of it, both on the expense account.
        save({.code = 4, .account = Bank, .date = {2023, 3, 7},
              .lines = {{Expense, "D", 50, "", "J0001"}, {Expense, "C", 5.005, "", "J0001"}}});
        // The customer's receipt carries the job too: a balance-sheet line.
        save({.code = 3, .account = Bank, .date = {2023, 3, 8}, .lines = {{Customer, "C", 10.01, "", "J0001"}}});
    }
    // The profit of the job's profit-and-loss lines in the ledger (credits less debits).
    double ledgerProfit(const QString& job)
    {
        // Climbs the account levels from the ledger line's parent up to level one, where PL_BS 'P'
        // marks profit and loss. The net amount counts debits as positive, hence the minus sign. A
        // job without such lines gives 0 through COALESCE, and binding the number copes with the
        // apostrophe.
        return rounded(-platform::db::selectValue(
                            program.database(),
                            "SELECT COALESCE(SUM(V.NET_AMOUNT), 0) FROM VI_LEDGER V "
                            "JOIN ACLEVEL3 L3 ON L3.L3_CODE = V.PARENT_CODE JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE "
                            "JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE WHERE L1.PL_BS = 'P' AND V.JOB_NO = ?",
                            {job})
                            .toDouble());
    }
    // findData gives -1 for a code the lookup does not hold, which the check turns into a failure
    // naming the code. The assertion ends only this helper; the test itself goes on.
    static void choose(QComboBox& lookup, const QString& code)
    {
        lookup.setCurrentIndex(lookup.findData(code));
        ASSERT_GE(lookup.currentIndex(), 0) << code.toStdString();
    }
    // Clicks, expects no message, and reads the preview that the click brought to the front. The
    // name becomes the PDF's file name, so each printout in a test should have its own.
    QString printed(QPushButton& button, const QString& name, QWidget* screen)
    {
        const QStringList shown = act([&button] { button.click(); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        const QString text = previewText(name);
        // The preview is now the current tab; going back to the screen puts the next click where a
        // user would make it.
        program.main().cxPgMain->setCurrentIndex(program.main().cxPgMain->indexOf(screen));
        return text;
    }
};

TEST_F(CostSheets, DetailModeSplitsTheLinesAndAgreesWithTheLedger)
{
    auto* screen = open<TCostSheetForm>(312, QStringLiteral("Cost Sheet"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowTitle(), "Cost Sheet");
    EXPECT_FALSE(screen->btnPrint->isEnabled());
    EXPECT_LE(screen->minimumSizeHint().height(), 720) << "fits the main window on a 1280x800 screen";
    // Without a job the sheet asks for one and builds nothing, and the button must come back for
    // the next try.
    EXPECT_EQ(act([screen] { screen->cxbtnExecute->click(); }), QStringList{"Select Job No."});
    EXPECT_TRUE(screen->cxbtnExecute->isEnabled());
    screen->cxdpToDate->setDate({2023, 12, 31});
    choose(*screen->cmbJobNo, Job);
    screen->rgMode[1]->setChecked(true);
    EXPECT_TRUE(act([screen] { screen->cxbtnExecute->click(); }).isEmpty());
    TdmFinRpt& finRpt = dmFinRpt();
    // In detail mode every ledger line of the job is a row under its own account, in voucher
    // order. The second invoice appears once, since its other line belongs to the air job.
    const std::vector<Row> credits{{Sales, "C", rounded(10.005)},
                                   {Sales, "C", 10.01},
                                   {Sales, "C", rounded(10.01 * 3.6725)},
                                   {Customer, "C", 10.01}};
    EXPECT_EQ(rowsOf(finRpt.cdsTempT1), credits);
    // The refund lowers the expense instead of counting as income.
    const std::vector<Row> debits{{Expense, "D", 50}, {Expense, "C", -rounded(5.005)}};
    EXPECT_EQ(rowsOf(finRpt.cdsTempT2), debits);
    EXPECT_EQ(screen->tabs->tabText(0), "Credits");
    // Less the customer's receipt line, the sheet's difference is the job's profit in the ledger.
    EXPECT_NEAR(screen->TCIncome - screen->TCExpense - 10.01, ledgerProfit(Job), 1e-9);
    // The margin is the difference as a percentage of income, not of expense.
    EXPECT_NEAR(screen->MarginPerc, (screen->TCIncome - screen->TCExpense) * 100 / screen->TCIncome, 1e-9);

    QString text = printed(*screen->btnPrint, "detail", screen);
    EXPECT_TRUE(text.contains("COST SHEET")) << text.toStdString();
    EXPECT_TRUE(text.contains("SEA IMPORT")) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Credits\\s+INV 1")));
    // 10.005 + 10.01 + 36.762 + 10.01 = 66.787 in credits, and 50 - 5.005 = 44.995 in debits. The
    // difference of 21.792 over 66.787 gives the 32.63 percent checked below.
    EXPECT_TRUE(text.contains(QRegularExpression("Total Credits\\s+66\\.787")));
    EXPECT_TRUE(text.contains(QRegularExpression("Total Debits\\s+44\\.995")));
    EXPECT_TRUE(text.contains(QRegularExpression("%\\s+32\\.63")));
    EXPECT_FALSE(text.contains("A/cName")) << "no summary unless asked for";
    screen->cxchkDeptSum->setChecked(true);
    text = printed(*screen->btnPrint, "summary", screen);
    // The summary keeps the two sides of the account in separate columns, 50.000 and 5.005, where
    // the debit list nets the refund against the cost.
    EXPECT_TRUE(text.contains(QRegularExpression("PRINTING & STATIONERY\\s+50\\.000\\s+5\\.005"))) << text.toStdString();
    screen->cxchkDeptSum->setChecked(false);
    screen->rgShow[1]->setChecked(true);
    text = printed(*screen->btnPrint, "debits", screen);
    EXPECT_TRUE(text.contains(QRegularExpression("Debits\\s+PV 1"))) << text.toStdString();
    EXPECT_FALSE(text.contains("INV 1"));
    EXPECT_FALSE(text.contains("Total Credits")) << "the totals region goes with both lists only";
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}

// Leaves the mode at its default, in which rows stand under the voucher's header account and the
// sides are seen from there: a sale to the customer is a debit of the customer.
TEST_F(CostSheets, HeaderModeListsEachVoucherOnceUnderItsHeaderAccount)
{
    auto* screen = open<TCostSheetForm>(312, QStringLiteral("Cost Sheet"));
    ASSERT_NE(screen, nullptr);
    screen->cxdpToDate->setDate({2023, 12, 31});
    choose(*screen->cmbJobNo, Job);
    EXPECT_TRUE(act([screen] { screen->cxbtnExecute->click(); }).isEmpty());
    TdmFinRpt& finRpt = dmFinRpt();
    // The first invoice's two lines become one row of 10.005 + 10.01 = 20.015. The second counts
    // only its line for this job, 36.762. The payment is split: its refund of 5.005 stands here
    // under the bank, its cost of 50 in the other list.
    const std::vector<Row> credits{{Customer, "D", rounded(10.005) + 10.01},
                                   {Customer, "D", rounded(10.01 * 3.6725)},
                                   {Bank, "D", 10.01},
                                   {Bank, "C", rounded(5.005)}};
    const std::vector<Row> got = rowsOf(finRpt.cdsTempT1);
    // The sizes must agree before the loop, which indexes both lists by the same counter.
    ASSERT_EQ(got.size(), credits.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].account, credits[i].account);
        // The first amount is a sum of two rounded values, so a tolerance takes the place of the
        // exact comparison.
        EXPECT_NEAR(got[i].amount, credits[i].amount, 1e-9);
    }
    EXPECT_EQ(rowsOf(finRpt.cdsTempT2), (std::vector<Row>{{Bank, "C", 50}}));
    // The captions follow the header's side, so the first list, called "Credits" in detail mode,
    // is "Debits" here.
    EXPECT_EQ(screen->tabs->tabText(0), "Debits");
    EXPECT_EQ(screen->lblTotal1->text(), "Total Debits");

    // By department: only the air job's line; by a salesman without vouchers: nothing to print.
    screen->rgSheetFor[1]->setChecked(true);
    choose(*screen->cmbDept, QStringLiteral("AIR"));
    screen->rgMode[1]->setChecked(true);
    EXPECT_TRUE(act([screen] { screen->cxbtnExecute->click(); }).isEmpty());
    // The second invoice again, this time seen from the other department: only its air line is
    // taken.
    EXPECT_EQ(rowsOf(finRpt.cdsTempT1), (std::vector<Row>{{Sales, "C", rounded(10.01 * 3.6725)}}));
    const QString text = printed(*screen->btnPrint, "dept", screen);
    EXPECT_TRUE(text.contains("AIR FREIGHT")) << text.toStdString();
    EXPECT_FALSE(text.contains("SEA IMPORT"));
    screen->rgSheetFor[2]->setChecked(true);
    EXPECT_EQ(act([screen] { screen->cxbtnExecute->click(); }), QStringList{"Select Salesman."});
    // S01 is the salesman of job J0001, but the fixture names no salesman on the job's vouchers,
    // so the sheet stays empty. Execute accepts that silently, and only Print tells the user.
    choose(*screen->cmbSalesman, QStringLiteral("S01"));
    EXPECT_TRUE(act([screen] { screen->cxbtnExecute->click(); }).isEmpty());
    EXPECT_EQ(act([screen] { screen->btnPrint->click(); }), QStringList{"Sorry !!! No Records Found."});
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}

// Runs one job through the three posting choices, then closes the screen and uses the plain cost
// sheet in the same session, as both fill the lists of the same data module.
TEST_F(CostSheets, TheAccruedSheetSelectsByTheMarkAndClosesCleanly)
{
    // Marks the payment's credit line, the refund of 5.005, as accrued directly in the table. The
    // cost of 50 in the same voucher stays unmarked, so the choices below have one line of each
    // kind to tell apart.
    execute(program.database(), "UPDATE TRANDET SET RECONCILED = 'A' WHERE TRAN_CODE = 4 AND DR_CR = 'C'");
    // A global of the program, set before the screen opens because the posting choices are
    // expected to be visible right after opening. It is put back at the end of the test.
    gvCosPosting = true;
    auto* screen = open<TCostSheetAccruedForm>(333, QStringLiteral("Cost Sheet - Accrued Posting"));
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->rgAccruedPostingBox->isHidden());
    screen->cxdpToDate->setDate({2023, 12, 31});
    choose(*screen->cmbJobNo, Job);
    TdmFinRpt& finRpt = dmFinRpt();
    // Choice 0 takes the unmarked lines, 2 the marked ones and 1 both. Choice 1 is run last on
    // purpose of order: the credits read after the loop are those of the last run.
    const struct {
        int choice;
        std::vector<Row> debits;
    } cases[] = {{0, {{Expense, "D", 50}}},
                 {2, {{Expense, "C", -rounded(5.005)}}},
                 {1, {{Expense, "D", 50}, {Expense, "C", -rounded(5.005)}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        screen->rgAccruedPosting[size_t(c.choice)]->setChecked(true);
        EXPECT_TRUE(act([screen] { screen->cxbtnExecute->click(); }).isEmpty());
        EXPECT_EQ(rowsOf(finRpt.cdsTempT2), c.debits);
    }
    // The foreign-currency line reads as in the plain sheet and the ledger.
    const std::vector<Row> credits = rowsOf(finRpt.cdsTempT1);
    ASSERT_EQ(credits.size(), 4u);
    EXPECT_EQ(credits[2], (Row{Sales, "C", rounded(10.01 * 3.6725)}));
    screen->cxgrpJobDept[1]->setChecked(true);
    EXPECT_TRUE(screen->cxgrpJobNo->isHidden());
    choose(*screen->cmbDept, QStringLiteral("AIR"));
    const QString text = printed(*screen->btnPrint, "accrued", screen);
    EXPECT_TRUE(text.contains("COST SHEET")) << text.toStdString();

    // The first screen is closed and its pending events handled before the other sheet opens.
    closeScreen(screen);
    EXPECT_TRUE(program.signedIn());
    auto* sheet = open<TCostSheetForm>(312, QStringLiteral("Cost Sheet"));
    ASSERT_NE(sheet, nullptr);
    choose(*sheet->cmbJobNo, AirJob);
    sheet->cxdpToDate->setDate({2023, 12, 31});
    EXPECT_TRUE(act([sheet] { sheet->cxbtnExecute->click(); }).isEmpty());
    EXPECT_EQ(dmFinRpt().cdsTempT1.RecordCount(), 1) << "the job with an apostrophe is selected";
    gvCosPosting = false;
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}

// Each run of the screen refills the same dataset, so one reference to it serves the whole test,
// but a row must be located again after every run.
TEST_F(CostSheets, TheSummaryTotalsEachJobsProfitAndLossLines)
{
    auto* screen = open<TCostSheetSummaryForm>(313, QStringLiteral("Cost Sheet Summary"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowTitle(), "Cost Sheet Summary");
    EXPECT_FALSE(screen->lkpDept->isEnabled());
    // Upto: from the year's first day to the chosen period's end.
    screen->cxCbUpto->setChecked(true);
    // Index 2 is the third period, March, whose end still covers the fixture's vouchers of 5 to 8
    // March.
    screen->cxLkpPeriod->setCurrentIndex(2);
    EXPECT_EQ(screen->dtFrom->date(), QDate(2023, 1, 1));
    EXPECT_EQ(screen->dtTo->date(), QDate(2023, 3, 31));
    // Closed first, so that the rows read below can only come from the run that follows.
    screen->fdqCostSheetSummary.Close();
    const QString text = printed(*screen->btnExecute, "summary", screen);
    ClientDataSet& rows = screen->fdqCostSheetSummary;
    ASSERT_EQ(rows.RecordCount(), 2);
    ASSERT_TRUE(rows.Locate("JOB_NO", Job));
    // The refund to the expense account counts as income here; the receipt's customer line not at all.
    EXPECT_NEAR(rows.FieldByName("INCOME").AsFloat(), rounded(10.005) + 10.01 + rounded(10.01 * 3.6725) + rounded(5.005),
                1e-9);
    EXPECT_NEAR(rows.FieldByName("EXPENSE").AsFloat(), 50, 1e-9);
    EXPECT_NEAR(rows.FieldByName("PROFIT").AsFloat(), ledgerProfit(Job), 1e-9);
    ASSERT_TRUE(rows.Locate("JOB_NO", AirJob));
    // A job without a salesman must stay in the summary with an empty name, not drop out of it.
    EXPECT_EQ(rows.FieldByName("SALESMAN_NAME").AsString(), "");
    EXPECT_EQ(rows.FieldByName("DEPTNAME").AsString(), "AIR FREIGHT");
    EXPECT_TRUE(text.contains("COST SHEET SUMMARY")) << text.toStdString();
    EXPECT_TRUE(text.contains("Grand Total"));
    EXPECT_TRUE(text.contains("01/01/2023 - 31/03/2023"));

    // Both account boxes cleared: only the lines of those two accounts.
    screen->cbAllInc->setChecked(false);
    screen->cbAllExp->setChecked(false);
    choose(*screen->lkpIncomeAc, Sales);
    choose(*screen->lkpExpenseAc, Expense);
    EXPECT_TRUE(screen->lkpIncomeAc->isEnabled());
    printed(*screen->btnExecute, "accounts", screen);
    ASSERT_TRUE(rows.Locate("JOB_NO", Job));
    // The two accounts hold all of this job's profit-and-loss lines, so narrowing the selection to
    // them leaves its profit unchanged.
    EXPECT_NEAR(rows.FieldByName("PROFIT").AsFloat(), ledgerProfit(Job), 1e-9);
    // Only the department's jobs; no rows: no report and no message.
    screen->cbAllDept->setChecked(false);
    choose(*screen->lkpDept, QStringLiteral("AIR"));
    printed(*screen->btnExecute, "air", screen);
    EXPECT_EQ(rows.RecordCount(), 1);
    // No voucher falls in November. The button is clicked directly, as printed() would look for a
    // preview that does not open.
    screen->dtFrom->setDate({2023, 11, 1});
    screen->dtTo->setDate({2023, 11, 30});
    EXPECT_TRUE(act([screen] { screen->btnExecute->click(); }).isEmpty());
    EXPECT_TRUE(rows.IsEmpty());
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}

} // namespace

namespace {

// Adds twelve random vouchers to the fixture's and compares the sheet with a sum taken straight
// from the ledger, for mixes of tax, discount, rate and rounding that nobody worked out by hand.
TEST_F(CostSheets, RandomVouchersOnJobsAgreeWithTheLedgersProfit)
{
    // The fixed seed lets one build repeat the same vouchers on every run, so a failure can be
    // reproduced.
    std::mt19937 random(8113);
    // Both ends are included: pick(0, 5) can reach the last of the six amounts.
    auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    // Several amounts need rounding once multiplied or converted; 3.3335 lies halfway between two
    // thousandths already.
    const double amounts[] = {10.005, 10.01, 0.015, 99.995, 1234.567, 3.3335};
    const char* jobs[] = {"J0001", "J'AIR1"};
    for (int i = 0; i < 12; ++i) {
        // At most 360 days after 1 January is 27 December, so no voucher falls outside the year or
        // after the sheet's closing date.
        const QDate date = QDate(2023, 1, 1).addDays(pick(0, 360));
        const double amount = amounts[pick(0, 5)] * pick(1, 3);
        const double rate = pick(0, 2) == 0 ? 3.6725 : 1;
        const bool air = pick(0, 1) == 1;
        const char* job = jobs[air ? 1 : 0];
        const char* dept = air ? "AIR" : "OPS";
        switch (pick(0, 2)) {
        case 0:
            save({.code = 1, .account = Customer, .date = date,
                  .lines = {{Sales, "C", amount, pick(0, 1) ? "VAT" : "", job, dept}},
                  .discountPercent = pick(0, 1) ? 10.0 : 0.0, .rate = rate});
            break;
        case 1:
            // The receipt names no job, so it must not show in either sheet, and the loop below
            // has only the fixture's own receipt to take off.
            save({.code = 3, .account = Bank, .date = date, .lines = {{Customer, "C", amount}}, .rate = rate});
            break;
        default:
            // A cost and a refund of a quarter of it on the same account and job, so the netting
            // in the debit list is exercised with every payment.
            save({.code = 4, .account = Bank, .date = date,
                  .lines = {{Expense, "D", amount, pick(0, 1) ? "EVAT" : "", job, dept},
                            {Expense, "C", amount / 4, "", job, dept}},
                  .rate = rate});
        }
    }
    auto* screen = open<TCostSheetForm>(312, QStringLiteral("Cost Sheet"));
    ASSERT_NE(screen, nullptr);
    screen->cxdpToDate->setDate({2023, 12, 31});
    screen->rgMode[1]->setChecked(true);
    for (const char* job : jobs) {
        SCOPED_TRACE(job);
        choose(*screen->cmbJobNo, QLatin1String(job));
        EXPECT_TRUE(act([screen] { screen->cxbtnExecute->click(); }).isEmpty());
        // The fixture's receipt line of the first job stands on the customer, outside profit and loss.
        const double receipt = QLatin1String(job) == Job ? 10.01 : 0;
        // The tolerance is wider than in the tests above because more amounts are added up; it is
        // still far below the smallest unit of three decimals.
        EXPECT_NEAR(screen->TCIncome - screen->TCExpense - receipt, ledgerProfit(QLatin1String(job)), 1e-6);
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}

} // namespace
