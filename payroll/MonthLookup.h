#pragma once
// The "Month" lookup of the payroll screens: the periods of a set (with their MonthYear text)
// listed by month and year, the current calendar month chosen, else the first month; and the
// set of the active year's periods that most of them list.
#include <QVariant>

#include <functional>

class QComboBox;
namespace platform::db {
class ClientDataSet;
}

namespace payroll {

// The set as the active year's periods by PERIOD, each with its MonthYear ("January 2023").
void UseActiveYearPeriods(platform::db::ClientDataSet& periods);
// Reads them for the year active now.
void OpenActiveYearPeriods(platform::db::ClientDataSet& periods);

// Each item's data is what key gives for the period's row.
void FillMonthLookup(QComboBox& box, platform::db::ClientDataSet& periods,
                     const std::function<QVariant(const platform::db::ClientDataSet&)>& key);

} // namespace payroll
