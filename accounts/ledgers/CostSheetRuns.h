#pragma once
// The cost sheet of a job, a department or a salesman, without a window: the credits and debits
// lists read from the active vouchers with one statement, their totals, and the rows the job cost
// report prints. Amounts are the ledger's own rounded base amounts, so the sheets and the ledgers
// agree to the last decimal.
#include <QDate>
#include <QString>

namespace platform::db {
class ClientDataSet;
}

namespace cost_sheet {

enum class SheetFor { Job, Department, Salesman };
enum class Accrued { Hide, Show, Only };  // lines whose RECONCILED is "A"

struct Request {
    SheetFor kind = SheetFor::Job;
    QString key;  // the job number, department code or salesman code
    QDate from;
    QDate to;
    bool headerMode = true;  // one row per voucher with its header account; else one per line
    Accrued accrued = Accrued::Hide;
    bool hideInvoices = false;
    bool hideReceipts = false;
    // The accrued sheet: in detail mode a line qualifies by its base amount, not its currency amount.
    bool byBaseAmount = false;
};

struct Totals {
    double income = 0;   // the credits list's sum
    double expense = 0;  // the debits list's sum
    double margin() const;
    // The difference as a percentage of the credits; 0 without credits.
    double marginPerc() const;
};

// The blank-selection message of the kind ("Select Job No." ...).
QString MissingSelection(SheetFor kind);

// Empties credits and debits (the two lists of the financial-report module) and fills them.
Totals Fill(const Request& request, platform::db::ClientDataSet& credits, platform::db::ClientDataSet& debits);

// The report rows: the credits as "A", the debits as "B", as chosen.
void BuildReportRows(platform::db::ClientDataSet& credits, platform::db::ClientDataSet& debits, bool withCredits,
                     bool withDebits, platform::db::ClientDataSet& rows);

} // namespace cost_sheet
