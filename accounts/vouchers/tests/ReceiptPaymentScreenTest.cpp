// The receipt-and-payment screen in the program's main window, opened from its form numbers: the
// party's open items allocated by the row buttons and automatically, saved with the voucher in one
// transaction through the screen's own save, cancelled, post-dated, refused where it must be, and
// saved by two workstations at once.
#include "ReceiptPaymentFixture.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/AllocationWorkingSet.h"
#include "accounts/vouchers/BankRecon.h"
#include "accounts/vouchers/BillAllocation.h"
#include "accounts/vouchers/ReceiptPaymentRules.h"
#include "app/base/SearchEx.h"
#include "app/shared/Globals.h"
#include "app/shared/SingleInstance.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldPanel.h"
#include "testkit/LedgerCheck.h"
#include "testkit/TestCredentials.h"

#include <QLabel>
#include <QPushButton>

#include <chrono>
#include <future>
#include <thread>

namespace {

using platform::db::ClientDataSet;

// Drives the screen through its own buttons and fields and then reads the stored rows back by SQL,
// so the data sets and the database are checked apart from each other. Type 3 is a receipt, opened
// as form 1003, and type 4 a payment, opened as form 1004; customer invoices are type 1 and
// supplier invoices type 2. The helpers that act on the screen return the messages shown, so an
// empty list means that nothing was refused.
class ReceiptPaymentScreenTest : public ReceiptPaymentFixture
{
protected:
    // Needs a party chosen on the screen first, since it reads through the working set's pointer.
    // The lookup moves the set's current row. When the item is not listed the expectation fails
    // but the read still goes ahead, on whatever row is current.
    double appliedFc(TReceiptPaymentForm* screen, int code, int tranNo)
    {
        ClientDataSet& rows = screen->WorkingSet()->cdsUnalloc;
        EXPECT_TRUE(rows.Locate("TRAN_CODE;TRAN_NO", QVariantList{code, tranNo}));
        return rows.FieldByName("APPLIED_FC_AMOUNT").AsFloat();
    }
    // Counts receipts and payments together and puts no condition on the status, so a cancelled
    // voucher still counts. Zero means that a refused save left no header of either type.
    int receiptCount() const { return value("SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_CODE IN (3, 4)").toInt(); }
};

TEST_F(ReceiptPaymentScreenTest, AReceiptOfNothingTakesTheTwoChosenInvoicesAndItsCancelRestoresThem)
{
    // Ten per cent of 10.005 is 1.0005, which makes 11.0055, held to three decimals as 11.006.
    // Rounding to two decimals would give 11.01, so the amount shows up a wrong precision.
    const int taxed = invoice(1, 10.005, {}, 1, QStringLiteral("VAT10"));
    const int plain = invoice(1, 104.5);
    // Read before anything is allocated and kept, because the cancel further down must bring back
    // this same figure.
    const double taxedTotal = balanceFc(1, taxed, 999);
    EXPECT_DOUBLE_EQ(taxedTotal, 11.006) << "10.005 and its tax of 1.0005, to the fils";
    TReceiptPaymentForm* screen = open(1003);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->TrnCode, 3);
    EXPECT_EQ(screen->pnlLine->captionOf("ACNAME")->text(), QStringLiteral("Received from"));
    begin(screen, Cash, Customer);
    // Asserted and not merely expected, because the next line goes through the pointer.
    ASSERT_NE(screen->WorkingSet(), nullptr);
    EXPECT_EQ(screen->WorkingSet()->cdsUnalloc.RecordCount(), 2);
    EXPECT_TRUE(screen->btnAutoApply->isEnabled());
    EXPECT_FALSE(screen->pnlLine->editor("CHEQUE_NO")->isVisibleTo(screen)) << "cash takes no cheque";
    EXPECT_TRUE(applyRow(screen, 1, taxed).isEmpty());
    EXPECT_TRUE(applyRow(screen, 1, plain).isEmpty());
    // No amount was typed on the line. The row buttons applied 11.006 and 104.5, and their sum has
    // become the line's amount.
    EXPECT_DOUBLE_EQ(line().FieldByName("FC_AMOUNT").AsFloat(), 115.506) << "the receipt takes what was applied";

    const QStringList shown = save(screen);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_EQ(screen->ShownVoucherNo(), 1);
    const int receipt = header().FieldByName("TRAN_NO").AsInteger();
    EXPECT_DOUBLE_EQ(balanceFc(1, taxed, 999), 0);
    EXPECT_DOUBLE_EQ(balanceFc(1, plain, 999), 0);
    EXPECT_DOUBLE_EQ(balanceFc(3, receipt, 1), 0) << "the receipt's own item is settled too";
    EXPECT_EQ(value("SELECT COUNT(*) FROM BILLALLO WHERE TRAN_CODE = 3 AND TRAN_NO = ?", {receipt}).toInt(), 2);
    EXPECT_EQ(value("SELECT TRIM(AC_CODE) || ' ' || DR_CR FROM TRANHEAD WHERE TRAN_NO = ?", {receipt}).toString(),
              Cash + " D");
    EXPECT_DOUBLE_EQ(value("SELECT AMOUNT FROM TRANHEAD WHERE TRAN_NO = ?", {receipt}).toDouble(), 115.506);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 3 AND TRAN_TYPE = 'Insert'").toInt(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));

    // Cancelling gives the invoices their balances back in the transaction that cancels it.
    session.answers().answer(ui::MsgButton::Yes);
    // The Yes is queued before the click, because the question is asked while the click is still
    // being handled. The question's text comes back as the only message, so a second question or
    // an error would fail the comparison.
    const QStringList cancelled = click(screen->btnDelete);
    EXPECT_EQ(cancelled, QStringList{receipt_payment::ConfirmCancel});
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM TRANHEAD WHERE TRAN_NO = ?", {receipt}).toString(), QStringLiteral("C"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM BILLALLO WHERE TRAN_CODE = 3").toInt(), 0);
    EXPECT_DOUBLE_EQ(balanceFc(1, taxed, 999), taxedTotal);
    EXPECT_DOUBLE_EQ(balanceFc(1, plain, 999), 104.5);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 3 AND TRAN_TYPE = 'Cancel'").toInt(), 1);
    EXPECT_TRUE(screen->lblCancelled->isVisibleTo(screen));
    // A cancelled receipt takes no new allocations against live invoices.
    EXPECT_EQ(click(screen->btnEdit), QStringList{"Cannot make changes in cancelled transaction."});
    EXPECT_FALSE(screen->btnSave->isEnabled());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(ReceiptPaymentScreenTest, AutoAllocateTakesTheOldestFirstAndStoredAllocationsHoldCurrencyRateAndParty)
{
    // The two invoices come to 700 against a receipt of 500, so the order shows in the result: 300
    // goes to the first one made and the remaining 200 to the second. Newest first would give 400
    // to the second and 100 to the first.
    const int older = invoice(1, 300);
    const int newer = invoice(1, 400);
    TReceiptPaymentForm* screen = open(1003);
    ASSERT_NE(screen, nullptr);
    begin(screen, Cash, Customer);
    ASSERT_TRUE(act([&] { set(line(), "FC_AMOUNT", 500.0); }).isEmpty());
    EXPECT_TRUE(click(screen->btnAutoApply).isEmpty());
    EXPECT_DOUBLE_EQ(appliedFc(screen, 1, older), 300);
    EXPECT_DOUBLE_EQ(appliedFc(screen, 1, newer), 200);
    // Remove Allocation clears both; Auto Allocate again spreads the same way.
    EXPECT_TRUE(click(screen->cxBtnRemoveAllocation).isEmpty());
    EXPECT_DOUBLE_EQ(screen->WorkingSet()->AppliedFcTotal().toDouble(), 0);
    EXPECT_TRUE(click(screen->btnAutoApply).isEmpty());
    ASSERT_TRUE(save(screen).isEmpty());
    EXPECT_DOUBLE_EQ(balanceFc(1, older, 999), 0);
    EXPECT_DOUBLE_EQ(balanceFc(1, newer, 999), 200);
    EXPECT_DOUBLE_EQ(line().FieldByName("FC_AMOUNT").AsFloat(), 500);

    // With its allocations stored the receipt keeps its currency, rate and party.
    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    EXPECT_EQ(act([&] { set(header(), "CURRENCY_CODE", Usd); }), QStringList{receipt_payment::CurrencyAllocated});
    EXPECT_EQ(act([&] { set(header(), "CONV_RATE", 1.5); }), QStringList{receipt_payment::RateAllocated});
    EXPECT_EQ(act([&] { screen->ChooseParty(Supplier); }), QStringList{receipt_payment::PartyAllocated});
    // The message alone would not show that the change was dropped; the line must still hold the
    // old party.
    EXPECT_EQ(line().FieldByName("AC_CODE").AsString(), Customer);
    // The allocations are still stored here, yet the one message concerns the header's account, so
    // that check wins over the one for allocated parties.
    EXPECT_EQ(act([&] { screen->ChooseParty(Cash); }), QStringList{receipt_payment::SameAsHeader});
    // A partial edit of an awkward amount: less applied to the newer invoice.
    ASSERT_TRUE(act([&] {
                    // A failing ASSERT in here leaves only the lambda, not the test.
                    ClientDataSet& rows = screen->WorkingSet()->cdsUnalloc;
                    ASSERT_TRUE(rows.Locate("TRAN_CODE;TRAN_NO", QVariantList{1, newer}));
                    rows.Edit();
                    rows.FieldByName("APPLIED_FC_AMOUNT").SetValue(10.005);
                    rows.Post();
                }).isEmpty());
    ASSERT_TRUE(save(screen).isEmpty());
    // The first save applied 200 of 400. The edit must replace that by 10.005 and leave 400 -
    // 10.005 = 389.995; adding the new amount on top of the old would leave 189.995.
    EXPECT_DOUBLE_EQ(balanceFc(1, newer, 999), 389.995);
    // 500 received less 300 and 10.005 applied is 189.995. The tolerance is there because such
    // decimals are not exact in binary.
    EXPECT_NEAR(balanceFc(3, header().FieldByName("TRAN_NO").AsInteger(), 1), 189.995, 1e-9) << "left on account";
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 3 AND TRAN_TYPE = 'Edit'").toInt(), 1);

    // A second receipt; the first is found again by the search and stepped to.
    begin(screen, Cash, Customer);
    // Nothing is applied this time, so the second receipt is wholly on account and there are two
    // vouchers to find and step between.
    ASSERT_TRUE(act([&] { set(line(), "FC_AMOUNT", 10.01); }).isEmpty());
    ASSERT_TRUE(save(screen).isEmpty());
    EXPECT_EQ(screen->ShownVoucherNo(), 2);
    // Set before the click, because the dialog is modal and has to be answered while Find is still
    // running. The cast is unchecked, so the search window must be the next modal dialog to
    // appear.
    session.answers().handleModal([](QDialog& dialog) {
        auto& window = static_cast<TSearchExForm&>(dialog);
        ASSERT_TRUE(window.cxgrdSearch->dataSet()->Locate(QStringLiteral("Voucher_No"), 1));
        EXPECT_EQ(window.cxgrdSearch->dataSet()->FieldByName("Customer").AsString(), QStringLiteral("Gulf Traders"));
        window.btnOk->click();
    });
    click(screen->btnFind);
    EXPECT_EQ(screen->ShownVoucherNo(), 1);
    EXPECT_DOUBLE_EQ(appliedFc(screen, 1, newer), 10.005) << "its stored allocation shows again";
    EXPECT_TRUE(click(screen->btnNext).isEmpty());
    EXPECT_EQ(screen->ShownVoucherNo(), 2);
    EXPECT_TRUE(click(screen->btnFirst).isEmpty());
    EXPECT_EQ(screen->ShownVoucherNo(), 1);
    EXPECT_LE(screen->minimumSizeHint().width(), 1280);
    EXPECT_LE(screen->minimumSizeHint().height(), 800);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(ReceiptPaymentScreenTest, AForeignReceiptIsAllocatedByHandAndPostsTheDifferenceOfBillsAtOtherRates)
{
    // The bills have different rates, so a difference worked out at a single rate would show:
    // 70.01 taken at 3.65 throughout would give about 3.500 and not 3.275.
    const int atBill = invoice(1, 10.01, Usd, 3.6725);
    const int atOther = invoice(1, 60, Usd, 3.65);
    TReceiptPaymentForm* screen = open(1003);
    ASSERT_NE(screen, nullptr);
    begin(screen, Cash, Customer);
    // A foreign voucher is not given a currency through the party here: it is chosen.
    ASSERT_TRUE(act([&] {
                    set(header(), "CURRENCY_CODE", Usd);
                    set(header(), "CONV_RATE", 3.7);
                }).isEmpty());
    const QStringList typed = act([&] { set(line(), "FC_AMOUNT", 70.01); });
    ASSERT_TRUE(typed.isEmpty()) << typed.join('|').toStdString();
    // The button shows no message for a foreign receipt; that it did nothing is seen only in the
    // applied total staying at 0.
    EXPECT_TRUE(click(screen->btnAutoApply).isEmpty());
    EXPECT_DOUBLE_EQ(screen->WorkingSet()->AppliedFcTotal().toDouble(), 0) << "a foreign receipt is allocated by hand";
    EXPECT_TRUE(applyRow(screen, 1, atBill).isEmpty());
    EXPECT_TRUE(applyRow(screen, 1, atOther).isEmpty());
    const QStringList shown = save(screen);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    const int receipt = header().FieldByName("TRAN_NO").AsInteger();
    for (int bill : {atBill, atOther}) {
        EXPECT_DOUBLE_EQ(balanceFc(1, bill, 999), 0);
        // In foreign currency the applied amounts equal the bills. In local currency they do not,
        // 37.037 against 36.762 and 222.000 against 219.000, so this balance comes to 0 only when
        // the exchange difference is taken into account.
        EXPECT_DOUBLE_EQ(balance(1, bill, 999), 0);
    }
    // 10.01 USD applied at 3.70 against 3.6725 and 60 at 3.70 against 3.65: the bills are worth
    // 36.762 + 219.000 and settle 37.037 + 222.000; 3.275 to the party's debit.
    EXPECT_NEAR(value("SELECT AMOUNT FROM EXCH_DIFF WHERE TRAN_CODE = 3 AND TRAN_NO = ?", {receipt}).toDouble(), 3.275, 1e-9);
    // The bills debit the party 255.762, the receipt credits 70.01 at 3.7, which is 259.037, and
    // the difference debits 3.275. Without that last posting the account would stay 3.275 in
    // credit.
    EXPECT_NEAR(value("SELECT SUM(CUR_AMOUNT) FROM ACBALANCE WHERE AC_CODE = ?", {Customer}).toDouble(), 0, 1e-9)
        << "the party's ledger follows its settled bills";
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));

    // Cancelling takes the difference's journal away with the receipt.
    session.answers().answer(ui::MsgButton::Yes);
    click(screen->btnDelete);
    // Type 19 is the journal of the exchange difference. The condition asks for active vouchers,
    // so a journal kept under another status passes as well.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_CODE = 19 AND TRAN_STATUS = 'A'").toInt(), 0);
    EXPECT_DOUBLE_EQ(balanceFc(1, atOther, 999), 60);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(ReceiptPaymentScreenTest, APostDatedChequeWaitsOnTheChequesOnHandAccountUntilItsDate)
{
    const int bill = invoice(2, 250.75);
    TReceiptPaymentForm* screen = open(1004);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->TrnCode, 4);
    EXPECT_EQ(screen->pnlLine->captionOf("ACNAME")->text(), QStringLiteral("Paid to"));
    begin(screen, Bank, Supplier);
    EXPECT_TRUE(screen->pnlLine->editor("CHEQUE_NO")->isVisibleTo(screen)) << "a bank takes a cheque";
    EXPECT_TRUE(applyRow(screen, 2, bill).isEmpty());
    // The bill is applied but no cheque number was typed, so the save is refused and no header is
    // stored. The entry stays open, and the steps below complete it without starting again.
    EXPECT_EQ(save(screen), QStringList{"Cheque No not entered!"});
    EXPECT_EQ(receiptCount(), 0);
    const QDateTime chequeDate(QDate(2024, 1, 20), QTime(0, 0));
    ASSERT_TRUE(act([&] {
                    set(line(), "CHEQUE_NO", QStringLiteral("004512"));
                    set(line(), "CHEQUE_DATE", chequeDate);
                    set(line(), "BANK", QStringLiteral("nbb"));
                    set(header(), "TRAN_TYPE", QStringLiteral("P"));
                }).isEmpty());
    EXPECT_EQ(header().FieldByName("AC_CODE").AsString(), ChequesOnHand);
    const QStringList shown = save(screen);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    const int payment = header().FieldByName("TRAN_NO").AsInteger();
    // A payment stands on the sides opposite to a receipt: C on the header and D on the party's
    // line, where the cash receipt has D on its header. TRIM removes trailing blanks so that the
    // joined text can be compared whole.
    EXPECT_EQ(value("SELECT TRIM(AC_CODE) || ' ' || TRAN_TYPE || ' ' || DR_CR FROM TRANHEAD WHERE TRAN_NO = ?", {payment})
                  .toString(),
              ChequesOnHand + " P C");
    EXPECT_EQ(value("SELECT DUE_DATE FROM TRANHEAD WHERE TRAN_NO = ?", {payment}).toDateTime(), chequeDate);
    EXPECT_EQ(value("SELECT BANK || ' ' || DR_CR FROM TRANDET WHERE TRAN_NO = ? AND SERIAL_NO = 1", {payment}).toString(),
              QStringLiteral("NBB D"));
    // The supplier's bill is settled at once, although the header is on the cheques account and
    // not yet on the bank.
    EXPECT_DOUBLE_EQ(balanceFc(2, bill, 998), 0);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(ReceiptPaymentScreenTest, TheScreenKeepsItsTypeAndOtherVoucherScreensWaitForIt)
{
    invoice(1, 10.01);
    TReceiptPaymentForm* screen = open(1003);
    ASSERT_NE(screen, nullptr);
    const testkit::ProgramSession::Opened journal = session.openForm("AC", 1005, QStringLiteral("Journal"));
    ASSERT_EQ(journal.messages.size(), 1);
    EXPECT_TRUE(journal.messages.front().startsWith(QStringLiteral("Please close "))) << journal.messages.front().toStdString();
    // A payment uses the same kind of screen as a receipt, and even so the open receipt screen
    // must be closed first and is not switched over.
    const testkit::ProgramSession::Opened payment = session.openForm("AC", 1004, QStringLiteral("Payment"));
    ASSERT_EQ(payment.messages.size(), 1);
    EXPECT_TRUE(payment.messages.front().startsWith(QStringLiteral("Please close "))) << payment.messages.front().toStdString();
    // Whatever type another screen made current meanwhile, this screen numbers and logs receipts.
    dmAccounts().AC_ActiveTranCode = 4;
    // The two shared values now name types 4 and 5, different from each other and from the
    // screen's 3. A save that relied on either would store the wrong type and show which value it
    // had read.
    gvTranCode = 5;
    begin(screen, Cash, Customer);
    ASSERT_TRUE(act([&] { set(line(), "FC_AMOUNT", 10.01); }).isEmpty());
    ASSERT_TRUE(save(screen).isEmpty());
    EXPECT_EQ(value("SELECT TRAN_CODE || '/' || VOUCHER_NO FROM TRANHEAD WHERE TRAN_NO = ?",
                    {header().FieldByName("TRAN_NO").AsInteger()})
                  .toString(),
              QStringLiteral("3/1"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 3").toInt(), 1);
    // The number must also have been drawn from the counter of type 3. Were the counter left
    // behind, the next receipt would be given 1 again.
    EXPECT_EQ(value("SELECT VR_NO FROM TRANNO WHERE TRAN_CODE = 3 AND FIN_YR_CODE = 1").toInt(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(ReceiptPaymentScreenTest, ClosedPeriodsAndBanksAreRefusedAndARefusedSaveKeepsTheEntry)
{
    const int bill = invoice(1, 10.05);
    TReceiptPaymentForm* screen = open(1003);
    ASSERT_NE(screen, nullptr);
    begin(screen, Cash, Customer);
    EXPECT_TRUE(applyRow(screen, 1, bill).isEmpty());

    // The database refuses the allocation: nothing is stored, the entry and its allocation stay.
    exec("CREATE EXCEPTION TEST_REFUSAL 'no allocations today'");
    // Makes the save fail at its first BILLALLO row, so any header and log rows it has written
    // must be rolled back too. The trigger has to be dropped before the second save, which inserts
    // the same kind of row.
    exec("CREATE TRIGGER TEST_REFUSE FOR BILLALLO BEFORE INSERT AS BEGIN EXCEPTION TEST_REFUSAL; END");
    const QStringList refused = save(screen);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.front().contains(QStringLiteral("no allocations today"))) << refused.front().toStdString();
    EXPECT_EQ(receiptCount(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 3").toInt(), 0);
    EXPECT_TRUE(screen->btnSave->isEnabled());
    EXPECT_DOUBLE_EQ(appliedFc(screen, 1, bill), 10.05);
    EXPECT_EQ(line().FieldByName("AC_CODE").AsString(), Customer);
    exec("DROP TRIGGER TEST_REFUSE");
    // Nothing is typed or applied again: this save works from what the refused one left on the
    // screen.
    const QStringList saved = save(screen);
    ASSERT_TRUE(saved.isEmpty()) << saved.join('|').toStdString();
    EXPECT_DOUBLE_EQ(balanceFc(1, bill, 999), 0);

    // A bank whose statement sheet of the month is reconciled and closed is refused as the deposit
    // account.
    exec("UPDATE ACMASTER SET CURRENCY_CODE = 'BHD' WHERE AC_CODE = ?", {Bank});
    // The sheet must cover the voucher's month, so it runs from the 1st to the last day: for a
    // voucher of 10 February 2024, from 1 to 29 February. Status C on a sheet means closed, not
    // cancelled as on a voucher.
    const QDate date = header().FieldByName("VOUCHER_DATE").AsDate();
    exec("INSERT INTO BANKSTHDR (ID, SHEET_NO, AC_CODE, FROM_DATE, TO_DATE, TRAN_STATUS) VALUES (1, 1, ?, ?, ?, 'C')",
         {Bank, QDate(date.year(), date.month(), 1), QDate(date.year(), date.month(), date.daysInMonth())});
    // The account list may still hold the bank as it was before the SQL update; once closed, it
    // has to be read again.
    dmAccounts().cdsAcmasterL.Close();
    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    EXPECT_EQ(act([&] { set(header(), "AC_CODE", Bank); }),
              QStringList{"Reconcilation already done and closed for this account for this month"});
    EXPECT_EQ(header().FieldByName("AC_CODE").AsString(), Cash);
    EXPECT_TRUE(click(screen->btnUndo).isEmpty());

    // A saved receipt in a period closed since is neither edited nor saved there.
    exec("UPDATE PERIODS SET CLOSED = 1 WHERE FIN_YR_CODE = 1 AND CAST(? AS DATE) BETWEEN START_DATE AND END_DATE",
         {header().FieldByName("VOUCHER_DATE").AsDate()});
    EXPECT_EQ(click(screen->btnEdit), QStringList{"Period is Closed, Can't create/alter transaction."});
    EXPECT_FALSE(screen->btnSave->isEnabled());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(ReceiptPaymentScreenTest, ABankReceiptSavedHereShowsAtTheNextRefreshOfTheBanksOpenMonth)
{
    const int bill = invoice(1, 10.01);
    // Opened before the receipt exists and left open beside the receipt screen, so its list is
    // first loaded with the month still empty.
    const testkit::ProgramSession::Opened opened = session.openForm("AC", 416, QStringLiteral("Bank Reconciliation"));
    auto* recon = qobject_cast<TBankReconForm*>(opened.screen);
    ASSERT_NE(recon, nullptr) << opened.messages.join('|').toStdString();
    ASSERT_EQ(recon->sets.cdsBankRecon.RecordCount(), 0);
    // Taken from the reconciliation's own period, so the receipt falls in the month on show
    // whatever today's date is. Counted from the 1st, fourteen days on is the 15th, which every
    // month has.
    const QDate inMonth = recon->sets.cdsBankBalance.FieldByName("PERIOD_FROM").AsDate().addDays(14);
    TReceiptPaymentForm* screen = open(1003);
    ASSERT_NE(screen, nullptr);
    begin(screen, Bank, Customer);
    const QStringList typed = act([&] {
        set(header(), "VOUCHER_DATE", QDateTime(inMonth, QTime(0, 0)));
        set(line(), "CHEQUE_NO", QStringLiteral("7781"));
        set(line(), "CHEQUE_DATE", QDateTime(inMonth, QTime(0, 0)));
    });
    ASSERT_TRUE(typed.isEmpty()) << typed.join('|').toStdString();
    EXPECT_TRUE(applyRow(screen, 1, bill).isEmpty());
    const QStringList shown = save(screen);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();

    EXPECT_TRUE(click(recon->btnRefresh).isEmpty());
    ClientDataSet& lines = recon->sets.cdsBankRecon;
    ASSERT_EQ(lines.RecordCount(), 1);
    EXPECT_EQ(lines.FieldByName("TRAN_ABBREV").AsString(), QStringLiteral("RV"));
    EXPECT_DOUBLE_EQ(lines.FieldByName("ADEBIT").AsFloat(), 10.01);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(ReceiptPaymentScreenTest, TwoWorkstationsSavingAtOnceShareNumbersAndOpenItems)
{
    const int bill = invoice(1, 120.12);
    const int other = invoice(1, 80);
    // Works on the program's data module without a screen, so the shared type and its defaults are
    // set before the voucher is opened, and the header is appended before its line. The key is
    // read while the header is still open; the header is then closed so that the screen does not
    // start on this voucher. The 120.12 stays unallocated for now.
    const int rivalReceipt = [&] {
        // Another workstation's receipt of the customer, written before either allocates.
        TdmAccounts& m = dmAccounts();
        gvTranCode = 3;
        m.GetTranControlDefaults(3);
        m.OpenVoucher(3, 0);
        m.cdsTranHdrTrans.Append();
        m.cdsTranDetTrans.Append();
        set(m.cdsTranDetTrans, "AC_CODE", Customer);
        set(m.cdsTranDetTrans, "FC_AMOUNT", 120.12);
        m.cdsTranDetTrans.Post();
        const int no = m.cdsTranHdrTrans.FieldByName("TRAN_NO").AsInteger();
        EXPECT_TRUE(m.SaveVoucher(QStringLiteral("Test")).saved);
        m.cdsTranHdrTrans.Close();
        return no;
    }();
    TReceiptPaymentForm* screen = open(1003);
    ASSERT_NE(screen, nullptr);
    begin(screen, Cash, Customer);
    EXPECT_TRUE(applyRow(screen, 1, bill).isEmpty());

    const platform::db::ConnectionSettings settings{
        platform::db::DatabaseName::embedded(session.database().databaseName()), testkit::testCredentials()};
    // The other workstation settles the same bill first: this save is refused whole.
    {
        // The block commits and closes the rival connection before the save starts. The screen
        // listed the bill while its 120.12 was still open, so its working set is now out of date;
        // saving from it would settle the bill twice.
        platform::db::ScopedConnection rival(settings, "rival-allocation");
        platform::db::Transaction write(rival.database());
        allocation::UpdateBillAllocation(rival.database(), 3, rivalReceipt, 1, 1, bill, 999, Customer,
                                         Money::fromDouble(120.12), Money::fromDouble(120.12), "D", 1);
        write.commit();
    }
    EXPECT_EQ(save(screen), QStringList{QStringLiteral("Error: ") + allocation::ItemsChanged});
    EXPECT_EQ(receiptCount(), 1) << "only the other workstation's";
    EXPECT_TRUE(screen->btnSave->isEnabled());

    // Allocated to the other bill instead, the save meets the other workstation drawing the next
    // receipt number under the counter's lock and takes the number after it.
    EXPECT_TRUE(applyRow(screen, 1, bill).isEmpty());
    // The second press on the first bill's row takes its allocation off again, which leaves this
    // bill as the one to settle.
    EXPECT_TRUE(applyRow(screen, 1, other).isEmpty());
    // Fixes the order of the two threads: the drawer reports once its UPDATE holds the counter
    // row, and the save starts after that. Without the wait the save could come first and take
    // number 2.
    std::promise<void> holding;
    std::future<void> held = holding.get_future();
    std::thread drawer([&] {
        platform::db::ScopedConnection rival(settings, "rival-number");
        platform::db::Transaction write(rival.database());
        platform::db::execute(rival.database(),
                              "UPDATE TRANNO SET VR_NO = VR_NO + 1 WHERE TRAN_CODE = 3 AND FIN_YR_CODE = 1");
        holding.set_value();
        // Keeps the change uncommitted for 300 ms, long enough for the save to reach the counter
        // while the row is locked.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        write.commit();
    });
    held.wait();
    const QStringList shown = save(screen);
    // Joined before the ASSERT, since a failing ASSERT returns from the test, and destroying a
    // thread that is still joinable ends the whole program.
    drawer.join();
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // The rival's receipt has number 1 and the drawer took 2 without storing a voucher, so this
    // receipt gets 3.
    EXPECT_EQ(screen->ShownVoucherNo(), 3);
    EXPECT_DOUBLE_EQ(balanceFc(1, other, 999), 0);
    EXPECT_DOUBLE_EQ(balanceFc(1, bill, 999), 0) << "settled by the other workstation";
    // The one row is the rival's; a second would mean that the refused allocation had been stored
    // after all.
    EXPECT_EQ(value("SELECT COUNT(*) FROM BILLALLO WHERE ALLOC_TRAN_NO = ?", {bill}).toInt(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
