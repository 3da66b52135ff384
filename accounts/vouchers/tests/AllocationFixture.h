#pragma once
// The voucher fixture with a customer's invoices and receipts written for allocating, the open
// items they make, and the working set of a receipt's line as the allocating screens build it.
#include "VoucherFixture.h"
#include "accounts/vouchers/AllocationWorkingSet.h"

#include <memory>

class AllocationFixture : public VoucherFixture
{
protected:
    void SetUp() override;

    // An invoice (type 1) of the customer: its header is the open item (1, no, 999).
    void invoice(int no, double amount, const QString& currency = QStringLiteral("AED"), double rate = 1,
                 const QDate& date = QDate(2024, 3, 1)) const;
    // A receipt (type 3) into the bank: its customer line is the open item (3, no, 1).
    void receipt(int no, double amount, const QString& currency = QStringLiteral("AED"), double rate = 1,
                 const QDate& date = QDate(2024, 3, 5)) const;

    struct Item
    {
        double amount = 0;
        double fcAmount = 0;
        double balance = 0;
        double balanceFc = 0;
        QString tag;
    };
    Item item(int code, int no, int serial) const;

    // The working set of the receipt's customer line, loaded; the allocation screen's amount to
    // allocate is the line's amount less what others allocated against it.
    std::unique_ptr<TAllocationWorkingSet> workingSet(int receiptNo,
                                                      allocation::Screen screen = allocation::Screen::Allocation);
    // Puts the working set's cursor on the open item of that voucher.
    static void go(TAllocationWorkingSet& set, int code, int no);
    // The allocation screen's save of the working set in its own transaction; the reason when
    // nothing was saved.
    static QString save(TAllocationWorkingSet& set);

    static inline const QString Usd = QStringLiteral("USD");
};
