/*
 * Builds format texts from a count of decimals. Each family first checks its own range, then lets
 * digits write the positive section and, where it needs one, adds a negative section made from the
 * same text. A count outside the range gives an empty text, except in GetDisplayFormat, which
 * falls back to "0". The two currency functions look the count up first and then go the same way.
 */
#include "app/shared/DisplayFormats.h"

#include "app/shared/CurrencyLookup.h"

namespace {

bool within(int decimals, int lowest, int highest)
{
    return decimals >= lowest && decimals <= highest;
}

// "0" with a point and the decimals' zeros after it when there are any.
QString digits(const QString& integerPart, int decimals)
{
    // With "#,0" and 2 this gives "#,0.00"; with 0 the point is left out as well, so the result is
    // "#,0".
    return decimals > 0 ? integerPart + u'.' + QString(decimals, u'0') : integerPart;
}

QString bracketedNegative(const QString& positive)
{
    return positive + QStringLiteral(";(") + positive + u')';
}

QString unsignedNegative(const QString& positive)
{
    // The second section has no minus and starts with a blank, so with one decimal -2.5 appears as
    // " 2.5".
    return positive + QStringLiteral("; ") + positive;
}

} // namespace

QString gvBaseAmountFormat;
QString gvAmountFormat;

QString GetPlainFormat(int decimals)
{
    return within(decimals, 0, 6) ? digits(QStringLiteral("0"), decimals) : QString();
}

QString GetNegFormat(int decimals)
{
    return within(decimals, 0, 6) ? bracketedNegative(digits(QStringLiteral("0"), decimals)) : QString();
}

QString GetThousandsFormat(int decimals)
{
    return within(decimals, 1, 6) ? bracketedNegative(digits(QStringLiteral("#,0"), decimals)) : QString();
}

QString GetQtyFormat(int decimals)
{
    return within(decimals, 1, 4) ? digits(QStringLiteral("0"), decimals) : QString();
}

QString GetAmountFormat(const QString& currencyCode)
{
    // A currency whose count is 0 gets an empty text, because the quantity family starts at 1.
    return GetQtyFormat(GetDecimal(currencyCode));
}

QString GetDisplayFormat(bool thousands)
{
    const int decimals = GetBaseCurrencyDecimals();
    // This check has to come first: for 5 decimals GetThousandsFormat would still answer while
    // GetQtyFormat would not, and the two flag values would disagree.
    if (!within(decimals, 1, 4))
        return QStringLiteral("0");
    return thousands ? GetThousandsFormat(decimals) : GetQtyFormat(decimals);
}

QString DecimalReportFormat(int decimals, bool plain)
{
    if (!within(decimals, 0, 7))
        return {};
    const QString positive = digits(QStringLiteral("0"), decimals);
    return plain ? positive : unsignedNegative(positive);
}

QString AmountReportFormat(int decimals)
{
    // The range is narrowed here because GetThousandsFormat also answers for 5 and 6.
    return within(decimals, 1, 4) ? GetThousandsFormat(decimals) : QString();
}

QString DrCrReportFormat(int tag, int decimals)
{
    if (!within(decimals, 1, 4))
        return {};
    const QString amount = digits(QStringLiteral("#,0"), decimals);
    switch (tag) {
    case 1:
        return bracketedNegative(amount);
    case 2:
        // The suffix stands in for the minus: at two decimals -12.5 reads "12.50 Cr".
        return amount + u';' + amount + QStringLiteral(" Cr");
    case 10:
        return amount + QStringLiteral(" D;") + amount + QStringLiteral(" C");
    default:
        return {};
    }
}

QString ListReportFormat(int decimals, bool plain)
{
    if (!within(decimals, 0, 7))
        return {};
    const QString positive = digits(QStringLiteral("#,0"), decimals);
    return plain ? positive : unsignedNegative(positive);
}

QString PLReportFormat(int decimals, bool inverted)
{
    if (!within(decimals, 1, 4))
        return {};
    const QString amount = digits(QStringLiteral("#,0"), decimals);
    // Inverted puts the brackets on the positive section: 5 reads "(5.00)" and -5 reads "5.00".
    return inverted ? u'(' + amount + QStringLiteral(");") + amount : bracketedNegative(amount);
}
