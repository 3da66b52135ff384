#pragma once
// Rules of the chart of accounts that the chart screen and the accounting data module's chart
// sets share.
#include "accounts/core/ChartTree.h"

#include <QString>

namespace chart {

// An account other than exceptCode carries this name (both trimmed, exact match).
bool AccountNameTaken(const QString& name, const QString& exceptCode = {});
// Some account has the sub-group as its parent.
bool SubGroupHasAccounts(const QString& subGroupCode);
// Deletes a group or sub-group with nothing under it, in one transaction; one that has rows
// under it is refused with EZnException "Cannot delete this group as there are subgroups or
// accounts exists!".
void DeleteEmptyGroup(Level level, const QString& code);
// The standard account types ("1" to "5", codes below "6") can be neither added over nor deleted.
bool IsStandardType(const QString& typeCode);
// Sub-groups of customers (R) and suppliers (P): their accounts carry a party row and are kept
// bill-wise.
bool IsPartyType(const QString& subGroupType);

} // namespace chart
