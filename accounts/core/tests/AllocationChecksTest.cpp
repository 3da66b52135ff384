// What may change of a voucher once an item of it takes part in an allocation, and cancelling.
#include "AccountsFixture.h"
#include "app/base/Exceptions.h"
#include "testkit/LedgerCheck.h"

namespace {

using platform::db::ClientDataSet;
using FcAmount = TdmAccounts::FcAmount;

// An invoice of 100 (type 1, key 10) settled by two receipts (type 3, keys 20 and 21) of 40 and
// 60, and a third receipt (key 22) that settles nothing.
class AllocationChecksTest : public AccountsFixture
{
protected:
    void SetUp() override
    {
        AccountsFixture::SetUp();
        openCompany(2);
        writeVoucher({.code = 1, .no = 10, .voucherNo = 1, .account = Customer, .amount = 100,
                      .lines = {{1, Sales, "C", 100}}});
        // The receipts get voucher numbers 5, 6 and 7 in the order of their keys. The message
        // about an allocated invoice names them by these numbers, so changing the start changes
        // that text.
        int voucherNo = 5;
        for (const auto& [no, amount] : std::vector<std::pair<int, double>>{{20, 40}, {21, 60}, {22, 15}})
            writeVoucher({.code = 3, .no = no, .voucherNo = voucherNo++, .account = Bank, .amount = amount,
                          .lines = {{1, Customer, "C", amount}}});
        allocate(3, 20, 1, 1, 10, 999, 40);
        allocate(3, 21, 1, 1, 10, 999, 60);
    }

    void TearDown() override
    {
        // Checked before the base tear-down, while the database is still there to read. Every test
        // here, refused changes included, must leave the ledger consistent.
        EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
        AccountsFixture::TearDown();
    }

    // Opens a set that can be edited and saved. A header is found by code and number, but a line
    // also needs its serial, or an update could reach every line of the voucher.
    void openVoucher(ClientDataSet& set, const QString& table, int code, int no)
    {
        set.SetConnection(db());
        set.SetCommandText("SELECT * FROM " + table + " WHERE TRAN_CODE = :CODE AND TRAN_NO = :NO");
        set.SetParam("CODE", code);
        set.SetParam("NO", no);
        set.SetUpdateTable(table);
        set.SetKeyFields(table == "TRANHEAD" ? "TRAN_CODE;TRAN_NO" : "TRAN_CODE;TRAN_NO;SERIAL_NO");
        set.Open();
    }

    QString status(int code, int no) const
    {
        return value("SELECT TRAN_STATUS FROM TRANHEAD WHERE TRAN_CODE = ? AND TRAN_NO = ?", {code, no}).toString();
    }
};

TEST_F(AllocationChecksTest, BothSidesOfAnAllocationAreLockedUpToWhatIsAllocated)
{
    TdmAccounts& dm = *module;
    struct Case
    {
        const char* what;
        bool valid;
        bool expected;
    };
    // Without an amount, any allocation blocks the change. With one, the change is allowed as long
    // as the amount covers what is allocated: 100 passes for the invoice and 99.99 does not.
    // FcAmount is a type of its own so that an amount can't be taken for the serial in the same
    // place.
    const Case cases[] = {
        {"invoice header", dm.ValidToEditTrans(1, 10), false},
        {"invoice header at 100", dm.ValidToEditTrans(1, 10, FcAmount{100}), true},
        {"invoice header at 99.99", dm.ValidToEditTrans(1, 10, FcAmount{99.99}), false},
        {"invoice header by its serial", dm.ValidToEditTrans(1, 10, 999, FcAmount{100}), true},
        {"invoice sales line", dm.ValidToEditTrans(1, 10, 1), true},
        {"allocating receipt line", dm.ValidToEditTrans(3, 20, 1), false},
        {"allocating receipt line at 40", dm.ValidToEditTrans(3, 20, 1, FcAmount{40}), true},
        {"allocating receipt line at 39.99", dm.ValidToEditTrans(3, 20, 1, FcAmount{39.99}), false},
        {"receipt without allocation", dm.ValidToEditTrans(3, 22, 1), true},
        {"receipt without allocation at 0", dm.ValidToEditTrans(3, 22, 1, FcAmount{0}), true},
        {"allocating side", dm.CheckAllocation(3, 20, 1), true},
        {"allocated-against side is not allocating", dm.CheckAllocation(1, 10, 999), false},
        {"open item keeps 100", dm.CheckNetBalance(100, Customer, 1, 10, 999), true},
        {"open item of 99.99", dm.CheckNetBalance(99.99, Customer, 1, 10, 999), false},
        {"no open item", dm.CheckNetBalance(0, Sales, 1, 10, 1), true},
        {"bill-wise customer", dm.CheckBillwiseAlloc(Customer), true},
        {"sales account", dm.CheckBillwiseAlloc(Sales), false},
        {"unknown account", dm.CheckBillwiseAlloc("99999999"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.valid, c.expected) << c.what;
}

TEST_F(AllocationChecksTest, AnAllocatedVoucherNamesTheVouchersThatSettleIt)
{
    try {
        // An allocated voucher is reported by an exception that carries the list, not by returning
        // true, so reaching the next line is the failure.
        module->IsAllocated(Customer, 1, 10);
        ADD_FAILURE() << "the invoice is allocated";
    } catch (const EZnException& e) {
        EXPECT_EQ(e.message(), "Cannot Edit !\rRemove Allocation and proceed.\rRV  5\r\nRV  6\r\n");
    }
    EXPECT_FALSE(module->IsAllocated(Customer, 3, 20)) << "the receipt allocates; nobody allocated against it";
    // The invoice is allocated only for the customer's account; asked about the bank, the same
    // voucher is free.
    EXPECT_FALSE(module->IsAllocated(Bank, 1, 10));
}

TEST_F(AllocationChecksTest, TheHeaderKeepsWhatIsAllocatedOfIt)
{
    ClientDataSet header, line;
    openVoucher(header, "TRANHEAD", 1, 10);
    openVoucher(line, "TRANDET", 1, 10);
    // The module is given the net the lines had before the edit, as the check compares the edited
    // lines with it. The full 100 is allocated, so 100.00 passes and 99.99, a hundredth less, is
    // refused.
    module->PrevTranDetNet = 100;
    line.Edit();
    line.FieldByName("FC_AMOUNT").SetValue(100.0);
    EXPECT_NO_THROW(module->ValidateNetAmount(header, line));
    line.FieldByName("FC_AMOUNT").SetValue(99.99);
    try {
        module->ValidateNetAmount(header, line);
        ADD_FAILURE() << "less than is allocated";
    } catch (const EZnException& e) {
        EXPECT_EQ(e.message(), "Cannot accept this Amount, More amount has already been allocated");
    }
    // Drops the edit, so the refused amount never reaches the table.
    line.Cancel();
}

TEST_F(AllocationChecksTest, CancellingIsRefusedWhileAnItemIsAllocated)
{
    struct Case
    {
        int code, no;
        bool cancels;
    };
    // The invoice is allocated against and receipt 20 does the allocating; either side is enough
    // to refuse. Receipt 22 settles nothing and can be cancelled.
    for (const Case& c : {Case{1, 10, false}, Case{3, 20, false}, Case{3, 22, true}}) {
        SCOPED_TRACE(c.no);
        ClientDataSet header;
        openVoucher(header, "TRANHEAD", c.code, c.no);
        // Raised beforehand so that a cancel can be seen to clear it.
        module->TranDetEditFlag = true;
        if (c.cancels) {
            module->TranHdrCancel(header);
            EXPECT_FALSE(module->TranDetEditFlag);
            // Cancelling changes only the set; this save is what brings status C to the table,
            // where it is read back below.
            module->SaveMasterSet(header, {});
        } else {
            try {
                module->TranHdrCancel(header);
                ADD_FAILURE() << "an item is allocated";
            } catch (const EZnException& e) {
                EXPECT_EQ(e.message(), "Cannot Cancel this transaction.\rSome amount is allocated.");
            }
            // The refusal comes before the header is touched, so no half-made change is left for a
            // later save to write.
            EXPECT_EQ(header.ChangeCount(), 0);
        }
        EXPECT_EQ(status(c.code, c.no), c.cancels ? "C" : "A");
    }
}

TEST_F(AllocationChecksTest, AllocationsAreCheckedUnlessThePackageSaysOtherwise)
{
    EXPECT_TRUE(module->ValidateAlloc());
    exec("INSERT INTO QUORIX (PROGCODE, ACCLINK, MODULENAME) VALUES ('99', 0, 'No allocation')");
    // The same session gives the other answer as soon as the row exists, so the setting is read at
    // each call and not kept from the first.
    EXPECT_FALSE(module->ValidateAlloc());
}

} // namespace
