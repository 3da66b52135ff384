#pragma once
// Combines the values of records for variables, totals and crosstab cells.
#include "platform/report/TextComponents.h"

#include <QVariant>

namespace report {

class Accumulator {
public:
    // Count counts every record; the other aggregates skip null values.
    void add(const QVariant& value);
    void clear() { *this = Accumulator(); }
    QVariant result(Aggregate aggregate) const;

private:
    long double sum_ = 0;     // long double keeps long columns of amounts from drifting
    qint64 records_ = 0;
    qint64 values_ = 0;
    QVariant min_, max_, last_;
    bool integral_ = true;
};

} // namespace report
