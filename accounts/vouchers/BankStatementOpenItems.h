#pragma once
// The open items of a statement sheet without a window or a session: the statement lines not
// reconciled yet and the book lines that no match of this or an earlier sheet of the account
// covers, each list by date, with their sums.
#include "accounts/vouchers/BankStatementBook.h"

#include <QSet>

class Money;

namespace platform::db {
class ClientDataSet;
}

namespace bankst {

// The fields of the two lists, as memory tables.
void DefineOpenItems(platform::db::ClientDataSet& bankItems, platform::db::ClientDataSet& bookItems);

struct SheetRows {
    int sheetId = 0;
    const platform::db::ClientDataSet& lines;    // BANKSTDET rows
    const platform::db::ClientDataSet& books;    // BOOKSTDET rows
    const platform::db::ClientDataSet& matches;  // BANKSTALLOC rows of the sheet, pending ones too
};

struct OpenSums {
    double bank = 0;  // sum of the statement items' balance (debit, or minus credit)
    double book = 0;  // sum of the book items' balance
};

// Refills both lists; matchedBefore holds the book lines matched in the account's earlier sheets.
OpenSums FillOpenItems(const SheetRows& rows, const QSet<BookKey>& matchedBefore, platform::db::ClientDataSet& bankItems,
                       platform::db::ClientDataSet& bookItems);

} // namespace bankst
