#pragma once
// How the report benchmarks read what they measure: every value of every row, as a report reads
// them, summed as the lengths of their texts so that nothing can be skipped.
#include "platform/db/ClientDataSet.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace bench {

inline double readAll(platform::db::ClientDataSet& rows)
{
    double sum = 0;
    for (rows.First(); !rows.Eof(); rows.Next())
        for (int f = 0; f < rows.FieldCount(); ++f)
            sum += rows.Fields(f).Value().toString().size();
    return sum;
}

// The rows of an executed query; extra adds what the report works out beside each row.
template <typename Extra>
double readAll(QSqlQuery& query, Extra extra)
{
    double sum = 0;
    const int columns = query.record().count();
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            sum += query.value(c).toString().size();
        sum += extra(query);
    }
    return sum;
}

inline double readAll(QSqlQuery& query)
{
    return readAll(query, [](const QSqlQuery&) { return 0.0; });
}

// How many values the executed query delivers, each one read: what a grid over the rows reads.
inline int countCells(QSqlQuery& query)
{
    int cells = 0;
    while (query.next())
        for (int c = 0; c < query.record().count(); ++c)
            cells += query.value(c).isValid();
    return cells;
}

} // namespace bench
