#pragma once
// What the benchmarks that fill a company database share: numbered account codes, inserts run
// with their values bound, and the seconds a step took.
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <stdexcept>

namespace bench {

// The code of account i of count under parent: parent followed by i modulo count, padded with
// zeros to eight characters.
inline QString accountCode(const QString& parent, int i, int count)
{
    return parent + QStringLiteral("%1").arg(i % count, 8 - int(parent.size()), 10, QLatin1Char('0'));
}

// Runs a prepared statement with values bound in order; a failure throws.
inline void bind(QSqlQuery& query, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    if (!query.exec())
        throw std::runtime_error(query.lastQuery().toStdString());
}

inline double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace bench
