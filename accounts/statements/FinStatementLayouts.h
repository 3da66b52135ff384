#pragma once
// The built-in layouts of the balance sheet and the profit and loss statement. Both print the
// statement lines ("PLBSPipeline") grouped by group and sub group print order, each line with a
// drill-down of its accounts ("DetailsPipeline", linked by PARENT_CODE) opened by a click on the
// line's name ("AccountsSubReport"). Amount texts carry tag 1 for the currency's formats.
#include "platform/report/ReportLayout.h"

#include <memory>
#include <vector>

// "BALANCE SHEET" and "AsOn" in the header; a "TOTAL" whenever the position changes.
std::unique_ptr<report::ReportLayout> BalanceSheetLayout();

// "PROFIT & LOSS STATEMENT" with "Department" and "DateRange" in the header, the columns of the
// column set (0 to 4) captioned "Caption1" onwards, and "Net Profit / (Loss)" at the end.
std::unique_ptr<report::ReportLayout> ProfitLossLayout(int show);
// The columns of a column set, as line fields; the account field of each is AccountColumnOf.
std::vector<const char*> ProfitLossColumns(int show);
const char* AccountColumnOf(const char* lineColumn);

inline constexpr int StatementAmountTag = 1;
