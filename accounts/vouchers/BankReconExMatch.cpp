/*
 * Lists the bank and book items still open, works out the reconciliation balances and pairs items
 * by hand or by cheque number. BuildOpenItems fills cdsBankOpenItems and cdsBookOpenItems, and the
 * row numbers passed to the other methods are view rows of those two lists. Matches are written
 * into the sheet's sets through sets_, and matched items then leave the lists through removeRows.
 * Row numbers go stale once a list shrinks, so removal waits until the matching loops are done.
 * The methods that return text give an empty string when they do not refuse the selection.
 */
#include "accounts/vouchers/BankReconExMatch.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/BankReconExSets.h"
#include "accounts/vouchers/BankStatementOpenItems.h"
#include "accounts/vouchers/BankStatementRows.h"
#include "app/shared/SessionConnections.h"
#include "platform/money/Money.h"
#include "platform/money/Rounding.h"

#include <QApplication>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>

using platform::db::ClientDataSet;
using bankst::field;
using bankst::RemoveListLine;

namespace {

QVariant at(const ClientDataSet& set, int row, const char* name)
{
    return set.ValueAt(row, field(set, name));
}

double amountAt(const ClientDataSet& set, int row, const char* name)
{
    // A null amount reads as 0, so an unfilled debit or credit needs no test of its own.
    return at(set, row, name).toDouble();
}

// A book line is identified by the three numbers together; voucher code and number alone can cover
// several lines.
bankst::BookKey keyAt(const ClientDataSet& set, int row)
{
    return {at(set, row, "tran_code").toInt(), at(set, row, "tran_no").toInt(), at(set, row, "serial_no").toInt()};
}

} // namespace

TBankReconExMatch::TBankReconExMatch(TBankReconExSets& sets) : sets_(sets)
{
    bankst::DefineOpenItems(cdsBankOpenItems, cdsBookOpenItems);
}

double TBankReconExMatch::rounded(double amount, int decimals) const
{
    return RoundN(decimals, amount);
}

void TBankReconExMatch::BuildOpenItems()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors stack, so each set needs one restore; the guard gives it on the early
    // return and on an exception too.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // Cleared first, so that without a sheet the totals read 0 and do not keep those of the sheet
    // shown before.
    bankbal = obankbal = obookbal = ototal = tbbal = bdiff = 0;
    if (!sets_.HasSheet()) {
        cdsBankOpenItems.EmptyDataSet();
        cdsBookOpenItems.EmptyDataSet();
        return;
    }
    const int id = sets_.SheetId();

    const bankst::OpenSums sums = bankst::FillOpenItems(
        {.sheetId = id, .lines = sets_.fdqBankStDet, .books = sets_.fdqBookStDet, .matches = sets_.fdqBankStAlloc},
        bankst::MatchedBefore(AccountsConnection(), sets_.AcCode(), id), cdsBankOpenItems, cdsBookOpenItems);
    const Money bankOpen = Money::fromDouble(sums.bank);
    const Money bookOpen = Money::fromDouble(sums.book);

    const ClientDataSet& h = sets_.fdqBankStHdr;
    const auto signedOf = [&h](const char* balance, const char* side) {
        const Money magnitude = Money::fromDouble(field(h, balance).AsFloat());
        // Balances are stored as a size and a side. "D" counts as positive and any other side as
        // negative, so 400 with "C" becomes -400.
        return field(h, side).AsString() == QLatin1String("D") ? magnitude : -magnitude;
    };
    const Money bankBalance = signedOf("CL_BALANCE", "CL_DR_CR");
    const Money bookBalance = signedOf("BCL_BALANCE", "BCL_DR_CR");
    // With a bank balance of 1,000 D and open sums of -200 and 300, the total is 1,100. Against a
    // book balance of 1,050 D, bdiff is 50; it is 0 when the two sides agree.
    const Money total = bankBalance + bankOpen + bookOpen;
    bankbal = bankBalance.toDouble();
    obankbal = bankOpen.toDouble();
    obookbal = bookOpen.toDouble();
    ototal = total.toDouble();
    tbbal = bookBalance.toDouble();
    bdiff = (total - bookBalance).toDouble();
}

double TBankReconExMatch::SelectedDifference(const std::vector<int>& bankRows, const std::vector<int>& bookRows) const
{
    const int decimals = sets_.CurDecimals();
    Money difference;
    // Bank rows count as credit less debit and book rows as debit less credit, because money
    // received is a credit on the statement and a debit in the books. A bank credit of 500 against
    // book debits of 300 and 150 leaves 50.
    for (int row : bankRows)
        difference += Money::fromDouble(rounded(amountAt(cdsBankOpenItems, row, "credit"), decimals)) -
                      Money::fromDouble(rounded(amountAt(cdsBankOpenItems, row, "debit"), decimals));
    for (int row : bookRows)
        difference -= Money::fromDouble(rounded(amountAt(cdsBookOpenItems, row, "debit"), decimals)) -
                      Money::fromDouble(rounded(amountAt(cdsBookOpenItems, row, "credit"), decimals));
    return difference.toDouble();
}

QString TBankReconExMatch::Reconcile(const std::vector<int>& bankRows, const std::vector<int>& bookRows)
{
    const size_t b = bankRows.size();
    const size_t k = bookRows.size();
    // Many items may face one, but not many: with several on both sides the matches could not tell
    // which belongs to which.
    if (b >= 2 && k >= 2)
        return QStringLiteral("Multiple items should not be selected in both sides when reconciling");
    if (b >= 2 && k == 0)
        return ReconcileBankOnly(bankRows);
    if (b == 0 && k >= 2)
        return ReconcileBookOnly(bookRows, true);
    // A single item with nothing opposite also comes here and is refused by its own amount: a lone
    // bank credit of 500 gives a difference of 500.
    const double difference = SelectedDifference(bankRows, bookRows);
    if (difference != 0)
        return QStringLiteral("Amount not matching!  Difference: ") + QString::number(difference, 'g', 15);
    return ReconcileMatched(bankRows, bookRows);
}

bool TBankReconExMatch::hasMatch(int slno, int bookRow) const
{
    // Looks for this exact pair, so a book line may still be matched with further statement lines.
    // bookMatchedInSheet is the stricter test and finds the book line under any line number.
    const bankst::BookKey key = keyAt(cdsBookOpenItems, bookRow);
    const ClientDataSet& a = sets_.fdqBankStAlloc;
    for (int row = 0; row < a.ViewCount(); ++row)
        if (at(a, row, "SLNO").toInt() == slno && at(a, row, "TRAN_CODE").toInt() == key.tranCode &&
            at(a, row, "TRAN_NO").toInt() == key.tranNo && at(a, row, "SERIAL_NO").toInt() == key.serialNo)
            return true;
    return false;
}

bool TBankReconExMatch::bookMatchedInSheet(int bookRow) const
{
    const bankst::BookKey key = keyAt(cdsBookOpenItems, bookRow);
    const ClientDataSet& a = sets_.fdqBankStAlloc;
    for (int row = 0; row < a.ViewCount(); ++row)
        if (at(a, row, "TRAN_CODE").toInt() == key.tranCode && at(a, row, "TRAN_NO").toInt() == key.tranNo &&
            at(a, row, "SERIAL_NO").toInt() == key.serialNo)
            return true;
    return false;
}

void TBankReconExMatch::addMatch(int slno, int bookRow)
{
    const bankst::BookKey key = keyAt(cdsBookOpenItems, bookRow);
    ClientDataSet& a = sets_.fdqBankStAlloc;
    // Does not look for duplicates; callers test with hasMatch or bookMatchedInSheet first.
    // Marking the statement line is also left to them.
    a.Append();
    field(a, "ID").SetValue(sets_.SheetId());
    field(a, "SLNO").SetValue(slno);
    field(a, "TRAN_CODE").SetValue(key.tranCode);
    field(a, "TRAN_NO").SetValue(key.tranNo);
    field(a, "SERIAL_NO").SetValue(key.serialNo);
    field(a, "AC_CODE").SetValue(sets_.AcCode());
    a.Post();
}

void TBankReconExMatch::removeRows(ClientDataSet& set, std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    // A row listed twice would otherwise delete a neighbour as well. {2, 5, 2} becomes {2, 5}, and
    // row 5 goes before row 2 so that row 2 keeps its place.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        set.SetRecNo(*row + 1);
        set.Delete();
    }
    // The lists are working copies, so their deletes are folded in and not kept as pending
    // changes.
    set.MergeChangeLog();
}

QString TBankReconExMatch::ReconcileMatched(const std::vector<int>& bankRows, const std::vector<int>& bookRows)
{
    bool added = false;
    for (int bankRow : bankRows) {
        const int slno = at(cdsBankOpenItems, bankRow, "slno").toInt();
        // An open item whose line is not found in the sheet's own lines gets no match here.
        if (sets_.fdqBankStDet.Lookup(QStringLiteral("SLNO"), {slno}, QStringLiteral("SLNO")).isNull())
            continue;
        for (int bookRow : bookRows) {
            if (hasMatch(slno, bookRow))
                continue;
            addMatch(slno, bookRow);
            sets_.MarkLine(slno, QStringLiteral("Y"));
            added = true;
        }
    }
    // When nothing was added, as when the pairs already existed, both lists stay as they are.
    if (added) {
        removeRows(cdsBankOpenItems, bankRows);
        removeRows(cdsBookOpenItems, bookRows);
    }
    return {};
}

QString TBankReconExMatch::ReconcileBankOnly(const std::vector<int>& bankRows)
{
    // Rounds to the decimals of the base currency, where SelectedDifference uses those of the
    // sheet.
    const int decimals = dmAccounts().AC_BaseCurrencyDecimals();
    Money sum;
    for (int row : bankRows)
        sum += Money::fromDouble(rounded(amountAt(cdsBankOpenItems, row, "credit"), decimals)) -
               Money::fromDouble(rounded(amountAt(cdsBankOpenItems, row, "debit"), decimals));
    // Statement lines can cancel each other: a credit of 250 against debits of 100 and 150 sums to
    // 0. The test comes before any change, so a refusal leaves the sheet untouched.
    if (!sum.isZero())
        return QStringLiteral("Amount not matching");
    ClientDataSet& a2 = sets_.fdqBankStAlloc2;
    for (int row : bankRows) {
        const int slno = at(cdsBankOpenItems, row, "slno").toInt();
        sets_.MarkLine(slno, QStringLiteral("Y"));
        // One fdqBankStAlloc2 row per statement line is enough, so a line that already has one is
        // marked but not added again.
        bool exists = false;
        for (int r = 0; r < a2.ViewCount() && !exists; ++r)
            exists = at(a2, r, "SLNO").toInt() == slno;
        if (exists)
            continue;
        a2.Append();
        field(a2, "ID").SetValue(sets_.SheetId());
        field(a2, "SLNO").SetValue(slno);
        field(a2, "ALLOC_TYPE").SetValue(1);
        field(a2, "AC_CODE").SetValue(sets_.AcCode());
        a2.Post();
    }
    removeRows(cdsBankOpenItems, bankRows);
    return {};
}

QString TBankReconExMatch::ReconcileBookOnly(const std::vector<int>& bookRows, bool check)
{
    // With check false the amounts need not cancel, and the items are taken off the list whatever
    // their sum.
    if (check) {
        const int decimals = dmAccounts().AC_BaseCurrencyDecimals();
        Money sum;
        for (int row : bookRows)
            sum += Money::fromDouble(rounded(amountAt(cdsBookOpenItems, row, "debit"), decimals)) -
                   Money::fromDouble(rounded(amountAt(cdsBookOpenItems, row, "credit"), decimals));
        if (!sum.isZero())
            return QStringLiteral("Amount not matching");
    }
    bool added = false;
    for (int row : bookRows) {
        // Matches without a statement line are hung on the Remove List line, which must exist
        // before addMatch refers to it. Later rounds find it and add nothing.
        sets_.EnsureRemoveListLine();
        if (bookMatchedInSheet(row))
            continue;
        addMatch(RemoveListLine, row);
        added = true;
    }
    if (added)
        removeRows(cdsBookOpenItems, bookRows);
    return {};
}

bool TBankReconExMatch::AllocatePair(int slno, int bookRow)
{
    // Refuses a line missing from the sheet and a book item already matched in it. The open lists
    // are left alone, so the caller removes the rows once its loops are over.
    if (sets_.fdqBankStDet.Lookup(QStringLiteral("SLNO"), {slno}, QStringLiteral("SLNO")).isNull() ||
        bookMatchedInSheet(bookRow))
        return false;
    addMatch(slno, bookRow);
    sets_.MarkLine(slno, QStringLiteral("Y"));
    return true;
}

void TBankReconExMatch::AutoReconcile()
{
    const int decimals = sets_.CurDecimals();
    std::vector<int> bankDone;
    std::vector<int> bookDone;
    // Matched rows stay in the list until the loops end, so this set keeps a second bank line with
    // the same cheque number from taking the same book row.
    QSet<int> bookTaken;
    for (int bankRow = 0; bankRow < cdsBankOpenItems.ViewCount(); ++bankRow) {
        const QString cheque = at(cdsBankOpenItems, bankRow, "cheque_no").toString();
        if (cheque.isEmpty())
            continue;
        int bookRow = -1;
        // Picks the first free book row with exactly the same cheque text; "000123" does not meet
        // "123". If its amount then differs, the bank line stays open.
        for (int row = 0; row < cdsBookOpenItems.ViewCount() && bookRow < 0; ++row)
            if (!bookTaken.contains(row) && at(cdsBookOpenItems, row, "cheque_no").toString() == cheque)
                bookRow = row;
        if (bookRow < 0)
            continue;
        const double debit = rounded(amountAt(cdsBankOpenItems, bankRow, "debit"), decimals);
        const double credit = rounded(amountAt(cdsBankOpenItems, bankRow, "credit"), decimals);
        // The sides are opposite: a bank debit of 500 pairs with a book credit of 500. Testing for
        // more than zero keeps two empty amounts from counting as equal, and rounding both sides
        // alike makes the comparison of doubles workable.
        const bool same = (debit > 0 && debit == rounded(amountAt(cdsBookOpenItems, bookRow, "credit"), decimals)) ||
                          (credit > 0 && credit == rounded(amountAt(cdsBookOpenItems, bookRow, "debit"), decimals));
        if (same && AllocatePair(at(cdsBankOpenItems, bankRow, "slno").toInt(), bookRow)) {
            bankDone.push_back(bankRow);
            bookDone.push_back(bookRow);
            bookTaken.insert(bookRow);
        }
    }
    // Both lists of rows were gathered against the unchanged views, so they are still valid here.
    removeRows(cdsBankOpenItems, bankDone);
    removeRows(cdsBookOpenItems, bookDone);
    for (ClientDataSet* set : {&cdsBankOpenItems, &cdsBookOpenItems})
        if (!set->IsEmpty())
            set->First();
}

int TBankReconExMatch::SearchBookByAmount(int bankRow) const
{
    // Amounts are compared as stored, without the rounding AutoReconcile applies. The debit
    // decides when it is above zero, otherwise the credit; with neither, the result is -1.
    const double debit = amountAt(cdsBankOpenItems, bankRow, "debit");
    const double credit = amountAt(cdsBankOpenItems, bankRow, "credit");
    for (int row = 0; row < cdsBookOpenItems.ViewCount(); ++row)
        if ((debit > 0 && amountAt(cdsBookOpenItems, row, "credit") == debit) ||
            (debit <= 0 && credit > 0 && amountAt(cdsBookOpenItems, row, "debit") == credit))
            return row;
    return -1;
}

int TBankReconExMatch::SearchBankByAmount(int bookRow) const
{
    // The mirror of SearchBookByAmount: a book debit of 75 finds the first bank row with a credit
    // of 75. The result counts from 0, so a caller must test for -1 and not for 0.
    const double debit = amountAt(cdsBookOpenItems, bookRow, "debit");
    const double credit = amountAt(cdsBookOpenItems, bookRow, "credit");
    for (int row = 0; row < cdsBankOpenItems.ViewCount(); ++row)
        if ((debit > 0 && amountAt(cdsBankOpenItems, row, "credit") == debit) ||
            (debit <= 0 && credit > 0 && amountAt(cdsBankOpenItems, row, "debit") == credit))
            return row;
    return -1;
}
