// The loan screen (form 20200203) and the loan list (form 306) in the program's main window: a
// loan stored through its own save with its number drawn, its log line, its whole-amount
// schedule and its payment journal; the refusals of a posted month, a cancelled loan and a busy
// connection, each keeping the entry; a month posted by another connection during the entry; two
// connections drawing loan and journal numbers at the same moment; the printed loan and the list.
#include "PayrollScreen.h"

#include "app/shared/SessionConnections.h"
#include "payroll/E_Loan.h"
#include "payroll/E_LoanList.h"
#include "payroll/PayrollRows.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/TestCredentials.h"

#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>

#include <future>
#include <thread>

namespace {

using namespace payrolltest;
using platform::db::ClientDataSet;
using platform::db::execute;

constexpr const char* Bank = "12020001";

class LoanScreenTest : public ::testing::Test, public PayrollScreen
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join('|').toStdString();
        const testkit::ProgramSession::Opened opened = session.openForm(QStringLiteral("E"), 20200203);
        ASSERT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        screen = qobject_cast<TE_LoanForm*>(opened.screen);
        ASSERT_NE(screen, nullptr);
    }
    ClientDataSet& loan() { return screen->sets.cdsLoanHdr; }
    ClientDataSet& instalments() { return screen->sets.cdsLoanDet; }
    QStringList click(QPushButton* button) { return session.runAsUserAction([button] { button->click(); }); }
    void set(const char* name, const QVariant& value)
    {
        session.runAsUserAction([&] { loan().FieldByName(QLatin1String(name)).SetValue(value); });
    }
    // A new loan of the employee entered through the screen, starting in the month given.
    void enter(const char* employee, double amount, int count, int startMonth, const QDate& date = {2023, 2, 10})
    {
        ASSERT_TRUE(click(screen->btnNew).isEmpty()) << session.messages().join('|').toStdString();
        set("VOUCHER_DATE", date);
        set("EMP_AC_CODE", employee);
        set("LOAN_AMOUNT", amount);
        set("INSTALLMENTS", count);
        set("START_MONTH", startMonth);
        set("START_YEAR", 2023);
        set("CR_AC_CODE", Bank);
    }
    void editCurrent() { ASSERT_TRUE(click(screen->btnEdit).isEmpty()) << session.messages().join('|').toStdString(); }
    // The stored instalments of the loan: date/amount.
    QString schedule(int tranNo)
    {
        QSqlQuery rows = execute(session.database(),
                                 "select SERIAL_NO, INST_DATE, INST_AMOUNT from E_LOANDET where TRAN_CODE = 37 and "
                                 "TRAN_NO = ? order by SERIAL_NO",
                                 {tranNo});
        QStringList shown;
        while (rows.next())
            shown << rows.value(0).toString() + ":" + rows.value(1).toDate().toString("MM-dd") + "/" +
                         QString::number(rows.value(2).toDouble(), 'g', 12);
        return shown.join(" | ");
    }
    int tranNo() { return loan().FieldByName("TRAN_NO").AsInteger(); }
    void closeMonth(int period)
    {
        execute(session.database(), "update or insert into E_PAYHDR (FIN_YR_CODE, PERIOD, GENJV_VOUCHER_NO, ISCLOSED) "
                                    "values (1, ?, 0, 1) matching (FIN_YR_CODE, PERIOD)",
                {period});
    }

    TE_LoanForm* screen = nullptr;
};

TEST_F(LoanScreenTest, ANewLoanIsNumberedLoggedScheduledAndPaidOutByItsJournal)
{
    EXPECT_EQ(screen->windowTitle().toStdString(), "Loan") << "the menu caption";
    EXPECT_EQ(screen->btnDelete->text(), "&Cancel");
    EXPECT_FALSE(screen->cxBtnApply->isEnabled());
    enter("1205A001", 1000.005, 3, 3);
    EXPECT_EQ(loan().FieldByName("OP_BALANCE").AsFloat(), 1000.005) << "the opening balance follows the amount";
    EXPECT_EQ(loan().FieldByName("ISACTIVE").AsInteger(), 1);
    EXPECT_TRUE(screen->cxBtnApply->isEnabled());
    EXPECT_FALSE(screen->btnDelete->isEnabled()) << "a new loan cannot be cancelled";
    // Saved without laying out the schedule: the save lays it out from the start month.
    EXPECT_TRUE(click(screen->btnSave).isEmpty()) << session.messages().join('|').toStdString();
    const int loanNo = tranNo();
    EXPECT_EQ(schedule(loanNo), "1:03-01/333 | 2:04-01/333 | 3:05-01/333 | 4:06-01/1.005");
    EXPECT_EQ(value("select VOUCHER_NO from E_LOANHDR where TRAN_NO = ?", {loanNo}).toInt(), 1);
    EXPECT_EQ(count("select VR_NO from TRANNO where TRAN_CODE = 37 and FIN_YR_CODE = 1"), 1);
    const int journalNo = value("select LOANJV_VOUCHER_NO from E_LOANHDR where TRAN_NO = ?", {loanNo}).toInt();
    ASSERT_GT(journalNo, 0);
    EXPECT_EQ(journalLines(journalNo), "1205A001//D/1000.005 | 12020001//C/1000.005");
    EXPECT_EQ(value("select NARRATION || '/' || REF_DOC_NO from TRANHEAD where TRAN_CODE = 19 and VOUCHER_NO = ?",
                    {journalNo})
                  .toString(),
              "Loan Paid to ALI/P");
    EXPECT_EQ(count("select count(*) from TRANSLOG where TRAN_CODE = 37 and TRAN_NO = ? and TRAN_TYPE = 'Insert'",
                    {loanNo}),
              1);
    EXPECT_EQ(screen->lblStatus->text(), "Active");
    EXPECT_FALSE(screen->lblPaid->isVisible());

    // Lowered to 1000 and laid out again: 333, 333, 333 and 1; the journal is rewritten under
    // its number.
    editCurrent();
    EXPECT_TRUE(screen->btnDelete->isEnabled());
    set("LOAN_AMOUNT", 1000);
    EXPECT_TRUE(click(screen->cxBtnApply).isEmpty());
    EXPECT_EQ(instalments().RecordCount(), 4);
    EXPECT_TRUE(click(screen->btnSave).isEmpty()) << session.messages().join('|').toStdString();
    EXPECT_EQ(schedule(loanNo), "1:03-01/333 | 2:04-01/333 | 3:05-01/333 | 4:06-01/1");
    EXPECT_EQ(journalLines(journalNo), "1205A001//D/1000.000 | 12020001//C/1000.000");
    EXPECT_EQ(count("select count(*) from TRANHEAD where TRAN_CODE = 19 and NARRATION starting with 'Loan Paid'"), 1);
    EXPECT_EQ(count("select count(*) from TRANSLOG where TRAN_CODE = 37 and TRAN_NO = ? and TRAN_TYPE = 'Edit'",
                    {loanNo}),
              1);

    // March posted: one instalment repaid.
    closeMonth(3);
    screen->sets.Open();
    ASSERT_TRUE(loan().Locate("TRAN_NO", loanNo));
    EXPECT_TRUE(click(screen->cxBtnGetBalance).isEmpty());
    EXPECT_EQ(screen->lblPaid->text(), "333.000");
    EXPECT_EQ(screen->lblBalance->text(), "667.000");

    screen->reports.LoanReport().device = report::devices::Pdf;
    EXPECT_TRUE(click(screen->btnPrint).isEmpty()) << session.messages().join('|').toStdString();
    const QString printed =
        testkit::runTool("pdftotext", {"-layout", screen->reports.LoanReport().fileName, "-"}).out.simplified();
    for (const char* expected : {"EMPLOYEE LOAN", "Employee Name: ALI", "Loan Amount 1000.000", "Starting Month/Year 3/2023",
                                 "4 01/06/2023 1.000", "Loan Paid 333.000", "Loan Balance 667.000"})
        EXPECT_TRUE(printed.contains(QLatin1String(expected))) << expected << "\n" << printed.toStdString();

    // The journal screen shows the voucher sets the payment journal is written through.
    editCurrent();
    set("LOAN_AMOUNT", 1200);
    ASSERT_NE(session.openForm("AC", 1005, QStringLiteral("Journal")).screen, nullptr);
    const QStringList refused = click(screen->btnSave);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].startsWith("Please close ") && refused[0].endsWith(" before saving the loan."))
        << refused[0].toStdString();
    EXPECT_TRUE(screen->sets.Editing()) << "the entry stays";
    EXPECT_EQ(journalLines(journalNo), "1205A001//D/1000.000 | 12020001//C/1000.000");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(LoanScreenTest, RefusalsKeepTheEntryForCorrection)
{
    enter("1205A001", 600, 3, 3);
    ASSERT_TRUE(click(screen->btnSave).isEmpty()) << session.messages().join('|').toStdString();
    const int loanNo = tranNo();
    closeMonth(3);
    screen->sets.Open();
    ASSERT_TRUE(loan().Locate("TRAN_NO", loanNo));

    struct Case
    {
        const char* what;
        std::function<void()> act;
        const char* shown;
    };
    const Case cases[] = {
        {"editing a posted month's instalment",
         [&] {
             instalments().First();
             instalments().Edit();
         },
         "This Payroll is Closed already"},
        {"deleting it", [&] { instalments().First(), instalments().Delete(); }, "This Payroll is Closed already"},
        {"laying the schedule out again from the posted month", [&] { screen->cxBtnApply->click(); },
         "Cannot create Installment in a Closed Period"},
        {"a start before the employee joined",
         [&] {
             loan().FieldByName("EMP_AC_CODE").SetValue("1205B001");
             loan().FieldByName("START_YEAR").SetValue(2022);
             screen->cxBtnApply->click();
         },
         "Installment date cannot be less than Joining date"},
        {"a month that is none", [&] { loan().FieldByName("START_MONTH").SetValue(13); },
         "The starting month must be from 1 to 12."},
        {"a date outside the year",
         [&] {
             loan().FieldByName("EMP_AC_CODE").SetValue("1205A001");
             loan().FieldByName("START_YEAR").SetValue(2023);
             loan().FieldByName("VOUCHER_DATE").SetValue(QDate(2024, 2, 1));
             screen->btnSave->click();
         },
         "Date is outside the active financial year"},
        {"no paid-by account",
         [&] {
             loan().FieldByName("VOUCHER_DATE").SetValue(QDate(2023, 2, 10));
             loan().FieldByName("CR_AC_CODE").SetValue(QVariant());
             screen->btnSave->click();
         },
         "Paid by cannot be empty"},
        {"a save while another save holds the connection",
         [&] {
             loan().FieldByName("CR_AC_CODE").SetValue(Bank);
             platform::db::Transaction other(AccountsConnection());
             screen->btnSave->click();
         },
         "Another save is still running on this connection. Nothing was saved; please save again."},
    };
    editCurrent();
    for (const Case& c : cases) {
        const QStringList shown = session.runAsUserAction([&c] { ui::Guarded(c.act); });
        EXPECT_EQ(shown.join('|').toStdString(), c.shown) << c.what;
        EXPECT_TRUE(screen->sets.Editing()) << c.what << ": the entry stays in edit";
    }
    EXPECT_EQ(schedule(loanNo), "1:03-01/200 | 2:04-01/200 | 3:05-01/200");

    // A later instalment may change; the schedule is completed and capped on saving.
    ASSERT_TRUE(instalments().Locate("SERIAL_NO", 2));
    session.runAsUserAction([&] {
        instalments().Edit();
        instalments().FieldByName("INST_AMOUNT").SetValue(150.005);
        instalments().Post();
    });
    EXPECT_TRUE(click(screen->btnSave).isEmpty()) << session.messages().join('|').toStdString();
    EXPECT_EQ(schedule(loanNo), "1:03-01/200 | 2:04-01/150.005 | 3:05-01/200 | 4:06-01/49.995");

    // April posted by another user while this one edits: refused inside the save, entry kept.
    editCurrent();
    ASSERT_TRUE(instalments().Locate("SERIAL_NO", 2));
    session.runAsUserAction([&] {
        instalments().Edit();
        instalments().FieldByName("INST_AMOUNT").SetValue(100);
        instalments().Post();
    });
    QSqlDatabase other = QSqlDatabase::cloneDatabase(session.database().connectionName(), "posting-workstation");
    ASSERT_TRUE(other.open());
    execute(other, "insert into E_PAYHDR (FIN_YR_CODE, PERIOD, GENJV_VOUCHER_NO, ISCLOSED) values (1, 4, 0, 1)");
    other.close();
    const QStringList shown = click(screen->btnSave);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("This Payroll is Closed already: the payroll of April 2023 was posted meanwhile."))
        << shown[0].toStdString();
    EXPECT_EQ(schedule(loanNo), "1:03-01/200 | 2:04-01/150.005 | 3:05-01/200 | 4:06-01/49.995");
    EXPECT_TRUE(screen->sets.Editing() || instalments().ChangeCount() > 0) << "the entry stays";
    EXPECT_TRUE(click(screen->btnUndo).isEmpty());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(LoanScreenTest, ACancelledLoanRefusesEditsAndItsInstalmentsStayInThePayroll)
{
    enter("1205A001", 500, 2, 4);
    ASSERT_TRUE(click(screen->btnSave).isEmpty()) << session.messages().join('|').toStdString();
    const int loanNo = tranNo();
    const int journalNo = loan().FieldByName("LOANJV_VOUCHER_NO").AsInteger();
    editCurrent();
    session.answers().answer(ui::MsgButton::Yes);
    EXPECT_EQ(click(screen->btnDelete).join('|'), "Are you sure you want to cancel this Loan");
    EXPECT_EQ(value("select ISACTIVE from E_LOANHDR where TRAN_NO = ?", {loanNo}).toInt(), 0);
    EXPECT_EQ(screen->lblStatus->text(), "Cancelled");
    EXPECT_EQ(count("select count(*) from TRANSLOG where TRAN_CODE = 37 and TRAN_NO = ? and TRAN_TYPE = 'Cancel'",
                    {loanNo}),
              1);
    EXPECT_EQ(click(screen->btnEdit).join('|'), "This Loan is Cancelled");
    EXPECT_FALSE(screen->sets.Editing());
    EXPECT_EQ(schedule(loanNo), "1:04-01/250 | 2:05-01/250");
    EXPECT_EQ(journalLines(journalNo), "1205A001//D/500.000 | 12020001//C/500.000") << "its journal stays";
    const std::map<QString, Money> april = payroll::ReadNetPay(session.database(), 1, 4, QDate(2023, 4, 1), 3);
    ASSERT_TRUE(april.count("1205A001"));
    EXPECT_EQ(april.at("1205A001"), Money(-250)) << "the instalment is still retained in April";

    // A loan taken over partly repaid: no payment journal, the paid part counts from the start.
    enter("1205B001", 900, 3, 2);
    set("OP_BALANCE", 300.005);
    EXPECT_TRUE(click(screen->btnSave).isEmpty()) << session.messages().join('|').toStdString();
    EXPECT_EQ(schedule(tranNo()), "1:02-01/100 | 2:03-01/100 | 3:04-01/100 | 4:05-01/0.005");
    EXPECT_EQ(loan().FieldByName("LOANJV_VOUCHER_NO").AsInteger(), 0);
    EXPECT_EQ(count("select count(*) from TRANHEAD where TRAN_CODE = 19 and NARRATION starting with 'Loan Paid'"), 1);
    EXPECT_TRUE(click(screen->cxBtnGetBalance).isEmpty());
    EXPECT_EQ(screen->lblPaid->text(), "599.995");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(LoanScreenTest, TwoConnectionsDrawingLoanAndJournalNumbersAtOnceGetTheirOwn)
{
    enter("1205A001", 100, 1, 3);
    ASSERT_TRUE(click(screen->btnSave).isEmpty()) << session.messages().join('|').toStdString();
    const int firstJournal = loan().FieldByName("LOANJV_VOUCHER_NO").AsInteger();
    enter("1205B001", 10.01, 1, 3);
    std::promise<void> holding;
    std::promise<QString> drawn;
    std::future<QString> otherNumbers = drawn.get_future();
    const platform::db::ConnectionSettings settings{
        platform::db::DatabaseName::embedded(session.database().databaseName()), testkit::testCredentials()};
    std::thread other([&] {
        platform::db::ScopedConnection connection(settings, "other-workstation");
        QString numbers;
        try {
            platform::db::Transaction save(connection.database());
            for (int code : {37, 19})
                numbers += platform::db::selectValue(connection.database(),
                                                     "update TRANNO set VR_NO = VR_NO + 1 where TRAN_CODE = ? and "
                                                     "FIN_YR_CODE = 1 returning VR_NO",
                                                     {code})
                               .toString() +
                           "/";
            holding.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            save.commit();
        } catch (...) {
            holding.set_value();
        }
        drawn.set_value(numbers);
    });
    holding.get_future().wait();
    const QStringList shown = click(screen->btnSave);
    other.join();
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_EQ(otherNumbers.get(), QString("2/%1/").arg(firstJournal + 1));
    EXPECT_EQ(loan().FieldByName("VOUCHER_NO").AsInteger(), 3);
    EXPECT_EQ(loan().FieldByName("LOANJV_VOUCHER_NO").AsInteger(), firstJournal + 2);
    EXPECT_EQ(journalLines(firstJournal + 2), "1205B001//D/10.010 | 12020001//C/10.010");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST(LoanListTest, TheListShowsPaidAndBalanceByEmployeeAndChoosesByTypeAndEmployee)
{
    PayrollScreen payroll(payrollCompany([](const QSqlDatabase& db) {
        // DANA's and EMAD's loans of 1000 have January's instalment; January is posted. A third
        // loan of DANA's is repaid but for a fraction.
        execute(db, "insert into E_PAYHDR (FIN_YR_CODE, PERIOD, GENJV_VOUCHER_NO, ISCLOSED) values (1, 1, 0, 1)");
        execute(db, "insert into E_LOANHDR (FIN_YR_CODE, TRAN_CODE, TRAN_NO, VOUCHER_NO, VOUCHER_DATE, EMP_AC_CODE, "
                    "LOAN_AMOUNT, OP_BALANCE, INSTALLMENTS, ISACTIVE) values (1, 37, 950, 7, '2022-11-01', '1205D001', "
                    "10.01, 10.01, 1, 1)");
        execute(db, "insert into E_LOANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, INST_DATE, INST_AMOUNT) "
                    "values (37, 950, 1, '2023-01-01', 10.0099)");
        execute(db, "insert into E_LOANHDR (FIN_YR_CODE, TRAN_CODE, TRAN_NO, VOUCHER_NO, VOUCHER_DATE, EMP_AC_CODE, "
                    "LOAN_AMOUNT, OP_BALANCE, INSTALLMENTS, ISACTIVE) values (1, 37, 951, 8, '2022-10-01', '1205A001', "
                    "10.005, 0, 1, 1)");
    }));
    ASSERT_TRUE(payroll.session.signedIn());
    const testkit::ProgramSession::Opened opened = payroll.session.openForm(QStringLiteral("E"), 306);
    ASSERT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
    auto* screen = qobject_cast<TE_LoanListForm*>(opened.screen);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowTitle(), "Loan List");
    EXPECT_FALSE(screen->cxLkpEmployee->isEnabled());
    screen->reports.LoanListReport().device = report::devices::Pdf;
    const auto print = [&](QRadioButton* type, const QString& employee = {}) {
        payroll.session.runAsUserAction([&] {
            screen->dtAsOn->setDate(QDate(2023, 6, 30));
            type->setChecked(true);
            (employee.isEmpty() ? screen->rbAllEmployees : screen->rbSelected)->setChecked(true);
            if (!employee.isEmpty())
                screen->cxLkpEmployee->setCurrentIndex(screen->cxLkpEmployee->findData(employee));
        });
        const QStringList shown = payroll.session.runAsUserAction([screen] { screen->cxbtnExecute->click(); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        return testkit::runTool("pdftotext", {"-layout", screen->reports.LoanListReport().fileName, "-"}).out;
    };
    const auto lineOf = [](const QString& text, const char* start) {
        const qsizetype at = text.indexOf(QLatin1String(start));
        return at < 0 ? std::string() : text.mid(at, text.indexOf('\n', at) - at).simplified().toStdString();
    };
    const QString all = print(screen->rbAll);
    EXPECT_TRUE(all.contains("LOAN LIST")) << all.toStdString();
    EXPECT_TRUE(all.contains("As on 30/06/2023"));
    EXPECT_EQ(lineOf(all, "15/12/2022 901"), "15/12/2022 901 DANA 1000.000 100.000 900.000");
    EXPECT_EQ(lineOf(all, "01/11/2022 7"), "01/11/2022 7 DANA 10.010 10.010 0.000")
        << "10.0099 repaid shows as 10.010 and still is not complete";
    EXPECT_EQ(lineOf(all, "01/10/2022 8"), "01/10/2022 8 ALI 10.005 10.005 0.000") << "taken over fully repaid";
    EXPECT_EQ(lineOf(all, "15/12/2022 902"), "15/12/2022 902 EMAD 1000.000 50.000 950.000");
    EXPECT_TRUE(all.simplified().contains("Total 2020.015 170.015 1850.000")) << all.toStdString();

    const QString outstanding = print(screen->rbOutstanding);
    EXPECT_TRUE(outstanding.contains("901") && outstanding.contains("902"));
    EXPECT_FALSE(lineOf(outstanding, "01/11/2022 7").empty()) << "a fraction short is outstanding";
    EXPECT_TRUE(lineOf(outstanding, "01/10/2022 8").empty());

    const QString completed = print(screen->rbCompleted);
    EXPECT_FALSE(lineOf(completed, "01/10/2022 8").empty());
    EXPECT_TRUE(lineOf(completed, "01/11/2022 7").empty()) << completed.toStdString();
    EXPECT_FALSE(completed.contains("DANA"));

    const QString dana = print(screen->rbAll, "1205D001");
    EXPECT_TRUE(screen->cxLkpEmployee->isEnabled());
    EXPECT_TRUE(dana.contains("DANA"));
    EXPECT_FALSE(dana.contains("EMAD"));
    EXPECT_FALSE(dana.contains("ALI"));
}

} // namespace
