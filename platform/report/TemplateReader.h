#pragma once
// Reading a report template strictly: every value must have its key's type and lie in its
// range, every key must be one the format knows, and a wrong one is an error that names its key
// path ("layout.bands.detail.components[2].height: ..."). Nothing is read as a default in place of
// a wrong value, so a damaged or hand-edited file is refused rather than printed differently.
#include "platform/report/ReportComponent.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QJsonObject>
#include <QSet>
#include <stdexcept>
#include <utility>

namespace report::json {

// Limits of what a template may hold; far beyond any real layout, short of what would overflow
// a conversion or make a print run for ever.
inline constexpr double kMaxLengthMm = 10000;       // 10 m
inline constexpr double kMaxFontPoints = 1000;
inline constexpr int kMaxTextLength = 1 << 20;
inline constexpr int kMaxLayoutNesting = 16;        // sub-reports inside sub-reports, regions inside regions

class Reader {
public:
    Reader(QJsonObject object, QString path, int depth = 0);

    const QString& path() const { return path_; }
    int depth() const { return depth_; }
    bool has(const char* key) const { return object_.contains(QLatin1String(key)); }
    QStringList keys() const { return object_.keys(); }

    double number(const char* key, double fallback, double min, double max);
    double length(const char* key, double fallback) { return number(key, fallback, 0, kMaxLengthMm); }
    int integer(const char* key, int fallback, int min, int max);
    bool boolean(const char* key, bool fallback);
    QString text(const char* key, const QString& fallback = QString());
    QColor color(const char* key, const QColor& fallback = QColor());
    QFont font(const char* key, const QFont& fallback);
    int alignment(const char* key, int fallback);
    QImage image(const char* key);
    FieldRef field();                                   // "pipeline" and "field"

    // A nested object (absent: an empty one) and an array of objects (absent: none), the
    // latter one level deeper when `deeper` says so.
    Reader object(const char* key);
    std::vector<Reader> objects(const char* key, bool deeper = false);
    // One level deeper in layouts; refused past kMaxLayoutNesting.
    Reader nested(const char* key);

    template <typename E, size_t N>
    E enumValue(const char* key, const std::pair<E, const char*> (&names)[N], E fallback)
    {
        if (!take(key))
            return fallback;
        const QJsonValue value = object_.value(QLatin1String(key));
        if (value.isString())
            for (const auto& [v, n] : names)
                if (value.toString() == QLatin1String(n))
                    return v;
        QStringList known;
        for (const auto& [v, n] : names)
            known << QString::fromLatin1(n);
        fail(key, "expected one of " + known.join(", ") + ", found " + shown(value));
    }

    // Refuses a key that nothing read: a misspelt or unknown property.
    void finish() const;
    [[noreturn]] void fail(const char* key, const QString& problem) const;
    static QString shown(const QJsonValue& value);

private:
    bool take(const char* key);    // marks the key as read; false when absent
    QJsonValue value(const char* key) const { return object_.value(QLatin1String(key)); }

    QJsonObject object_;
    QString path_;
    int depth_ = 0;
    QSet<QString> read_;
};

} // namespace report::json
