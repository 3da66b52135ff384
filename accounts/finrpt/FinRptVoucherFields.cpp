/*
 * Works out printed voucher values from the arguments alone: the functions keep no state apart
 * from constant sets of type codes, so they can be called in any order.
 */
#include "accounts/finrpt/FinRptVoucherFields.h"

#include "app/shared/EInvoiceQr.h"

#include <QSet>

double SignedVoucherAmount(int tranCode, const QString& drCr, double amount)
{
    static const QSet<int> debitNegated{1, 3, 5, 6, 8, 10, 19, 20, 21, 22, 24};
    static const QSet<int> creditNegated{2, 4, 9, 11, 12, 13, 16, 23};
    // Side and type must both match, and the side is compared case-sensitively: for type 1, 100 on
    // "D" becomes -100 and on "C" stays 100. A type in neither set, such as 7, keeps its sign.
    const bool negate = (drCr == QLatin1String("D") && debitNegated.contains(tranCode))
                        || (drCr == QLatin1String("C") && creditNegated.contains(tranCode));
    return negate ? -amount : amount;
}

TaxSplit SplitVoucherTax(const QString& baseCurrency, double taxAmount, const QString& branchRegNo,
                         const QString& partyRegNo)
{
    if (baseCurrency != QLatin1String("INR") || taxAmount <= 0)
        return {};
    // Trimming comes first so that leading blanks don't count among the two characters. Tax of 18
    // gives 9, 9, 0 on a match and 0, 0, 18 otherwise.
    if (branchRegNo.trimmed().left(2) == partyRegNo.trimmed().left(2))
        return {taxAmount / 2, taxAmount / 2, 0};
    return {0, 0, taxAmount};
}

QString VoucherQrText(const QString& companyName, const QString& vatRegNo, const QDateTime& printMoment,
                      double amount, double taxAmount)
{
    // The stamp says "Z", so the moment goes out in UTC: a local time marked as UTC would be
    // off by the zone's offset on every scanned invoice.
    return BuildTlvField(companyName, vatRegNo, TlvTimeStamp(printMoment.toUTC()), QString::number(amount, 'g', 15),
                         QString::number(taxAmount, 'g', 15));
}

QString TaxPercDescription(double taxPerc)
{
    return taxPerc == 0 ? QStringLiteral("Exempt") : QString::number(taxPerc);
}

QString ChequeBoxDate(const QDate& date)
{
    if (!date.isValid())
        return {};
    const QString digits = date.toString(QStringLiteral("ddMMyyyy"));
    QStringList chars;
    for (QChar c : digits)
        chars << QString(c);
    // 5 March 2024 becomes "0  5  0  3  2  0  2  4".
    return chars.join(QStringLiteral("  "));
}

bool IsPartyHeaderType(int tranCode)
{
    static const QSet<int> types{1, 2, 10, 11, 13, 14, 15, 17, 21, 22};
    return types.contains(tranCode);
}
