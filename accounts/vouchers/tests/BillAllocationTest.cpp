// The one write of an allocation: the BILLALLO row of a pair, with both open items kept by the
// triggers; refusals of negative amounts, writes outside a save, and a bill that another
// workstation allocated first.
#include "AllocationFixture.h"

#include "accounts/vouchers/BillAllocation.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "testkit/LedgerCheck.h"
#include "testkit/TestCredentials.h"

#include <chrono>
#include <future>
#include <thread>

namespace {

class BillAllocationTest : public AllocationFixture
{
protected:
    void TearDown() override
    {
        EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
        AllocationFixture::TearDown();
    }

    // The receipt's line settles the invoice, in a save of its own.
    QString allocate(int receiptNo, int invoiceNo, double applied, double appliedFc, double rate = 1) const
    {
        const QSqlDatabase accounts = AccountsConnection();
        return allocation::SaveInOwnTransaction(accounts, [&] {
            allocation::UpdateBillAllocation(accounts, 3, receiptNo, 1, 1, invoiceNo, 999, Customer,
                                             Money::fromDouble(applied), Money::fromDouble(appliedFc), "D", rate);
        });
    }
    int allocations() const { return value("SELECT COUNT(*) FROM BILLALLO").toInt(); }
    static QString text(const Item& i)
    {
        return QStringLiteral("%1/%2 %3").arg(i.balance, 0, 'f', 2).arg(i.balanceFc, 0, 'f', 2).arg(i.tag);
    }
};

TEST_F(BillAllocationTest, OnePairIsInsertedChangedAndRemovedWhileTheTriggersKeepBothItems)
{
    invoice(10, 250);
    receipt(20, 300);
    struct Step
    {
        const char* what;
        double applied;
        int rows;
        const char* invoiceItem;
        const char* receiptItem;
    };
    const Step steps[] = {
        {"nothing applied, nothing stored", 0, 0, "250.00/250.00 N", "300.00/300.00 N"},
        {"the invoice settled in full", 250, 1, "0.00/0.00 Y", "50.00/50.00 N"},
        {"changed in place", 100.01, 1, "149.99/149.99 N", "199.99/199.99 N"},
        {"removed", 0, 0, "250.00/250.00 N", "300.00/300.00 N"},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(allocate(20, 10, step.applied, step.applied), QString()) << step.what;
        EXPECT_EQ(allocations(), step.rows) << step.what;
        EXPECT_EQ(text(item(1, 10, 999)), step.invoiceItem) << step.what;
        EXPECT_EQ(text(item(3, 20, 1)), step.receiptItem) << step.what;
    }
}

TEST_F(BillAllocationTest, NegativeAmountsAndWritesOutsideASaveAreRefusedAndLeaveNothing)
{
    invoice(10, 250);
    receipt(20, 300);
    EXPECT_EQ(allocate(20, 10, -5, -5), allocation::NegativeAmount) << "no stored allocation";
    EXPECT_EQ(allocations(), 0);
    ASSERT_EQ(allocate(20, 10, 80, 80), QString());
    EXPECT_EQ(allocate(20, 10, -5, -5), allocation::NegativeAmount) << "a stored allocation";
    EXPECT_EQ(allocate(20, 10, 70, 70), QString()) << "the refusal held no transaction open";
    EXPECT_DOUBLE_EQ(value("SELECT APPL_FC_AMOUNT FROM BILLALLO").toDouble(), 70);
    EXPECT_THROW(allocation::UpdateBillAllocation(AccountsConnection(), 3, 20, 1, 1, 10, 999, Customer, Money(5),
                                                  Money(5), "D", 1),
                 std::logic_error);
    EXPECT_EQ(text(item(1, 10, 999)), "180.00/180.00 N");
}

// A sales invoice saved through the voucher save keeps its header's item as serial 999, an opening
// voucher as serial 1; a receipt line settles both.
TEST_F(BillAllocationTest, HeaderItemsOfInvoicesAndOpeningVouchersCarryTheirSerials)
{
    beginVoucher(1);
    headerField("AC_CODE").SetValue(Customer);
    addLine(Sales, "C", 120);
    const int sale = headerField("TRAN_NO").AsInteger();
    ASSERT_TRUE(saveVoucher()) << answers.texts().join('|').toStdString();
    writeVoucher({.code = 0, .no = 5, .voucherNo = 1, .year = 1, .date = QDate(2022, 12, 31), .account = Customer,
                  .amount = 40, .lines = {}});
    receipt(20, 300);
    EXPECT_EQ(item(1, sale, 999).amount, 120);
    EXPECT_EQ(item(0, 5, 1).amount, 40);
    const QSqlDatabase accounts = AccountsConnection();
    EXPECT_EQ(allocation::SaveInOwnTransaction(accounts, [&] {
                  allocation::UpdateBillAllocation(accounts, 3, 20, 1, 1, sale, 999, Customer, Money(120), Money(120),
                                                   "D", 1);
                  allocation::UpdateBillAllocation(accounts, 3, 20, 1, 0, 5, 1, Customer, Money(40), Money(40), "D", 1);
              }),
              QString());
    EXPECT_EQ(item(1, sale, 999).tag, "Y");
    EXPECT_EQ(item(0, 5, 1).tag, "Y");
    EXPECT_DOUBLE_EQ(item(3, 20, 1).balance, 140);
}

// Another workstation allocates the same bill and holds it until it commits: this save waits,
// meets the committed allocation, and is refused when the bill no longer holds its amount, or
// saved when it still does. Both saves count; neither overwrites the other's balance.
TEST_F(BillAllocationTest, TwoWorkstationsAllocatingOneBillNeverSettleMoreThanItHolds)
{
    invoice(10, 100);
    receipt(20, 80);
    receipt(21, 80);
    const platform::db::ConnectionSettings settings{platform::db::DatabaseName::embedded(db().databaseName()),
                                                    testkit::testCredentials()};
    std::promise<void> holding;
    std::thread other([&] {
        platform::db::ScopedConnection connection(settings, "other-workstation");
        bool signalled = false;
        try {
            platform::db::Transaction save(connection.database());
            allocation::UpdateBillAllocation(connection.database(), 3, 21, 1, 1, 10, 999, Customer, Money(60),
                                             Money(60), "D", 1);
            holding.set_value();
            signalled = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            save.commit();
        } catch (...) {
            if (!signalled)
                holding.set_value();
        }
    });
    holding.get_future().wait();
    const QString refused = allocate(20, 10, 60, 60);
    other.join();
    EXPECT_EQ(refused, allocation::ItemsChanged);
    EXPECT_EQ(text(item(1, 10, 999)), "40.00/40.00 N");
    EXPECT_EQ(text(item(3, 20, 1)), "80.00/80.00 N") << "the refused save left its own item";
    EXPECT_EQ(allocate(20, 10, 40, 40), QString()) << "what is left can still be allocated";
    EXPECT_EQ(text(item(1, 10, 999)), "0.00/0.00 Y");
    EXPECT_EQ(text(item(3, 21, 1)), "20.00/20.00 N");
    EXPECT_EQ(allocations(), 2);
}

} // namespace
