#pragma once
// The save of a shipping document (invoice, cash memo, credit or debit note) held in the invoice
// sets of the shipping data module, with its accounts voucher, as the invoice screen saves it.
//
// The entry checks and the total check refuse with InitError and write nothing. The save itself
// is one transaction on the accounts connection: the voucher number drawn from TRANNO, the
// posting, the number written back, the log line, then TRANHEAD, TRANDET, S_INVHDR and S_INVDET
// applied in that order, and the commit. Any failure rolls all of it back: the counter keeps its
// number and the unsaved entry stays in the sets, so that a later save writes it again.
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

struct InvoiceSaveResult
{
    bool saved = false;
    int voucherNo = 0;  // the number the document was saved under
    QString error;      // why the transaction was rolled back
};

// The whole save of the document in the sets for the transaction code. A check or a party
// refusal raises InitError (or the party check's own exception); a transaction already open on
// the accounts connection refuses with InitError too. A database failure is returned in error.
InvoiceSaveResult SaveInvoice(TdmShipping& shipping, int tranCode, const InvoiceEditStart& start);
