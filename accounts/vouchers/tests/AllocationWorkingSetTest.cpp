// The allocation working set of both allocating screens: which items it lists, what applying,
// typing, clearing and automatic allocation leave on each row, and its save inside the voucher
// save's transaction.
#include "AllocationFixture.h"

#include "accounts/vouchers/BillAllocation.h"
#include "app/base/Exceptions.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/DataSetErrors.h"
#include "testkit/LedgerCheck.h"

namespace {

using allocation::Screen;
using platform::db::ClientDataSet;

class AllocationWorkingSetTest : public AllocationFixture
{
protected:
    void TearDown() override
    {
        gvSuppressDecimal = 0;
        EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
        AllocationFixture::TearDown();
    }

    static double amount(const TAllocationWorkingSet& set, const char* name)
    {
        return set.cdsUnalloc.FieldByName(QLatin1String(name)).AsFloat();
    }
    // The row's applied amounts and balances: "applied appliedFc | balance balanceFc".
    static QString row(const TAllocationWorkingSet& set)
    {
        return QStringLiteral("%1 %2 | %3 %4")
            .arg(amount(set, "APPLIED_AMOUNT"), 0, 'f', 2)
            .arg(amount(set, "APPLIED_FC_AMOUNT"), 0, 'f', 2)
            .arg(amount(set, "BAL_AMOUNT"), 0, 'f', 2)
            .arg(amount(set, "BAL_FC_AMOUNT"), 0, 'f', 3);
    }
    // Types an amount into the row's applied amount, as the grid's editor assigns it; the refusal's
    // text, empty when accepted.
    static QString type(TAllocationWorkingSet& set, const char* name, double value)
    {
        ClientDataSet& rows = set.cdsUnalloc;
        rows.Edit();
        try {
            rows.FieldByName(QLatin1String(name)).SetValue(value);
            rows.Post();
        } catch (const EZnException& refusal) {
            rows.Cancel();
            return refusal.message();
        }
        return {};
    }
    static QStringList listed(TAllocationWorkingSet& set)
    {
        QStringList keys;
        for (set.cdsClone.First(); !set.cdsClone.Eof(); set.cdsClone.Next())
            keys << set.cdsClone.FieldByName("TRAN_CODE").AsString() + "/" + set.cdsClone.FieldByName("TRAN_NO").AsString();
        return keys;
    }
};

// With the threshold at 0.05 an item left at 0.04 is not listed, unless this line's allocation is
// what left it there: then it shows with that allocation.
TEST_F(AllocationWorkingSetTest, ItemsBelowTheThresholdShowOnlyWhenThisLineAllocatedThem)
{
    gvSuppressDecimal = 0.05;
    invoice(10, 10.04, "AED", 1, QDate(2024, 3, 1));
    invoice(11, 10.04, "AED", 1, QDate(2024, 3, 2));
    invoice(12, 80, "AED", 1, QDate(2024, 2, 1));
    receipt(20, 10);
    receipt(21, 10);
    allocate(3, 20, 1, 1, 10, 999, 10);
    allocate(3, 21, 1, 1, 11, 999, 10);
    auto set = workingSet(21);
    EXPECT_EQ(listed(*set), QStringList({"1/12", "1/11"})) << "oldest first, then the line's own";
    go(*set, 1, 11);
    EXPECT_EQ(row(*set), "10.00 10.00 | 0.04 0.040");
    EXPECT_DOUBLE_EQ(amount(*set, "OLD_BAL_AMOUNT"), 10.04);
}

// An item the line allocated shows its amount; its baseline adds that amount back, so clearing
// and applying it again gives the same figures, also at an allocation rate other than the entry
// rate. The row button applies and, pressed again, clears.
TEST_F(AllocationWorkingSetTest, ReapplyingAndTheRowButtonGiveBackTheSameFigures)
{
    invoice(10, 100, Usd, 3.65);
    invoice(11, 70);
    receipt(20, 500);
    auto first = workingSet(20);
    go(*first, 1, 10);
    EXPECT_EQ(type(*first, "CURRENT_RATE", 3.7), QString());
    first->AllocButtonClick();
    EXPECT_EQ(row(*first), "370.00 370.00 | 0.00 0.000") << "the foreign balance closed, so the base one too";
    go(*first, 1, 11);
    first->AllocButtonClick();
    first->AllocButtonClick();
    EXPECT_EQ(row(*first), "0.00 0.00 | 70.00 70.000") << "pressed twice";
    first->AllocButtonClick();
    EXPECT_EQ(row(*first), "70.00 70.00 | 0.00 0.000");
    EXPECT_EQ(first->AppliedFcAmount, Money(440));
    const int rows = first->cdsUnalloc.RecordCount();
    EXPECT_THROW(first->cdsUnalloc.Append(), platform::db::SilentAbort);
    EXPECT_THROW(first->cdsUnalloc.Delete(), platform::db::SilentAbort);
    EXPECT_EQ(first->cdsUnalloc.RecordCount(), rows) << "the user adds and removes no rows";
    EXPECT_EQ(first->BalFcAmtToApply, Money(60));
    ASSERT_EQ(save(*first), QString());
    EXPECT_EQ(item(1, 10, 999).balance, 0) << "not -5.00";
    EXPECT_EQ(item(1, 10, 999).balanceFc, 0);
    EXPECT_EQ(item(3, 20, 1).balance, 60);

    auto again = workingSet(20);
    for (const int no : {10, 11}) {
        go(*again, 1, no);
        const QString loaded = row(*again);
        again->ClearRowAllocation();
        again->AllocButtonClick();
        EXPECT_EQ(row(*again), loaded) << "invoice " << no;
    }
    EXPECT_EQ(again->ToAllocFcAmount, Money(500));
    EXPECT_EQ(again->AppliedFcAmount, Money(440));
}

// Applying when nothing limits the amount to allocate takes the row's whole balance; with an
// amount to allocate the row gets what is left of it.
TEST_F(AllocationWorkingSetTest, ApplyingTakesTheWholeBalanceUnlessAnAmountToAllocateIsLeft)
{
    invoice(10, 250);
    receipt(20, 100);
    for (const auto& [toAllocate, expected] : {std::pair{0, "250.00 250.00 | 0.00 0.000"},
                                               std::pair{100, "100.00 100.00 | 150.00 150.000"}}) {
        auto set = workingSet(20);
        set->ToAllocFcAmount = Money(toAllocate);
        set->UpdateAllocTotals();
        go(*set, 1, 10);
        set->AllocButtonClick();
        EXPECT_EQ(row(*set), expected) << "to allocate " << toAllocate;
    }
}

// Typed amounts: a row of another currency whose entry rate differs is limited to its converted
// base balance less 2.00; a new foreign balance below 0 is refused however small, on both screens.
TEST_F(AllocationWorkingSetTest, TypedAmountsAreLimitedAndNoForeignBalanceGoesBelowZero)
{
    invoice(10, 100, Usd, 3.65);
    invoice(11, 10, QStringLiteral("BHD"), 9.75, QDate(2024, 3, 2));
    receipt(20, 1000);
    struct Case
    {
        Screen screen;
        int invoice;
        double rate;     // the allocation rate typed first; 0 keeps the entry rate
        double applied;
        const char* refusal;
        const char* row;
    };
    const Case cases[] = {
        {Screen::Allocation, 10, 0, 363.00, "", "363.00 363.00 | 2.00 0.550"},
        {Screen::Allocation, 10, 0, 363.01, "over", "0.00 0.00 | 365.00 100.000"},
        {Screen::Allocation, 11, 9.5, 95.04, "over", "0.00 0.00 | 97.50 10.000"},  // -0.004 BHD left
        {Screen::Allocation, 11, 9.5, 95.19, "over", "0.00 0.00 | 97.50 10.000"},  // -0.020 BHD left
        {Screen::Receipt, 11, 9.5, 95.04, "over", "0.00 0.00 | 97.50 10.000"},
        {Screen::Receipt, 11, 9.5, 95.19, "over", "0.00 0.00 | 97.50 10.000"},
        {Screen::Receipt, 11, 9.5, 95.00, "", "95.00 95.00 | 0.00 0.000"},  // settled in BHD: closed
        {Screen::Allocation, 11, 0, -1, "negative", "0.00 0.00 | 97.50 10.000"},
    };
    for (const Case& c : cases) {
        auto set = workingSet(20, c.screen);
        go(*set, 1, c.invoice);
        if (c.rate != 0) {
            ASSERT_EQ(type(*set, "CURRENT_RATE", c.rate), QString());
        }
        const QString expected = QString::fromLatin1(c.refusal) == "over"       ? allocation::OverBalance
                                 : QString::fromLatin1(c.refusal) == "negative" ? allocation::NegativeAmount
                                                                                : QString();
        EXPECT_EQ(type(*set, "APPLIED_FC_AMOUNT", c.applied), expected) << c.invoice << " " << c.applied;
        EXPECT_EQ(row(*set), c.row) << c.invoice << " " << c.applied;
    }
}

// The row button's refusals of a foreign voucher, and of a row of the line's own voucher.
TEST_F(AllocationWorkingSetTest, TheRowButtonRefusesOtherCurrenciesOtherRatesAndTheSameVoucher)
{
    invoice(10, 100);
    invoice(11, 40, Usd, 3.65);
    invoice(12, 40, Usd, 3.6725);
    receipt(20, 50, Usd, 3.6725);
    auto set = workingSet(20);
    for (const int no : {10, 11, 12}) {
        go(*set, 1, no);
        set->AllocButtonClick();
    }
    EXPECT_EQ(answers.texts(), QStringList({allocation::OtherCurrency + "USD",
                                            allocation::DifferentRate("AED", "USD", 3.65)}));
    go(*set, 1, 12);
    EXPECT_EQ(row(*set), "146.90 40.00 | 0.00 0.000");

    answers.clear();
    writeVoucher({.code = 5, .no = 30, .voucherNo = 1, .account = QString(), .amount = 0,
                  .lines = {{1, Customer, "D", 50}, {2, Customer, "C", 50}}});
    TAllocationWorkingSet journal(*module, Screen::Allocation,
                                  {.acCode = Customer, .tranCode = 5, .tranNo = 30, .serialNo = 2, .drCr = "C",
                                   .currencyCode = "AED", .rate = 1, .fcAmount = Money(50), .finYrCode = 2});
    journal.LoadOpenItems();
    go(journal, 5, 30);
    journal.AllocButtonClick();
    EXPECT_EQ(answers.texts(), QStringList({allocation::SameVoucher}));
    EXPECT_EQ(row(journal), "0.00 0.00 | 50.00 50.000");
}

// Automatic allocation spreads the amount oldest first: the allocation screen over every row of a
// base-currency voucher, the receipt screen over its base-currency rows only; removing clears all.
TEST_F(AllocationWorkingSetTest, AutomaticAllocationAndRemovalOnBothScreens)
{
    invoice(10, 100, "AED", 1, QDate(2024, 3, 1));
    invoice(11, 50, Usd, 3.6725, QDate(2024, 3, 2));
    invoice(12, 200, "AED", 1, QDate(2024, 3, 3));
    receipt(20, 300);
    for (const auto& [screen, expected] :
         {std::pair{Screen::Allocation, QStringList({"100.00", "183.63", "16.37"})},
          std::pair{Screen::Receipt, QStringList({"100.00", "0.00", "200.00"})}}) {
        auto set = workingSet(20, screen);
        set->AutoAllocate();
        QStringList applied;
        for (const int no : {10, 11, 12}) {
            go(*set, 1, no);
            applied << QString::number(amount(*set, "APPLIED_FC_AMOUNT"), 'f', 2);
        }
        EXPECT_EQ(applied, expected);
        EXPECT_EQ(set->AppliedFcTotal(), Money(300));
        set->ClearAllAllocations();
        EXPECT_EQ(set->AppliedFcTotal(), Money());
        go(*set, 1, 11);
        EXPECT_EQ(row(*set), "0.00 0.00 | 183.63 50.000");
    }
}

// The receipt screen's amount to allocate is its line less what other vouchers allocated against
// the line, in the line's currency.
TEST_F(AllocationWorkingSetTest, TheReceiptScreenAllocatesWhatOthersLeftOfItsLine)
{
    receipt(20, 500);
    invoice(10, 400);
    writeVoucher({.code = 11, .no = 40, .voucherNo = 1, .account = Customer, .amount = 120,
                  .lines = {{1, Sales, "C", 120}}, .currency = Usd, .rate = 1.2});  // 144.00 settles 144 of the receipt
    exec("INSERT INTO BILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, ALLOC_SERIAL_NO, "
         "AC_CODE, APPL_AMOUNT, APPL_FC_AMOUNT, CONV_FACTOR, DR_CR) VALUES (11, 40, 999, 3, 20, 1, ?, 144, 120, 1, 'C')",
         {Customer});
    auto set = workingSet(20, Screen::Receipt);
    EXPECT_EQ(set->ToAllocFcAmount, Money(356));
    go(*set, 1, 10);
    set->AllocButtonClick();
    EXPECT_EQ(row(*set), "356.00 356.00 | 44.00 44.000");
    ASSERT_EQ(save(*set), QString());
    EXPECT_DOUBLE_EQ(item(3, 20, 1).balance, 0);
}

// The allocations are written inside the voucher save's transaction: a refused allocation rolls
// the new receipt back with it and keeps the entry, and saving again writes both.
TEST_F(AllocationWorkingSetTest, AllocationsJoinTheVoucherSaveAndFailWithIt)
{
    invoice(10, 100);
    receipt(21, 100);
    beginVoucher(3);
    headerField("AC_CODE").SetValue(Bank);
    addLine(Customer, "C", 60);
    const int tranNo = headerField("TRAN_NO").AsInteger();
    TAllocationWorkingSet set(*module, Screen::Allocation,
                              {.acCode = Customer, .tranCode = 3, .tranNo = tranNo, .serialNo = 1, .drCr = "C",
                               .currencyCode = "AED", .rate = 1, .fcAmount = Money(60), .finYrCode = 2});
    set.ToAllocFcAmount = Money(60);
    set.LoadOpenItems();
    go(set, 1, 10);
    set.AllocButtonClick();
    const auto saveWithAllocations = [&] {
        return module->SaveVoucher(QStringLiteral("Test"), [&](const QSqlDatabase& db, const VoucherSaveResult&) {
            set.StoreChangedRows(db);
        });
    };
    allocate(3, 21, 1, 1, 10, 999, 100);  // another user settled the bill meanwhile
    VoucherSaveResult result = saveWithAllocations();
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.error, allocation::ItemsChanged);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_NO = ?", {tranNo}).toInt(), 0);
    EXPECT_EQ(header().RecordStatus(), platform::db::UpdateStatus::Inserted);

    exec("DELETE FROM BILLALLO WHERE TRAN_NO = 21");
    result = saveWithAllocations();
    ASSERT_TRUE(result.saved) << result.error.toStdString();
    EXPECT_EQ(item(1, 10, 999).balance, 40);
    EXPECT_EQ(item(3, tranNo, 1).tag, "Y");
}

} // namespace
