// The allocation screen's rules without its window shown: the opening check of what other
// vouchers allocated, the voucher save that takes the allocated amount into an empty line and
// brings the line's exchange difference up to date, and the previous-allocations viewer.
#include "AllocationFixture.h"

#include "accounts/vouchers/Alloc.h"
#include "accounts/vouchers/PrevAlloc.h"
#include "testkit/LedgerCheck.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Drives TAllocForm through Prepare, its working set and btnOKClick instead of showing it, with
// the fixture's messages collected in answers for comparison.
class AllocFormTest : public AllocationFixture
{
protected:
    // The ledger check runs before the base class tears down, while db() can still be read, so
    // each test here also fails when it leaves the ledger inconsistent.
    void TearDown() override
    {
        EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
        AllocationFixture::TearDown();
    }
    std::unique_ptr<TAllocForm> form(int aType, int tranNo, double amount)
    {
        return std::make_unique<TAllocForm>(
            *module, aType,
            allocation::AllocatingLine{.acCode = Customer, .tranCode = 3, .tranNo = tranNo, .serialNo = 1, .drCr = "C",
                                       .currencyCode = "AED", .rate = 1, .fcAmount = Money::fromDouble(amount),
                                       .finYrCode = 2},
            QStringLiteral("RV 1"), QDate(2024, 3, 10), QStringLiteral("Gulf Traders"));
    }
    static void applyAll(TAllocForm& screen)
    {
        platform::db::ClientDataSet& rows = screen.workingSet->cdsUnalloc;
        // The button works on the current row, so walking the set presses it once for every open
        // item.
        for (rows.First(); !rows.Eof(); rows.Next())
            screen.workingSet->AllocButtonClick();
    }
};

TEST_F(AllocFormTest, OpeningTellsWhatOtherVouchersAllocatedAndWhatIsLeft)
{
    receipt(20, 500);
    receipt(21, 200);
    invoice(10, 100);
    invoice(11, 100);
    invoice(12, 200);
    allocate(1, 10, 999, 3, 20, 1, 100);
    allocate(1, 11, 999, 3, 20, 1, 100);
    allocate(1, 12, 999, 3, 21, 1, 200);
    auto partly = form(2, 20, 500);
    EXPECT_TRUE(partly->Prepare());
    EXPECT_EQ(partly->lblAmount->text(), "300.00");
    auto none = form(2, 21, 200);
    EXPECT_FALSE(none->Prepare());
    EXPECT_FALSE(none->btnOK->isEnabled());
    EXPECT_EQ(answers.texts(),
              QStringList({"AED. 200.00 of this voucher is already allocated from another voucher(s)!\n\r"
                           "Only AED. 300.00 can be allocated",
                           "AED. 200.00 of this voucher is already allocated from another voucher(s)!\n\r" +
                               allocation::NothingToAllocate}));
    // Cleared so that the count below covers only the message of ShowAllocationForm.
    answers.clear();
    EXPECT_FALSE(ShowAllocationForm(2, 3, 21, 1, "RV 21", QDate(2024, 3, 5), Customer, "Gulf Traders", Money(200), "C",
                                    "AED", 1));
    EXPECT_EQ(answers.shown().size(), 1u) << "the message only: the screen is not shown";
}

// The host voucher is saved with its allocations: an empty line takes what was allocated, a line
// above it keeps its amount, and allocations at the voucher's own rate leave no difference, so an
// earlier one is deleted.
TEST_F(AllocFormTest, TheVoucherSaveTakesTheAllocatedAmountAndKeepsTheDifferenceInStep)
{
    invoice(10, 100);
    invoice(11, 150);
    receipt(21, 300);
    exec("INSERT INTO EXCH_DIFF (TRAN_CODE, TRAN_NO, SERIAL_NO, AMOUNT) VALUES (3, 21, 1, 3)");

    beginVoucher(3);
    headerField("AC_CODE").SetValue(Bank);
    // The zero amount is what lets the save fill the line: allocating both invoices gives the 100
    // + 150 = 250 expected in FC_AMOUNT below.
    addLine(Customer, "C", 0);
    const int empty = headerField("TRAN_NO").AsInteger();
    auto first = form(0, empty, 0);
    ASSERT_TRUE(first->Prepare());
    applyAll(*first);
    first->btnOKClick();
    EXPECT_TRUE(first->AllocResult) << answers.texts().join('|').toStdString();
    EXPECT_DOUBLE_EQ(value("SELECT FC_AMOUNT FROM TRANDET WHERE TRAN_NO = ?", {empty}).toDouble(), 250);
    EXPECT_EQ(item(3, empty, 1).tag, "Y");
    EXPECT_EQ(item(1, 11, 999).tag, "Y");

    // Without the first voucher's allocations both invoices are open again, so the second half can
    // allocate the same 250 to receipt 21.
    exec("DELETE FROM BILLALLO");
    openVoucher(3, 21);
    auto second = form(0, 21, 300);
    ASSERT_TRUE(second->Prepare());
    applyAll(*second);
    second->btnOKClick();
    EXPECT_TRUE(second->AllocResult) << answers.texts().join('|').toStdString();
    EXPECT_DOUBLE_EQ(value("SELECT FC_AMOUNT FROM TRANDET WHERE TRAN_NO = 21").toDouble(), 300);
    // The line keeps its own 300, and 300 - 250 leaves 50 open.
    EXPECT_DOUBLE_EQ(item(3, 21, 1).balance, 50);
    EXPECT_TRUE(value("SELECT AMOUNT FROM EXCH_DIFF WHERE TRAN_NO = 21").isNull());
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_CODE = 19").toInt(), 0);
}

TEST_F(AllocFormTest, TheViewerListsOnlyAllocationsOfActiveVouchers)
{
    invoice(10, 100);
    receipt(20, 60);
    receipt(21, 40);
    allocate(3, 20, 1, 1, 10, 999, 60);
    allocate(3, 21, 1, 1, 10, 999, 40);
    // Cancelling receipt 20 takes its 60 out of the invoice's list, so only the 40 of receipt 21
    // remains.
    exec("UPDATE TRANHEAD SET TRAN_STATUS = 'C' WHERE TRAN_CODE = 3 AND TRAN_NO = 20");
    TPrevAllocForm viewer;
    viewer.Open(1, 10, 999, Customer);
    ASSERT_EQ(viewer.cdsPrevAlloc.RecordCount(), 1);
    EXPECT_EQ(viewer.cdsPrevAlloc.FieldByName("VOUCHER_NO").AsInteger(), 21);
    EXPECT_DOUBLE_EQ(viewer.cdsPrevAlloc.FieldByName("APPL_AMOUNT").AsFloat(), 40);
    // Asked from the other side, the status that counts is that of the voucher allocated against,
    // here the active invoice, and not that of the receipt being viewed.
    viewer.Open(3, 20, 1, Customer);
    EXPECT_EQ(viewer.cdsPrevAlloc.RecordCount(), 1) << "the cancelled receipt's own line still sees the active invoice";
}

} // namespace
