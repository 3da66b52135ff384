/*
 * Pure functions that turn a voucher's stored values into the texts and amounts an invoice prints.
 * The print's calculated-field handlers and its address block call them; none keeps state, so no
 * order of calls is needed.
 */
#include "shipping/reports/InvoicePrintRules.h"

#include "app/shared/AmountInWords.h"
#include "platform/money/Money.h"

QString InvoiceNumberEx(const QDate& voucherDate, int voucherNo)
{
    return voucherDate.toString(QStringLiteral("yyMM")) + ZeroPad(voucherNo, 5);
}

InvoiceLineTax InvoiceLineAmounts(double total, double taxPerc, const QString& taxCode)
{
    InvoiceLineTax line;
    const QString code = taxCode.trimmed();
    // A positive percentage counts before the code: 200 at 5% gives tax 10 and net 210, with "CV"
    // net 10 and amount 0.
    if (taxPerc > 0) {
        const Money tax = Money::fromDouble(total) * taxPerc / 100.0;
        line.taxPerc = taxPerc;
        line.taxAmount = tax.toDouble();
        line.taxDesc = QStringLiteral("VAT ") + QString::number(taxPerc, 'g', 10) + QLatin1Char('%');
        if (code == QLatin1String("CV")) {
            line.netAmount = tax.toDouble();
            line.amount = 0;
        } else {
            line.netAmount = (Money::fromDouble(total) + tax).toDouble();
            line.amount = total;
        }
        return line;
    }
    line.netAmount = total;
    line.amount = total;
    // An untaxed line gets a tax amount of 0 and not null, which tells it from "N/A".
    if (code != QLatin1String("N/A")) {
        line.taxPerc = taxPerc;
        line.taxAmount = 0.0;
    }
    return line;
}

QString InvoicePaymentTerms(int creditPeriod)
{
    if (creditPeriod == 0)
        return QStringLiteral("Cash");
    return QStringLiteral("Cheque or Bank transfer only within ") + QString::number(creditPeriod) +
           QStringLiteral(" days from the date of Invoice.");
}

QString InvoiceQrTimeStamp(const QDateTime& voucherMoment)
{
    const int offset = voucherMoment.offsetFromUtc();
    // The seconds are printed as 00 whatever the moment holds.
    const QString stamp = voucherMoment.toString(QStringLiteral("yyyy-MM-ddThh:mm:00"));
    if (offset == 0)
        return stamp + QLatin1Char('Z');
    // Sign and size are split, so -12600 seconds give "-03:30".
    const int minutes = std::abs(offset) / 60;
    return stamp + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString ChargeWithNarration(const QString& chargeName, const QString& narration)
{
    if (chargeName == narration)
        return chargeName;
    // Trimming drops the blank left when either part is empty.
    return (chargeName + QLatin1Char(' ') + narration).trimmed();
}

void AppendAddressLine(QString& block, const QString& prefix, const QString& text)
{
    // A text of blanks counts as empty, and its prefix goes too.
    if (text.trimmed().isEmpty())
        return;
    block += prefix + text.trimmed() + QLatin1Char('\n');
}
