// The monthly bank reconciliation in the program's main window on a scratch company, opened from
// its accounts menu form number: months reconciled, locked and printed; the first month's date;
// the month list; the lock's checks; lines of cancelled vouchers; deleting months; and a journal
// saved on the bank afterwards showing up at the next Refresh.
#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/BankRecon.h"
#include "accounts/vouchers/Jv.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/money/Rounding.h"
#include "platform/report/ReportSettings.h"
#include "platform/ui/DataGrid.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using platform::db::ClientDataSet;

const QString Bank = QStringLiteral("12030003");  // "BANK ACCOUNT", the first bank by name
const QString Sales = QStringLiteral("41010001");
const QString Expense = QStringLiteral("52010001");

// One detail line for writeVoucher. The side is "D" or "C" as seen from the line's own account, so
// a receipt's Sales line is "C" although the bank gains by it. The amount fills both FC_AMOUNT and
// AMOUNT, since vouchers are stored at a rate of 1, and an empty cheque becomes NULL.
struct Line {
    QString account;
    QString side;
    double amount;
    QString cheque{};
};

// The helpers work the screen through its buttons and datasets, and the action helpers hand back
// the texts shown meanwhile, so an empty list means the action went through without a message.
// gtest builds a new fixture for each test, which gives each one its own session and voucher
// numbers from 9001.
class BankReconScreenTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests themselves
    // need no check of the sign-in.
    void SetUp() override { ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString(); }
    // gvCanEdit is a global that outlives the fixture. The lock test turns it off, and an
    // assertion that ends that test early would otherwise leave editing refused in the tests after
    // it.
    void TearDown() override { gvCanEdit = true; }

    QSqlDatabase db() const { return session.database(); }
    QVariant value(const QString& sql, const QVariantList& params = {}) const
    {
        return platform::db::selectValue(db(), sql, params);
    }
    void exec(const QString& sql, const QVariantList& params = {}) const { platform::db::execute(db(), sql, params); }

    // A voucher as the voucher screens store it (numbers well away from those the screens draw);
    // journals have no header account or amount of their own.
    void writeVoucher(int code, const QDate& date, const QString& account, const QString& side, double amount,
                      const std::vector<Line>& lines)
    {
        // Counted up before use, so the first voucher of a test is 9001. Tests that need the
        // number read lastTranNo() right after the call, before the next voucher moves it on.
        const int no = ++lastTranNo_;
        // The header and its lines are committed together, so the screen finds either the whole
        // voucher or nothing.
        platform::db::Transaction save(db());
        exec("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, DUE_DATE, AC_CODE, "
             "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE, "
             "NARRATION) VALUES (?, ?, 1, ?, ?, ?, ?, (SELECT BC_CODE FROM COMPANY), 1, ?, ?, 0, 0, ?, 'A', 'N', ?)",
             {code, no, no, date, date, account, amount, RoundN(2, amount), side, QStringLiteral("Voucher %1").arg(no)});
        // Serials start at 1 and follow the order of the list given. The tests rely on this to
        // address a line, as in {receipt, 2} for the second Sales line of 400.
        int serial = 0;
        for (const Line& l : lines)
            exec("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
                 "DISC_AMOUNT, TRAN_TYPE_ID, CHEQUE_NO) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?)",
                 {code, no, ++serial, l.account, l.side, l.amount, RoundN(2, l.amount),
                  l.cheque.isEmpty() ? QVariant() : QVariant(l.cheque)});
        save.commit();
    }
    int lastTranNo() const { return lastTranNo_; }

    // Yields nullptr when the form that came up is not a TBankReconForm, so callers assert on the
    // result before touching the screen.
    TBankReconForm* open()
    {
        const testkit::ProgramSession::Opened opened = session.openForm("AC", 416, QStringLiteral("Bank Reconciliation"));
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<TBankReconForm*>(opened.screen);
    }
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    // Ticks (or unticks) the line of that voucher and serial through its arrow.
    QStringList toggle(TBankReconForm* screen, int tranNo, int serial)
    {
        // MoveRightClick works on the dataset's current record, so Locate has to put the cursor on
        // the wanted line first. A caller that reads fields afterwards reads them from this same
        // line.
        ClientDataSet& lines = screen->sets.cdsBankRecon;
        EXPECT_TRUE(lines.Locate(QStringLiteral("TRAN_NO;SERIAL_NO"), {tranNo, serial})) << tranNo << "/" << serial;
        return session.runAsUserAction([screen] { screen->MoveRightClick(); });
    }
    // Writes a balance as the user's typing would leave it: the amount is a magnitude and the side
    // stands in a field of its own, so minus 500 is given as 500 with "C". The tests press Edit
    // before calling this.
    static void setBalance(TBankReconForm* screen, const char* amount, const char* side, double value, const char* drCr)
    {
        ClientDataSet& month = screen->sets.cdsBankBalance;
        month.Edit();
        month.FieldByName(QLatin1String(amount)).SetValue(value);
        month.FieldByName(QLatin1String(side)).SetValue(QLatin1String(drCr));
        month.Post();
    }
    // Puts amount and side into one text, so a wrong side fails as clearly as a wrong amount. Four
    // decimals show the balance as finely as it is stored: 759.51 on the debit side reads
    // "759.5100D".
    static QString balance(TBankReconForm* screen, const char* amount, const char* side)
    {
        const ClientDataSet& month = screen->sets.cdsBankBalance;
        return QString::number(month.FieldByName(QLatin1String(amount)).AsFloat(), 'f', 4) +
               month.FieldByName(QLatin1String(side)).AsString();
    }
    // Reads the months from the combo box rather than the table, so the tests see the choice and
    // the order offered to the user.
    static QStringList months(TBankReconForm* screen)
    {
        QStringList shown;
        for (int i = 0; i < screen->LkpPeriod->count(); ++i)
            shown << screen->LkpPeriod->itemText(i);
        return shown;
    }
    QString printed(TBankReconForm* screen)
    {
        // The device has to be chosen before the click, because the click does the printing. The
        // report then leaves its path in fileName, and "-" makes pdftotext write the text to its
        // output instead of a file.
        screen->reports.rptBankRecon.device = report::devices::Pdf;
        const QStringList shown = click(screen->btnPrint);
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        return testkit::runTool("pdftotext", {"-layout", screen->reports.rptBankRecon.fileName, "-"}).out;
    }
    // Edit, the closing balance, Save and Lock && New with Yes; what was shown.
    QStringList closeMonth(TBankReconForm* screen, double closing)
    {
        EXPECT_TRUE(click(screen->btnEdit).isEmpty());
        setBalance(screen, "CL_BALANCE", "CL_DRCR", closing, "D");
        QStringList shown = click(screen->btnSave);
        // The answer is set before the click, because the question is asked while the click is
        // still running. A lock that succeeds therefore returns one text, the question itself;
        // callers check for a size of 1, and a refusal would add to it.
        session.answers().answer(ui::MsgButton::Yes);
        shown += click(screen->btnLock);
        return shown;
    }

    testkit::ProgramSession session;

private:
    int lastTranNo_ = 9000;
};

// Follows one bank through January and February into March. The figures hang together: the books
// hold 1000 + 10.01 - 250.5 = 759.51, the bank statement for January shows 1010.01 because the
// payment has not cleared, and the two meet at 759.51 when February clears it.
TEST_F(BankReconScreenTest, TwoMonthsAreReconciledLockedAndPrintedAndALaterJournalShowsAtRefresh)
{
    // The bank stands in the header with 1000 while each Sales line carries its own cheque, so the
    // reconciliation shows two lines of 600 and 400 that can be cleared separately.
    writeVoucher(3, QDate(2023, 1, 5), Bank, "D", 1000, {{Sales, "C", 600, "100"}, {Sales, "C", 400, "101"}});
    const int receipt = lastTranNo();
    writeVoucher(4, QDate(2023, 1, 31), Bank, "C", 250.5, {{Expense, "D", 250.5, "555"}});
    const int payment = lastTranNo();
    // The header account "0" and amount 0 mean the bank appears in this voucher as a detail line,
    // serial 1, and has to be found there.
    writeVoucher(5, QDate(2023, 1, 20), "0", "D", 0, {{Bank, "D", 10.01}, {Sales, "C", 10.01}});
    const int journal = lastTranNo();

    TBankReconForm* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->LkpBank->currentText(), QStringLiteral("BANK ACCOUNT"));
    EXPECT_EQ(months(screen), QStringList{"January 2023"});
    EXPECT_EQ(value("SELECT COUNT(*) FROM BANKBALANCE WHERE PERIOD_FROM = '2023-01-01'").toInt(), 3)
        << "every bank account gets its first month";

    EXPECT_TRUE(click(screen->btnRefresh).isEmpty());
    // A reference to the screen's own dataset, so it follows each later load, from January's four
    // lines to February's single cheque and March's journal.
    ClientDataSet& lines = screen->sets.cdsBankRecon;
    ASSERT_EQ(lines.RecordCount(), 4) << "the receipt's two lines, the journal's bank line, the payment";
    // 600 + 400 + 10.01 - 250.5 = 759.51 on the debit side, before anything is ticked: the system
    // balance does not depend on what the bank has cleared.
    EXPECT_EQ(balance(screen, "SYS_BALANCE", "SYS_DRCR"), QStringLiteral("759.5100D"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM BANKRECON").toInt(), 0) << "the lines wait for Save";
    ASSERT_TRUE(lines.Locate(QStringLiteral("TRAN_NO;SERIAL_NO"), {receipt, 2}));
    // The Sales line is a credit of 400, but the list is kept from the bank's side, so it stands
    // under ADEBIT. The unused side is NULL, not zero.
    EXPECT_DOUBLE_EQ(lines.FieldByName("ADEBIT").AsFloat(), 400);
    EXPECT_EQ(lines.FieldByName("ACHEQUE_NO").AsString(), QStringLiteral("101"));
    EXPECT_TRUE(lines.FieldByName("ACREDIT").IsNull());

    // January: the bank cleared the receipt and the journal; the payment's cheque is still out.
    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    EXPECT_TRUE(session.runAsUserAction([screen] { screen->cxgrdBankRecon->insertRow(); }).isEmpty());
    EXPECT_TRUE(session.runAsUserAction([screen] { screen->cxgrdBankRecon->deleteRow(); }).isEmpty());
    EXPECT_EQ(lines.RecordCount(), 4) << "lines come and go with the vouchers only";
    // Ticks 600, 400 and 10.01, which makes the reconciled balance of 1010.01 checked next.
    for (const auto& [tranNo, serial] : {std::pair{receipt, 1}, {receipt, 2}, {journal, 1}})
        EXPECT_TRUE(toggle(screen, tranNo, serial).isEmpty());
    EXPECT_EQ(balance(screen, "REC_BALANCE", "REC_DRCR"), QStringLiteral("1010.0100D"));
    // The closing balance equals the reconciled one, so the difference is zero and the lock
    // further down can go ahead.
    setBalance(screen, "CL_BALANCE", "CL_DRCR", 1010.01, "D");
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    // Save stores the ticks as dates in BDATE. The payment is left without one, which is what
    // carries it into February.
    EXPECT_EQ(value("SELECT COUNT(*) FROM BANKRECON WHERE BDATE IS NOT NULL").toInt(), 3);
    // The page has to explain the gap between the two balances: 1010.010 by the bank less the
    // outstanding 250.500 gives 759.510 in the books. All deposits were ticked, so the section for
    // outstanding ones must be missing altogether.
    const QString january = printed(screen);
    // The company's base currency has three decimals.
    for (const char* expected : {"BANK RECONCILIATION", "BANK ACCOUNT", "Outstanding Withdrawals", "250.500", "555",
                                 "Closing balance as per Bank Statement:", "1010.010 D", "759.510 D"})
        EXPECT_TRUE(january.contains(QLatin1String(expected))) << expected << "\n" << january.toStdString();
    EXPECT_FALSE(january.contains(QLatin1String("Outstanding Deposits")));

    session.answers().answer(ui::MsgButton::Yes);
    EXPECT_EQ(click(screen->btnLock).size(), 1) << "the question only";
    EXPECT_EQ(months(screen), (QStringList{"January 2023", "February 2023"}));
    // A locked month has status "C". Locking also opens the next month, whose opening balance is
    // the closing balance just locked, 1010.01.
    EXPECT_EQ(value("SELECT STATUS FROM BANKBALANCE WHERE AC_CODE = ? AND PERIOD_FROM = '2023-01-01'", {Bank}).toString(),
              QStringLiteral("C"));
    EXPECT_EQ(balance(screen, "OP_BALANCE", "OP_DRCR"), QStringLiteral("1010.0100D"));

    // February lists January's cheque until the bank clears it; cleared here it counts in February.
    ASSERT_EQ(lines.RecordCount(), 1);
    EXPECT_TRUE(lines.FieldByName("BDATE").IsNull());
    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    EXPECT_TRUE(toggle(screen, payment, 1).isEmpty());
    // The payment is dated 31 January, before the month shown, so its tick takes the first day of
    // February. A voucher dated inside the month gets its own date instead, as the test with the
    // concurrent save shows with 5 January.
    EXPECT_EQ(lines.FieldByName("BDATE").AsDate(), QDate(2023, 2, 1));
    EXPECT_EQ(lines.FieldByName("ReconMonth").AsString(), QStringLiteral("Feb-23"));
    // The carried opening of 1010.01 less the cheque of 250.5 gives 759.51, the same as the books,
    // so nothing stays outstanding in February.
    EXPECT_EQ(balance(screen, "REC_BALANCE", "REC_DRCR"), QStringLiteral("759.5100D"));
    setBalance(screen, "CL_BALANCE", "CL_DRCR", 759.51, "D");
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    const QString february = printed(screen);
    EXPECT_TRUE(february.contains(QLatin1String("759.510 D"))) << february.toStdString();
    EXPECT_FALSE(february.contains(QLatin1String("Outstanding Withdrawals"))) << "nothing left outstanding";
    session.answers().answer(ui::MsgButton::Yes);
    EXPECT_EQ(click(screen->btnLock).size(), 1);
    EXPECT_EQ(months(screen).last(), QStringLiteral("March 2023"));

    // A journal on the bank saved afterwards through its own screen, dated in the open month.
    const testkit::ProgramSession::Opened jv = session.openForm("AC", 1005, QStringLiteral("Journal"));
    auto* journalScreen = qobject_cast<TJvForm*>(jv.screen);
    ASSERT_NE(journalScreen, nullptr) << jv.messages.join('|').toStdString();
    EXPECT_TRUE(click(journalScreen->btnNew).isEmpty());
    dmAccounts().cdsTranHdrTrans.FieldByName("VOUCHER_DATE").SetValue(QDateTime(QDate(2023, 3, 15), QTime(0, 0)));
    // A debit of 77.7 to the bank and a credit of 77.7 to the expense account keep the journal
    // balanced. The Add button starts the record that the next lines fill, and Post finishes it
    // before the next one is added.
    for (const auto& [account, side] : {std::pair{Bank, "D"}, {Expense, "C"}}) {
        EXPECT_TRUE(click(journalScreen->cxbtnAdd).isEmpty());
        ClientDataSet& jvLines = dmAccounts().cdsTranDetTrans;
        jvLines.FieldByName("AC_CODE").SetValue(account);
        jvLines.FieldByName("DR_CR").SetValue(QLatin1String(side));
        jvLines.FieldByName("FC_AMOUNT").SetValue(77.7);
        jvLines.Post();
    }
    const QStringList saved = click(journalScreen->btnSave);
    ASSERT_TRUE(saved.isEmpty()) << saved.join('|').toStdString();

    EXPECT_TRUE(click(screen->btnRefresh).isEmpty());
    ASSERT_EQ(lines.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(lines.FieldByName("ADEBIT").AsFloat(), 77.7);
    EXPECT_EQ(lines.FieldByName("TRAN_ABBREV").AsString(), QStringLiteral("JV"));
    // 759.51 from the earlier months plus 77.7 makes 837.21: the system balance runs on across
    // months, although the list shows March's single line.
    EXPECT_EQ(balance(screen, "SYS_BALANCE", "SYS_DRCR"), QStringLiteral("837.2100D"));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// Puts the bank into vouchers in each place it can take here: as header account with and without a
// discount, as a detail line of a cash receipt, and as the account a sale is settled to. A
// cancelled payment is added to prove it is left out.
TEST_F(BankReconScreenTest, EveryKindOfBankMovementIsListedOnceOnTheBanksSide)
{
    // A receipt into the bank with a header discount: the discount is a generated line on the
    // header's side, so the bank is debited 100 and credited 5.
    exec("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, DUE_DATE, AC_CODE, "
         "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE) "
         "VALUES (3, 8001, 1, 8001, '2023-01-03', '2023-01-03', ?, (SELECT BC_CODE FROM COMPANY), 1, 100, 100, 5, 5, "
         "'D', 'A', 'N')",
         {Bank});
    exec("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
         "DISC_AMOUNT, TRAN_TYPE_ID) VALUES (3, 8001, 1, ?, 'C', 100, 100, 0, 0, 0)",
         {Sales});
    // The discount line has serial 100 and debits the discount account with 5. Seen from the bank
    // that is a credit, so the list must show "RV/8001 100  5 ", with the debit empty.
    exec("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
         "DISC_AMOUNT, TRAN_TYPE_ID) VALUES (3, 8001, 100, (SELECT SALES_DISC_ACCODE FROM DEFA_AC), 'D', 5, 5, 0, 0, 99)");
    // A cash receipt paid into the bank as one of its lines, and a sale settled to the bank.
    writeVoucher(3, QDate(2023, 1, 4), QStringLiteral("12020001"), "D", 30, {{Bank, "D", 20}, {Sales, "C", 50}});
    const int cashReceipt = lastTranNo();
    writeVoucher(1, QDate(2023, 1, 6), Bank, "D", 44.4, {{Sales, "C", 44.4, "777"}});
    const int sale = lastTranNo();
    writeVoucher(4, QDate(2023, 1, 7), Bank, "C", 9, {{Expense, "D", 9}});
    // Cancels the payment of 9 after it was written. If the screen still counted it, there would
    // be a fifth line and the balance would be 150.4 instead of 159.4.
    exec("UPDATE TRANHEAD SET TRAN_STATUS = 'C' WHERE TRAN_NO = ?", {lastTranNo()});

    TBankReconForm* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(click(screen->btnRefresh).isEmpty());
    QStringList listed;
    ClientDataSet& lines = screen->sets.cdsBankRecon;
    // Builds one text per line: abbreviation and number, serial, debit, credit, cheque. An amount
    // that is NULL leaves an empty place, hence the double blanks in the expected texts. The lists
    // are compared in order, so the sequence of the lines is checked too.
    for (lines.First(); !lines.Eof(); lines.Next())
        listed << QStringLiteral("%1/%2 %3 %4 %5 %6")
                      .arg(lines.FieldByName("TRAN_ABBREV").AsString())
                      .arg(lines.FieldByName("TRAN_NO").AsInteger())
                      .arg(lines.FieldByName("SERIAL_NO").AsInteger())
                      .arg(lines.FieldByName("ADEBIT").AsString(), lines.FieldByName("ACREDIT").AsString(),
                           lines.FieldByName("ACHEQUE_NO").AsString());
    EXPECT_EQ(listed, (QStringList{"RV/8001 1 100  ", "RV/8001 100  5 ", QStringLiteral("RV/%1 1 20  ").arg(cashReceipt),
                                   QStringLiteral("INV/%1 1 44.4  777").arg(sale)}));
    // 100 - 5 + 20 + 44.4 = 159.4. The cash receipt counts with its bank line of 20, not with the
    // header's 30 or the 50 of sales.
    EXPECT_EQ(balance(screen, "SYS_BALANCE", "SYS_DRCR"), QStringLiteral("159.4000D"));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// The first voucher on the bank is from February and the opening date is 17 April, so April wins.
// The month still begins on its first day, and the 5 booked in February become its opening
// balance.
TEST_F(BankReconScreenTest, TheFirstMonthStartsAtTheLaterOfTheLedgerAndTheOpeningDate)
{
    writeVoucher(5, QDate(2023, 2, 14), "0", "D", 0, {{Bank, "D", 5}, {Sales, "C", 5}});
    exec("UPDATE COMPANY SET BANKRECON_OPDATE = '2023-04-17'");
    TBankReconForm* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(months(screen), QStringList{"April 2023"});
    EXPECT_EQ(balance(screen, "OP_BALANCE", "OP_DRCR"), QStringLiteral("5.0000D")) << "the book balance before April";
    EXPECT_EQ(screen->sets.cdsBankBalance.FieldByName("PERIOD_TO").AsDate(), QDate(2023, 4, 30));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(BankReconScreenTest, WithoutVouchersTheMonthStartsAtTheWorkingStartAndOnlyPeriodStartsAreListed)
{
    // A month that does not begin an accounting period stays out of the list.
    exec("INSERT INTO BANKBALANCE (AC_CODE, PERIOD_FROM, PERIOD_TO, RECON_ID, STATUS) "
         "VALUES (?, '2023-01-15', '2023-01-31', 999, 'C')",
         {Bank});
    TBankReconForm* screen = open();
    ASSERT_NE(screen, nullptr);
    // Leaves out the row inserted above by its RECON_ID of 999, so the value read is the month the
    // screen created itself on opening.
    EXPECT_EQ(value("SELECT PERIOD_FROM FROM BANKBALANCE WHERE AC_CODE = ? AND RECON_ID <> 999", {Bank}).toDate(),
              dmAccounts().AC_TrStDate());
    // Two months are stored for the bank, both in January. A second "January 2023" here would mean
    // that the row starting on the 15th had slipped into the list.
    EXPECT_EQ(months(screen), QStringList{"January 2023"});
    EXPECT_EQ(screen->sets.PeriodFrom(), QDate(2023, 1, 1));
}

// Takes one receipt of 300 through the refusals of the lock in turn: a tiny difference, a missing
// right, and stored lines that no longer agree with the screen. Each refusal must leave a single
// open month behind.
TEST_F(BankReconScreenTest, LockNeedsAnExactZeroTheEditRightAndStoredLinesThatReconcile)
{
    writeVoucher(3, QDate(2023, 1, 5), Bank, "D", 300, {{Sales, "C", 300}});
    const int receipt = lastTranNo();
    TBankReconForm* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(click(screen->btnRefresh).isEmpty());
    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    EXPECT_TRUE(toggle(screen, receipt, 1).isEmpty());

    // Closing "C" 500 against reconciled "D" 300: a difference of "D" 800.
    setBalance(screen, "CL_BALANCE", "CL_DRCR", 500, "C");
    // With debits positive, the difference is reconciled less closing: 300 - (-500) = 800, hence
    // "D".
    EXPECT_TRUE(click(screen->btnRefreshBalance).isEmpty());
    EXPECT_EQ(balance(screen, "DIF_BALANCE", "DIF_DRCR"), QStringLiteral("800.0000D"));

    // 0.0001 off, as the balance is stored, is refused; nothing changes.
    setBalance(screen, "CL_BALANCE", "CL_DRCR", 300.0001, "D");
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    // No answer is prepared, because a difference already visible on screen is refused before the
    // question. 300 - 300.0001 gives 0.0001 on the credit side.
    EXPECT_EQ(click(screen->btnLock),
              QStringList{"Bank balance not reconciled!  \n\rThere is a difference of 0.0001C"});
    EXPECT_EQ(value("SELECT COUNT(*) FROM BANKBALANCE WHERE AC_CODE = ?", {Bank}).toInt(), 1);

    // A user who may only look cannot edit, lock or delete.
    gvCanEdit = false;
    // A disabled QPushButton ignores click(), so getting the message from each one also shows that
    // the buttons stay enabled and that the right is tested at the click.
    for (QPushButton* refused : {screen->btnEdit, screen->btnLock, screen->btnDelete})
        EXPECT_EQ(click(refused), QStringList{"Edit access denied."}) << refused->text().toStdString();
    gvCanEdit = true;

    // Balances computed on screen, then another user un-ticks the line: the stored lines decide.
    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    setBalance(screen, "CL_BALANCE", "CL_DRCR", 300, "D");
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_DOUBLE_EQ(screen->sets.Difference(), 0);
    // Changes the stored line behind the screen's back: the dataset still holds the tick and a
    // difference of zero, while the table has none.
    exec("UPDATE BANKRECON SET BDATE = NULL, BDEBIT = NULL WHERE TRAN_NO = ?", {receipt});
    session.answers().answer(ui::MsgButton::Yes);
    // The screen's balances agree, so the question comes first and the refusal second, which is
    // why the last text is compared. Counted from the stored lines it is 0 - 300, shown as "300C".
    EXPECT_EQ(click(screen->btnLock).last(),
              QStringLiteral("Bank balance not reconciled!  \n\rThere is a difference of 300C"));
    EXPECT_EQ(value("SELECT STATUS FROM BANKBALANCE WHERE AC_CODE = ?", {Bank}).toString(), QStringLiteral("O"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM BANKBALANCE WHERE AC_CODE = ?", {Bank}).toInt(), 1);
    // The failed lock must not leave the month closed on screen either, so the dataset is checked
    // beside the table.
    EXPECT_EQ(screen->sets.cdsBankBalance.FieldByName("STATUS").AsString(), QStringLiteral("O"));

    // Reconciled again it locks at exactly zero.
    screen->sets.LoadReconMonth(Bank, QDate(2023, 1, 1));
    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    // The arrow flips the tick, so this sets it only because the month was loaded again with the
    // cleared line. On the old dataset it would have taken the tick away.
    EXPECT_TRUE(toggle(screen, receipt, 1).isEmpty());
    // Edit is already in effect here. closeMonth presses it once more and expects that to show
    // nothing.
    EXPECT_EQ(closeMonth(screen, 300).size(), 1);
    EXPECT_EQ(months(screen), (QStringList{"January 2023", "February 2023"}));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(BankReconScreenTest, LockIsNotOfferedOnTheLastPeriodOfTheYear)
{
    // Stores the months directly, with January closed and December open, which saves locking
    // eleven months. Locking opens the month that follows, and December has none within the year,
    // so Edit is offered but Lock is not.
    for (const auto& [from, to, status] : {std::tuple{"2023-01-01", "2023-01-31", "C"}, {"2023-12-01", "2023-12-31", "O"}})
        exec("INSERT INTO BANKBALANCE (AC_CODE, PERIOD_FROM, PERIOD_TO, RECON_ID, OP_BALANCE, OP_DRCR, CL_BALANCE, "
             "CL_DRCR, SYS_BALANCE, SYS_DRCR, REC_BALANCE, REC_DRCR, DIF_BALANCE, DIF_DRCR, STATUS) "
             "VALUES (?, ?, ?, GEN_ID(RECON_ID, 1), 0, 'D', 0, 'D', 0, 'D', 0, 'D', 0, 'D', ?)",
             {Bank, QLatin1String(from), QLatin1String(to), QLatin1String(status)});
    TBankReconForm* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(months(screen).last(), QStringLiteral("December 2023"));
    EXPECT_TRUE(screen->btnEdit->isEnabled());
    EXPECT_FALSE(screen->btnLock->isEnabled());
    // January, locked: read-only.
    screen->LkpPeriod->setCurrentIndex(screen->LkpPeriod->count() - 2);
    // Changing the index from code loads the month just as a choice by the user does. January sits
    // second from the end, before December.
    EXPECT_EQ(screen->sets.PeriodFrom(), QDate(2023, 1, 1));
    EXPECT_FALSE(screen->btnEdit->isEnabled());
    EXPECT_FALSE(screen->btnDelete->isEnabled());
}

TEST_F(BankReconScreenTest, ASaveMeetingAnotherUsersSaveSaysSoAndKeepsTheTicks)
{
    writeVoucher(3, QDate(2023, 1, 5), Bank, "D", 300, {{Sales, "C", 300}});
    TBankReconForm* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(click(screen->btnRefresh).isEmpty());
    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    EXPECT_TRUE(toggle(screen, lastTranNo(), 1).isEmpty());
    // The engine's answer when another workstation holds the same rows.
    exec("CREATE EXCEPTION E_BUSY 'update conflicts with concurrent update'");
    // The trigger refuses each write to BANKRECON with the engine's wording. A user-defined
    // exception brings that text rather than the engine's own conflict code, so it is the text
    // that the screen has to recognise.
    exec("CREATE TRIGGER T_BUSY FOR BANKRECON BEFORE INSERT OR UPDATE AS BEGIN EXCEPTION E_BUSY; END");
    EXPECT_EQ(click(screen->btnSave),
              QStringList{"Another user was saving this reconciliation at the same time; nothing was saved. "
                          "Please load the month again."});
    EXPECT_EQ(value("SELECT COUNT(*) FROM BANKRECON").toInt(), 0);
    EXPECT_FALSE(screen->sets.cdsBankRecon.FieldByName("BDATE").IsNull()) << "the tick stays on screen";
    exec("DROP TRIGGER T_BUSY");
    // Edit after the failed save must keep the ticks. The line is not ticked again, so the one
    // stored row with BDATE 5 January proves that the earlier tick survived.
    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(value("SELECT COUNT(*) FROM BANKRECON WHERE BDATE = '2023-01-05'").toInt(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// Two payments are written and one is ticked. Cancelling that one must remove it although the bank
// had cleared it, while the other line stays.
TEST_F(BankReconScreenTest, AReconciledLineOfACancelledVoucherLeavesAtRefresh)
{
    writeVoucher(4, QDate(2023, 1, 9), Bank, "C", 120, {{Expense, "D", 120}});
    const int payment = lastTranNo();
    writeVoucher(4, QDate(2023, 1, 10), Bank, "C", 10.01, {{Expense, "D", 10.01}});
    TBankReconForm* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(click(screen->btnRefresh).isEmpty());
    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    EXPECT_TRUE(toggle(screen, payment, 1).isEmpty());
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(value("SELECT COUNT(*) FROM BANKRECON WHERE BDATE IS NOT NULL").toInt(), 1);
    // lastTranNo() is the second payment, which was not ticked: Save stores the open lines as
    // well, with their amounts.
    EXPECT_DOUBLE_EQ(value("SELECT ACREDIT FROM BANKRECON WHERE TRAN_NO = ?", {lastTranNo()}).toDouble(), 10.01);

    exec("UPDATE TRANHEAD SET TRAN_STATUS = 'C' WHERE TRAN_NO = ?", {payment});
    EXPECT_TRUE(click(screen->btnRefresh).isEmpty());
    EXPECT_EQ(screen->sets.cdsBankRecon.RecordCount(), 1);
    // The cancelled 120 no longer counts, which leaves the 10.01 paid out, on the credit side. The
    // stored row of the cancelled voucher is gone once the list is saved again.
    EXPECT_EQ(balance(screen, "SYS_BALANCE", "SYS_DRCR"), QStringLiteral("10.0100C"));
    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(value("SELECT COUNT(*) FROM BANKRECON").toInt(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(BankReconScreenTest, DeleteRemovesTheOpenMonthWhollyOrNotAtAll)
{
    writeVoucher(3, QDate(2023, 1, 5), Bank, "D", 40, {{Sales, "C", 40}});
    const int receipt = lastTranNo();
    writeVoucher(3, QDate(2023, 2, 5), Bank, "D", 60, {{Sales, "C", 60}});
    TBankReconForm* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(click(screen->btnRefresh).isEmpty());
    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    EXPECT_TRUE(toggle(screen, receipt, 1).isEmpty());
    EXPECT_EQ(closeMonth(screen, 40).size(), 1);
    ASSERT_EQ(months(screen), (QStringList{"January 2023", "February 2023"}));
    // Refresh, Edit and Save give February a stored line of its own, so the delete below has both
    // lines and a month to remove.
    EXPECT_TRUE(click(screen->btnRefresh).isEmpty());
    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    // Sums up the tables as lines, months and statuses in order of period, so "2/2/C,O" is two
    // lines and two months, January closed and February open. LIST gives NULL when there are no
    // rows and would make the whole text NULL; COALESCE turns that into "0/0/".
    const auto rows = [this] {
        return value("SELECT (SELECT COUNT(*) FROM BANKRECON) || '/' || (SELECT COUNT(*) FROM BANKBALANCE WHERE AC_CODE = ?) "
                     "|| '/' || (SELECT COALESCE(LIST(STATUS), '') FROM (SELECT STATUS FROM BANKBALANCE "
                     "WHERE AC_CODE = ? ORDER BY PERIOD_FROM)) FROM RDB$DATABASE",
                     {Bank, Bank})
            .toString();
    };
    EXPECT_EQ(rows(), QStringLiteral("2/2/C,O"));

    // A failure after the lines are gone, before the month is: the month stays as it was.
    exec("CREATE EXCEPTION E_REFUSED 'refused by the test'");
    // The trigger fires on the month's own row, after its lines were deleted in the same
    // operation. Unchanged counts afterwards show that the lines were rolled back with it.
    exec("CREATE TRIGGER T_REFUSE FOR BANKBALANCE BEFORE DELETE AS BEGIN EXCEPTION E_REFUSED; END");
    session.answers().answer(ui::MsgButton::Yes);
    const QStringList shown = click(screen->btnDelete);
    // The question and then the error, two texts in all; the successful delete below shows the
    // question alone.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.first(), QStringLiteral("Are you sure to delete reconciliation of BANK ACCOUNT for February 2023?"));
    EXPECT_TRUE(shown.last().contains(QLatin1String("refused by the test"))) << shown.last().toStdString();
    EXPECT_EQ(rows(), QStringLiteral("2/2/C,O"));

    exec("DROP TRIGGER T_REFUSE");
    session.answers().answer(ui::MsgButton::Yes);
    EXPECT_EQ(click(screen->btnDelete).size(), 1);
    // Deleting February opens January again: its status goes from "C" to "O", and its line keeps
    // the date on which it was cleared.
    EXPECT_EQ(rows(), QStringLiteral("1/1/O"));
    EXPECT_EQ(months(screen), QStringList{"January 2023"});
    EXPECT_TRUE(screen->sets.MonthOpen());
    EXPECT_EQ(value("SELECT COUNT(*) FROM BANKRECON WHERE BDATE IS NULL").toInt(), 0)
        << "January's line was cleared in January";

    // Deleting the only month leaves the bank without months until the screen opens again.
    session.answers().answer(ui::MsgButton::Yes);
    EXPECT_EQ(click(screen->btnDelete).size(), 1);
    EXPECT_EQ(rows(), QStringLiteral("0/0/"));
    EXPECT_TRUE(months(screen).isEmpty());
    EXPECT_FALSE(screen->btnEdit->isEnabled());
    screen->close();
    TBankReconForm* again = open();
    ASSERT_NE(again, nullptr);
    // With no month stored, opening the screen works out the first month anew, and the receipt of
    // 5 January makes that January again.
    EXPECT_EQ(months(again), QStringList{"January 2023"});
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

} // namespace
