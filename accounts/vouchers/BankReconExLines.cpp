/*
 * Changes the statement lines of a sheet and keeps their matches in step: adding, importing,
 * deleting, resetting and carrying open lines forward from the previous sheet. Lines sit in
 * fdqBankStDet and are tied by SLNO to book matches in fdqBankStAlloc and to bank-only matches in
 * fdqBankStAlloc2. Whenever a book match goes, its voucher is noted in unreconcile_ before the row
 * is deleted, since the row holds the voucher's key. Most edits begin with postPending, so that a
 * half-typed row is counted and not lost when the cursor moves. The changes are made in the data
 * sets; nothing here writes to the database.
 */
#include "accounts/vouchers/BankReconExSets.h"

#include "accounts/vouchers/BankStatementBook.h"
#include "accounts/vouchers/BankStatementRows.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"

#include <QScopeGuard>
#include <QSqlQuery>

using platform::db::ClientDataSet;
using namespace bankst;

// ---- statement lines --------------------------------------------------------------------------

std::optional<int> TBankReconExSets::highestLineNo() const
{
    std::optional<int> highest;
    // allLines takes a set it may alter, hence the const_cast in this const method. The result is
    // empty when no line has a number.
    auto& lines = const_cast<ClientDataSet&>(fdqBankStDet);
    allLines(lines, [&] {
        const platform::db::Field& slno = field(lines, "SLNO");
        for (int row = 0; row < lines.ViewCount(); ++row) {
            const QVariant n = lines.ValueAt(row, slno);
            if (!n.isNull())
                highest = highest ? std::max(*highest, n.toInt()) : n.toInt();
        }
    });
    return highest;
}

int TBankReconExSets::NextLineNo() const
{
    const std::optional<int> highest = highestLineNo();
    // A highest number of 7 gives 8, and a negative one gives 1, so new lines are numbered from 1
    // up. With no numbered line at all the result is 2.
    return highest ? std::max(*highest + 1, 1) : 2;
}

void TBankReconExSets::AddLine()
{
    // Posting first makes a line still being entered count in NextLineNo, so that two lines do not
    // get the same number.
    postPending(fdqBankStDet);
    const int slno = NextLineNo();
    fdqBankStDet.Append();
    field(fdqBankStDet, "ID").SetValue(SheetId());
    field(fdqBankStDet, "SLNO").SetValue(slno);
    field(fdqBankStDet, "RECONCILED").SetValue(QStringLiteral("N"));
    // The new row is left unposted, for the user or ImportLines to fill in; LastDate is only a
    // starting value.
    if (LastDate.isValid())
        field(fdqBankStDet, "TRAN_DATE").SetValue(LastDate);
}

void TBankReconExSets::SetVoucherReconciled(int tranCode, int tranNo, const QString& flag)
{
    // Vouchers are held by code and number without the serial number, so several book lines of one
    // voucher share an entry. A later call with another flag takes the entry out again.
    if (flag == QLatin1String("N"))
        unreconcile_.insert({tranCode, tranNo});
    else
        unreconcile_.remove({tranCode, tranNo});
}

void TBankReconExSets::SetSheetVouchersReconciled(const QString& flag)
{
    // Reads the match rows, so it must run before they are deleted, as in DeleteAllLines and
    // ResetReconciliation.
    const platform::db::Field& code = field(fdqBankStAlloc, "TRAN_CODE");
    const platform::db::Field& no = field(fdqBankStAlloc, "TRAN_NO");
    for (int row = 0; row < fdqBankStAlloc.ViewCount(); ++row)
        SetVoucherReconciled(fdqBankStAlloc.ValueAt(row, code).toInt(), fdqBankStAlloc.ValueAt(row, no).toInt(), flag);
}

void TBankReconExSets::MarkLine(int slno, const QString& flag)
{
    postPending(fdqBankStDet);
    allLines(fdqBankStDet, [&] {
        // Locate moves the cursor, so the current line is remembered and restored. Callers that
        // loop over rows or stand on a line rely on this.
        const platform::db::Bookmark at = fdqBankStDet.GetBookmark();
        if (fdqBankStDet.Locate(QStringLiteral("SLNO"), slno) &&
            field(fdqBankStDet, "RECONCILED").AsString() != flag) {
            fdqBankStDet.Edit();
            field(fdqBankStDet, "RECONCILED").SetValue(flag);
            fdqBankStDet.Post();
        }
        if (fdqBankStDet.BookmarkValid(at))
            fdqBankStDet.GotoBookmark(at);
    });
}

void TBankReconExSets::EnsureRemoveListLine()
{
    postPending(fdqBankStDet);
    allLines(fdqBankStDet, [&] {
        // Lookup gives null when the line is not there yet. An existing one is kept, so calling
        // this again adds nothing.
        if (!fdqBankStDet.Lookup(QStringLiteral("SLNO"), {RemoveListLine}, QStringLiteral("SLNO")).isNull())
            return;
        fdqBankStDet.Append();
        field(fdqBankStDet, "ID").SetValue(SheetId());
        field(fdqBankStDet, "SLNO").SetValue(RemoveListLine);
        field(fdqBankStDet, "PARTICULARS").SetValue(QStringLiteral("Remove List"));
        field(fdqBankStDet, "RECONCILED").SetValue(QStringLiteral("Y"));
        fdqBankStDet.Post();
    });
}

void TBankReconExSets::removeMatchesOfLine(int slno)
{
    for (ClientDataSet* set : {&fdqBankStAlloc, &fdqBankStAlloc2}) {
        postPending(*set);
        const platform::db::Field& line = field(*set, "SLNO");
        // Runs from the bottom because a delete moves the rows below it up; the rows still to be
        // visited keep their numbers.
        for (int row = set->ViewCount() - 1; row >= 0; --row) {
            if (set->ValueAt(row, line).toInt() != slno)
                continue;
            // View rows count from 0 and record numbers from 1, so row 0 is record 1.
            set->SetRecNo(row + 1);
            // Only fdqBankStAlloc rows name a voucher. It is noted before the delete, while the
            // row is still current.
            if (set == &fdqBankStAlloc)
                SetVoucherReconciled(field(*set, "TRAN_CODE").AsInteger(), field(*set, "TRAN_NO").AsInteger(),
                                     QStringLiteral("N"));
            set->Delete();
        }
    }
}

void TBankReconExSets::DeleteLine()
{
    postPending(fdqBankStDet);
    if (fdqBankStDet.IsEmpty())
        return;
    // The matches go first because the line number is read from the current line, which the next
    // statement removes.
    removeMatchesOfLine(field(fdqBankStDet, "SLNO").AsInteger());
    fdqBankStDet.Delete();
}

void TBankReconExSets::DeleteAllLines()
{
    // Must come before the loops, which empty the match rows it reads.
    SetSheetVouchersReconciled(QStringLiteral("N"));
    for (ClientDataSet* set : {&fdqBankStAlloc, &fdqBankStAlloc2, &fdqBookStDet}) {
        postPending(*set);
        while (!set->IsEmpty()) {
            set->Last();
            set->Delete();
        }
    }
    postPending(fdqBankStDet);
    allLines(fdqBankStDet, [&] {
        while (!fdqBankStDet.IsEmpty()) {
            fdqBankStDet.Last();
            fdqBankStDet.Delete();
        }
    });
}

int TBankReconExSets::ImportLines(const std::vector<bankst::ImportedLine>& lines)
{
    postPending(fdqBankStDet);
    keepDates_ = true;
    // The guards undo both settings even if a line fails, the later one first: controls come back
    // on before keepDates_ is cleared.
    const auto done = qScopeGuard([this] { keepDates_ = false; });
    fdqBankStDet.DisableControls();
    const auto enable = qScopeGuard([this] { fdqBankStDet.EnableControls(); });
    for (const bankst::ImportedLine& line : lines) {
        AddLine();
        // Overwrites the date AddLine may have filled in from LastDate.
        field(fdqBankStDet, "TRAN_DATE").SetValue(line.date);
        field(fdqBankStDet, "PARTICULARS").SetValue(line.particulars);
        if (!line.chequeNo.isEmpty())
            field(fdqBankStDet, "CHEQUE_NO").SetValue(line.chequeNo);
        // One side at most is filled: a debit of 120 with a credit of 50 stores only the debit. If
        // neither is above zero, both fields stay unset.
        if (line.debit > 0)
            field(fdqBankStDet, "DEBIT").SetValue(line.debit);
        else if (line.credit > 0)
            field(fdqBankStDet, "CREDIT").SetValue(line.credit);
        fdqBankStDet.Post();
    }
    return int(lines.size());
}

void TBankReconExSets::ResetReconciliation()
{
    SetSheetVouchersReconciled(QStringLiteral("N"));
    for (ClientDataSet* set : {&fdqBankStAlloc, &fdqBankStAlloc2}) {
        postPending(*set);
        while (!set->IsEmpty()) {
            set->Last();
            set->Delete();
        }
    }
    postPending(fdqBankStDet);
    const platform::db::Field& slno = field(fdqBankStDet, "SLNO");
    // MarkLine puts the cursor back after each line, and the view row numbers stay valid because
    // no rows are added or removed here.
    for (int row = 0; row < fdqBankStDet.ViewCount(); ++row)
        MarkLine(fdqBankStDet.ValueAt(row, slno).toInt(), QStringLiteral("N"));
}

void TBankReconExSets::Unallocate(int slno)
{
    postPending(fdqBankStAlloc);
    ClientDataSet& a = fdqBankStAlloc;
    int first = -1;
    for (int row = 0; row < a.ViewCount() && first < 0; ++row)
        if (a.ValueAt(row, field(a, "SLNO")).toInt() == slno)
            first = row;
    // A line without a book match, such as one matched only in fdqBankStAlloc2, is left as it is.
    if (first < 0)
        return;
    const bankst::BookKey book{a.ValueAt(first, field(a, "TRAN_CODE")).toInt(), a.ValueAt(first, field(a, "TRAN_NO")).toInt(),
                               a.ValueAt(first, field(a, "SERIAL_NO")).toInt()};
    // Every statement line matched with that book line opens again; the last of them loses its
    // other matches too.
    int last = slno;
    for (int row = a.ViewCount() - 1; row >= 0; --row) {
        const bankst::BookKey key{a.ValueAt(row, field(a, "TRAN_CODE")).toInt(), a.ValueAt(row, field(a, "TRAN_NO")).toInt(),
                                  a.ValueAt(row, field(a, "SERIAL_NO")).toInt()};
        if (!(key == book))
            continue;
        a.SetRecNo(row + 1);
        last = field(a, "SLNO").AsInteger();
        MarkLine(last, QStringLiteral("N"));
        SetVoucherReconciled(key.tranCode, key.tranNo, QStringLiteral("N"));
        a.Delete();
    }
    for (int row = a.ViewCount() - 1; row >= 0; --row) {
        if (a.ValueAt(row, field(a, "SLNO")).toInt() != last)
            continue;
        a.SetRecNo(row + 1);
        SetVoucherReconciled(field(a, "TRAN_CODE").AsInteger(), field(a, "TRAN_NO").AsInteger(), QStringLiteral("N"));
        a.Delete();
    }
}

// ---- carry-forward -----------------------------------------------------------------------------

void TBankReconExSets::CarryForward()
{
    const int previous = previousSheetId();
    if (previous <= 0)
        return;
    postPending(fdqBankStDet);
    const QDate from = FromDate();
    // Lines dated before the sheet's first day go first, with their matches, so running this twice
    // does not double the carried lines. For a sheet from 1 April, a line of 28 March is removed
    // and a line with no date is kept.
    for (int row = fdqBankStDet.ViewCount() - 1; row >= 0; --row) {
        const QDate date = fdqBankStDet.ValueAt(row, field(fdqBankStDet, "TRAN_DATE")).toDate();
        if (!date.isValid() || date >= from)
            continue;
        fdqBankStDet.SetRecNo(row + 1);
        removeMatchesOfLine(field(fdqBankStDet, "SLNO").AsInteger());
        fdqBankStDet.Delete();
    }
    const std::optional<int> highest = highestLineNo();
    // Worked out after the removals: if the highest number left is 3, carried lines start at 4. An
    // empty sheet starts at 1.
    int next = highest ? std::max(*highest + 1, 1) : 1;
    keepDates_ = true;
    const auto done = qScopeGuard([this] { keepDates_ = false; });
    // Reads the previous sheet as saved in the database. SLNO > 0 leaves out lines with a zero or
    // negative number.
    QSqlQuery open = platform::db::execute(
        AccountsConnection(),
        QStringLiteral("SELECT TRAN_DATE, PARTICULARS, CHEQUE_NO, DEBIT, CREDIT FROM BANKSTDET "
                       "WHERE ID = ? AND RECONCILED = 'N' AND SLNO > 0 ORDER BY SLNO"),
        {previous});
    while (open.next()) {
        fdqBankStDet.Append();
        field(fdqBankStDet, "ID").SetValue(SheetId());
        field(fdqBankStDet, "SLNO").SetValue(next++);
        field(fdqBankStDet, "TRAN_DATE").SetValue(open.value(0));
        field(fdqBankStDet, "PARTICULARS").SetValue(open.value(1));
        // Columns 2, 3 and 4 of the query are cheque number, debit and credit; a null one is left
        // unset.
        for (int i : {2, 3, 4})
            if (!open.value(i).isNull())
                field(fdqBankStDet, i == 2 ? "CHEQUE_NO" : i == 3 ? "DEBIT" : "CREDIT").SetValue(open.value(i));
        field(fdqBankStDet, "RECONCILED").SetValue(QStringLiteral("N"));
        field(fdqBankStDet, "EX").SetValue(QStringLiteral("F"));
        fdqBankStDet.Post();
    }
}

