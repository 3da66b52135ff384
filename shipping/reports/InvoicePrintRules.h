#pragma once
// The rules behind the calculated texts of printed shipping invoices, free of datasets so that
// each one can be checked on its own.
#include <QDateTime>
#include <QString>
#include <QVariant>

// The invoice number as printed: the voucher date as "yymm" and the number padded to five digits
// (42 of March 2024 gives "240300042").
QString InvoiceNumberEx(const QDate& voucherDate, int voucherNo);

// What one invoice line prints for its tax. A tax-only line ("CV") carries its tax as net and no
// amount; a line of "N/A" has no tax percentage and no tax amount (both null).
struct InvoiceLineTax
{
    QVariant taxPerc;    // null for "N/A"
    QVariant taxAmount;  // null for "N/A"
    double amount = 0;
    double netAmount = 0;
    QString taxDesc;     // "VAT 5%" for a taxed line, else empty
};
InvoiceLineTax InvoiceLineAmounts(double total, double taxPerc, const QString& taxCode);

// "Cheque or Bank transfer only within 30 days from the date of Invoice." for a credit period,
// "Cash" without one.
QString InvoicePaymentTerms(int creditPeriod);

// The time stamp of the e-invoice code: the voucher's own date and time with the offset of its
// zone at that moment, the local zone for a time read from the database
// ("2024-03-10T14:25:00+03:00"; "Z" for UTC).
QString InvoiceQrTimeStamp(const QDateTime& voucherMoment);

// The charge name, then the narration when it says something else.
QString ChargeWithNarration(const QString& chargeName, const QString& narration);

// Appends the text and a line break when the text is not empty.
void AppendAddressLine(QString& block, const QString& prefix, const QString& text);
