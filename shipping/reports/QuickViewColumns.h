#pragma once
// The columns of the shipping quick view's grids and the fields of its party details.
#include "platform/ui/GridColumn.h"

#include <vector>

namespace quick_view {

std::vector<ui::GridColumn> JobListColumns(const QString& amountFormat);
// The job-list fields whose cells "MergeCells" merges.
QStringList MergedJobFields();
std::vector<ui::GridColumn> MilestoneColumns();
std::vector<ui::GridColumn> PartyListColumns();
std::vector<ui::GridColumn> TransactionColumns(int baseDecimals);

struct DetailField
{
    const char* heading;  // the heading the field opens, or null
    const char* field;
    const char* caption;
};
const std::vector<DetailField>& DetailFields();

} // namespace quick_view
