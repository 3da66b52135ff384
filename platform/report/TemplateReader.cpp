/*
 * Wraps one JSON object and hands out its values by key, checking type and range and throwing with
 * the full key path at the first value that does not fit. Getters mark the keys they find as read,
 * so finish(), called after the last getter, can refuse whatever is left over. Nested objects get
 * readers of their own, with a longer path and a separate set of read keys, so each needs its own
 * finish(). The depth passed along limits how far layouts may nest.
 */
#include "platform/report/TemplateReader.h"

#include "platform/report/JsonValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <cmath>

namespace report::json {

namespace {

// At the root the path is empty and the key stands alone, so no message starts with a dot.
QString join(const QString& path, const char* key)
{
    return path.isEmpty() ? QString::fromLatin1(key) : path + u'.' + QLatin1String(key);
}
} // namespace

Reader::Reader(QJsonObject object, QString path, int depth) : object_(std::move(object)), path_(std::move(path)), depth_(depth) {}

QString Reader::shown(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Twelve significant digits hide binary rounding: 0.1 + 0.2 is shown as 0.3.
    case QJsonValue::Double: return QString::number(value.toDouble(), 'g', 12);
    // Cut to 40 characters, so a long text or an encoded picture cannot flood the message.
    case QJsonValue::String: return u'"' + value.toString().left(40) + u'"';
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    case QJsonValue::Undefined: break;
    }
    return QStringLiteral("nothing");
}

// The getters rely on this never returning: after a failed check they go on as if the value were
// good. With path "layout" and key "height" the message begins "report template: layout.height: ".
void Reader::fail(const char* key, const QString& problem) const
{
    throw std::runtime_error(("report template: " + join(path_, key) + ": " + problem).toStdString());
}

bool Reader::take(const char* key)
{
    if (!has(key))
        return false;
    read_.insert(QString::fromLatin1(key));
    return true;
}

double Reader::number(const char* key, double fallback, double min, double max)
{
    if (!take(key))
        return fallback;
    const QJsonValue v = value(key);
    const double n = v.toDouble();
    if (!v.isDouble() || !std::isfinite(n) || n < min || n > max)
        fail(key, QStringLiteral("expected a number from %1 to %2, found %3").arg(min).arg(max).arg(shown(v)));
    return n;
}

int Reader::integer(const char* key, int fallback, int min, int max)
{
    if (!take(key))
        return fallback;
    const QJsonValue v = value(key);
    const double n = v.toDouble();
    // JSON has a single number type, so 3.0 is accepted as 3 and 2.5 is refused. The range test
    // comes before the cast below, which would be undefined for a value no int can hold.
    if (!v.isDouble() || !std::isfinite(n) || n != std::floor(n) || n < min || n > max)
        fail(key, QStringLiteral("expected a whole number from %1 to %2, found %3").arg(min).arg(max).arg(shown(v)));
    return int(n);
}

bool Reader::boolean(const char* key, bool fallback)
{
    if (!take(key))
        return fallback;
    const QJsonValue v = value(key);
    if (!v.isBool())
        fail(key, "expected true or false, found " + shown(v));
    return v.toBool();
}

QString Reader::text(const char* key, const QString& fallback)
{
    if (!take(key))
        return fallback;
    const QJsonValue v = value(key);
    if (!v.isString())
        fail(key, "expected a text, found " + shown(v));
    if (v.toString().size() > kMaxTextLength)
        fail(key, QStringLiteral("a text longer than %1 characters").arg(kMaxTextLength));
    return v.toString();
}

QColor Reader::color(const char* key, const QColor& fallback)
{
    if (!take(key))
        return fallback;
    const QJsonValue v = value(key);
    // Null stands for an invalid colour, which differs from an absent key: that one gives the
    // fallback.
    if (v.isNull())
        return QColor();
    const QString name = v.toString();
    static const QRegularExpression hex(QStringLiteral("^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"));
    if (!v.isString() || !hex.match(name).hasMatch())
        fail(key, "expected a colour \"#rrggbb\", \"#aarrggbb\" or null, found " + shown(v));
    return QColor::fromString(name);
}

// The fallback counts only when the whole key is absent. A font object that lacks a member gets
// the fixed default for it, so {"bold": true} is 10 point DejaVu Sans in bold whatever the
// fallback was.
QFont Reader::font(const char* key, const QFont& fallback)
{
    if (!has(key))
        return fallback;
    Reader o = object(key);
    QFont font(o.text("family", QStringLiteral("DejaVu Sans")));
    font.setPointSizeF(o.number("size", 10.0, 1, kMaxFontPoints));
    font.setBold(o.boolean("bold", false));
    font.setItalic(o.boolean("italic", false));
    font.setUnderline(o.boolean("underline", false));
    font.setStrikeOut(o.boolean("strikeOut", false));
    // The outer reader knows only the font's key, so a misspelt member inside is caught here or
    // not at all.
    o.finish();
    return font;
}

int Reader::alignment(const char* key, int fallback)
{
    if (!has(key))
        return fallback;
    Reader o = object(key);
    // Each axis falls back by itself: with a fallback of right and top, {"h": "left"} gives left
    // and top.
    const int align = o.enumValue("h", kHorizontalAlignments, int(fallback & Qt::AlignHorizontal_Mask))
        | o.enumValue("v", kVerticalAlignments, int(fallback & Qt::AlignVertical_Mask));
    o.finish();
    return align;
}

QImage Reader::image(const char* key)
{
    if (!take(key))
        return QImage();
    const QJsonValue v = value(key);
    if (v.isNull())
        return QImage();
    if (!v.isString())
        fail(key, "expected a base64 PNG picture or null, found " + shown(v));
    QImage image;
    // fromBase64() skips characters outside its alphabet instead of failing, so the PNG decoder is
    // what detects damaged data.
    if (!image.loadFromData(QByteArray::fromBase64(v.toString().toLatin1()), "PNG"))
        fail(key, QStringLiteral("not a PNG picture"));
    return image;
}

FieldRef Reader::field() { return FieldRef{text("pipeline"), text("field")}; }

Reader Reader::object(const char* key)
{
    // The empty reader still carries the path, and its getters return their fallbacks.
    if (!take(key))
        return Reader(QJsonObject(), join(path_, key), depth_);
    const QJsonValue v = value(key);
    if (!v.isObject())
        fail(key, "expected an object, found " + shown(v));
    return Reader(v.toObject(), join(path_, key), depth_);
}

std::vector<Reader> Reader::objects(const char* key, bool deeper)
{
    std::vector<Reader> out;
    if (!take(key))
        return out;
    // A reader at depth 15 may still open level 16; one at depth 16 fails here, before the array
    // is looked at.
    if (deeper && depth_ + 1 > kMaxLayoutNesting)
        fail(key, QStringLiteral("nested deeper than %1 levels").arg(kMaxLayoutNesting));
    const QJsonValue v = value(key);
    if (!v.isArray())
        fail(key, "expected an array, found " + shown(v));
    const QJsonArray array = v.toArray();
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString at = join(path_, key) + QStringLiteral("[%1]").arg(i);
        // Thrown directly because fail() would add a dot and a key after the index.
        if (!array.at(i).isObject())
            throw std::runtime_error(("report template: " + at + ": expected an object, found " + shown(array.at(i))).toStdString());
        out.emplace_back(array.at(i).toObject(), at, deeper ? depth_ + 1 : depth_);
    }
    return out;
}

// Unlike objects(), this tests the depth even when the key is absent. The depth is set on the new
// reader, so sub-reports and regions opened from it count on from there.
Reader Reader::nested(const char* key)
{
    if (depth_ + 1 > kMaxLayoutNesting)
        fail(key, QStringLiteral("nested deeper than %1 levels").arg(kMaxLayoutNesting));
    Reader inner = object(key);
    inner.depth_ = depth_ + 1;
    return inner;
}

void Reader::finish() const
{
    // fail() throws, so only the first unread key is reported.
    for (auto it = object_.begin(); it != object_.end(); ++it)
        if (!read_.contains(it.key()))
            fail(it.key().toLatin1().constData(), QStringLiteral("not a property the format knows"));
}

} // namespace report::json
