// Random foreign invoices and receipts at random rates, allocated, re-allocated and cancelled
// through the allocation screen's saves and the voucher cancel: after every step each allocating
// line's exchange difference is what its allocations applied less the base value of what they
// settled, its journal carries it, a cancelled receipt's journal is cancelled, and the ledger check
// holds.
#include "AllocationFixture.h"

#include "accounts/vouchers/Alloc.h"
#include "app/base/Exceptions.h"
#include "platform/db/Query.h"
#include "platform/money/Rounding.h"
#include "testkit/LedgerCheck.h"

#include <QPushButton>

#include <map>
#include <random>

namespace {

// A step that draws an already cancelled receipt is skipped, so a run makes at most 30 changes,
// fewer as receipts get cancelled.
constexpr int Steps = 30;
constexpr int Receipts = 6;

// Plays random steps against the screens and keeps beside them a small model, receipts_, of what
// each receipt was written with and whether it is cancelled. The allocations are not modelled:
// expectedDifference reads them back from BILLALLO and works out the difference itself.
class ExchangeDifferencePropertyTest : public AllocationFixture
{
protected:
    // The fixed seed makes a build repeat the same sequence, so a failing step can be reached
    // again. Adding, removing or moving a draw changes everything drawn after it.
    std::mt19937 random_{20261219};
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    double rate() { return between(36000, 37500) / 10000.0; }

    struct Line
    {
        QString currency;
        double rate = 1;
        double amount = 0;
        bool cancelled = false;
    };
    // Keyed by voucher number. A receipt is marked cancelled only once its cancel has gone
    // through, and that mark decides which set of checks it gets.
    std::map<int, Line> receipts_;

    void writeVouchers()
    {
        for (int no = 1; no <= 8; ++no)
            invoice(no, between(1000, 60000) / 100.0, Usd, rate(), QDate(2024, 2, no));
        for (int no = 101; no < 101 + Receipts; ++no) {
            const bool usd = between(0, 1) == 1;
            const Line line{usd ? Usd : QStringLiteral("AED"), usd ? rate() : 1.0, between(5000, 150000) / 100.0};
            receipt(no, line.amount, line.currency, line.rate, QDate(2024, 3, no - 100));
            receipts_[no] = line;
        }
    }

    void allocate(int no, bool removeAll)
    {
        const Line& line = receipts_[no];
        TAllocForm screen(*module, between(1, 2),
                          {.acCode = Customer, .tranCode = 3, .tranNo = no, .serialNo = 1, .drCr = "C",
                           .currencyCode = line.currency, .rate = line.rate,
                           .fcAmount = Money::fromDouble(line.amount), .finYrCode = 2},
                          QStringLiteral("RV %1").arg(no), QDate(2024, 3, no - 100), QStringLiteral("Gulf Traders"));
        // When Prepare refuses, OK is not pressed; the caller still runs its checks for this step.
        if (!screen.Prepare())
            return;
        TAllocationWorkingSet& set = *screen.workingSet;
        platform::db::ClientDataSet& rows = set.cdsUnalloc;
        if (removeAll) {
            screen.cxBtnRemoveAllocationClick();
        } else if (!rows.IsEmpty()) {
            // Refused moves are part of the play: one to four are tried, and whatever was accepted
            // goes into the save.
            for (int move = between(1, 4); move > 0; --move) {
                rows.SetRecNo(between(1, rows.RecordCount()));
                try {
                    if (between(0, 1) == 0) {
                        set.AllocButtonClick();
                    } else {
                        rows.Edit();
                        // The balance is turned into the receipt's currency at the receipt's rate
                        // and 5 to 90 percent of it applied: a balance of 365.00 at rate 3.65 with
                        // a draw of 40 gives 40.00.
                        rows.FieldByName("APPLIED_FC_AMOUNT")
                            .SetValue(RoundN(2, rows.FieldByName("BAL_AMOUNT").AsFloat() / line.rate * between(5, 90) / 100.0));
                        rows.Post();
                    }
                } catch (const EZnException&) {
                    // A refused value can leave the row in edit state. It is dropped here so that
                    // the next move and the final OK start from a browsing row.
                    if (rows.State() != platform::db::DataSetState::Browse)
                        rows.Cancel();
                }
            }
        }
        screen.btnOKClick();
    }

    void cancel(int no)
    {
        // The allocations are removed and saved first, so the cancel meets a receipt that settles
        // nothing. If the cancel is then refused, the receipt stays active in the model.
        allocate(no, true);
        openVoucher(3, no);
        if (cancelVoucher())
            receipts_[no].cancelled = true;
    }

    // The difference each receipt's allocations leave, worked out here from the stored rows.
    double expectedDifference(int no) const
    {
        double difference = 0;
        for (QSqlQuery q = platform::db::execute(
                 db(), "SELECT B.APPL_AMOUNT, B.APPL_FC_AMOUNT, B.CONV_FACTOR, H.CONV_RATE, I.CONV_RATE FROM BILLALLO B "
                       "JOIN TRANHEAD H ON H.TRAN_CODE = B.TRAN_CODE AND H.TRAN_NO = B.TRAN_NO "
                       "JOIN TRANHEAD I ON I.TRAN_CODE = B.ALLOC_TRAN_CODE AND I.TRAN_NO = B.ALLOC_TRAN_NO "
                       "WHERE B.TRAN_CODE = 3 AND B.TRAN_NO = ? AND B.SERIAL_NO = 1",
                 {no});
             q.next();) {
            // The applied amount goes over the factor into the invoice's currency, then to base at
            // the invoice's rate. With 370.00 applied at receipt rate 1, factor 3.7 and invoice
            // rate 3.65, settled is 100.0000, its base value 365.00 and the difference 5.00.
            const double settled = RoundN(4, q.value(1).toDouble() * q.value(3).toDouble() / q.value(2).toDouble());
            difference += q.value(0).toDouble() - RoundN(2, settled * q.value(4).toDouble());
        }
        // Rounding the sum removes the binary residue of the additions, so the caller can compare
        // it with 0 exactly.
        return RoundN(2, difference);
    }

    void expectDifferencesAndJournals(int step)
    {
        // Every receipt is checked after a step, not just the one it touched, so a save that
        // disturbs another receipt's journal shows up at once.
        for (const auto& [no, line] : receipts_) {
            const std::string at = "step " + std::to_string(step) + " receipt " + std::to_string(no);
            const QVariant stored = value("SELECT AMOUNT FROM EXCH_DIFF WHERE TRAN_CODE = 3 AND TRAN_NO = ?", {no});
            const QVariant status =
                value("SELECT TRAN_STATUS FROM TRANHEAD WHERE TRAN_CODE = 19 AND OP_TRAN_CODE = 3 AND OP_TRAN_NO = ?", {no});
            if (line.cancelled) {
                EXPECT_TRUE(stored.isNull()) << at;
                // A receipt that never had a difference has no journal to cancel, hence the null.
                EXPECT_TRUE(status.isNull() || status.toString() == "C") << at;
                continue;
            }
            const double expected = expectedDifference(no);
            EXPECT_NEAR(stored.isNull() ? 0.0 : stored.toDouble(), expected, 1e-9) << at;
            // At a difference of 0 the journal may be missing or left from an earlier one; when
            // there is one, its two lines are still compared below.
            if (expected != 0) {
                EXPECT_EQ(status.toString(), "A") << at;
            }
            if (status.isNull())
                continue;
            QStringList lines;
            for (QSqlQuery q = platform::db::execute(
                     db(), "SELECT D.AC_CODE, D.DR_CR, D.AMOUNT FROM TRANHEAD H JOIN TRANDET D ON D.TRAN_CODE = 19 "
                           "AND D.TRAN_NO = H.TRAN_NO WHERE H.TRAN_CODE = 19 AND H.OP_TRAN_NO = ? ORDER BY D.SERIAL_NO",
                     {no});
                 q.next();)
                lines << q.value(0).toString().trimmed() + " " + q.value(1).toString() + " " +
                             QString::number(q.value(2).toDouble(), 'f', 2);
            const QString amount = QString::number(std::abs(expected), 'f', 2);
            // The customer's line comes first and takes the sign: 5.00 debits the customer, -5.00
            // credits it, and 42010002 takes the other side. A difference of 0 counts as a debit.
            const bool debit = expected >= 0;
            EXPECT_EQ(lines, QStringList({Customer + (debit ? " D " : " C ") + amount,
                                          QStringLiteral("42010002") + (debit ? " C " : " D ") + amount}))
                << at;
        }
    }
};

TEST_F(ExchangeDifferencePropertyTest, EachLinesDifferenceAndJournalFollowItsAllocations)
{
    writeVouchers();
    int cancelled = 0;
    for (int step = 1; step <= Steps; ++step) {
        const int no = 101 + between(0, Receipts - 1);
        if (receipts_[no].cancelled)
            continue;
        if (between(1, 100) <= 10) {
            cancel(no);
            cancelled += receipts_[no].cancelled;
        } else {
            allocate(no, between(1, 100) <= 10);
        }
        expectDifferencesAndJournals(step);
        // An inconsistent ledger ends the test here, because later steps would only build on it.
        ASSERT_TRUE(testkit::ledgerIsConsistent(db())) << "step " << step;
    }
    // Guards against a run that passes without testing anything: some difference or cancel and
    // more than three allocations must have come about.
    EXPECT_GT(value("SELECT COUNT(*) FROM EXCH_DIFF").toInt() + cancelled, 0);
    EXPECT_GT(value("SELECT COUNT(*) FROM BILLALLO").toInt(), 3);
}

} // namespace
