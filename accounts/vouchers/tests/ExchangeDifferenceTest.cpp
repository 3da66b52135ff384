// The exchange difference of an allocating line and its system journal, written inside the
// caller's save: created at the first difference, rewritten in place afterwards (also when edited
// by hand or when the difference is back at 0), and rolled back with the caller's whole save.
#include "AllocationFixture.h"

#include "accounts/vouchers/BillAllocation.h"
#include "accounts/vouchers/ExchangeDifference.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "testkit/LedgerCheck.h"

namespace {

using namespace exchange_difference;

// Calls UpdateExchangeDifference with chosen differences instead of allocating first, so each test
// controls the amount and sign, then reads the EXCH_DIFF row and the journal under transaction
// code 19 straight from the tables.
class ExchangeDifferenceTest : public AllocationFixture
{
protected:
    void TearDown() override
    {
        // Checked before the fixture's own TearDown, so that it sees the ledger as the test left
        // it.
        EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
        AllocationFixture::TearDown();
    }

    // The receipt's line 1 takes the difference in a save of its own.
    QString post(int receiptNo, double difference, const QDate& date = QDate(2024, 3, 5))
    {
        // The update expects to run inside a save of its caller, which this wrapper supplies. The
        // result is the error text, empty when the save went through.
        return allocation::SaveInOwnTransaction(AccountsConnection(), [&] {
            UpdateExchangeDifference(*module, 3, receiptNo, 1, QStringLiteral("RV %1").arg(receiptNo), date, Customer,
                                     Money::fromDouble(difference));
        });
    }
    // The journal rows of the receipt's line: "number module date line | account side amount narration".
    QStringList journals(int receiptNo) const
    {
        QStringList found;
        // The left join keeps a journal header without lines in the result, so it would fail a
        // comparison instead of going unseen.
        for (QSqlQuery q = platform::db::execute(
                 db(), "SELECT H.TRAN_NO, H.VOUCHER_NO, H.MODULECODE, CAST(H.VOUCHER_DATE AS DATE), D.SERIAL_NO, D.AC_CODE, "
                       "D.DR_CR, D.AMOUNT, H.NARRATION FROM TRANHEAD H LEFT JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE "
                       "AND D.TRAN_NO = H.TRAN_NO WHERE H.TRAN_CODE = 19 AND H.OP_TRAN_CODE = 3 AND H.OP_TRAN_NO = ? "
                       "AND H.OP_SERIAL_NO = 1 ORDER BY H.TRAN_NO, D.SERIAL_NO",
                 {receiptNo});
             q.next();)
            found << QStringLiteral("%1 %2 %3 %4 | %5 %6 %7 %8")
                         .arg(q.value(1).toString(), q.value(2).toString(), q.value(3).toDate().toString(Qt::ISODate),
                              q.value(4).toString(), q.value(5).toString(), q.value(6).toString(),
                              QString::number(q.value(7).toDouble(), 'f', 2), q.value(8).toString());
        return found;
    }
    QVariant storedDifference(int receiptNo) const
    {
        return value("SELECT AMOUNT FROM EXCH_DIFF WHERE TRAN_CODE = 3 AND TRAN_NO = ? AND SERIAL_NO = 1", {receiptNo});
    }
    // The account of the journal's second line, on the side opposite to the customer's.
    static inline const QString ExchangeAccount = QStringLiteral("42010002");
};

TEST_F(ExchangeDifferenceTest, TheLinesJournalFollowsItsDifferenceAndKeepsItsNumber)
{
    receipt(20, 300);
    ASSERT_EQ(post(20, 0), QString());
    EXPECT_TRUE(storedDifference(20).isNull()) << "no difference, no row";
    EXPECT_TRUE(journals(20).isEmpty()) << "and no journal";

    // A negative difference credits the customer and debits the exchange account. The sign lives
    // in the sides, while both journal amounts are the positive 1.25.
    ASSERT_EQ(post(20, -1.25), QString());
    EXPECT_DOUBLE_EQ(storedDifference(20).toDouble(), -1.25);
    const QString narration = QStringLiteral("Exchange Difference (RV 20)");
    EXPECT_EQ(journals(20), QStringList({"1 J 2024-03-05 1 | " + Customer + " C 1.25 " + narration,
                                         "1 J 2024-03-05 2 | " + ExchangeAccount + " D 1.25 " + narration}));
    EXPECT_EQ(value("SELECT USER_ID FROM TRANHEAD WHERE TRAN_CODE = 19").toString(), "SYS");
    // The log entry shows that the journal was inserted once; the rewrites below must find this
    // same header again.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 19 AND TRAN_TYPE = 'Insert'").toInt(), 1);

    // The later date checks that a rewrite also moves the journal's date, even when the new
    // difference is 0.
    ASSERT_EQ(post(20, 0, QDate(2024, 3, 9)), QString());
    EXPECT_TRUE(storedDifference(20).isNull()) << "back at 0: the row goes";
    EXPECT_EQ(journals(20), QStringList({"1 J 2024-03-09 1 | " + Customer + " D 0.00 " + narration,
                                         "1 J 2024-03-09 2 | " + ExchangeAccount + " C 0.00 " + narration}))
        << "the journal stays with its number and two lines of 0";

    // Both lines are set to 7 so the hand-edited journal still balances; the wrong account and
    // amounts must all be replaced by the next save.
    exec("UPDATE TRANDET SET AC_CODE = ?, FC_AMOUNT = 7, AMOUNT = 7 WHERE TRAN_CODE = 19 AND SERIAL_NO = 1", {Sales});
    exec("UPDATE TRANDET SET FC_AMOUNT = 7, AMOUNT = 7 WHERE TRAN_CODE = 19 AND SERIAL_NO = 2");
    ASSERT_EQ(post(20, 2.5), QString());
    EXPECT_EQ(journals(20), QStringList({"1 J 2024-03-05 1 | " + Customer + " D 2.50 " + narration,
                                         "1 J 2024-03-05 2 | " + ExchangeAccount + " C 2.50 " + narration}))
        << "a journal edited by hand is written again";
    // After three saves that touched the journal there is one header, and the year's number
    // counter still stands at 1: a rewrite takes no new number.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_CODE = 19").toInt(), 1);
    EXPECT_EQ(value("SELECT VR_NO FROM TRANNO WHERE TRAN_CODE = 19 AND FIN_YR_CODE = 2").toInt(), 1);
}

// The difference is written inside the voucher save with the receipt and its allocation: without
// an exchange-difference account nothing of the three is written and the entry stays.
TEST_F(ExchangeDifferenceTest, NoExchangeDifferenceAccountRollsTheWholeSaveBack)
{
    invoice(10, 100, Usd, 3.65);
    exec("UPDATE DEFA_AC SET EXCH_DIFF_ACCODE = ''");
    beginVoucher(3);
    headerField("AC_CODE").SetValue(Bank);
    addLine(Customer, "C", 370);
    // The new receipt has its number before it is saved, so the allocation rows and the difference
    // can already refer to it.
    const int tranNo = headerField("TRAN_NO").AsInteger();
    TAllocationWorkingSet set(*module, allocation::Screen::Allocation,
                              {.acCode = Customer, .tranCode = 3, .tranNo = tranNo, .serialNo = 1, .drCr = "C",
                               .currencyCode = "AED", .rate = 1, .fcAmount = Money(370), .finYrCode = 2});
    set.ToAllocFcAmount = Money(370);
    set.LoadOpenItems();
    go(set, 1, 10);
    set.AllocButtonClick();
    // The callback runs inside the voucher's save, after the receipt's own rows. The allocation is
    // stored first and the difference last, so the failure comes when there is most to undo.
    const VoucherSaveResult result = module->SaveVoucher(QStringLiteral("Test"), [&](const QSqlDatabase&, const VoucherSaveResult&) {
        set.StoreChangedRows(AccountsConnection());
        // The 2.5 is handed in directly, not derived from the allocation; a difference other than
        // 0 is what makes the account necessary.
        UpdateExchangeDifference(*module, 3, tranNo, 1, QStringLiteral("RV 1"), QDate(2024, 3, 10), Customer,
                                 Money::fromDouble(2.5));
    });
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.error, AccountNotSet);
    // Code 3 covers the receipt and its allocation, 19 the journal.
    for (const char* table : {"TRANHEAD", "BILLALLO", "EXCH_DIFF"})
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE TRAN_CODE IN (3, 19)").arg(table)).toInt(), 0)
            << table;
    // The header still counts as a new record, so the user can save the same entry again, and the
    // invoice has its full 100 open.
    EXPECT_EQ(header().RecordStatus(), platform::db::UpdateStatus::Inserted);
    EXPECT_DOUBLE_EQ(item(1, 10, 999).balanceFc, 100);
}

// Cancelling the allocating voucher cancels its difference's journal in the same save.
TEST_F(ExchangeDifferenceTest, CancellingTheAllocatingVoucherCancelsItsJournal)
{
    receipt(20, 300);
    // The second receipt is the control: its journal and difference must come through the other's
    // cancel unchanged.
    receipt(21, 50);
    ASSERT_EQ(post(20, -1.25), QString());
    ASSERT_EQ(post(21, 4), QString());
    openVoucher(3, 20);
    ASSERT_TRUE(cancelVoucher()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM TRANHEAD WHERE TRAN_CODE = 19 AND OP_TRAN_NO = 20").toString(), "C");
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM TRANHEAD WHERE TRAN_CODE = 19 AND OP_TRAN_NO = 21").toString(), "A")
        << "another voucher's journal stays";
    // The difference row is deleted, whereas the journal stays in the ledger with status C.
    EXPECT_TRUE(storedDifference(20).isNull());
    EXPECT_DOUBLE_EQ(storedDifference(21).toDouble(), 4);
    // One log entry for one cancelled journal, so the cancel did not reach receipt 21's.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 19 AND TRAN_TYPE = 'Cancel'").toInt(), 1);
}

} // namespace
