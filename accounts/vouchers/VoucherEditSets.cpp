#include "accounts/vouchers/VoucherEditSets.h"

#include "accounts/core/dmAccounts.h"
#include "platform/db/DataSetEvents.h"

using platform::db::ClientDataSet;
using platform::db::DataSetState;

void voucher_edit_sets::CloseAll() noexcept
{
    try {
        TdmAccounts& module = dmAccounts();
        for (ClientDataSet* set :
             {&module.cdsAddlNarrTrans, &module.cdsTranDetDTrans, &module.cdsTranDetTrans, &module.cdsTranHdrTrans})
            set->Close();
    } catch (const std::exception&) {
        // Opened afresh by the next screen.
    }
}

void voucher_edit_sets::DiscardChanges(TdmAccounts& module)
{
    for (ClientDataSet* set :
         {&module.cdsAddlNarrTrans, &module.cdsTranDetDTrans, &module.cdsTranDetTrans, &module.cdsTranHdrTrans}) {
        if (!set->Active())
            continue;
        if (set->State() == DataSetState::Edit || set->State() == DataSetState::Insert)
            set->Cancel();
        set->CancelUpdates();
    }
}

void voucher_edit_sets::KeepEntry(TdmAccounts& module)
{
    ClientDataSet& h = module.cdsTranHdrTrans;
    if (h.Active() && !h.IsEmpty() && h.State() == DataSetState::Browse) {
        platform::db::DetachHandler<platform::db::DataSetEvent> noChecks(h.BeforeEdit);
        h.Edit();
    }
}
