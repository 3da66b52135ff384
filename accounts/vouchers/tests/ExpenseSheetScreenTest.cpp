// The expense sheet in the program's main window on a scratch company, opened from its voucher
// form number: rows stored as debit and credit line pairs, an edit that renumbers, lines kept in
// place with their allocations and reconciliation marks, cancel, the screen's refusals, and the
// print with its built-in layout or a template file, read back from a PDF.
#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/dmFinRpt.h"
#include "accounts/vouchers/ExpenseSheet.h"
#include "accounts/vouchers/ExpenseSheetReport.h"
#include "accounts/vouchers/ExpenseSheetSets.h"
#include "app/MainForm.h"
#include "app/base/PreviewRBForm.h"
#include "app/shared/ReportFolders.h"
#include "app/shared/Session.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/RtmFormat.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/DbEdits.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::db::ClientDataSet;

// Accounts the tests expect in the scratch company. The codes also appear literally in the
// expected line lists, so a change here has to be made there too.
const QString Expense = QStringLiteral("52010001");
const QString Cash = QStringLiteral("12020001");
const QString Bank = QStringLiteral("12030003");

// Works the screen as a user does, through its buttons and data sets, and checks the outcome in
// the database instead of trusting what the screen shows. Messages and questions come back as
// lists of texts, so an unexpected one fails the test that caused it.
class ExpenseSheetScreenTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString(); }

    // Gives null when the opened screen is of another type, which is why each test asserts on the
    // result before using it.
    TExpenseSheetForm* open()
    {
        const testkit::ProgramSession::Opened opened = session.openForm("AC", 1023, QStringLiteral("Expense Sheet"));
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<TExpenseSheetForm*>(opened.screen);
    }
    // Returns the texts shown during the click. A question is answered from session.answers(), so
    // its answer has to be queued before the click, not after.
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    void clickOk(QPushButton* button)
    {
        // For clicks that must pass without a message. The assertion leaves only this helper: the
        // failure is recorded, but the calling test goes on.
        const QStringList shown = click(button);
        ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    }
    // A row through the screen's Add button, filled as the grid fills it.
    void addRow(TExpenseSheetForm* screen, const QString& expense, double amount, const QString& paying = {})
    {
        // Add opens a new row with a proposed paying account; leaving out paying keeps that
        // proposal. Post puts the row into the screen's data set only, and nothing reaches the
        // database until save.
        clickOk(screen->cxbtnAdd);
        ClientDataSet& rows = screen->Sets().cdsExpDet;
        rows.FieldByName("Exp_Ac_Code").SetValue(expense);
        if (!paying.isEmpty())
            rows.FieldByName("Ac_Code").SetValue(paying);
        rows.FieldByName("Narration").SetValue(QStringLiteral("row ") + QString::number(amount));
        rows.FieldByName("Amount").SetValue(amount);
        rows.Post();
    }
    void save(TExpenseSheetForm* screen)
    {
        const QStringList shown = click(screen->btnSave);
        ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    // The sheet's lines as "serial:sno:side:account:amount" in serial order.
    QStringList lines(int tranNo)
    {
        QStringList out;
        // The account codes are trimmed so they compare with the plain constants. Amounts print in
        // short form, so a stored 10.010 reads 10.01.
        QSqlQuery q = platform::db::execute(
            session.database(),
            "SELECT SERIAL_NO, SNO, DR_CR, TRIM(AC_CODE), AMOUNT FROM TRANDET WHERE TRAN_CODE = 23 AND TRAN_NO = ? "
            "ORDER BY SERIAL_NO",
            {tranNo});
        while (q.next())
            out << QStringLiteral("%1:%2:%3:%4:%5")
                       .arg(q.value(0).toInt())
                       .arg(q.value(1).toInt())
                       .arg(q.value(2).toString(), q.value(3).toString())
                       .arg(q.value(4).toDouble());
        return out;
    }
    double balance(const QString& account)
    {
        // An account without balance rows counts as 0. Debits are positive, so an expense raises
        // the balance.
        return value("SELECT COALESCE(SUM(CUR_AMOUNT), 0) FROM ACBALANCE WHERE AC_CODE = ?", {account}).toDouble();
    }

    // The test framework builds a new fixture for each test, so each one starts with its own
    // session.
    testkit::ProgramSession session;
};

TEST_F(ExpenseSheetScreenTest, ThreeRowsAreSixLinesAndRemovingTheMiddleRowRenumbers)
{
    TExpenseSheetForm* screen = open();
    ASSERT_NE(screen, nullptr);
    // -1 stands for no current sheet; a successful save replaces it with the stored number.
    EXPECT_EQ(screen->Sets().ATran_No, -1) << "no sheet in the year: the screen opens empty";
    EXPECT_TRUE(screen->Sets().cdsExpHead.IsEmpty());

    clickOk(screen->btnNew);
    EXPECT_TRUE(screen->cxbtnAdd->isEnabled());
    addRow(screen, Expense, 10.01);
    EXPECT_EQ(screen->Sets().cdsExpDet.FieldByName("Ac_Code").AsString(), Cash) << "the first cash account proposed";
    addRow(screen, Expense, 33.33, Bank);
    addRow(screen, Expense, 0.07);
    save(screen);
    const int tranNo = screen->Sets().ATran_No;
    ASSERT_GT(tranNo, 0);
    // The header carries account 0 and a zero amount, as the money is in the lines alone. Joining
    // the amount into text in SQL prints all of its fifteen decimals.
    EXPECT_EQ(value("SELECT VOUCHER_NO || '/' || TRIM(AC_CODE) || '/' || AMOUNT || '/' || DR_CR || '/' || TRAN_STATUS "
                    "FROM TRANHEAD WHERE TRAN_CODE = 23 AND TRAN_NO = ?", {tranNo}).toString(),
              QStringLiteral("1/0/0.000000000000000/D/A"));
    EXPECT_EQ(lines(tranNo), (QStringList{"1:1:D:52010001:10.01", "2:2:C:12020001:10.01", "3:1:D:52010001:33.33",
                                          "4:2:C:12030003:33.33", "5:1:D:52010001:0.07", "6:2:C:12020001:0.07"}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 23 AND TRAN_TYPE = 'Insert'").toInt(), 1);
    // 10.01, 33.33 and 0.07 together.
    EXPECT_DOUBLE_EQ(balance(Expense), 43.41);
    EXPECT_EQ(screen->Sets().cdsExpDet.RecordCount(), 3);
    EXPECT_EQ(screen->cxdbeVoucherNo->text(), QStringLiteral("1"));

    // Edit: the middle row goes (answering No first keeps it), the lines after it move down.
    clickOk(screen->btnEdit);
    ClientDataSet& rows = screen->Sets().cdsExpDet;
    // Record numbers start at 1, so this is the row of 33.33 paid from the bank.
    rows.SetRecNo(2);
    session.answers().answer(ui::MsgButton::No);
    EXPECT_EQ(click(screen->cxbtnDel), QStringList{"Are you sure you want to delete this line?"});
    EXPECT_EQ(rows.RecordCount(), 3);
    session.answers().answer(ui::MsgButton::Yes);
    // The question itself comes back as a shown text, so clickOk would fail here.
    click(screen->cxbtnDel);
    save(screen);
    EXPECT_EQ(lines(tranNo), (QStringList{"1:1:D:52010001:10.01", "2:2:C:12020001:10.01", "3:1:D:52010001:0.07",
                                          "4:2:C:12020001:0.07"}));
    // The deleted row was the only one paid from the bank, so its balance has to return to 0.
    EXPECT_DOUBLE_EQ(balance(Bank), 0.0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 23 AND TRAN_TYPE = 'Edit'").toInt(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(ExpenseSheetScreenTest, AnAllocatedOrReconciledLineStaysThroughAnEditOfAnotherRowAndRefusesChange)
{
    // Switched on before the sheet is entered, so that its expense lines are open items a journal
    // can be allocated against.
    platform::db::execute(session.database(), "UPDATE ACMASTER SET BILL_ALLOCATION = 'Y' WHERE AC_CODE = ?", {Expense});
    TExpenseSheetForm* screen = open();
    ASSERT_NE(screen, nullptr);
    clickOk(screen->btnNew);
    addRow(screen, Expense, 100.01, Bank);
    addRow(screen, Expense, 25.5);
    save(screen);
    const int tranNo = screen->Sets().ATran_No;

    // A journal credits the expense account and is allocated against the first row's line; the
    // bank line of the first row is reconciled.
    {
        // Header, lines, allocation and mark are committed together, each written after the rows
        // it refers to.
        platform::db::Transaction write(session.database());
        // Year, date and currency are copied from the sheet, so the journal falls in the same open
        // period. The high number keeps it clear of those the program hands out.
        platform::db::execute(session.database(),
                              "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, DUE_DATE, "
                              "AC_CODE, CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, "
                              "TRAN_STATUS, TRAN_TYPE) SELECT 5, 900001, FIN_YR_CODE, 1, VOUCHER_DATE, VOUCHER_DATE, '0', "
                              "CURRENCY_CODE, 1, 0, 0, 0, 0, 'D', 'A', 'N' FROM TRANHEAD WHERE TRAN_CODE = 23 AND TRAN_NO = ?",
                              {tranNo});
        // Cash is debited and the expense account credited with 40 each, so the journal balances
        // and the ledger check at the end can still pass.
        for (auto [serial, account, side] : {std::tuple{1, Cash, "D"}, std::tuple{2, Expense, "C"}})
            platform::db::execute(session.database(),
                                  "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, "
                                  "DISC_FC_AMOUNT, DISC_AMOUNT, TRAN_TYPE_ID) VALUES (5, 900001, ?, ?, ?, 40, 40, 0, 0, 0)",
                                  {serial, account, QLatin1String(side)});
        platform::db::execute(session.database(),
                              "INSERT INTO BILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, "
                              "ALLOC_SERIAL_NO, AC_CODE, APPL_AMOUNT, APPL_FC_AMOUNT, CONV_FACTOR, DR_CR) "
                              "VALUES (5, 900001, 2, 23, ?, 1, ?, 40, 40, 1, 'C')",
                              {tranNo, Expense});
        platform::db::execute(session.database(),
                              "UPDATE TRANDET SET RECONCILED = 'Y' WHERE TRAN_CODE = 23 AND TRAN_NO = ? AND SERIAL_NO = 2",
                              {tranNo});
        write.commit();
    }
    const auto remaining = [this, tranNo] {
        return value("SELECT SUM(BAL_FC_AMOUNT) FROM UNALLOC WHERE TRAN_CODE = 23 AND TRAN_NO = ? "
                     "AND SERIAL_NO = 1", {tranNo}).toDouble();
    };
    const double before = remaining();

    // The second row changes; the first row's lines are not written again.
    clickOk(screen->btnEdit);
    ClientDataSet& rows = screen->Sets().cdsExpDet;
    rows.SetRecNo(2);
    rows.Edit();
    rows.FieldByName("Amount").SetValue(26.75);
    rows.Post();
    save(screen);
    EXPECT_EQ(lines(tranNo), (QStringList{"1:1:D:52010001:100.01", "2:2:C:12030003:100.01", "3:1:D:52010001:26.75",
                                          "4:2:C:12020001:26.75"}));
    // A save that deleted and inserted all lines would show the same list above but could lose the
    // allocation and the mark, so both are looked up separately.
    EXPECT_EQ(value("SELECT COUNT(*) FROM BILLALLO WHERE ALLOC_TRAN_CODE = 23 AND ALLOC_TRAN_NO = ?", {tranNo}).toInt(), 1);
    EXPECT_EQ(value("SELECT RECONCILED FROM TRANDET WHERE TRAN_CODE = 23 AND TRAN_NO = ? AND SERIAL_NO = 2", {tranNo})
                  .toString(),
              QStringLiteral("Y"));
    EXPECT_DOUBLE_EQ(remaining(), before);

    // Changing, or deleting, the allocated row is refused and nothing is written; the entry stays.
    struct Case
    {
        const char* name;
        std::function<void(ClientDataSet&)> change;
    };
    const Case cases[] = {
        {"amount of the allocated row", [](ClientDataSet& r) { r.SetRecNo(1); r.Edit(); r.FieldByName("Amount").SetValue(90.0); r.Post(); }},
        {"deleting the allocated row", [](ClientDataSet& r) { r.SetRecNo(1); r.Delete(); }},
        {"moving the reconciled line", [](ClientDataSet& r) { r.SetRecNo(1); r.Edit(); r.FieldByName("Ac_Code").SetValue(Cash); r.Post(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickOk(screen->btnEdit);
        c.change(rows);
        EXPECT_EQ(click(screen->btnSave), QStringList{expense_sheet::LineLocked});
        EXPECT_TRUE(screen->btnSave->isEnabled()) << "the entry stays for Undo";
        // Four lines with the old first amount show that the refused save left the stored sheet
        // alone.
        EXPECT_EQ(lines(tranNo).size(), 4);
        EXPECT_EQ(lines(tranNo).front(), QStringLiteral("1:1:D:52010001:100.01"));
        // Undo drops the refused change, so the next case starts from the stored rows.
        clickOk(screen->btnUndo);
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(ExpenseSheetScreenTest, CancelWritesOnlyTheStatusAndNoKeepsTheSheetActive)
{
    TExpenseSheetForm* screen = open();
    ASSERT_NE(screen, nullptr);
    clickOk(screen->btnNew);
    addRow(screen, Expense, 10.05);
    save(screen);
    const int tranNo = screen->Sets().ATran_No;
    // The mark is set to show that a reconciled line does not stop a cancel, unlike an edit, and
    // that the cancel leaves the mark in place.
    platform::db::execute(session.database(),
                          "UPDATE TRANDET SET RECONCILED = 'Y' WHERE TRAN_CODE = 23 AND TRAN_NO = ? AND SERIAL_NO = 2",
                          {tranNo});

    session.answers().answer(ui::MsgButton::No);
    EXPECT_EQ(click(screen->btnDelete), QStringList{"Are you sure you want to cancel this voucher?"});
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM TRANHEAD WHERE TRAN_CODE = 23 AND TRAN_NO = ?", {tranNo}).toString(),
              QStringLiteral("A"));

    session.answers().answer(ui::MsgButton::Yes);
    click(screen->btnDelete);
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM TRANHEAD WHERE TRAN_CODE = 23 AND TRAN_NO = ?", {tranNo}).toString(),
              QStringLiteral("C"));
    EXPECT_EQ(value("SELECT RECONCILED FROM TRANDET WHERE TRAN_CODE = 23 AND TRAN_NO = ? AND SERIAL_NO = 2", {tranNo})
                  .toString(),
              QStringLiteral("Y"));
    // The lines stay in the table with their amounts; the balance is 0 because the sheet's status
    // is no longer active.
    EXPECT_EQ(lines(tranNo).size(), 2);
    EXPECT_DOUBLE_EQ(balance(Expense), 0.0);
    // Asks whether the image would show within its screen, which does not depend on the main
    // window itself being visible.
    EXPECT_TRUE(screen->CancelledImage->isVisibleTo(screen));
    // A cancelled sheet is neither edited nor cancelled again.
    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    EXPECT_FALSE(screen->btnSave->isEnabled());
    // No question is asked this time, so no answer is queued.
    EXPECT_TRUE(click(screen->btnDelete).isEmpty());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(ExpenseSheetScreenTest, RefusalsOfRowsDatesAndJobsAndTheClosedPeriodOnSave)
{
    TExpenseSheetForm* screen = open();
    ASSERT_NE(screen, nullptr);
    clickOk(screen->btnNew);
    ClientDataSet& rows = screen->Sets().cdsExpDet;

    clickOk(screen->cxbtnAdd);
    // A failed Post leaves the row open, so the same row is completed step by step: first the
    // expense account is missing, then the paying account.
    EXPECT_THROW(rows.Post(), std::exception) << expense_sheet::NoExpenseAccount.toStdString();
    rows.FieldByName("Exp_Ac_Code").SetValue(Expense);
    // Add has already proposed a cash account, so it must be cleared to reach this refusal.
    rows.FieldByName("Ac_Code").Clear();
    EXPECT_THROW(rows.Post(), std::exception) << expense_sheet::NoPayingAccount.toStdString();
    rows.FieldByName("Ac_Code").SetValue(Cash);

    // The job search without a department says so and changes nothing.
    const QStringList shown =
        session.runAsUserAction([screen] { screen->ExpenseSheetGridDBTableViewJob_No1PropertiesButtonClick(); });
    EXPECT_EQ(shown, QStringList{"Select Department and continue."});
    EXPECT_TRUE(rows.FieldByName("Job_No").IsNull());
    rows.FieldByName("Amount").SetValue(12.34);
    rows.Post();

    ClientDataSet& head = screen->Sets().cdsExpHead;
    const QDate start = dmAccounts().AC_TrStDate();
    // The day before the first allowed date is refused as soon as the field is set, without
    // waiting for Save; the first day itself is accepted.
    EXPECT_THROW(head.FieldByName("VOUCHER_DATE").SetValue(QDateTime(start.addDays(-1), QTime())), std::exception);
    head.FieldByName("VOUCHER_DATE").SetValue(QDateTime(start, QTime()));
    save(screen);
    const int tranNo = screen->Sets().ATran_No;

    // An edited sheet cannot move into a closed period.
    platform::db::execute(session.database(),
                          "UPDATE PERIODS SET CLOSED = 1 WHERE FIN_YR_CODE = ? AND START_DATE <= ? AND END_DATE >= ?",
                          {dmAccounts().AC_ActiveFinYrCode(), start.addMonths(1), start.addMonths(1)});
    clickOk(screen->btnEdit);
    // This date lies within the year, so the field takes it. The closed period is found only on
    // saving, and the stored date stays the first day.
    head.FieldByName("VOUCHER_DATE").SetValue(QDateTime(start.addMonths(1), QTime()));
    EXPECT_EQ(click(screen->btnSave), QStringList{expense_sheet::PeriodClosed});
    EXPECT_EQ(value("SELECT CAST(VOUCHER_DATE AS DATE) FROM TRANHEAD WHERE TRAN_CODE = 23 AND TRAN_NO = ?", {tranNo})
                  .toDate(),
              start);
    clickOk(screen->btnUndo);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// The sheet printed to the screen and read back from a PDF: the built-in layout with the rows by
// account name and the total, then the voucher type's template file, then a template of the
// layout's own name.
TEST_F(ExpenseSheetScreenTest, PrintsTheSheetWithItsBuiltInLayoutOrATemplateFile)
{
    QTemporaryDir reports;
    // Setting KEEP_PDF in the environment leaves the folder with its PDFs behind for a look at the
    // output.
    reports.setAutoRemove(qEnvironmentVariableIsEmpty("KEEP_PDF"));
    const QString previousReports = gvACReportsPath;
    // The reports folder is a program-wide setting, put back at the end. Pointing it at an empty
    // folder means the first print finds no template file and has to use the built-in layout.
    gvACReportsPath = reports.path();
    TExpenseSheetForm* screen = open();
    ASSERT_NE(screen, nullptr);
    clickOk(screen->btnNew);
    screen->Sets().cdsExpHead.FieldByName("VOUCHER_DATE").SetValue(QDateTime(QDate(2023, 3, 14), QTime()));
    // The third decimal is deliberate: 10.005 and 10.01 must print as 10.005 and 10.010 with a
    // total of 20.015, so rounding to two places would show.
    addRow(screen, Expense, 10.005);
    addRow(screen, Expense, 10.01, Bank);
    ClientDataSet& rows = screen->Sets().cdsExpDet;
    // The row added last is still the current one, so the cheque goes on the bank row.
    rows.Edit();
    rows.FieldByName("Cheque_No").SetValue(QStringLiteral("CHQ-77"));
    rows.FieldByName("Cheque_date").SetValue(QDate(2023, 3, 20));
    rows.Post();
    save(screen);
    dmFinRpt().SetPrintCompDet(true);  // as the voucher print dialog leaves it with company details

    // Prints through the button, takes the preview from the page that comes to the front, writes
    // its document to a PDF and returns the text. The sheet's page is brought back afterwards so
    // that the next print starts from it.
    const auto printed = [&](const char* pdfName) {
        const QStringList shown = click(screen->btnPrint);
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        TMainForm& main = session.main();
        auto* preview = qobject_cast<TPreviewRBForm*>(main.page(main.cxPgMain->currentIndex())->screen.data());
        // Without a preview the text is empty, and the checks on its contents then fail.
        if (!preview)
            return QString();
        const QString pdf = reports.filePath(QLatin1String(pdfName));
        report::writePdf(preview->preview->document(), pdf);
        main.cxPgMain->setCurrentIndex(main.cxPgMain->indexOf(screen));
        // The layout option keeps the printed columns in place, and the dash sends the text to
        // standard output.
        return testkit::runTool("pdftotext", {"-layout", pdf, "-"}).out;
    };
    const QString expenseName = value("SELECT AC_NAME FROM ACMASTER WHERE AC_CODE = ?", {Expense}).toString().trimmed();
    const QString bankName = value("SELECT AC_NAME FROM ACMASTER WHERE AC_CODE = ?", {Bank}).toString().trimmed();
    const QString text = printed("builtin.pdf");
    for (const QString& expected :
         {QStringLiteral("Expense Sheet"), QStringLiteral("Voucher No"), QStringLiteral("14/03/2023"),
          QStringLiteral("Expense Name"), QStringLiteral("Cash / Bank"), QStringLiteral("Cheque Date"), expenseName,
          bankName, QStringLiteral("CHQ-77"), QStringLiteral("20/03/2023"), QStringLiteral("10.005"),
          QStringLiteral("10.010"), QStringLiteral("Total Amount"), QStringLiteral("20.015"), QStringLiteral("Prepared By"),
          QStringLiteral("Checked By"), QStringLiteral("Approved By"), QStringLiteral("Test Freight"),
          QStringLiteral("row 10.005")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // The box is part of the layout but hidden, so its text must not reach the PDF.
    EXPECT_FALSE(text.contains("Continued..")) << "a hidden box";
    EXPECT_LT(text.indexOf("10.005"), text.indexOf("10.010")) << "rows in the sheet's order";

    // A template file replaces the built-in layout: the type's own one first, else one named as
    // the layout.
    const auto writeTemplate = [&reports](const QString& file, const QString& title) {
        // The template is the built-in layout with another title: the title tells which file was
        // used, and the total shows that the data still arrives.
        auto layout = ExpenseSheetLayout();
        layout->componentsNamedAs<report::LabelComponent>(QStringLiteral("Title")).front()->text = title;
        report::saveTemplate(*layout, reports.filePath(file));
    };
    // The file name comes from the first template registered for transaction code 23, in the
    // list's sort order.
    const QString typeTemplate =
        value("SELECT FIRST 1 VCHRTMNAME FROM RPTTEMPLATES WHERE PKGCODE = 'AC' AND TRAN_CODE = 23 "
              "ORDER BY SORTORDER, VCHRPTDESC").toString();
    ASSERT_FALSE(typeTemplate.isEmpty());
    // Both files exist for the first of these prints, so it proves which one has priority;
    // removing the type's file then leaves only the one named after the layout.
    writeTemplate(QStringLiteral("rptExpenseSheet.rtm"), QStringLiteral("Site Expenses"));
    writeTemplate(typeTemplate, QStringLiteral("Petty Cash Sheet"));
    QString withTemplate = printed("type.pdf");
    EXPECT_TRUE(withTemplate.contains("Petty Cash Sheet")) << withTemplate.toStdString();
    EXPECT_TRUE(withTemplate.contains("20.015"));
    ASSERT_TRUE(QFile::remove(reports.filePath(typeTemplate)));
    withTemplate = printed("own.pdf");
    EXPECT_TRUE(withTemplate.contains("Site Expenses")) << withTemplate.toStdString();
    EXPECT_FALSE(withTemplate.contains("Petty Cash Sheet"));

    gvACReportsPath = previousReports;
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
