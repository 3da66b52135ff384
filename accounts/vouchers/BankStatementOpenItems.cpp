/*
 * Fills two memory lists with what is still open on a statement sheet, one from its statement
 * lines and one from its book lines, and returns the sum of each. DefineOpenItems has to create
 * the fields before FillOpenItems can empty and refill the lists. A statement line is open by its
 * own flag, a book line by the absence of its key from the matches of this and earlier sheets.
 * Both lists count a debit as plus and a credit as minus.
 */
#include "accounts/vouchers/BankStatementOpenItems.h"

#include "platform/db/ClientDataSet.h"
#include "platform/money/Money.h"

#include <algorithm>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace bankst {

namespace {

// The fields must all be added before CreateDataSet builds the table from them. Texts get a width
// of 100, the length to which the book reader and the import cut particulars.
void addFields(ClientDataSet& set, std::initializer_list<std::pair<const char*, FieldType>> fields)
{
    for (const auto& [name, type] : fields)
        set.AddField(QLatin1String(name), type, type == FieldType::String ? 100 : 0);
    set.CreateDataSet();
}

// One list filled from its source rows: each field of the list set from a source column.
class Filler
{
public:
    Filler(const ClientDataSet& source, ClientDataSet& target) : source_(source), target_(target) {}
    // Reads the source by row index, so its current record plays no part. The target must already
    // be on an appended record, as both loops below see to before they call this.
    void copy(int row, const char* from, const char* to)
    {
        target_.FieldByName(QLatin1String(to)).SetValue(source_.ValueAt(row, source_.FieldByName(QLatin1String(from))));
    }
    QVariant at(int row, const char* name) const { return source_.ValueAt(row, source_.FieldByName(QLatin1String(name))); }
    void set(const char* name, const QVariant& value) { target_.FieldByName(QLatin1String(name)).SetValue(value); }

private:
    const ClientDataSet& source_;
    ClientDataSet& target_;
};

} // namespace

// The lower-case names are the ones FillOpenItems writes to, so a renamed field must be changed in
// both places. The book list also carries the three key parts, which lead back to the ledger row.
void DefineOpenItems(ClientDataSet& bankItems, ClientDataSet& bookItems)
{
    addFields(bankItems, {{"group1", FieldType::Integer}, {"group1hdr", FieldType::String}, {"id", FieldType::Integer},
                          {"slno", FieldType::Integer}, {"tran_date", FieldType::Date}, {"particulars", FieldType::String},
                          {"cheque_no", FieldType::String}, {"cheque_date", FieldType::Date}, {"debit", FieldType::Float},
                          {"credit", FieldType::Float}, {"balance", FieldType::Float}});
    addFields(bookItems,
              {{"group1", FieldType::Integer}, {"group1hdr", FieldType::String}, {"id", FieldType::Integer},
               {"slno", FieldType::Integer}, {"tran_code", FieldType::Integer}, {"tran_no", FieldType::Integer},
               {"serial_no", FieldType::Integer}, {"tran_abbrev", FieldType::String}, {"tran_date", FieldType::Date},
               {"voucher_no", FieldType::Integer}, {"particulars", FieldType::String}, {"cheque_no", FieldType::String},
               {"debit", FieldType::Float}, {"credit", FieldType::Float}, {"balance", FieldType::Float}});
}

OpenSums FillOpenItems(const SheetRows& rows, const QSet<BookKey>& matchedBefore, ClientDataSet& bankItems,
                       ClientDataSet& bookItems)
{
    // Controls go off before the old items are removed, so that no half-filled list is shown.
    for (ClientDataSet* set : {&bankItems, &bookItems}) {
        set->DisableControls();
        set->EmptyDataSet();
    }
    // Runs after success and after a failure alike, because the controls of both lists were
    // switched off above. After a failure the lists may hold part of the items.
    const auto done = [&] {
        for (ClientDataSet* set : {&bankItems, &bookItems}) {
            set->MergeChangeLog();
            set->EnableControls();
            if (!set->IsEmpty())
                set->First();
        }
    };
    try {
        // Statement lines still open, by date.
        Filler bank(rows.lines, bankItems);
        std::vector<int> open;
        // Just the exact flag "N" makes a line open. Row indexes are gathered and sorted instead
        // of the lines themselves, as the source set is const and keeps its order.
        for (int row = 0; row < rows.lines.ViewCount(); ++row)
            if (bank.at(row, "RECONCILED").toString() == QLatin1String("N"))
                open.push_back(row);
        // The stable sort keeps lines of the same date in the order of the sheet.
        std::stable_sort(open.begin(), open.end(),
                         [&](int a, int b) { return bank.at(a, "TRAN_DATE").toDate() < bank.at(b, "TRAN_DATE").toDate(); });
        Money bankSum;
        for (int row : open) {
            const QVariant debit = bank.at(row, "DEBIT");
            const QVariant credit = bank.at(row, "CREDIT");
            bankItems.Append();
            bank.set("group1", 1);
            bank.set("group1hdr", QStringLiteral("Bank Open Items"));
            bank.set("id", rows.sheetId);
            bank.copy(row, "SLNO", "slno");
            bank.copy(row, "TRAN_DATE", "tran_date");
            bank.copy(row, "PARTICULARS", "particulars");
            bank.copy(row, "CHEQUE_NO", "cheque_no");
            bank.copy(row, "CHEQUE_DATE", "cheque_date");
            // A null side stays null in the list, while a stored 0 is copied as 0.
            if (!debit.isNull())
                bank.set("debit", debit.toDouble());
            if (!credit.isNull())
                bank.set("credit", credit.toDouble());
            // A null amount reads as 0 here. A line with debit 500 has balance 500 and one with
            // credit 200 has -200, which makes a sum of 300.
            const Money balance = debit.toDouble() > 0 ? Money::fromDouble(debit.toDouble()) : -Money::fromDouble(credit.toDouble());
            bank.set("balance", balance.toDouble());
            bankSum += balance;
            bankItems.Post();
        }

        // Book lines that no match of this or an earlier sheet of the account covers.
        QSet<BookKey> matched = matchedBefore;
        // The sheet's own matches are taken from the set in memory, so that a match not yet saved
        // closes its book line as well. They join the keys of the earlier sheets in a copy, and
        // the caller's set stays unchanged.
        const ClientDataSet& m = rows.matches;
        const platform::db::Field& mCode = m.FieldByName(QStringLiteral("TRAN_CODE"));
        const platform::db::Field& mNo = m.FieldByName(QStringLiteral("TRAN_NO"));
        const platform::db::Field& mSerial = m.FieldByName(QStringLiteral("SERIAL_NO"));
        for (int row = 0; row < m.ViewCount(); ++row)
            matched.insert({m.ValueAt(row, mCode).toInt(), m.ValueAt(row, mNo).toInt(), m.ValueAt(row, mSerial).toInt()});
        Filler book(rows.books, bookItems);
        const ClientDataSet& b = rows.books;
        const platform::db::Field& code = b.FieldByName(QStringLiteral("TRAN_CODE"));
        const platform::db::Field& no = b.FieldByName(QStringLiteral("TRAN_NO"));
        const platform::db::Field& serial = b.FieldByName(QStringLiteral("SERIAL_NO"));
        Money bookSum;
        // These items are not sorted here but follow the order of the book line set, which
        // StoreBookLines numbers by date.
        for (int row = 0; row < b.ViewCount(); ++row) {
            const BookKey key{b.ValueAt(row, code).toInt(), b.ValueAt(row, no).toInt(), b.ValueAt(row, serial).toInt()};
            // A matched line is left out of the list and of the sum.
            if (matched.contains(key))
                continue;
            const double debit = book.at(row, "DEBIT").toDouble();
            const double credit = book.at(row, "CREDIT").toDouble();
            bookItems.Append();
            book.set("group1", 1);
            book.set("group1hdr", QStringLiteral("Books Open Items"));
            book.set("id", rows.sheetId);
            book.copy(row, "SLNO", "slno");
            book.set("tran_code", key.tranCode);
            book.set("tran_no", key.tranNo);
            book.set("serial_no", key.serialNo);
            book.copy(row, "TRAN_ABBREV", "tran_abbrev");
            book.copy(row, "TRAN_DATE", "tran_date");
            book.copy(row, "VOUCHER_NO", "voucher_no");
            book.copy(row, "PARTICULARS", "particulars");
            book.copy(row, "CHEQUE_NO", "cheque_no");
            // Unlike in the statement list, a side of 0 is left null here.
            if (debit > 0)
                book.set("debit", debit);
            if (credit > 0)
                book.set("credit", credit);
            // Same sign rule as for the statement items, so the two sums can be set against each
            // other.
            const Money balance = debit > 0 ? Money::fromDouble(debit) : -Money::fromDouble(credit);
            book.set("balance", balance.toDouble());
            bookSum += balance;
            bookItems.Post();
        }
        done();
        return {bankSum.toDouble(), bookSum.toDouble()};
    } catch (...) {
        done();
        throw;
    }
}

} // namespace bankst
