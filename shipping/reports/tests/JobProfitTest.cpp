// The job profit and buying-and-selling screens opened from the shipping menu on a scratch company
// whose vouchers book income and costs to jobs: an invoice in dollars with a tax line, an invoice
// of three lines, two equal lines of one payment, a credit note, a cancelled invoice, a purchase,
// a cash memo of a department whose code holds a quote mark and a job never invoiced.
#include "JobVoucherRows.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/DateEditor.h"
#include "shipping/reports/S_JobBuySell.h"
#include "shipping/reports/S_JobProfit.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <map>

namespace {

using job_vouchers::writeVoucher;

testkit::ProgramOptions withJobVouchers()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        const char* rows[] = {
            "INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, ACTIVEACC) VALUES ('12010077', 'Zeta Traders', '1201', 1)",
            "INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, ACTIVEACC) VALUES ('12010078', 'Alpha Traders', '1201', 1)",
            "INSERT INTO DEPT (DEPTCODE, DEPTNAME) VALUES ('SEX', 'Sea Exports')",
            "INSERT INTO DEPT (DEPTCODE, DEPTNAME) VALUES ('S''Q', 'Quay''s Jobs')",
            "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS, CONSKEY) VALUES ('SEX', 'J-1', 'O', 0)",
            "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, JOB_DATE, STATUS, CONSKEY) VALUES ('S''Q', 'J-2', '2023-02-01', 'O', 0)",
            "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS, CONSKEY) VALUES ('SEX', 'J-3', 'O', 0)",
            "INSERT INTO S_JOBNO (FIN_YR_CODE, JOB_TYPE, JOB_NO, PREFIX, JOB_DESC, DEPTCODE) VALUES "
            "(1, 'Q''', 0, 'Q/', 'Quay''s Jobs', 'S''Q')",
            // Buying and selling: a sea job with two charge lines and an invoice (a cancelled one of a
            // higher number aside), an air job of a type with a quote mark never invoiced, and a job
            // without charge lines.
            "INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, MASTER_BL_NO, AGENTKEY) VALUES "
            "(7, 'SE/0010', 'SE', '2023-03-01', 'O', 'MBL-0010', 5)",
            "INSERT INTO S_SEACHARGES (JOB_KEY, SLNO, SEACHARGE_KEY, CHARGEKEY, BUYAMOUNT, SELLAMOUNT) VALUES "
            "(7, 1, 1, 1, 10.005, 15.01)",
            "INSERT INTO S_SEACHARGES (JOB_KEY, SLNO, SEACHARGE_KEY, CHARGEKEY, BUYAMOUNT, SELLAMOUNT) VALUES "
            "(7, 1, 2, 2, 20, 36.762)",
            "INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, JOB_TYPE, JOB_KEY, HOUSE_KEY, JOB_NO, "
            "TOTAL_AMOUNT, AMOUNT, EXCH_RATE, TRAN_STATUS) VALUES (1, 501, '2023-03-10', 1, 'SE', 7, 1, 'SE/0010', "
            "10.01, 36.76, 3.6725, 'A')",
            "INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, JOB_TYPE, JOB_KEY, HOUSE_KEY, JOB_NO, "
            "TOTAL_AMOUNT, AMOUNT, EXCH_RATE, TRAN_STATUS) VALUES (2, 502, '2023-03-11', 1, 'SE', 7, 1, 'SE/0010', "
            "99, 99, 1, 'U')",
            "INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, MAWB_NO, AGENTKEY) VALUES "
            "(7, 'A''/0001', 'A''', '2023-03-02', 'O', 'M-777', 6)",
            "INSERT INTO S_AIRCHARGES (JOB_KEY, SLNO, AIRCHARGE_KEY, CHARGEKEY, BUYAMOUNT, SELLAMOUNT) VALUES "
            "(7, 1, 1, 1, 5.5, 4.25)",
            "INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS) VALUES "
            "(8, 'SE/0020', 'SE', '2023-03-05', 'O')",
        };
        for (const char* row : rows)
            platform::db::execute(db, row);
        writeVoucher(db, 1, 901, "2023-03-10", "12010077", 3.6725,
                     {{"41010001", "C", 10.01, "J-1"}, {"41010002", "C", 1.001, "J-1", true}});
        writeVoucher(db, 1, 902, "2023-03-12", "12010078", 1,
                     {{"41010001", "C", 12.34, "J-1"}, {"41010002", "C", 20.5, "J-1"},
                      {"41010002", "C", 3.28, "J-1", true}});
        writeVoucher(db, 4, 903, "2023-03-14", "12030003", 1,
                     {{"51010001", "D", 10.01, "J-1"}, {"51010001", "D", 10.01, "J-1"}});
        writeVoucher(db, 11, 904, "2023-03-15", "12010077", 1, {{"41010001", "D", 2.5, "J-1"}});
        writeVoucher(db, 1, 905, "2023-03-16", "12010077", 1, {{"41010001", "C", 40, "J-1"}}, "C");
        writeVoucher(db, 2, 906, "2023-03-17", "12030003", 1, {{"51010001", "D", 7.25, "J-1"}});
        writeVoucher(db, 21, 907, "2023-03-18", "12010078", 1, {{"41010001", "C", 100, "J-2"}});
        writeVoucher(db, 4, 908, "2023-03-19", "12030003", 1, {{"51010001", "D", 50, "J-3"}});
    };
    return options;
}

class JobProfitTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString(); }
    void TearDown() override { EXPECT_TRUE(testkit::ledgerIsConsistent(session.database())); }
    template <class Screen>
    Screen* open(int formNo)
    {
        const testkit::ProgramSession::Opened opened = session.openForm("SP", formNo);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<Screen*>(opened.screen);
    }
    // Prints to PDF with the screen's button; the text of the PDF written (empty when none).
    QString print(QPushButton* button, std::initializer_list<report::Report*> reports)
    {
        for (report::Report* report : reports) {
            report->device = report::devices::Pdf;
            report->fileName.clear();
        }
        const QStringList shown = session.runAsUserAction([button] { button->click(); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        EXPECT_TRUE(button->isEnabled());
        for (report::Report* report : reports)
            if (!report->fileName.isEmpty() && QFile::exists(report->fileName))
                return testkit::runTool("pdftotext", {"-layout", report->fileName, "-"}).out.simplified();
        return {};
    }
    static void contains(const QString& text, std::initializer_list<const char*> expected, bool present = true)
    {
        for (const char* e : expected)
            EXPECT_EQ(text.contains(QLatin1String(e)), present) << e << "\n" << text.toStdString();
    }
    // Each job's profit as the ledger's own lines give it: the job's rounded ledger amounts, the
    // generated tax lines aside, income positive.
    std::map<QString, double> ledgerProfit()
    {
        std::map<QString, double> profit;
        QSqlQuery q = platform::db::execute(
            session.database(),
            "SELECT JOB_NO, -SUM(NET_AMOUNT) FROM VI_LEDGER WHERE JOB_NO IN ('J-1', 'J-2') AND TRAN_CODE <> 0 "
            "AND NOT (COALESCE(TRAN_TYPE_ID, 0) = 99 AND COALESCE(TAX_CODE, '') <> '') GROUP BY JOB_NO");
        while (q.next())
            profit[q.value(0).toString()] = q.value(1).toDouble();
        return profit;
    }
    static std::map<QString, double> profitByJob(platform::db::ClientDataSet& rows)
    {
        std::map<QString, double> profit;
        for (rows.First(); !rows.Eof(); rows.Next())
            profit[rows.FieldByName("JOB_NO").AsString()] += rows.FieldByName("PROFIT").AsFloat();
        return profit;
    }
    static std::vector<report::Report*> all(TS_JobProfitForm& screen)
    {
        return {screen.rptJobProfit[0].get(), screen.rptJobProfit[1].get(), screen.rptJobProfit[2].get(),
                screen.rptJobProfit[3].get()};
    }

    testkit::ProgramSession session{withJobVouchers()};
};

TEST_F(JobProfitTest, EveryLineBookedToAnInvoicedJobCountsOnceAndTheProfitIsTheLedgers)
{
    auto* screen = open<TS_JobProfitForm>(313);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowTitle(), "Job Profit");
    EXPECT_TRUE(screen->rbTransactionDate->isChecked());
    EXPECT_TRUE(screen->rbJobWise->isChecked());
    EXPECT_FALSE(screen->cxLkpJobType->isEnabled());
    screen->cxFromDate->setValue(QDate(2023, 1, 1));
    screen->cxToDate->setValue(QDate(2023, 12, 31));
    const auto reports = all(*screen);
    const QString text = print(screen->cxbtnExecute, {reports[0], reports[1], reports[2], reports[3]});

    platform::db::ClientDataSet& rows = screen->fdqJobProfit;
    // J-1: two invoices (one row each, their tax lines aside), two equal payment lines, the
    // credit note and the purchase; the cancelled invoice never; J-2 its cash memo; J-3 is
    // never invoiced and takes no part.
    std::map<QString, int> count;
    for (rows.First(); !rows.Eof(); rows.Next())
        ++count[rows.FieldByName("JOB_NO").AsString()];
    EXPECT_EQ(count, (std::map<QString, int>{{"J-1", 6}, {"J-2", 1}}));
    EXPECT_TRUE(rows.Locate("VOUCHER_NO", 1));
    EXPECT_NEAR(rows.FieldByName("INV_AMOUNT").AsFloat(), 36.762, 1e-9);  // 10.01 at 3.6725
    EXPECT_TRUE(rows.Locate("VOUCHER_NO", 2));
    EXPECT_NEAR(rows.FieldByName("INV_AMOUNT").AsFloat(), 32.84, 1e-9);
    EXPECT_EQ(rows.FieldByName("AC_NAME").AsString(), "Alpha Traders");
    EXPECT_EQ(rows.FieldByName("CUST_NAME").AsString(), "Zeta Traders");  // the first invoice's customer
    EXPECT_TRUE(rows.Locate("VOUCHER_NO", 4));
    EXPECT_NEAR(rows.FieldByName("INV_AMOUNT").AsFloat(), -2.5, 1e-9);
    EXPECT_TRUE(rows.Locate("VOUCHER_NO", 6));
    EXPECT_NEAR(rows.FieldByName("EXP_AMOUNT").AsFloat(), 7.25, 1e-9);
    const auto profit = profitByJob(rows);
    const auto ledger = ledgerProfit();
    ASSERT_EQ(profit.size(), ledger.size());
    for (const auto& [job, amount] : ledger)
        EXPECT_NEAR(profit.at(job), amount, 1e-9) << job.toStdString();
    EXPECT_NEAR(profit.at("J-1"), 36.762 + 32.84 - 20.02 - 2.5 - 7.25, 1e-9);

    contains(text, {"JOB PROFIT REPORT", "Transaction date: 01/01/2023 - 31/12/2023", "Sea Exports", "Quay's Jobs",
                    "J-1", "J-2", "36.762", "32.840", "10.010", "(2.500)", "39.832", "Grand Total", "Job#"});
    contains(text, {"J-3", "40.000", "3.676"}, false);
}

TEST_F(JobProfitTest, FiltersCompareValuesAndEachSortPrintsItsOwnLayout)
{
    auto* screen = open<TS_JobProfitForm>(313);
    ASSERT_NE(screen, nullptr);
    screen->cxFromDate->setValue(QDate(2023, 1, 1));
    screen->cxToDate->setValue(QDate(2023, 12, 31));
    const auto reports = all(*screen);

    // A department whose code holds a quote mark selects its job and heads the report.
    screen->cbJobType->setChecked(true);
    EXPECT_TRUE(screen->cxLkpJobType->isEnabled());
    screen->cxLkpJobType->setCurrentIndex(screen->cxLkpJobType->findText("Quay's Jobs"));
    screen->rbCustomerWise->setChecked(true);
    QString text = print(screen->cxbtnExecute, {reports[0]});
    EXPECT_EQ(screen->fdqJobProfit.RecordCount(), 1);
    contains(text, {"Department: Quay's Jobs", "Alpha Traders", "100.000"});

    // Ticked with nothing chosen: no condition, no heading line. With "Job Date" J-1 is dated by
    // its first invoice (10/03/2023), J-2 by the register (01/02/2023).
    screen->cxLkpJobType->setCurrentIndex(-1);
    screen->rbJobDate->setChecked(true);
    screen->cxFromDate->setValue(QDate(2023, 3, 1));
    screen->rbDateWise->setChecked(true);
    text = print(screen->cxbtnExecute, {reports[3]});
    EXPECT_EQ(screen->fdqJobProfit.RecordCount(), 6);
    contains(text, {"Job date: 01/03/2023 - 31/12/2023", "J-1"});
    contains(text, {"Department:", "J-2"}, false);

    // The customer is the first invoice's; ungrouped prints the plain layout.
    screen->rbTransactionDate->setChecked(true);
    screen->cxFromDate->setValue(QDate(2023, 1, 1));
    screen->cbCustomer->setChecked(true);
    screen->cxLkpCustomer->setCurrentIndex(screen->cxLkpCustomer->findText("Alpha Traders"));
    screen->cbNoGrouping->setChecked(true);
    text = print(screen->cxbtnExecute, {reports[1]});
    EXPECT_EQ(screen->fdqJobProfit.RecordCount(), 1);
    contains(text, {"J-2", "100.000"});
}

TEST_F(JobProfitTest, BuyingAndSellingSumsTheChargeLinesWithTheLastActiveInvoice)
{
    auto* screen = open<TS_JobBuySellForm>(315);
    ASSERT_NE(screen, nullptr);
    screen->cxFromDate->setValue(QDate(2023, 3, 1));
    screen->cxToDate->setValue(QDate(2023, 3, 31));
    QString text = print(screen->cxbtnExecute, {screen->rptJobProfit1.get()});
    platform::db::ClientDataSet& rows = screen->cdsJobProfit;
    ASSERT_EQ(rows.RecordCount(), 2);  // the job without charge lines has no row
    ASSERT_TRUE(rows.Locate("JOB_NO", "SE/0010"));
    EXPECT_NEAR(rows.FieldByName("BUYAMOUNT").AsFloat(), 30.005, 1e-9);
    EXPECT_NEAR(rows.FieldByName("SELLAMOUNT").AsFloat(), 51.772, 1e-9);
    EXPECT_NEAR(rows.FieldByName("profit").AsFloat(), 21.767, 1e-9);
    EXPECT_EQ(rows.FieldByName("INVNO").AsInteger(), 501);
    EXPECT_NEAR(rows.FieldByName("INVAMOUNT").AsFloat(), 36.76, 1e-9);
    ASSERT_TRUE(rows.Locate("JOB_NO", "A'/0001"));
    EXPECT_TRUE(rows.FieldByName("INVNO").IsNull());
    EXPECT_NEAR(rows.FieldByName("profit").AsFloat(), -1.25, 1e-9);
    contains(text, {"BUYING, SELLING AND PROFIT", "01/03/2023 - 31/03/2023", "SE/0010", "A'/0001", "MBL-0010",
                    "51.772", "21.767", "(1.250)", "Total"});

    // A job type with a quote mark is compared as a value.
    screen->cxLkpCbDepartment->clear();
    screen->cxLkpCbDepartment->addItem("Air quote", "A'");
    text = print(screen->cxbtnExecute, {screen->rptJobProfit1.get()});
    ASSERT_EQ(rows.RecordCount(), 1);
    EXPECT_EQ(rows.FieldByName("JOB_NO").AsString(), "A'/0001");
    contains(text, {"A'/0001"});
    contains(text, {"SE/0010"}, false);
}

} // namespace
