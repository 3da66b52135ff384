#pragma once
// The periods of a financial year as the report dialogs offer them: their dates and the
// "mmmm yyyy" name of each.
#include <QDate>
#include <QString>

#include <vector>

class QComboBox;

struct ReportPeriod {
    int period;
    QDate start;
    QDate end;
};

// The year's periods in order, listed in the lookup (the period number as data) without
// signalling a change; the lookup is left on none.
std::vector<ReportPeriod> LoadPeriods(int finYrCode, QComboBox& lookup);
