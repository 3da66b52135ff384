#pragma once
// The rules behind the calculated fields of printed vouchers, free of datasets so that each one
// can be checked on its own.
#include <QDateTime>
#include <QString>

// Signed amounts of a printed voucher line: negated for the debit lines of types 1, 3, 5, 6, 8,
// 10, 19, 20, 21, 22, 24 and the credit lines of types 2, 4, 9, 11, 12, 13, 16, 23.
double SignedVoucherAmount(int tranCode, const QString& drCr, double amount);

// The three tax parts of an Indian invoice: with base currency "INR" and tax above 0, half each
// in the first two when the branch's and the party's registrations begin with the same two
// characters, otherwise all in the third; all 0 for any other base currency.
struct TaxSplit {
    double tax1 = 0;
    double tax2 = 0;
    double tax3 = 0;
};
TaxSplit SplitVoucherTax(const QString& baseCurrency, double taxAmount, const QString& branchRegNo,
                         const QString& partyRegNo);

// The e-invoice QR text: seller, VAT number, the printing moment in UTC ("...Z"), the total and
// the VAT total as plain decimal numbers.
QString VoucherQrText(const QString& companyName, const QString& vatRegNo, const QDateTime& printMoment,
                      double amount, double taxAmount);

// "Exempt" for a 0% line, else the percentage as text.
QString TaxPercDescription(double taxPerc);

// A date as "ddmmyyyy" with two blanks between the characters, for the boxes of a cheque.
QString ChequeBoxDate(const QDate& date);

// Voucher types whose party is the header account (sales, purchases, notes, cash memos).
bool IsPartyHeaderType(int tranCode);
