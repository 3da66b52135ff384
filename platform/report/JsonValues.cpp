/*
 * Converts colours, fonts, pictures, field references and alignments to JSON values for the
 * component writers. Absent values become null or are left out, rather than being written as some
 * default.
 */
#include "platform/report/JsonValues.h"

#include <QBuffer>
#include <QJsonArray>

namespace report::json {

QJsonValue fromColor(const QColor& color)
{
    if (!color.isValid())
        return QJsonValue::Null;
    // Alpha is written only when it matters: opaque red gives "#ff0000", half-transparent red
    // "#80ff0000".
    return color.alpha() == 255 ? color.name(QColor::HexRgb) : color.name(QColor::HexArgb);
}

QJsonObject fromFont(const QFont& font)
{
    // A font sized in pixels reports a point size of -1, so 10 is written instead.
    QJsonObject o{{"family", font.family()}, {"size", font.pointSizeF() > 0 ? font.pointSizeF() : 10.0}};
    if (font.bold()) o["bold"] = true;
    if (font.italic()) o["italic"] = true;
    if (font.underline()) o["underline"] = true;
    if (font.strikeOut()) o["strikeOut"] = true;
    return o;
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

void writeField(QJsonObject& json, const FieldRef& ref)
{
    // An unset reference leaves the object untouched, with no key at all.
    if (!ref.isSet())
        return;
    if (!ref.pipeline.isEmpty())
        json["pipeline"] = ref.pipeline;
    json["field"] = ref.field;
}

QJsonValue fromAlignment(int alignment)
{
    // Zero bits in a direction fall back to left or top. Flags outside the tables, such as
    // Qt::AlignBaseline, make enumName throw.
    const int h = alignment & Qt::AlignHorizontal_Mask;
    const int v = alignment & Qt::AlignVertical_Mask;
    return QJsonObject{{"h", enumName(kHorizontalAlignments, h ? h : int(Qt::AlignLeft))},
                       {"v", enumName(kVerticalAlignments, v ? v : int(Qt::AlignTop))}};
}

} // namespace report::json
