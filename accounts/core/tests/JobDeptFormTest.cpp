// The job screen opened from the accounts menu in the program's main window on a scratch company:
// a new job entered, its budget recalculated from a voucher posted to it and saved through the
// screen's own save, and the save's refusal of a job without department and number.
#include "AccountsFixture.h"
#include "accounts/core/JobDept.h"
#include "accounts/core/JobDetailsReport.h"
#include "accounts/core/JobSets.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/RenderedDocument.h"
#include "platform/report/Report.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldPanel.h"
#include "testkit/LedgerCheck.h"
#include "testkit/ProgramSession.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Drives the real screen: buttons are clicked and text is typed as a user would, while the results
// are read back from the database and from the dataset the screen edits.
class JobDeptFormTest : public ::testing::Test
{
protected:
    // The asserts are fatal, so the test body never runs with a null screen. Opening must also
    // bring up no message, or a later check of messages could not be told apart from it.
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
        exec("INSERT INTO DEPT (DEPTCODE, DEPTNAME, JOB_NO) VALUES ('PRJ', 'Projects', 0)");
        const testkit::ProgramSession::Opened opened = session.openForm("AC", 105, "Job");
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        screen = qobject_cast<TJobDeptForm*>(opened.screen);
        ASSERT_NE(screen, nullptr);
    }
    void exec(const QString& sql, const QVariantList& params = {})
    {
        platform::db::execute(session.database(), sql, params);
    }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    // Returns the messages shown during the click, so an empty list means that the button did its
    // work without a warning or question.
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    // Selecting all first makes the typed text replace the old value. This works only for fields
    // edited in a QLineEdit, and a failed assert leaves just this helper, not the test that called
    // it.
    void type(const char* field, const QString& text)
    {
        auto* editor = qobject_cast<QLineEdit*>(screen->pnlDetails->editor(QLatin1String(field)));
        ASSERT_NE(editor, nullptr) << field;
        editor->setFocus();
        editor->selectAll();
        typeInto(editor, text);
    }
    // The dataset behind the screen, through which a test can set a field without going through
    // its editor, as is done for DEPTCODE.
    platform::db::ClientDataSet& job() const { return dmAccounts().Jobs().cdsJobDept; }

    testkit::ProgramSession session;
    TJobDeptForm* screen = nullptr;
};

TEST_F(JobDeptFormTest, ANewJobIsSavedWithItsBudgetRecalculatedFromItsPostings)
{
    EXPECT_EQ(screen->windowTitle(), "Job");
    EXPECT_EQ(screen->pcJob->tabText(1), "Budgeting");
    {
        // A sale of 800 already posted to the job's number.
        platform::db::Transaction save(session.database());
        // The header debits the customer 800 and the line below credits sales 800, so the voucher
        // balances for the ledger check at the end. The line already carries PRJ-7, although no
        // such job has been saved yet.
        exec("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, DUE_DATE, AC_CODE, "
             "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE) "
             "VALUES (1, 5001, 1, 1, '2023-03-10', '2023-03-10', '12020001', 'AED', 1, 800, 800, 0, 0, 'D', 'A', 'N')");
        exec("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
             "DISC_AMOUNT, TRAN_TYPE_ID, JOB_NO, DEPTCODE) VALUES (1, 5001, 1, '41010001', 'C', 800, 800, 0, 0, 0, "
             "'PRJ-7', 'PRJ')");
        save.commit();
    }

    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    EXPECT_EQ(job().FieldByName("STATUS").AsString(), "O");
    EXPECT_EQ(screen->pcJob->currentIndex(), 0);
    EXPECT_FALSE(screen->grdJobs->isEnabled()) << "the list waits while a job is edited";
    // Both missing fields are reported in one message, and the refused job stays in edit, so the
    // typing below completes the same record.
    EXPECT_EQ(click(screen->btnSave), QStringList{"Department Code cannot be empty.\nJob No cannot be empty.\n"});
    EXPECT_EQ(value("SELECT COUNT(*) FROM JOB_DEPT WHERE JOB_NO = 'PRJ-7'").toInt(), 0);

    type("JOB_NO", "PRJ-7");
    type("JOB_DESCRIPTION", "Warehouse fit-out");
    job().FieldByName("DEPTCODE").SetValue("PRJ");
    // Finds the posting by the typed job number and makes one budget row for its account, before
    // the job itself is in the table.
    EXPECT_TRUE(click(screen->btnRecalculate).isEmpty());
    auto& budget = dmAccounts().Jobs().cdsJobBudget;
    ASSERT_EQ(budget.RecordCount(), 1);
    budget.Edit();
    budget.FieldByName("BUDGETAMT").SetValue(1000);
    budget.Post();
    // The button leaves a new row ready for input, which is why its fields are set without an
    // Edit() first.
    EXPECT_TRUE(click(screen->btnAddBudget).isEmpty());
    budget.FieldByName("ACCODE").SetValue("51010001");
    // Income is budgeted as positive and cost as negative, the same signs as the posted amounts
    // have.
    budget.FieldByName("BUDGETAMT").SetValue(-400);
    budget.Post();
    EXPECT_TRUE(click(screen->btnSave).isEmpty());

    EXPECT_EQ(value("SELECT JOB_DESCRIPTION FROM JOB_DEPT WHERE DEPTCODE = 'PRJ' AND JOB_NO = 'PRJ-7'").toString(),
              "Warehouse fit-out");
    // Despite its name, VARIANCEAMT holds the amount posted: 800 from the sale, not the difference
    // of 200 from the budget.
    EXPECT_DOUBLE_EQ(value("SELECT VARIANCEAMT FROM JOB_BUDG WHERE JOB_NO = 'PRJ-7' AND ACCODE = '41010001'").toDouble(),
                     800);
    EXPECT_DOUBLE_EQ(value("SELECT BUDGETAMT FROM JOB_BUDG WHERE JOB_NO = 'PRJ-7' AND ACCODE = '51010001'").toDouble(),
                     -400);
    EXPECT_EQ(value("SELECT COUNT(*) FROM JOB_BUDG WHERE JOB_NO = 'PRJ-7'").toInt(), 2);
    EXPECT_TRUE(screen->grdJobs->isEnabled());
    const int decimals = dmAccounts().AC_BaseCurrencyDecimals();
    // The grid works out the variance as budget less posted: 1000 - 800 = 200 for sales and -400 -
    // 0 = -400 for costs, together -200.
    EXPECT_EQ(screen->grdBudget->summaryText("Variance"), QString::number(-200.0, 'f', decimals));  // 200 and -400

    // The job's report: its details and one line per budget row by account name, with totals.
    TJobDetailsReport details;
    const QStringList texts = details.Prepare(job()).render().pageTexts(0);
    const QString sales = value("SELECT AC_NAME FROM ACMASTER WHERE AC_CODE = '41010001'").toString();
    const QString costs = value("SELECT AC_NAME FROM ACMASTER WHERE AC_CODE = '51010001'").toString();
    for (const QString& expected : {QStringLiteral("JOB DETAILS"), QStringLiteral("PRJ-7"),
                                    QStringLiteral("Warehouse fit-out"), QStringLiteral("Open"), sales, costs,
                                    QStringLiteral("Budgeted"), QStringLiteral("Actuals"), QStringLiteral("Variance")})
        EXPECT_TRUE(texts.contains(expected)) << expected.toStdString() << " in " << texts.join('|').toStdString();
    // Compares two truths instead of fixing an order, so the check holds whatever names the chart
    // of accounts gives. Both names were found above, so neither index is -1.
    EXPECT_EQ(texts.indexOf(costs) < texts.indexOf(sales), costs < sales) << "ordered by account name";
    EXPECT_TRUE(click(screen->btnPrint).isEmpty());

    // An edit keeps the job's number.
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    // The cast is to a reference, so an editor that is not data-aware throws std::bad_cast instead
    // of passing unnoticed.
    EXPECT_TRUE(dynamic_cast<ui::DataAware&>(*screen->pnlDetails->editor("JOB_NO")).editorReadOnly());
    EXPECT_TRUE(click(screen->btnUndo).isEmpty());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
