#pragma once
// The allocation working set that both allocating screens share: the open items against which one
// voucher line (the allocating line) can be allocated, with what the user applies to each and the
// balances each item would keep. Applying, typing, automatic allocation and clearing change only
// these rows; the screen's save stores the changed rows through UpdateBillAllocation.
//
// The allocation screen and the receipt/payment screen run the same engine with a few differences
// (the Screen given at construction): the allocation screen refuses rows of another currency or
// entry rate for a foreign voucher, rounds the amount for a row of another currency to the voucher
// decimals, compares typed amounts of the voucher's currency after rounding to the base decimals,
// keeps its totals after every post and re-spreads its current allocations when it allocates
// automatically; the receipt screen allocates automatically only base-currency rows of a
// base-currency voucher, after clearing every row.
#include "platform/db/ClientDataSet.h"
#include "platform/money/Money.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class TdmAccounts;

namespace allocation {

enum class Screen { Allocation, Receipt };

inline const QString SameVoucher = QStringLiteral("Cannot allocate to the same voucher!");
inline const QString OtherCurrency = QStringLiteral("Cannot allocate to a currency other than ");
inline const QString OverBalance =
    QStringLiteral("Cannot Accept more than Balance Amount!\n\rPress ESC Key after clicking Ok button");
inline const QString InvalidBalance = QStringLiteral("Invalid balance amount! check your entries");
// The information box of a row whose entry rate differs from a foreign voucher's rate.
QString DifferentRate(const QString& baseCurrency, const QString& rowCurrency, double rowRate);

// The allocating line and its voucher.
struct AllocatingLine
{
    QString acCode;
    int tranCode = 0;
    int tranNo = 0;
    int serialNo = 0;  // its open item's serial (a header's own line: 1000 - TRAN_CODE)
    QString drCr;      // the line's side; the items of the other side are listed
    QString currencyCode;
    double rate = 1;   // the voucher's CONV_RATE
    Money fcAmount;    // the line's amount in the voucher currency
    int finYrCode = 0; // items of vouchers of this year or earlier are listed
};

} // namespace allocation

class TAllocationWorkingSet
{
public:
    TAllocationWorkingSet(TdmAccounts& module, allocation::Screen screen, const allocation::AllocatingLine& line);
    ~TAllocationWorkingSet();
    TAllocationWorkingSet(const TAllocationWorkingSet&) = delete;
    TAllocationWorkingSet& operator=(const TAllocationWorkingSet&) = delete;

    // The working rows, and a second cursor over them that walks without moving the grid.
    platform::db::ClientDataSet cdsUnalloc;
    platform::db::ClientDataSet cdsClone;

    // Running amounts in the voucher currency.
    Money ToAllocFcAmount;   // the amount to allocate; 0 puts no cap on applying
    Money AppliedFcAmount;   // what the rows carry
    Money AmtToApply;        // being applied to one row
    Money BalFcAmtToApply;   // still to allocate
    bool Flag = false;       // the set itself assigns the applied amount: no typed limits
    bool AutoApply = false;  // automatic allocation under way
    bool CanAllocate = true; // the allocation screen applies nothing while false
    int noofdecimals = 0;    // the voucher currency's decimals

    // Fills the rows from the open items of the line's account on the other side and merges the
    // line's stored allocations (an item they settled shows again). The receipt screen's amount to
    // allocate becomes the line's amount less what other vouchers allocated against it. True when
    // a row was loaded.
    bool LoadOpenItems();
    // The row button: refuses the line's own voucher and, in the allocation screen, a row of
    // another currency for a foreign voucher (information boxes); otherwise ApplyToRow.
    void AllocButtonClick();
    // Applies the row's balance (capped by what is still to allocate), or clears a row that
    // already carries an amount.
    void ApplyToRow();
    void ClearRowAllocation();
    void AutoAllocate();
    void ClearAllAllocations();
    // Allocation screen: AppliedFcAmount from the rows and BalFcAmtToApply from it; TotalsChanged.
    void UpdateAllocTotals();
    // The allocation rate of the current row becomes its currency's current rate from the
    // currency master; the row stays in edit.
    void TakeCurrentRate();

    // The first step of every save: a row with a negative balance refuses it (InvalidBalance).
    void CheckBalances();
    // UpdateBillAllocation for every changed row, inside the caller's transaction on db; the
    // number of rows written.
    int StoreChangedRows(const QSqlDatabase& db);
    // The applied amounts of every row, in the voucher currency.
    Money AppliedFcTotal();

    // Told after the totals changed (the allocation screen's "Applied" and "Balance" labels).
    std::function<void()> TotalsChanged;

    allocation::Screen screen() const { return screen_; }
    const allocation::AllocatingLine& line() const { return line_; }
    // The receipt screen's line amount was changed; what it applies stays as it is.
    void SetLineFcAmount(Money amount) { line_.fcAmount = amount; }

private:
    void defineFields();
    void appendOpenItems();
    void mergeStoredAllocations();
    void setBaseline();
    // The line's amount less what other vouchers allocated against it.
    Money lineAmountLeft() const;
    void validateAppliedFc(platform::db::Field& field);
    void beforePost(platform::db::ClientDataSet& rows);
    void afterPost(platform::db::ClientDataSet& rows);
    bool foreignVoucher() const;
    bool rowOfVoucherCurrency() const;
    int rowDecimals() const;
    // The amount that settles the row's balance in the voucher currency.
    Money wholeBalance() const;
    template <class Walk>
    void walkRows(Walk walk);

    TdmAccounts& module_;
    allocation::Screen screen_;
    allocation::AllocatingLine line_;
    int baseDecimals_ = 2;
    QString baseCurrency_;
};
