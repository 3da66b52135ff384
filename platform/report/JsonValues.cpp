#include "platform/report/JsonValues.h"

#include <QBuffer>
#include <QJsonArray>

namespace report::json {

QJsonValue fromColor(const QColor& color)
{
    if (!color.isValid())
        return QJsonValue::Null;
    return color.alpha() == 255 ? color.name(QColor::HexRgb) : color.name(QColor::HexArgb);
}

QColor toColor(const QJsonValue& value, const QColor& fallback)
{
    if (value.isUndefined())
        return fallback;
    if (value.isNull())
        return QColor();
    QColor color = QColor::fromString(value.toString());
    if (!color.isValid())
        throw std::runtime_error(("invalid colour in report template: " + value.toString()).toStdString());
    return color;
}

QJsonObject fromFont(const QFont& font)
{
    QJsonObject o{{"family", font.family()}, {"size", font.pointSizeF() > 0 ? font.pointSizeF() : 10.0}};
    if (font.bold()) o["bold"] = true;
    if (font.italic()) o["italic"] = true;
    if (font.underline()) o["underline"] = true;
    if (font.strikeOut()) o["strikeOut"] = true;
    return o;
}

QFont toFont(const QJsonValue& value)
{
    const QJsonObject o = value.toObject();
    QFont font(o.value("family").toString(QStringLiteral("DejaVu Sans")));
    font.setPointSizeF(o.value("size").toDouble(10.0));
    font.setBold(o.value("bold").toBool());
    font.setItalic(o.value("italic").toBool());
    font.setUnderline(o.value("underline").toBool());
    font.setStrikeOut(o.value("strikeOut").toBool());
    return font;
}

QJsonValue fromImage(const QImage& image)
{
    if (image.isNull())
        return QJsonValue::Null;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

QImage toImage(const QJsonValue& value)
{
    if (!value.isString())
        return QImage();
    QImage image;
    if (!image.loadFromData(QByteArray::fromBase64(value.toString().toLatin1()), "PNG"))
        throw std::runtime_error("invalid image in report template");
    return image;
}

void writeField(QJsonObject& json, const FieldRef& ref)
{
    if (!ref.isSet())
        return;
    if (!ref.pipeline.isEmpty())
        json["pipeline"] = ref.pipeline;
    json["field"] = ref.field;
}

FieldRef readField(const QJsonObject& json)
{
    return FieldRef{json.value("pipeline").toString(), json.value("field").toString()};
}

namespace {
const std::pair<int, const char*> kHorizontal[] = {
    {Qt::AlignLeft, "left"}, {Qt::AlignHCenter, "center"}, {Qt::AlignRight, "right"}, {Qt::AlignJustify, "justify"}};
const std::pair<int, const char*> kVertical[] = {
    {Qt::AlignTop, "top"}, {Qt::AlignVCenter, "center"}, {Qt::AlignBottom, "bottom"}};
} // namespace

QJsonValue fromAlignment(int alignment)
{
    const int h = alignment & Qt::AlignHorizontal_Mask;
    const int v = alignment & Qt::AlignVertical_Mask;
    return QJsonObject{{"h", enumName(kHorizontal, h ? h : int(Qt::AlignLeft))},
                       {"v", enumName(kVertical, v ? v : int(Qt::AlignTop))}};
}

int toAlignment(const QJsonValue& value, int fallback)
{
    if (!value.isObject())
        return fallback;
    const QJsonObject o = value.toObject();
    return enumValue(kHorizontal, o.value("h"), int(fallback & Qt::AlignHorizontal_Mask))
        | enumValue(kVertical, o.value("v"), int(fallback & Qt::AlignVertical_Mask));
}

} // namespace report::json
