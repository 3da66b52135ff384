#pragma once
// How the template writer turns values that JSON has no type for into JSON (TemplateReader.h
// reads them back).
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
QJsonObject fromFont(const QFont& font);
QJsonValue fromImage(const QImage& image);      // base64 PNG, null for none
QJsonValue fromAlignment(int alignment);         // {"h": "left|center|right|justify", "v": "top|center|bottom"}
void writeField(QJsonObject& json, const FieldRef& ref);

inline constexpr std::pair<int, const char*> kHorizontalAlignments[] = {
    {Qt::AlignLeft, "left"}, {Qt::AlignHCenter, "center"}, {Qt::AlignRight, "right"}, {Qt::AlignJustify, "justify"}};
inline constexpr std::pair<int, const char*> kVerticalAlignments[] = {
    {Qt::AlignTop, "top"}, {Qt::AlignVCenter, "center"}, {Qt::AlignBottom, "bottom"}};   // "pipeline" (when not the layout's) and "field"

// Enumerations are written by name.
template <typename E, size_t N>
QString enumName(const std::pair<E, const char*> (&names)[N], E value)
{
    for (const auto& [v, n] : names)
        if (v == value)
            return QString::fromLatin1(n);
    throw std::logic_error("enumeration value without a template name");
}

} // namespace report::json
