#pragma once
// The "Month" lookup of the payroll screens: the periods of a set (with their MonthYear text)
// listed by month and year, the current calendar month chosen, else the first month.
#include <QVariant>

#include <functional>

class QComboBox;
namespace platform::db {
class ClientDataSet;
}

namespace payroll {

// Each item's data is what key gives for the period's row.
void FillMonthLookup(QComboBox& box, platform::db::ClientDataSet& periods,
                     const std::function<QVariant(const platform::db::ClientDataSet&)>& key);

} // namespace payroll
