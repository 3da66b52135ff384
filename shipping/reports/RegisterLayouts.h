#pragma once
// The built-in layouts of the shipping registers: a title with the company and the register's
// own captions, a column line, optional groups with their caption and totals, a grand total,
// and the print date and page on every page. A template of the layout's name in the shipping
// reports folder replaces the built-in one at every print.
#include "platform/report/ReportLayout.h"

#include <QString>

#include <memory>

namespace register_layouts {

// The registers this module carries, by layout name ("RptDailySales", "RptJobStat", ...).
// Throws std::invalid_argument for a name it does not carry.
std::unique_ptr<report::ReportLayout> RegisterLayout(const QString& layoutName);

// The template file that replaces the register's built-in layout ("Daily Sales Report.rtm").
QString RegisterTemplate(const QString& layoutName);

} // namespace register_layouts
