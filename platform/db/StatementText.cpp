/*
 * Scans SQL once for colon names, stepping over quoted text and comments, and builds the other two
 * results from that list. Parameter names drop repeats, while the positional text keeps them,
 * since each "?" needs its own value.
 */
#include "platform/db/StatementText.h"

namespace platform::db {

std::vector<Placeholder> placeholders(const QString& sql)
{
    std::vector<Placeholder> found;
    const int n = sql.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int close = sql.indexOf(c, i + 1);
            // A doubled quote reads as two quoted runs side by side, so 'a'':B' hides :B; an
            // unclosed quote ends the scan.
            i = close < 0 ? n : close;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const int eol = sql.indexOf(QLatin1Char('\n'), i);
            i = eol < 0 ? n : eol;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if (c == QLatin1Char(':') && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            // In "A = :id" this gives start 4, length 3 and name ID.
            found.push_back({i, j - i, sql.mid(i + 1, j - i - 1).toUpper()});
            i = j - 1;
        }
    }
    return found;
}

QStringList parameterNames(const QString& sql)
{
    QStringList names;
    for (const Placeholder& place : placeholders(sql))
        if (!names.contains(place.name))
            names << place.name;
    return names;
}

QString positionalText(const QString& sql, QStringList* order)
{
    QString text;
    int from = 0;
    for (const Placeholder& place : placeholders(sql)) {
        // "A = :X AND B = :X" becomes "A = ? AND B = ?", with X listed twice in the order.
        text += QStringView(sql).mid(from, place.start - from);
        text += QLatin1Char('?');
        from = place.start + place.length;
        if (order)
            *order << place.name;
    }
    text += QStringView(sql).mid(from);
    return text;
}

} // namespace platform::db
