#pragma once
// A small in-memory dataset for the widget tests: CODE, NAME, AMOUNT, DUE.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <tuple>
#include <vector>

namespace uitest {

struct SampleRow {
    QString code;
    QString name;
    double amount;
    QDate due;
};

// Rows "A" Alpha 30, "B" Bravo 10, "C" Charlie 20, "D" Delta 40 unless others are given.
void fillSample(platform::db::ClientDataSet& dataSet, const std::vector<SampleRow>& rows = {});

} // namespace uitest
