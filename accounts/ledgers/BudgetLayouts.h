#pragma once
// The built-in layouts of budget against actual over "BudgetPipeline" (the report table of
// BudgetSets.h): rptMBudget (the months and the year), rptQBudget (the four quarters),
// rptHBudget (the two halves and the year), all landscape, and rptABudget (the year alone,
// portrait). Each account row shows its code and name and, under each column heading, its
// budgeted, actual and variance amounts one below the other. The headings are the labels
// lblM01.., lblQ01.. and lblH01..; "CompanyName", "lblTitle" and "lblFinYear" head each page.
#include "platform/report/ReportLayout.h"

#include <memory>

// The layout of the option (0 monthly, 1 quarterly, 2 half-yearly, 3 annual) for a year of that
// many periods.
std::unique_ptr<report::ReportLayout> BudgetLayout(int option, int periods);
// The heading label of a reported column of the option: lblM01, lblQ01 (column 03), lblH01
// (column 06), ...
QString BudgetHeadingLabel(int option, int index);
