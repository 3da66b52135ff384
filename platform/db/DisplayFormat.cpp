#include "platform/db/DisplayFormat.h"

#include <QDateTime>
#include <QLocale>

namespace platform::db {

QString formatNumber(double value, int decimals, bool groupThousands)
{
    QString text = QString::number(value, 'f', decimals);
    if (text.startsWith(QLatin1Char('-')) && text.mid(1).toDouble() == 0.0)
        text.remove(0, 1);  // no "-0.00"
    if (!groupThousands)
        return text;
    const bool negative = text.startsWith(QLatin1Char('-'));
    const int start = negative ? 1 : 0;
    int point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = text.size();
    for (int i = point - 3; i > start; i -= 3)
        text.insert(i, QLatin1Char(','));
    return text;
}

QString formatValue(const QVariant& value, const QString& pattern)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return pattern.isEmpty() ? value.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                 : value.toDate().toString(pattern);
    case QMetaType::QDateTime:
        return pattern.isEmpty() ? value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                                 : value.toDateTime().toString(pattern);
    case QMetaType::QTime:
        return pattern.isEmpty() ? value.toTime().toString(QStringLiteral("hh:mm:ss"))
                                 : value.toTime().toString(pattern);
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short: {
        if (pattern.isEmpty())
            return value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 15)
                                                       : value.toString();
        const int point = pattern.indexOf(QLatin1Char('.'));
        int decimals = 0;
        if (point >= 0)
            for (int i = point + 1; i < pattern.size() && (pattern[i] == QLatin1Char('0') ||
                                                           pattern[i] == QLatin1Char('#'));
                 ++i)
                ++decimals;
        return formatNumber(value.toDouble(), decimals, pattern.contains(QLatin1Char(',')));
    }
    default:
        return value.toString();
    }
}

} // namespace platform::db
