// Random receipts and payments through the receipt screen's own save against random open invoices
// and purchases: whole, partial and too large allocations, and cancels. After every step each bill
// keeps its amount less what the active vouchers allocated to it, none goes below zero, and the
// ledger holds.
#include "ReceiptPaymentFixture.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/AllocationWorkingSet.h"
#include "platform/db/Query.h"
#include "platform/money/Rounding.h"
#include "testkit/LedgerCheck.h"

#include <QPushButton>

#include <random>

namespace {

using platform::db::ClientDataSet;

// Drives one screen at a time with a seeded generator and remembers the numbers of the vouchers it
// saved, so that later steps can cancel them. The checks compare database rows with each other and
// keep no model of expected balances.
class ReceiptPaymentPropertyTest : public ReceiptPaymentFixture
{
protected:
    // Both ends are included, so between(1, 3) can give 1, 2 or 3, and chance(60) holds for the
    // draws 1 to 60 out of 100.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int percent) { return between(1, 100) <= percent; }

    // Each bill's balance is its amount less the allocations naming it, never below zero; no
    // allocation belongs to a cancelled voucher.
    void expectBillsFollowTheirAllocations(int step)
    {
        // The subquery adds up the allocations that name each bill, and COALESCE makes it 0 for a
        // bill with none, which must then still have its full amount.
        for (QSqlQuery q = platform::db::execute(
                 session.database(),
                 "SELECT U.TRAN_CODE, U.TRAN_NO, U.FC_AMOUNT, U.BAL_FC_AMOUNT, "
                 "(SELECT COALESCE(SUM(B.APPL_FC_AMOUNT), 0) FROM BILLALLO B WHERE B.ALLOC_TRAN_CODE = U.TRAN_CODE "
                 "AND B.ALLOC_TRAN_NO = U.TRAN_NO AND B.ALLOC_SERIAL_NO = U.SERIAL_NO) FROM UNALLOC U "
                 "WHERE U.TRAN_CODE IN (1, 2)");
             q.next();) {
            const QString bill = q.value(0).toString() + "/" + q.value(1).toString();
            EXPECT_GE(q.value(3).toDouble(), 0) << "step " << step << " bill " << bill.toStdString();
            // The difference is rounded to three decimals before comparing: a bill of 10.015 with
            // 5.007 allocated must show 5.008, without the binary remainder of the subtraction.
            EXPECT_NEAR(q.value(3).toDouble(), RoundN(3, q.value(2).toDouble() - q.value(4).toDouble()), 1e-9)
                << "step " << step << " bill " << bill.toStdString();
        }
        EXPECT_EQ(value("SELECT COUNT(*) FROM BILLALLO B JOIN TRANHEAD H ON H.TRAN_CODE = B.TRAN_CODE "
                        "AND H.TRAN_NO = B.TRAN_NO WHERE H.TRAN_STATUS = 'C'")
                      .toInt(),
                  0)
            << "step " << step;
    }

    // One voucher of the screen's party: rows applied whole, in part or beyond their balance.
    void enterVoucher(TReceiptPaymentForm* screen, const QString& party, int step)
    {
        begin(screen, Cash, party);
        // The working set is filled for the chosen party, so it is read only after begin.
        ClientDataSet& rows = screen->WorkingSet()->cdsUnalloc;
        const int count = rows.RecordCount();
        for (int row = 1; row <= count; ++row) {
            if (!chance(60))
                continue;
            // Record numbers start at 1. The voucher's code and number are read here because the
            // steps below find the row again by them and do not rely on the cursor staying put.
            rows.SetRecNo(row);
            const int code = rows.FieldByName("TRAN_CODE").AsInteger();
            const int no = rows.FieldByName("TRAN_NO").AsInteger();
            const double balance = rows.FieldByName("BAL_FC_AMOUNT").AsFloat();
            const int kind = between(1, 3);
            if (kind == 1) {
                EXPECT_TRUE(applyRow(screen, code, no).isEmpty()) << "step " << step;
                continue;
            }
            // Kind 2 takes 5 to 95 percent of the balance, so 50 percent of 10.01 gives 5.005.
            // Kind 3 goes over by 0.001, the smallest step at three decimals, to test the limit
            // right at its edge.
            const double typed = kind == 2 ? RoundN(3, balance * between(5, 95) / 100.0) : RoundN(3, balance + 0.001);
            const QStringList shown = act([&] {
                ASSERT_TRUE(rows.Locate("TRAN_CODE;TRAN_NO", QVariantList{code, no}));
                rows.Edit();
                rows.FieldByName("APPLIED_FC_AMOUNT").SetValue(typed);
                rows.Post();
            });
            if (kind == 3) {
                EXPECT_EQ(shown, QStringList{allocation::OverBalance}) << "step " << step;
                // The refused amount is dropped here, so the row goes into the save as it was
                // before the attempt.
                rows.Cancel();
            } else {
                EXPECT_TRUE(shown.isEmpty()) << "step " << step << ": " << shown.join('|').toStdString();
            }
        }
        // When no row was applied the line amount is still 0. An amount is then typed, for example
        // 10.01 * 3 = 30.03, and the voucher is saved with money that is allocated to no bill.
        if (line().FieldByName("FC_AMOUNT").AsFloat() == 0) {
            const double amount = 10.01 * between(1, 9);
            ASSERT_TRUE(act([&] { set(line(), "FC_AMOUNT", amount); }).isEmpty());
        }
        const QStringList saved = save(screen);
        ASSERT_TRUE(saved.isEmpty()) << "step " << step << ": " << saved.join('|').toStdString();
        saved_.push_back(screen->ShownVoucherNo());
    }

    // Cancels a random voucher saved earlier in this run. With none saved the step does nothing,
    // and the caller's checks still run.
    void cancelOne(TReceiptPaymentForm* screen, int step)
    {
        if (saved_.empty())
            return;
        const size_t at = size_t(between(0, int(saved_.size()) - 1));
        const int voucherNo = saved_[at];
        // Taken off the list before the cancel, so no voucher is picked twice.
        saved_.erase(saved_.begin() + long(at));
        act([&] { screen->LoadVoucher(voucherNo); });
        ASSERT_EQ(screen->ShownVoucherNo(), voucherNo);
        // The answer has to be waiting before Delete is clicked, because the confirmation comes up
        // during the click. That question is the one message expected below.
        session.answers().answer(ui::MsgButton::Yes);
        const QStringList shown = click(screen->btnDelete);
        EXPECT_EQ(shown.size(), 1) << "step " << step << ": " << shown.join('|').toStdString();
        EXPECT_EQ(header().FieldByName("TRAN_STATUS").AsString(), QStringLiteral("C")) << "step " << step;
    }

    // About one step in five is a cancel, the others enter a voucher. The step number is passed by
    // reference and runs on between calls, so with 12 steps each the receipts are 1 to 12 and the
    // payments 13 to 24, and a failure message names one step.
    void run(int formNo, const QString& party, int steps, int& stepNo)
    {
        TReceiptPaymentForm* screen = open(formNo);
        ASSERT_NE(screen, nullptr);
        // Voucher numbers are loaded through the open screen without a type, so numbers saved by
        // the receipt screen must not be left for the payment screen.
        saved_.clear();
        for (int i = 0; i < steps; ++i, ++stepNo) {
            if (chance(20))
                cancelOne(screen, stepNo);
            else
                enterVoucher(screen, party, stepNo);
            expectBillsFollowTheirAllocations(stepNo);
            ASSERT_TRUE(testkit::ledgerIsConsistent(session.database())) << "step " << stepNo;
        }
        screen->close();
    }

    // The fixed seed repeats the same draws on each run with the same standard library, so a
    // failing step can be reached again.
    std::mt19937 random_{75};
    std::vector<int> saved_;
};

// The bills are all written before the first screen opens, as invoice uses the datasets the screen
// works on. Their amounts have up to three decimals: for i = 1 a sale lies between 10.005 and
// 10.995, and a purchase between 10.01 and 11.009.
TEST_F(ReceiptPaymentPropertyTest, BillsKeepTheirAmountLessTheirAllocationsThroughRandomVouchers)
{
    for (int i = 1; i <= 5; ++i) {
        invoice(1, 10.005 * i + 0.01 * between(0, 99));
        invoice(2, 10.01 * i + 0.001 * between(0, 999));
    }
    invoice(1, 10.005, {}, 1, QStringLiteral("VAT10"));
    int step = 1;
    run(1003, Customer, 12, step);
    run(1004, Supplier, 12, step);
    // These two counts guard against an empty success: the invariants would also hold if the
    // random steps had allocated or cancelled nothing.
    EXPECT_GT(value("SELECT COUNT(*) FROM BILLALLO").toInt(), 3);
    EXPECT_GT(value("SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_CODE IN (3, 4) AND TRAN_STATUS = 'C'").toInt(), 0);
}

} // namespace
