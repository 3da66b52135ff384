/*
 * Puts a waybill number together from its prefix and parts and steps those parts as text, so their
 * leading zeros survive.
 */
#include "shipping/core/AwbNumbers.h"

#include "app/base/Exceptions.h"

namespace {

int wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw EZnException(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return value;
}

} // namespace

QString AwbSerial::number(const QString& prefix) const
{
    return prefix + QLatin1Char('-') + middle + QLatin1Char(' ') + running + check;
}

void AwbSerial::step()
{
    check = check == QLatin1String("6") ? QStringLiteral("0") : QString::number(wholeNumber(check) + 1);
    if (running == QLatin1String("999")) {
        // Adding 10001 and keeping four digits carries and pads in one go: 4567 gives 14568, so
        // 4568; 9999 gives 20000, so 0000.
        middle = QString::number(wholeNumber(middle) + 10001).right(4);
        running = QStringLiteral("000");
    } else {
        running = QString::number(wholeNumber(running) + 1001).right(3);
    }
}
