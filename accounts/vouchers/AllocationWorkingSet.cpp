/*
 * Holds the items one voucher line can be allocated against and works out what each applied amount
 * leaves of them. LoadOpenItems reads the open items, merges the line's stored allocations and
 * fixes a baseline in the OLD_ columns. After that a typed or applied APPLIED_FC_AMOUNT passes
 * validateAppliedFc, which derives the row's balances from the baseline, and posting marks the
 * changed row. cdsClone is a second cursor on the same rows, so totals and saving do not move the
 * grid's row. Saving means CheckBalances, then StoreChangedRows in the caller's transaction.
 */
#include "accounts/vouchers/AllocationWorkingSet.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/BillAllocation.h"
#include "app/base/Exceptions.h"
#include "app/shared/CurrencyLookup.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/DataSetErrors.h"
#include "platform/db/DataSetEvents.h"
#include "platform/db/Query.h"
#include "platform/money/Rounding.h"
#include "platform/ui/Messages.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <utility>

using platform::db::ClientDataSet;
using platform::db::DataSetEvent;
using platform::db::DetachHandler;
using platform::db::Field;
using platform::db::FieldEvent;
using platform::db::FieldType;
using allocation::Screen;

namespace {

// A constant row set still yields a writable field, which is why the const methods and setMoney
// can share this helper.
Field& field(const ClientDataSet& rows, const char* name)
{
    return rows.FieldByName(QLatin1String(name));
}

// An amount of the row; an empty one counts as 0.
Money money(const ClientDataSet& rows, const char* name)
{
    return Money::fromDouble(field(rows, name).AsFloat());
}

// Fields hold floating-point numbers while sums and comparisons are done in Money; money and
// setMoney are the two ends of that conversion.
void setMoney(const ClientDataSet& rows, const char* name, Money amount)
{
    field(rows, name).SetValue(amount.toDouble());
}

// Rounded half away from zero to the decimals, as amounts are stored.
Money rounded(int decimals, Money amount)
{
    return Money::fromDouble(RoundN(decimals, amount.toDouble()));
}

Money smaller(Money a, Money b)
{
    return a < b ? a : b;
}

QString trimmedText(const ClientDataSet& rows, const char* name)
{
    return field(rows, name).AsString().trimmed();
}

// Lowers the flag when the scope ends, however it ends.
class Lowered
{
public:
    // Does not raise the flag; the caller does that itself, before or after making the guard.
    explicit Lowered(bool& flag) : flag_(flag) {}
    ~Lowered() { flag_ = false; }
    // A copy would lower the flag at the end of its own life, while the first guard is still meant
    // to hold it.
    Lowered(const Lowered&) = delete;
    Lowered& operator=(const Lowered&) = delete;

private:
    bool& flag_;
};

void editIfBrowsing(ClientDataSet& rows)
{
    // A row already being edited keeps its pending values.
    if (rows.State() == platform::db::DataSetState::Browse)
        rows.Edit();
}

// The grid is frozen while the rows are walked and shown again afterwards, also after a refusal.
class Frozen
{
public:
    explicit Frozen(ClientDataSet& rows) : rows_(rows) { rows_.DisableControls(); }
    ~Frozen() { rows_.EnableControls(); }
    // Each DisableControls needs exactly one EnableControls, and a copy would add a second.
    Frozen(const Frozen&) = delete;
    Frozen& operator=(const Frozen&) = delete;

private:
    ClientDataSet& rows_;
};

// These names serve both as fields of the row set and as result columns of the two queries below,
// so a name added here must be selected by both.
const char* const itemColumns[] = {"TRAN_CODE",  "TRAN_NO",       "SERIAL_NO", "VOUCHER_NO",    "VOUCHER_DATE",
                                   "REF_DOC_NO", "DOC_CR_REF",    "AMOUNT",    "FC_AMOUNT",     "DR_CR",
                                   "BAL_AMOUNT", "BAL_FC_AMOUNT", "BAL_DR_CR", "CURRENCY_CODE", "CONV_RATE"};

} // namespace

QString allocation::DifferentRate(const QString& baseCurrency, const QString& rowCurrency, double rowRate)
{
    return QStringLiteral("Cannot allocate to a transaction with different exchange rate!\n\n"
                          "To allocate this voucher change the currency of this transaction to ") +
           baseCurrency + QStringLiteral(" (Base currency)\nor change to ") + rowCurrency +
           QStringLiteral(" with exchange rate = ") + QString::number(rowRate);
}

// The fields must be defined before CreateDataSet. The currency code is trimmed once here because
// it is compared with trimmed codes from the rows throughout.
TAllocationWorkingSet::TAllocationWorkingSet(TdmAccounts& module, Screen screen, const allocation::AllocatingLine& line)
    : module_(module), screen_(screen), line_(line)
{
    line_.currencyCode = line_.currencyCode.trimmed();
    baseDecimals_ = module_.AC_BaseCurrencyDecimals();
    baseCurrency_ = module_.AC_BaseCurrency().trimmed();
    noofdecimals = module_.GetDecimal(line_.currencyCode);
    defineFields();
    cdsUnalloc.CreateDataSet();
    field(cdsUnalloc, "APPLIED_FC_AMOUNT").OnValidate = [this](Field& f) { validateAppliedFc(f); };
    cdsUnalloc.BeforePost = [this](ClientDataSet& rows) { beforePost(rows); };
    cdsUnalloc.AfterPost = [this](ClientDataSet& rows) { afterPost(rows); };
    // The rows are the open items: the user neither adds nor removes any.
    cdsUnalloc.BeforeInsert = [](ClientDataSet&) { platform::db::Abort(); };
    cdsUnalloc.BeforeDelete = [](ClientDataSet&) { platform::db::Abort(); };
}

TAllocationWorkingSet::~TAllocationWorkingSet() = default;

void TAllocationWorkingSet::defineFields()
{
    struct Column
    {
        const char* name;
        FieldType type;
        int size;
        const char* label;  // nullptr: hidden
    };
    // The OLD_APPLIED_ pair keeps what was applied when the rows were loaded, to tell changed
    // rows. The OLD_BAL_ pair keeps the balances as they would be had this line allocated nothing.
    static const Column columns[] = {
        {"TRAN_CODE", FieldType::SmallInt, 0, nullptr},
        {"TRAN_NO", FieldType::Integer, 0, nullptr},
        {"SERIAL_NO", FieldType::SmallInt, 0, nullptr},
        {"VOUCHER_NO", FieldType::Integer, 0, "No"},
        {"VOUCHER_DATE", FieldType::Date, 0, "Date"},
        {"REF_DOC_NO", FieldType::String, 20, "Ref#(1)"},
        {"DOC_CR_REF", FieldType::String, 20, "Ref#(2)"},
        {"AMOUNT", FieldType::Float, 0, "Amount"},
        {"FC_AMOUNT", FieldType::Float, 0, "Amount (FC)"},
        {"DR_CR", FieldType::String, 1, "D/C"},
        {"BAL_AMOUNT", FieldType::Float, 0, "Balance"},
        {"BAL_FC_AMOUNT", FieldType::Float, 0, "Balance (FC)"},
        {"BAL_DR_CR", FieldType::String, 1, "D/C"},
        {"CURRENCY_CODE", FieldType::String, 4, "Currency"},
        {"CONV_RATE", FieldType::Float, 0, "Entered Rate"},
        {"CURRENT_RATE", FieldType::Float, 0, "Current Rate"},
        {"APPLIED_AMOUNT", FieldType::Float, 0, "Applied"},
        {"APPLIED_FC_AMOUNT", FieldType::Float, 0, "Applied (FC)"},
        {"OLD_APPLIED_AMOUNT", FieldType::Float, 0, nullptr},
        {"OLD_APPLIED_FC_AMOUNT", FieldType::Float, 0, nullptr},
        {"OLD_BAL_AMOUNT", FieldType::Float, 0, nullptr},
        {"OLD_BAL_FC_AMOUNT", FieldType::Float, 0, nullptr},
        {"exch_diff", FieldType::Float, 0, "Exch.Diff."},
        {"data_modified", FieldType::String, 1, nullptr},
        // Holds nothing: the column of the row button in the allocating grids.
        {"ALLOC_BUTTON", FieldType::String, 1, " "},
    };
    for (const Column& c : columns) {
        Field& f = cdsUnalloc.AddField(QLatin1String(c.name), c.type, c.size);
        if (c.label)
            f.SetDisplayLabel(QLatin1String(c.label));
        else
            f.SetVisible(false);
    }
    // The type text comes from the voucher type set of the module, which LoadOpenItems opens
    // before it adds rows.
    cdsUnalloc
        .AddLookupField(QStringLiteral("TRAN_ABBREV"), FieldType::String, 10, QStringLiteral("TRAN_CODE"),
                        module_.cdsTranCtrlL, QStringLiteral("TRAN_CODE"), QStringLiteral("TRAN_ABBREV"))
        .SetDisplayLabel(QStringLiteral("Type"));
}

// The receipt screen starts from zero and works out its own amount after the load; the allocation
// screen must have been given ToAllocFcAmount beforehand. Returns false when there is no row to
// show.
bool TAllocationWorkingSet::LoadOpenItems()
{
    if (screen_ == Screen::Receipt) {
        ToAllocFcAmount = AmtToApply = AppliedFcAmount = BalFcAmtToApply = Money();
        Flag = AutoApply = false;
    }
    TdmAccounts::OpenWhenClosed(module_.cdsTranCtrlL);
    {
        // Loading is no allocation: nothing is limited, marked or totalled row by row.
        DetachHandler<FieldEvent> noLimits(field(cdsUnalloc, "APPLIED_FC_AMOUNT").OnValidate);
        DetachHandler<DataSetEvent> noMark(cdsUnalloc.BeforePost);
        DetachHandler<DataSetEvent> noTotals(cdsUnalloc.AfterPost);
        // BeforeInsert aborts additions, so it has to be off while the items are appended. The
        // handlers are detached for this block only, so that validation and marking work again for
        // the user's entries.
        DetachHandler<DataSetEvent> rowsAdded(cdsUnalloc.BeforeInsert);
        Frozen frozen(cdsUnalloc);
        cdsUnalloc.EmptyDataSet();
        // The order of the three steps matters: stored allocations are looked up among the open
        // items, and the baseline is computed from the merged amounts.
        appendOpenItems();
        mergeStoredAllocations();
        setBaseline();
        cdsUnalloc.MergeChangeLog();
        cdsUnalloc.First();
    }
    // Cloned after the fill; AppliedFcTotal, CheckBalances and StoreChangedRows read through this
    // cursor and so cannot be used before a load.
    cdsClone.CloneCursor(cdsUnalloc);
    if (screen_ == Screen::Receipt) {
        ToAllocFcAmount = lineAmountLeft();
        BalFcAmtToApply = ToAllocFcAmount - AppliedFcTotal();
    } else {
        UpdateAllocTotals();
    }
    return !cdsUnalloc.IsEmpty();
}

// Takes items of the same account on the other side, without the line itself, from vouchers of
// status A up to the line's financial year. The balance must exceed the limit: with
// gvSuppressDecimal at 0.05, an item with 0.05 open is left out and one with 0.06 is shown. The
// oldest come first, which makes automatic allocation settle them in that order.
void TAllocationWorkingSet::appendOpenItems()
{
    QSqlQuery items = platform::db::execute(
        AccountsConnection(),
        QStringLiteral("SELECT U.TRAN_CODE, U.TRAN_NO, U.SERIAL_NO, H.VOUCHER_NO, H.VOUCHER_DATE, H.REF_DOC_NO, "
                       "H.DOC_CR_REF, U.AMOUNT, U.FC_AMOUNT, U.DR_CR, U.BAL_AMOUNT, U.BAL_FC_AMOUNT, U.BAL_DR_CR, "
                       "H.CURRENCY_CODE, H.CONV_RATE FROM UNALLOC U "
                       "JOIN TRANHEAD H ON H.TRAN_CODE = U.TRAN_CODE AND H.TRAN_NO = U.TRAN_NO "
                       "WHERE U.AC_CODE = ? AND NOT (U.TRAN_CODE = ? AND U.TRAN_NO = ? AND U.SERIAL_NO = ?) "
                       "AND H.TRAN_STATUS = 'A' AND U.DR_CR <> ? AND H.FIN_YR_CODE <= ? AND U.BAL_AMOUNT > ? "
                       "ORDER BY H.VOUCHER_DATE, U.TRAN_CODE, U.TRAN_NO"),
        {line_.acCode, line_.tranCode, line_.tranNo, line_.serialNo, line_.drCr, line_.finYrCode,
         gvSuppressDecimal > 0 ? gvSuppressDecimal : 0.0});
    while (items.next()) {
        cdsUnalloc.Append();
        for (const char* column : itemColumns)
            field(cdsUnalloc, column).SetValue(items.value(QLatin1String(column)));
        cdsUnalloc.Post();
    }
}

// Brings back what this line has allocated already. The query does not test status, side, year or
// balance, so an allocated item can show even when appendOpenItems left it out.
void TAllocationWorkingSet::mergeStoredAllocations()
{
    QSqlQuery stored = platform::db::execute(
        AccountsConnection(),
        QStringLiteral("SELECT B.ALLOC_TRAN_CODE AS TRAN_CODE, B.ALLOC_TRAN_NO AS TRAN_NO, "
                       "B.ALLOC_SERIAL_NO AS SERIAL_NO, H.VOUCHER_NO, H.VOUCHER_DATE, H.REF_DOC_NO, H.DOC_CR_REF, "
                       "U.AMOUNT, U.FC_AMOUNT, U.DR_CR, U.BAL_AMOUNT, U.BAL_FC_AMOUNT, U.BAL_DR_CR, B.APPL_AMOUNT, "
                       "B.APPL_FC_AMOUNT, H.CURRENCY_CODE, H.CONV_RATE, B.CONV_FACTOR FROM BILLALLO B "
                       "JOIN UNALLOC U ON U.TRAN_CODE = B.ALLOC_TRAN_CODE AND U.TRAN_NO = B.ALLOC_TRAN_NO "
                       "AND U.SERIAL_NO = B.ALLOC_SERIAL_NO "
                       "JOIN TRANHEAD H ON H.TRAN_CODE = B.ALLOC_TRAN_CODE AND H.TRAN_NO = B.ALLOC_TRAN_NO "
                       "WHERE B.TRAN_CODE = ? AND B.TRAN_NO = ? AND B.SERIAL_NO = ? "
                       "ORDER BY H.VOUCHER_DATE, B.ALLOC_TRAN_CODE, B.ALLOC_TRAN_NO"),
        {line_.tranCode, line_.tranNo, line_.serialNo});
    while (stored.next()) {
        const QVariantList key{stored.value(0), stored.value(1), stored.value(2)};
        const double applied = stored.value(QStringLiteral("APPL_AMOUNT")).toDouble();
        // An item is identified by all three keys, as a voucher can have several lines.
        if (cdsUnalloc.Locate(QStringLiteral("TRAN_CODE;TRAN_NO;SERIAL_NO"), key)) {
            cdsUnalloc.Edit();
            field(cdsUnalloc, "APPLIED_AMOUNT").SetValue(applied);
            // For an item still open the voucher amount is derived from the base amount: 367.25 at
            // a line rate of 3.6725 gives 100.00. The line's rate is a divisor here and further
            // down, so it must not be zero.
            setMoney(cdsUnalloc, "APPLIED_FC_AMOUNT",
                     rounded(noofdecimals, Money::fromDouble(applied) / line_.rate));
        } else {
            // An item this line settled is no longer open: it shows again with the stored amounts.
            cdsUnalloc.Append();
            for (const char* column : itemColumns)
                field(cdsUnalloc, column).SetValue(stored.value(QLatin1String(column)));
            field(cdsUnalloc, "APPLIED_AMOUNT").SetValue(applied);
            field(cdsUnalloc, "APPLIED_FC_AMOUNT").SetValue(stored.value(QStringLiteral("APPL_FC_AMOUNT")));
        }
        field(cdsUnalloc, "CURRENT_RATE").SetValue(stored.value(QStringLiteral("CONV_FACTOR")));
        cdsUnalloc.Post();
    }
}

// The stored balances already have this line's allocation taken off, so it is added back: a bill
// of 1000 with 300 applied has a balance of 700 and gets a baseline of 1000. Rows without an
// allocation get zeros in place of empty amounts.
void TAllocationWorkingSet::setBaseline()
{
    for (cdsUnalloc.First(); !cdsUnalloc.Eof(); cdsUnalloc.Next()) {
        cdsUnalloc.Edit();
        const Money applied = money(cdsUnalloc, "APPLIED_AMOUNT");
        const Money appliedFc = money(cdsUnalloc, "APPLIED_FC_AMOUNT");
        setMoney(cdsUnalloc, "APPLIED_AMOUNT", applied);
        setMoney(cdsUnalloc, "APPLIED_FC_AMOUNT", appliedFc);
        setMoney(cdsUnalloc, "OLD_APPLIED_AMOUNT", applied);
        setMoney(cdsUnalloc, "OLD_APPLIED_FC_AMOUNT", appliedFc);
        const Money oldBalance = money(cdsUnalloc, "BAL_AMOUNT") + applied;
        setMoney(cdsUnalloc, "OLD_BAL_AMOUNT", oldBalance);
        Field& rate = field(cdsUnalloc, "CURRENT_RATE");
        const QString currency = trimmedText(cdsUnalloc, "CURRENCY_CODE");
        // Three cases follow: an item in a third currency, a base-currency item under a foreign
        // voucher, and an item in the voucher's own currency. Each one fills an empty or zero
        // rate, because the rate is used as a divisor later.
        if (currency != line_.currencyCode && currency != baseCurrency_) {
            if (rate.IsNull() || rate.AsFloat() == 0)
                rate.SetValue(field(cdsUnalloc, "CONV_RATE").AsFloat());
            // What this line's allocation settled of the item, at the rate it was settled at, as
            // the database took it off; never beyond the item's amount.
            const Money settled = applied.isZero() ? Money() : rounded(rowDecimals(), applied / rate.AsFloat());
            // With 735 applied at 3.675, 200 was settled; 300 still open makes 500, which stands
            // unless the item's own amount is smaller.
            setMoney(cdsUnalloc, "OLD_BAL_FC_AMOUNT",
                     smaller(money(cdsUnalloc, "BAL_FC_AMOUNT") + settled, money(cdsUnalloc, "FC_AMOUNT")));
        } else if (currency != line_.currencyCode) {
            // For a base-currency item both balances are the same figure, and the rate is 1.
            setMoney(cdsUnalloc, "OLD_BAL_FC_AMOUNT", oldBalance);
            if (rate.IsNull() || rate.AsFloat() == 0)
                rate.SetValue(1.0);
        } else {
            // In the voucher's currency the applied amount is added back directly, with no
            // conversion.
            setMoney(cdsUnalloc, "OLD_BAL_FC_AMOUNT", money(cdsUnalloc, "BAL_FC_AMOUNT") + appliedFc);
            if (rate.IsNull() || rate.AsFloat() == 0)
                rate.SetValue(line_.rate);
        }
        field(cdsUnalloc, "exch_diff").SetValue(0.0);
        field(cdsUnalloc, "data_modified").SetValue(QStringLiteral("N"));
        cdsUnalloc.Post();
    }
}

// Asks the database at each call, so allocations other vouchers have made against the line since
// the load are counted.
Money TAllocationWorkingSet::lineAmountLeft() const
{
    return line_.fcAmount -
           allocation::AllocatedByOthers(AccountsConnection(), line_.acCode, line_.tranCode, line_.tranNo, line_.serialNo);
}

Money TAllocationWorkingSet::AppliedFcTotal()
{
    Money total;
    for (cdsClone.First(); !cdsClone.Eof(); cdsClone.Next())
        total += money(cdsClone, "APPLIED_FC_AMOUNT");
    return total;
}

void TAllocationWorkingSet::UpdateAllocTotals()
{
    // Recounted from the rows each time, which also corrects what ApplyToRow took off
    // BalFcAmtToApply in advance.
    AppliedFcAmount = AppliedFcTotal();
    BalFcAmtToApply = ToAllocFcAmount - AppliedFcAmount;
    if (TotalsChanged)
        TotalsChanged();
}

bool TAllocationWorkingSet::foreignVoucher() const
{
    return line_.currencyCode != baseCurrency_;
}

bool TAllocationWorkingSet::rowOfVoucherCurrency() const
{
    return trimmedText(cdsUnalloc, "CURRENCY_CODE") == line_.currencyCode;
}

int TAllocationWorkingSet::rowDecimals() const
{
    return module_.GetDecimal(trimmedText(cdsUnalloc, "CURRENCY_CODE"));
}

void TAllocationWorkingSet::AllocButtonClick()
{
    if (cdsUnalloc.IsEmpty())
        return;
    Flag = true;
    Lowered done(Flag);
    // The load leaves out just the allocating line, so another line of the same voucher can be
    // among the rows; it is refused here.
    if (field(cdsUnalloc, "TRAN_CODE").AsInteger() == line_.tranCode &&
        field(cdsUnalloc, "TRAN_NO").AsInteger() == line_.tranNo) {
        ui::ShowInformation(allocation::SameVoucher);
        return;
    }
    // On the allocation screen a foreign voucher takes items of its own currency only, while a
    // base-currency voucher takes any.
    if (screen_ == Screen::Allocation && foreignVoucher() && !rowOfVoucherCurrency()) {
        ui::ShowInformation(allocation::OtherCurrency + line_.currencyCode);
        return;
    }
    ApplyToRow();
}

// The amount in the voucher's currency that settles the row's open balance. For 100.00 open at a
// rate of 3.6725 under a base-currency voucher with rate 1, this is 367.25.
Money TAllocationWorkingSet::wholeBalance() const
{
    const Money balance = money(cdsUnalloc, "BAL_FC_AMOUNT");
    if (rowOfVoucherCurrency())
        return rounded(baseDecimals_, balance);
    const int decimals = screen_ == Screen::Allocation ? noofdecimals : baseDecimals_;
    const double rate = field(cdsUnalloc, "CURRENT_RATE").AsFloat();
    const Money exact = balance * rate / line_.rate;
    Money amount = rounded(decimals, exact);
    // Rounded up, the amount can settle a little more than the balance in the item's finer
    // currency, which the item cannot take; the amount one unit lower settles it as near as the
    // voucher currency allows.
    const Money applied = rounded(baseDecimals_, amount * line_.rate);
    // Take 10.003 open in a currency of 3 decimals, rate 2, and a voucher of 2 decimals with rate
    // 1: 20.006 rounds up to 20.01, which would settle 10.005 and leave -0.002. One unit less,
    // 20.00, settles 10.000 and leaves 0.003 open.
    if (amount > exact && rounded(rowDecimals(), money(cdsUnalloc, "OLD_BAL_FC_AMOUNT") - applied / rate) < Money())
        amount -= Money::fromDouble(std::pow(10.0, -decimals));
    return amount;
}

// Works as a switch: a row with an applied amount is cleared, an empty one gets its balance as far
// as the amount left allows.
void TAllocationWorkingSet::ApplyToRow()
{
    Lowered done(Flag);
    if (cdsUnalloc.IsEmpty() || (screen_ == Screen::Allocation && !CanAllocate))
        return;
    AmtToApply = Money();
    if (!money(cdsUnalloc, "APPLIED_FC_AMOUNT").isZero()) {
        ClearRowAllocation();
        return;
    }
    // A foreign voucher on the allocation screen also needs the item's entered rate to equal its
    // own; otherwise the row is left alone and the message names the two ways out.
    if (screen_ == Screen::Allocation && foreignVoucher() &&
        Money::fromDouble(field(cdsUnalloc, "CONV_RATE").AsFloat()) != Money::fromDouble(line_.rate)) {
        ui::ShowInformation(allocation::DifferentRate(baseCurrency_, trimmedText(cdsUnalloc, "CURRENCY_CODE"),
                                                      field(cdsUnalloc, "CONV_RATE").AsFloat()));
        return;
    }
    if (money(cdsUnalloc, "BAL_FC_AMOUNT") > Money())
        AmtToApply = wholeBalance();
    // Kept because BalFcAmtToApply is lowered before the row is posted, and the post can still be
    // refused.
    const Money stillToApply = BalFcAmtToApply;
    // An amount to allocate of zero sets no limit, and the whole balance is applied. Otherwise,
    // with 700 left and items of 500 and 400, the first takes 500 and the second the remaining
    // 200.
    if (!ToAllocFcAmount.isZero()) {
        if (AmtToApply > BalFcAmtToApply) {
            AmtToApply = BalFcAmtToApply > Money() ? BalFcAmtToApply : Money();
            BalFcAmtToApply = Money();
        } else {
            BalFcAmtToApply -= AmtToApply;
        }
    }
    editIfBrowsing(cdsUnalloc);
    try {
        // Tells validateAppliedFc that the amount was worked out here and not typed, so the limits
        // for typed amounts are skipped. It must be raised right before the amount is set, because
        // the validation lowers it.
        Flag = true;
        setMoney(cdsUnalloc, "APPLIED_FC_AMOUNT", AmtToApply);
        cdsUnalloc.Post();
    } catch (...) {
        // The row stays as it was, and so does what is left to apply.
        cdsUnalloc.Cancel();
        BalFcAmtToApply = stillToApply;
        throw;
    }
}

// Puts the baseline balances back as they were kept, with validation off, so no rounding comes in.
// The post still runs beforePost: a row that had a stored allocation is marked and will be written
// with zero.
void TAllocationWorkingSet::ClearRowAllocation()
{
    if (cdsUnalloc.IsEmpty())
        return;
    DetachHandler<FieldEvent> noLimits(field(cdsUnalloc, "APPLIED_FC_AMOUNT").OnValidate);
    editIfBrowsing(cdsUnalloc);
    field(cdsUnalloc, "APPLIED_FC_AMOUNT").SetValue(0.0);
    field(cdsUnalloc, "APPLIED_AMOUNT").SetValue(0.0);
    field(cdsUnalloc, "BAL_FC_AMOUNT").SetValue(field(cdsUnalloc, "OLD_BAL_FC_AMOUNT").AsFloat());
    field(cdsUnalloc, "BAL_AMOUNT").SetValue(field(cdsUnalloc, "OLD_BAL_AMOUNT").AsFloat());
    field(cdsUnalloc, "exch_diff").SetValue(0.0);
    cdsUnalloc.Post();
}

// A row in edit is posted first, and the cursor goes to the top at the end. The step must leave
// the cursor on its row, since Next continues from there. When a step throws, the grid is shown
// again but the cursor stays at the refused row.
template <class Walk>
void TAllocationWorkingSet::walkRows(Walk walk)
{
    cdsUnalloc.CheckBrowseMode();
    {
        Frozen frozen(cdsUnalloc);
        for (cdsUnalloc.First(); !cdsUnalloc.Eof(); cdsUnalloc.Next())
            walk();
    }
    cdsUnalloc.First();
}

// Say 1000 is to be allocated, two items of 600 are open and the second has 300 applied. On the
// allocation screen 700 is left, so the first item takes 600; clearing the second raises the 100
// left to 400, and that is applied to it. The receipt screen clears all rows beforehand. Nothing
// happens when no amount is left.
void TAllocationWorkingSet::AutoAllocate()
{
    const bool receipt = screen_ == Screen::Receipt;
    if (receipt) {
        ClearAllAllocations();
        ToAllocFcAmount = lineAmountLeft();
        AppliedFcAmount = AppliedFcTotal();
    }
    BalFcAmtToApply = ToAllocFcAmount - AppliedFcAmount;
    if (BalFcAmtToApply <= Money())
        return;
    AutoApply = true;
    Lowered automatic(AutoApply);
    walkRows([&] {
        // The allocation screen re-spreads over the rows of the voucher's currency; the receipt
        // screen allocates only base-currency rows of a base-currency voucher.
        const bool eligible = receipt ? !foreignVoucher() && rowOfVoucherCurrency()
                                      : !foreignVoucher() || rowOfVoucherCurrency();
        if (!eligible)
            return;
        // Without this, ApplyToRow would find an applied amount and just clear the row.
        ClearRowAllocation();
        Flag = true;
        ApplyToRow();
    });
}

void TAllocationWorkingSet::ClearAllAllocations()
{
    walkRows([&] { ClearRowAllocation(); });
    // On the receipt screen posting a row does not refresh the totals, so what is left is worked
    // out here.
    if (screen_ == Screen::Receipt)
        BalFcAmtToApply = lineAmountLeft() - AppliedFcTotal();
}

void TAllocationWorkingSet::TakeCurrentRate()
{
    if (cdsUnalloc.IsEmpty())
        return;
    // Affects the row under the cursor only and leaves it in edit. The balances follow the new
    // rate when an applied amount is next validated.
    editIfBrowsing(cdsUnalloc);
    field(cdsUnalloc, "CURRENT_RATE").SetValue(GetCurrencyConvFactor(trimmedText(cdsUnalloc, "CURRENCY_CODE")));
}

// Runs when APPLIED_FC_AMOUNT is set, except where the handler is detached. Balances are derived
// from the baseline and not from the last entry, so applying 300 and then 200 to a bill of 1000
// leaves 800, not 500.
void TAllocationWorkingSet::validateAppliedFc(Field& appliedFc)
{
    const Money amount = Money::fromDouble(appliedFc.AsFloat());
    if (amount < Money())
        throw EZnException(allocation::NegativeAmount);
    const bool receipt = screen_ == Screen::Receipt;
    const bool sameCurrency = rowOfVoucherCurrency();
    const Money balanceFc = money(cdsUnalloc, "BAL_FC_AMOUNT");
    const Money oldBalance = money(cdsUnalloc, "OLD_BAL_AMOUNT");
    const Money oldBalanceFc = money(cdsUnalloc, "OLD_BAL_FC_AMOUNT");
    if (!Flag) {
        if (!sameCurrency) {
            // The base balance expressed in the voucher's currency: 3672.50 at 3.6725 allows up to
            // 1000.00. If the item was entered at another rate, the limit is lowered.
            Money limit = rounded(noofdecimals, oldBalance / line_.rate);
            if (Money::fromDouble(field(cdsUnalloc, "CONV_RATE").AsFloat()) != Money::fromDouble(line_.rate))
                limit -= Money(2);
            if (amount > limit)
                throw EZnException(allocation::OverBalance);
        } else if (receipt ? amount > balanceFc
                           : rounded(baseDecimals_, amount) > rounded(baseDecimals_, balanceFc)) {
            throw EZnException(allocation::OverBalance);
        }
    }
    // One raise of the flag covers one amount, so the next typed amount is held to the limits
    // again.
    Flag = false;
    const Money applied = rounded(baseDecimals_, amount * line_.rate);
    Money balanceLeftFc;
    if (!sameCurrency)
        balanceLeftFc = rounded(rowDecimals(), oldBalanceFc - applied / field(cdsUnalloc, "CURRENT_RATE").AsFloat());
    else if (receipt)
        balanceLeftFc = oldBalanceFc - amount;
    else
        balanceLeftFc = rounded(baseDecimals_, oldBalanceFc) - rounded(baseDecimals_, amount);
    // A balance below 0, however small, is more than the item holds: the database would hold it
    // at 0 and the allocation would settle more than the bill.
    if (balanceLeftFc < Money())
        throw EZnException(allocation::OverBalance);
    Money balance = rounded(baseDecimals_, oldBalance - applied);
    balanceLeftFc = rounded(rowDecimals(), balanceLeftFc);
    // The two balances reach zero together. If 100.00 settles an item fully at 3.6725 but its base
    // balance was 367.26, the 0.01 remaining is dropped, so no settled item stays open by a
    // rounding difference.
    if (balanceLeftFc.isZero() && !balance.isZero())
        balance = Money();
    else if (!balanceLeftFc.isZero() && balance.isZero())
        balanceLeftFc = Money();
    // Written after the last check, so a refused amount leaves the row's balances unchanged.
    setMoney(cdsUnalloc, "APPLIED_AMOUNT", applied);
    setMoney(cdsUnalloc, "BAL_FC_AMOUNT", balanceLeftFc);
    setMoney(cdsUnalloc, "BAL_AMOUNT", balance);
}

void TAllocationWorkingSet::beforePost(ClientDataSet& rows)
{
    // The mark is not taken back: a row changed and then returned to its old amount is still
    // written, with the same figures.
    if (money(rows, "APPLIED_AMOUNT") != money(rows, "OLD_APPLIED_AMOUNT"))
        field(rows, "data_modified").SetValue(QStringLiteral("Y"));
}

void TAllocationWorkingSet::afterPost(ClientDataSet&)
{
    // The receipt screen keeps its remaining amount through ApplyToRow, AutoAllocate and
    // ClearAllAllocations instead.
    if (screen_ == Screen::Allocation)
        UpdateAllocTotals();
}

// Validation refuses a negative balance in the item's currency only; the base balance is caught
// here. An item of 100 with a base balance of 360, given 99 at a rate of 3.6725, has 1 left in its
// currency but 360 - 363.58 = -3.58 in base.
void TAllocationWorkingSet::CheckBalances()
{
    cdsUnalloc.CheckBrowseMode();
    for (cdsClone.First(); !cdsClone.Eof(); cdsClone.Next())
        if (money(cdsClone, "BAL_AMOUNT") < Money() || money(cdsClone, "BAL_FC_AMOUNT") < Money())
            throw EZnException(allocation::InvalidBalance);
}

// Sends the marked rows, including those cleared to zero, and returns their number, by which the
// caller decides whether the exchange difference needs work. It neither commits nor takes the
// marks off, so a second call would send the same rows again.
int TAllocationWorkingSet::StoreChangedRows(const QSqlDatabase& db)
{
    int stored = 0;
    cdsUnalloc.CheckBrowseMode();
    for (cdsClone.First(); !cdsClone.Eof(); cdsClone.Next()) {
        if (field(cdsClone, "data_modified").AsString() != QLatin1String("Y"))
            continue;
        // The allocating line's key comes first and the item's key second; the side passed is the
        // item's, not the line's.
        allocation::UpdateBillAllocation(db, line_.tranCode, line_.tranNo, line_.serialNo,
                                         field(cdsClone, "TRAN_CODE").AsInteger(), field(cdsClone, "TRAN_NO").AsInteger(),
                                         field(cdsClone, "SERIAL_NO").AsInteger(), line_.acCode,
                                         money(cdsClone, "APPLIED_AMOUNT"), money(cdsClone, "APPLIED_FC_AMOUNT"),
                                         field(cdsClone, "DR_CR").AsString(), field(cdsClone, "CURRENT_RATE").AsFloat());
        ++stored;
    }
    return stored;
}
