#pragma once
// The save of a shipping document (invoice, cash memo, credit or debit note) held in the invoice
// sets of the shipping data module, with its accounts voucher, as the invoice screen saves it.
//
// The entry checks and the total check refuse with InitError and write nothing. Then the
// document's voucher is built in the working set and both headers are posted, writing nothing.
// The save itself is one transaction on the accounts connection: a new document's voucher number
// drawn from TRANNO and written into both headers, the job's count, the log line, then TRANHEAD,
// TRANDET, S_INVHDR and S_INVDET applied in that order, and the commit. Any failure rolls all of
// it back: the counter keeps its number and the unsaved entry stays in the sets, so that a later
// save writes it again.
//
// The number is drawn once everything else is built, and it is the transaction's first write: a
// transaction sees the database as it was when it began and cannot change a row that another
// save changed and committed since, so saves of one series queue on the counter row before they
// touch the balances, instead of meeting there half-way. A try that meets another workstation's
// save (an update conflict on the counter or a row) is rolled back and made again
// (InvoiceSaveAttempts in all); when it still fails the answer says in plain words that another
// user was saving and nothing was saved.
#include <QDateTime>
#include <QString>

class TdmShipping;

// What the document was when editing began, for the log line of an edit.
struct InvoiceEditStart
{
    QDateTime voucherDate;
    QString acCode;
    double itemTotal = 0;
    double netAmount = 0;
};

// The seven checks of the header, in order; the first that fails raises InitError.
void CheckInvoiceEntry(TdmShipping& shipping);

// The header totals summed again over the lines: AMOUNT the lines' TOTAL except tax code "CV",
// TOTAL_AMOUNT amount - discount + tax, to four decimals. A total below zero is refused.
void SumInvoiceAmounts(TdmShipping& shipping);

// How often a save that meets another workstation's save is tried in all. Saves of one series
// queue on the counter row; when it is let go every save that waited for it meets the conflict
// and only one of them gets it next, so with many workstations saving at once a save may lose
// several rounds. Each lost try costs only the wait for one other save.
constexpr int InvoiceSaveAttempts = 20;

struct InvoiceSaveResult
{
    bool saved = false;
    int voucherNo = 0;  // the number the document was saved under
    QString error;      // why nothing was saved
};

// The whole save of the document in the sets for the transaction code. A check or a party
// refusal raises InitError (or the party check's own exception); a transaction already open on
// the accounts connection refuses with InitError too. A database failure is returned in error.
InvoiceSaveResult SaveInvoice(TdmShipping& shipping, int tranCode, const InvoiceEditStart& start);
