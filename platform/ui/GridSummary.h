#pragma once
// One column's summary (sum, count, min, max, average) gathered value by value, so that the
// grid's footer and each group's summaries are counted the same way.
#include "platform/ui/GridColumn.h"

#include <QVariant>

namespace ui {

class SummaryAccumulator {
public:
    explicit SummaryAccumulator(SummaryKind kind) : kind_(kind) {}
    // Empty values are not counted.
    void add(const QVariant& value);
    // Null when the kind is None or there was nothing to sum.
    QVariant result() const;

private:
    SummaryKind kind_;
    double sum_ = 0;
    int count_ = 0;
    QVariant extreme_;
};

} // namespace ui
