#pragma once
// The book side of a bank statement sheet and the open items of a sheet, without a window or a
// session, so that they can be tested and measured alone: the bank account's ledger rows as book
// lines in the bank's currency, kept in a sheet's book line set, and the statement and book
// lines that no match covers yet.
#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

#include <vector>

namespace platform::db {
class ClientDataSet;
}

namespace bankst {

// A ledger row's key as the ledger view numbers it (header rows carry the transaction code as
// their serial).
struct BookKey {
    int tranCode = 0;
    int tranNo = 0;
    int serialNo = 0;
    friend bool operator==(const BookKey&, const BookKey&) = default;
};
size_t qHash(const BookKey& key, size_t seed = 0);

struct BookRow {
    BookKey key;
    QString tranAbbrev;
    int voucherNo = 0;
    QDate date;
    QString particulars;
    QString chequeNo;
    double debit = 0;   // a receipt into the bank
    double credit = 0;  // a payment out of it
};

// The bank account's currency: a row in the base currency is taken as it is, a row in the bank's
// own currency by its foreign amount, any other by its base amount over the bank's factor.
struct BankCurrency {
    QString code;
    bool isBase = true;
    double convFactor = 1;
    int decimals = 2;
};

// The ledger rows of the account dated from..to, and those that are book lines of the sheet
// previousSheetId (0: none), each once, by date, type, number and serial. Read with one statement
// over the ledger and one over the previous sheet's keys.
std::vector<BookRow> ReadBookLines(const QSqlDatabase& db, const QString& acCode, const QDate& from, const QDate& to,
                                   int previousSheetId, const BankCurrency& currency);

// Puts the rows into the open book line set of the sheet as lines 1, 2, ...: a line that holds
// the same values already is left alone, so an unchanged book is not written again.
void StoreBookLines(platform::db::ClientDataSet& book, int sheetId, const std::vector<BookRow>& rows);

// The book lines matched in the account's sheets before sheetId, as stored.
QSet<BookKey> MatchedBefore(const QSqlDatabase& db, const QString& acCode, int sheetId);

} // namespace bankst
