#pragma once
// Conversions shared by the template reader and writer for values that JSON has no type for.
#include "platform/report/ReportComponent.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QJsonObject>
#include <QJsonValue>
#include <stdexcept>
#include <utility>

namespace report::json {

QJsonValue fromColor(const QColor& color);      // "#rrggbb", "#aarrggbb", or null for none
QColor toColor(const QJsonValue& value, const QColor& fallback = QColor());
QJsonObject fromFont(const QFont& font);
QFont toFont(const QJsonValue& value);
QJsonValue fromImage(const QImage& image);      // base64 PNG, null for none
QImage toImage(const QJsonValue& value);
QJsonValue fromAlignment(int alignment);         // {"h": "left|center|right|justify", "v": "top|center|bottom"}
int toAlignment(const QJsonValue& value, int fallback);
void writeField(QJsonObject& json, const FieldRef& ref);   // "pipeline" (when not the layout's) and "field"
FieldRef readField(const QJsonObject& json);

// Enumerations are written by name; an unknown name in a file is an error, not a silent default.
template <typename E, size_t N>
QString enumName(const std::pair<E, const char*> (&names)[N], E value)
{
    for (const auto& [v, n] : names)
        if (v == value)
            return QString::fromLatin1(n);
    throw std::logic_error("enumeration value without a template name");
}

template <typename E, size_t N>
E enumValue(const std::pair<E, const char*> (&names)[N], const QJsonValue& json, E fallback)
{
    if (json.isUndefined() || json.isNull())
        return fallback;
    const QString text = json.toString();
    for (const auto& [v, n] : names)
        if (text == QLatin1String(n))
            return v;
    throw std::runtime_error(("unknown value in report template: " + text).toStdString());
}

} // namespace report::json
