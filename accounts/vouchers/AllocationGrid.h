#pragma once
// The grid of a working set's open items as both allocating screens lay it out: the voucher, its
// currency, amount and balance bands, and the allocation band with the typed amount and the row
// button. The captions follow the working set's voucher currency, so a screen whose allocating
// line changes shows each new working set through this again.
#include <functional>

class TAllocationWorkingSet;
class TdmAccounts;

namespace ui {
class DataGrid;
}

namespace allocation {

void ShowWorkingSet(ui::DataGrid& grid, TAllocationWorkingSet& set, TdmAccounts& module,
                    const std::function<void()>& rowButton);

} // namespace allocation
