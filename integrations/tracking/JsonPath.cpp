/*
 * Walks a parsed JSON value along a dotted path and converts what it finds to text, a number, a
 * count or a date-time. The throwing lookup is built on the optional one, and the count reading on
 * the number reading. Number and count readings take the path just to name it in their refusals.
 */
#include "integrations/tracking/JsonPath.h"

#include "app/base/Exceptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <limits>

std::optional<QJsonValue> FindJsonValue(const QJsonValue& root, const QString& path)
{
    // One dotted part is a member name followed by any number of indexes: "pieces[0]" gives
    // "pieces" and "[0]". A part of another shape, such as "a[x]", makes the whole path missing.
    static const QRegularExpression step(QStringLiteral(R"(^([^\[\]]*)((?:\[\d+\])*)$)"));
    static const QRegularExpression index(QStringLiteral(R"(\[(\d+)\])"));
    QJsonValue value = root;
    for (const QString& part : path.split(QLatin1Char('.'))) {
        const QRegularExpressionMatch match = step.match(part);
        if (!match.hasMatch())
            return std::nullopt;
        // An empty name means the part is indexes alone, so "[0]" applies to the value reached so
        // far.
        if (!match.captured(1).isEmpty()) {
            if (!value.isObject() || !value.toObject().contains(match.captured(1)))
                return std::nullopt;
            value = value.toObject().value(match.captured(1));
        }
        for (auto it = index.globalMatch(match.captured(2)); it.hasNext();) {
            const qsizetype i = it.next().captured(1).toLongLong();
            if (!value.isArray() || i >= value.toArray().size())
                return std::nullopt;
            value = value.toArray().at(i);
        }
    }
    return value;
}

QJsonValue JsonValueAt(const QJsonValue& root, const QString& path)
{
    std::optional<QJsonValue> value = FindJsonValue(root, path);
    if (!value)
        throw EZnException(QStringLiteral("The response has no value at \"%1\".").arg(path));
    return *value;
}

QString JsonText(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isNull() || value.isUndefined())
        return QString();
    // The compact form of a one-element array is the value's own JSON text in brackets.
    const QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

double JsonNumber(const QJsonValue& value, const QString& path)
{
    if (value.isDouble())
        return value.toDouble();
    bool isNumber = false;
    const double number = value.isString() ? QLocale::c().toDouble(value.toString().trimmed(), &isNumber) : 0;
    // Parsing can succeed for text such as "inf", so finiteness is checked separately.
    if (!isNumber || !std::isfinite(number))
        throw EZnException(QStringLiteral("The value at \"%1\" is not a number.").arg(path));
    return number;
}

int JsonCount(const QJsonValue& value, const QString& path)
{
    const double number = JsonNumber(value, path);
    // The range must be checked before the cast below, because converting an out-of-range double
    // to int is undefined. 1e10 fails the upper bound, 2.5 the comparison with its floor.
    if (number < 0 || number > std::numeric_limits<int>::max() || number != std::floor(number))
        throw EZnException(QStringLiteral("The value at \"%1\" is not a count.").arg(path));
    return int(number);
}

QDateTime IsoDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QDateTime at = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    // Rebuilding from the date and time parts is what drops the offset: 09:30+04:00 stays 09:30.
    if (at.isValid())
        return QDateTime(at.date(), at.time());
    const QDate day = QDate::fromString(trimmed, Qt::ISODate);
    return day.isValid() ? QDateTime(day, QTime(0, 0)) : QDateTime();
}
