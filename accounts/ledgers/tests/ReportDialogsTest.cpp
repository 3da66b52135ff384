// The small report dialogs in the whole program: the chart of accounts, the party list, the job
// list and the salesman commission, opened from their form numbers and printed to the preview, read back as text.
#include "LedgerProgram.h"

#include "accounts/ledgers/COAReport.h"
#include "accounts/ledgers/JobListPrn.h"
#include "accounts/ledgers/PartyList.h"
#include "accounts/ledgers/SMCommRptDlg.h"
#include "app/MainForm.h"
#include "platform/db/Query.h"
#include "testkit/LedgerCheck.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>

using namespace ledgertest;

namespace {

// Each report is printed to the preview and judged by the text read back. Printing puts the
// preview in front, so a test brings its dialog back with front before it changes the choices and
// prints again.
class ReportDialogs : public LedgerProgram
{
protected:
    // For runs that are expected to find rows: any message fails the check. Runs that should find
    // nothing go through act directly, because they leave no preview to read. The name tells the
    // previews of one test apart.
    QString printed(QPushButton& button, const QString& name)
    {
        const QStringList shown = act([&button] { button.click(); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        // A click on a disabled button does nothing in Qt, so a button left disabled by the report
        // would silently swallow the next run.
        EXPECT_TRUE(button.isEnabled());
        return previewText(name);
    }
    // The tab is found by pointer, so the dialog has to be the tab's own widget; for any other
    // widget indexOf gives -1.
    void front(QWidget* screen)
    {
        program.main().cxPgMain->setCurrentIndex(program.main().cxPgMain->indexOf(screen));
    }
};

TEST_F(ReportDialogs, TheChartPrintsDownToTheChosenLevel)
{
    auto* screen = open<TCOAReportForm>(301);
    ASSERT_NE(screen, nullptr);
    // isVisibleTo tells whether the control itself is hidden within the dialog, whether or not the
    // dialog is on screen at the moment.
    EXPECT_FALSE(screen->cxdeFrmDate->isVisibleTo(screen));
    EXPECT_FALSE(screen->cxpgRpts->tabBar()->isVisibleTo(screen));
    EXPECT_EQ(screen->cxcbAcLevel->currentText(), "Level 4");
    // The level is the index in the combo box, not the number in its text. Index 0 prints neither
    // the debtors group nor the customers, 1 adds the group and 2 the customers as well. The order
    // 2, 0, 1 puts a shallow print after a deep one and a deeper one after that, so rows left from
    // an earlier run would show.
    const struct {
        int level;
        bool groups3, accounts;
    } cases[] = {{2, true, true}, {0, false, false}, {1, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        front(screen);
        screen->cxcbAcLevel->setCurrentIndex(c.level);
        const QString text = printed(*screen->cxbtnExecute, QStringLiteral("chart%1").arg(c.level));
        EXPECT_TRUE(text.contains("CHART OF ACCOUNTS")) << text.toStdString();
        // This group is expected at each of the three levels, so an empty print cannot pass for a
        // short one.
        EXPECT_TRUE(text.contains("CURRENT ASSETS"));
        EXPECT_EQ(text.contains("TRADE DEBTORS"), c.groups3);
        EXPECT_EQ(text.contains("GULF TRADERS"), c.accounts);
    }
}

TEST_F(ReportDialogs, ThePartyListPrintsTheDebtorsChosen)
{
    auto* screen = open<TPartyListForm>(302);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->cxdeFrmDate->isVisibleTo(screen));
    EXPECT_EQ(screen->cxbtnExecute->text(), "Print");
    // Local debtors: none.
    EXPECT_EQ(act([screen] { screen->cxbtnExecute->click(); }), QStringList{"Sorry !!! No Records Found."});
    screen->cxrgLO[1]->setChecked(true);
    const QString text = printed(*screen->cxbtnExecute, "parties");
    // Either spelling of the heading is accepted.
    EXPECT_TRUE(text.contains("DEBTORS LIST(OVERSEAS)") || text.contains("DEBTORS LIST(Overseas)")) << text.toStdString();
    EXPECT_TRUE(text.contains("GULF TRADERS"));
    front(screen);
    // The overseas choice made above stays in force; only the type changes, and the same customer
    // has to be listed.
    screen->cxRgType[1]->setChecked(true);
    EXPECT_TRUE(printed(*screen->cxbtnExecute, "parties2").contains("GULF TRADERS"));
}

// The dates place the jobs: J0001 is listed up to 31 March but not up to 31 January, closed job
// J0002 only up to 31 December, and J0003 has no date and is listed even in the shortest range.
TEST_F(ReportDialogs, TheJobListListsUndatedJobsWhateverTheDates)
{
    auto* screen = open<TJobListPrnForm>(311, QStringLiteral("Job List"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->dtpFromDate->date(), QDate(2023, 1, 1));
    EXPECT_EQ(screen->dtpToDate->date(), QDate(2023, 12, 31));
    screen->dtpToDate->setDate({2023, 3, 31});
    QString text = printed(*screen->OKBtn, "open");
    EXPECT_TRUE(text.contains("JOB LIST REPORT - ACTIVE JOBS")) << text.toStdString();
    EXPECT_TRUE(text.contains("J0001"));
    EXPECT_FALSE(text.contains("J0002"));
    EXPECT_TRUE(text.contains(QRegularExpression("From\\s+01/01/2023\\s+to\\s+31/03/2023"))) << text.toStdString();
    EXPECT_TRUE(text.contains("OPERATIONS"));
    EXPECT_TRUE(text.contains("AHMED"));

    front(screen);
    screen->cxRgShowJobs[1]->setChecked(true);
    // The From date is still 1 January, so the narrowed To date alone leaves the closed job out.
    EXPECT_EQ(act([screen] { screen->OKBtn->click(); }), QStringList{"Sorry !!! No Records Found."})
        << "the closed job is dated after the range";
    screen->dtpToDate->setDate({2023, 12, 31});
    text = printed(*screen->OKBtn, "closed");
    EXPECT_TRUE(text.contains("JOB LIST REPORT - CLOSED JOBS"));
    EXPECT_TRUE(text.contains("J0002"));

    front(screen);
    screen->cxRgShowJobs[2]->setChecked(true);
    screen->dtpToDate->setDate({2023, 1, 31});
    text = printed(*screen->OKBtn, "both");
    EXPECT_TRUE(text.contains("JOB LIST REPORT")) << text.toStdString();
    // With both kinds chosen the heading names no status, so the plain title must not be followed
    // by one.
    EXPECT_FALSE(text.contains("ACTIVE JOBS"));
    EXPECT_TRUE(text.contains("J0003")) << "an undated job of any status";
    EXPECT_FALSE(text.contains("J0001"));
}

TEST_F(ReportDialogs, TheCommissionIsPaidOnEachJobsNetIncome)
{
    // J0001: 250 of income, with a discount of 25, and 10.005 of cost; J0005: more cost than income.
    save({.code = 1, .account = Customer, .date = {2023, 3, 12}, .lines = {{Sales, "C", 250, "", "J0001"}},
          .discountPercent = 10});
    // Only lines that carry the job number count for the job: 250 less 10.005 leaves 239.995 for
    // J0001.
    save({.code = 4, .account = Bank, .date = {2023, 3, 14}, .lines = {{Expense, "D", 10.005, "", "J0001"}}});
    save({.code = 1, .account = Customer, .date = {2023, 3, 15}, .lines = {{Sales, "C", 10.01, "", "J0005"}}, .rate = 3.6725});
    // The income of J0005 is 10.01 at 3.6725, or 36.762, so a cost of 99 leaves it at -62.238.
    save({.code = 4, .account = Bank, .date = {2023, 3, 16}, .lines = {{Expense, "D", 99, "", "J0005"}}});

    auto* screen = open<TSMCommRptDlgForm>(314);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->cxdeFrmDate->date(), QDate(2023, 1, 1));
    EXPECT_EQ(screen->cxdeToDate->date(), QDate(2023, 12, 31));
    EXPECT_EQ(screen->cxcalcCommPerc->value(), 0);
    // An index above 0 rules out both -1 for a missing name and the first entry of the list.
    EXPECT_EQ(screen->cxLkpCbSman->findText("AHMED") > 0, true);

    // Job wise at 5%.
    screen->rgRptType[1]->setChecked(true);
    screen->cxcalcCommPerc->setValue(5);
    QString text = printed(*screen->cxbtnExecute, "jobwise");
    // The job with a loss keeps its row in the report; it only goes without a commission.
    ASSERT_EQ(screen->fdqCommRpt.RecordCount(), 2);
    ASSERT_TRUE(screen->fdqCommRpt.Locate("JOB_NO", "J0001"));
    // The header's discount is a line of the discount account, not of the job.
    EXPECT_DOUBLE_EQ(screen->fdqCommRpt.FieldByName("AMOUNT").AsFloat(), 239.995);
    // 11.99975 kept to four decimals, the tie to the even digit.
    EXPECT_DOUBLE_EQ(screen->fdqCommRpt.FieldByName("commission").AsFloat(), 11.9998);
    ASSERT_TRUE(screen->fdqCommRpt.Locate("JOB_NO", "J0005"));
    EXPECT_LT(screen->fdqCommRpt.FieldByName("AMOUNT").AsFloat(), 0);
    // Null and not 0 or a negative amount, so a loss is not set off against the commission of
    // other jobs.
    EXPECT_TRUE(screen->fdqCommRpt.FieldByName("commission").Value().isNull()) << "no commission on a loss";
    for (const char* shown : {"JOB WISE SALESMAN COMMISSION", "AHMED", "OPERATIONS", "J0001", "5%", "01/01/2023 - 31/12/2023"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();

    // At 0% no job gets a commission.
    front(screen);
    screen->cxcalcCommPerc->setValue(0);
    // The text is not needed here; the run refills fdqCommRpt, which the loop then reads row by
    // row without moving the current record.
    printed(*screen->cxbtnExecute, "zero");
    for (int row = 0; row < screen->fdqCommRpt.ViewCount(); ++row)
        EXPECT_TRUE(screen->fdqCommRpt.ValueAt(row, screen->fdqCommRpt.FieldByName("commission")).isNull());

    // A range without ledger rows prints nothing.
    front(screen);
    // The first voucher saved above is of 12 March, so a range ending in February holds none.
    screen->cxdeToDate->setDate({2023, 2, 28});
    EXPECT_EQ(act([screen] { screen->cxbtnExecute->click(); }), QStringList{"Sorry !!! No Records Found."});

    // Invoice wise: From is the start and To the end of the range.
    screen->cxdeToDate->setDate({2023, 3, 31});
    // This leaves out the invoice of 12 March and keeps the one of 15 March, which is where the
    // customer's name comes from.
    screen->cxdeFrmDate->setDate({2023, 3, 13});
    screen->rgRptType[0]->setChecked(true);
    screen->cxcalcCommPerc->setValue(5);
    text = printed(*screen->cxbtnExecute, "invoicewise");
    EXPECT_TRUE(text.contains("SALESMAN COMMISSION")) << text.toStdString();
    EXPECT_TRUE(text.contains("GULF TRADERS"));
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}

} // namespace
