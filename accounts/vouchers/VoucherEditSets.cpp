/*
 * Shared handling of the accounting module's voucher edit sets: opening a voucher, stepping
 * between numbers, looking up a line's account or job, and undoing or closing. All of it works on
 * sets owned by the module, so a change made here is seen by whichever screen is using them.
 * StepTo only finds a number; ShowVoucher is what opens it.
 */
#include "accounts/vouchers/VoucherEditSets.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/base/SearchEx.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/DataSetEvents.h"

using platform::db::ClientDataSet;
using platform::db::DataSetState;

void voucher_edit_sets::CloseAll() noexcept
{
    // The module is fetched inside the try because an exception escaping a noexcept function would
    // end the program.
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
        // Cancel drops the record still being typed; CancelUpdates then takes back the changes
        // already posted to the set but not saved. Details go before the header they belong to.
        if (set->State() == DataSetState::Edit || set->State() == DataSetState::Insert)
            set->Cancel();
        set->CancelUpdates();
    }
}

void voucher_edit_sets::KeepEntry(TdmAccounts& module)
{
    ClientDataSet& h = module.cdsTranHdrTrans;
    if (h.Active() && !h.IsEmpty() && h.State() == DataSetState::Browse) {
        // The handler is detached for this block only, so later edits meet their checks again. A
        // header already in edit, empty or closed is left alone.
        platform::db::DetachHandler<platform::db::DataSetEvent> noChecks(h.BeforeEdit);
        h.Edit();
    }
}

void voucher_edit_sets::OpenLookups(TdmAccounts& module)
{
    for (ClientDataSet* lookup : {&module.cdsCurrencyL, &module.cdsTaxL, &module.cdsDefAcMasL, &module.cdsCCentreL,
                                  &module.cdsAcmasterL}) {
        // Closing first forces a new read, as a set already open would keep its old rows.
        lookup->Close();
        lookup->Open();
    }
    module.fdqJobDeptL.Close();
    // Both status parameters get the same value, which narrows the list to status "O".
    module.fdqJobDeptL.SetParam(QStringLiteral("STATUS1"), QStringLiteral("O"));
    module.fdqJobDeptL.SetParam(QStringLiteral("STATUS2"), QStringLiteral("O"));
    module.fdqJobDeptL.Open();
}

int voucher_edit_sets::ShowVoucher(TdmAccounts& module, int tranCode, int voucherNo)
{
    const bool found = voucherNo > 0 && module.OpenVoucherByNo(tranCode, voucherNo);
    // A positive number that is not found does not come through here; it only makes the result 0.
    if (voucherNo <= 0)
        module.OpenVoucher(tranCode, 0);
    const ClientDataSet& h = module.cdsTranHdrTrans;
    // The decimals follow the voucher's own currency, or the base currency when there is no header
    // to read it from.
    module.SetTransDecimalFormat(h.IsEmpty() ? module.AC_BaseCurrency()
                                             : h.FieldByName(QStringLiteral("CURRENCY_CODE")).AsString());
    return found ? voucherNo : 0;
}

int voucher_edit_sets::StepTo(TdmAccounts& module, int tranCode, int shownNo, Step step)
{
    const QString table = QStringLiteral("TRANHEAD");
    const QString column = QStringLiteral("VOUCHER_NO");
    switch (step) {
    case Step::First:
        // The first voucher is the one following number 0.
        return module.NextVoucher(tranCode, 0, table, column);
    case Step::Prior:
        return module.PriorVoucher(tranCode, shownNo, table, column);
    case Step::Next:
        return module.NextVoucher(tranCode, shownNo, table, column);
    case Step::Last:
        return module.GetMaxVchNo(tranCode, module.AC_ActiveFinYrCode());
    }
    return 0;
}

void voucher_edit_sets::SearchLineAccount(TdmAccounts& module, int tranCode, const QString& layout,
                                          ClientDataSet* lineSet)
{
    // The SQL and its parameters come as a pair and must reach the search together.
    const TdmAccounts::AccountLookup lookup = module.OpenCodeFilterAC(QStringLiteral("D"), tranCode);
    QVariant picked;
    if (!TSearchExForm::OpenSearch(QStringLiteral("acmaster"), lookup.sql, QStringLiteral("ac_code"), picked,
                                   QStringLiteral("ac_name"), layout, layout, false, {}, lookup.params) ||
        picked.isNull())
        return;
    ClientDataSet& lines = lineSet ? *lineSet : module.cdsTranDetTrans;
    // The set is touched only after a choice, so a cancelled search leaves the line as it was. An
    // empty set gets a new line, a browsed line is put into edit, and a line already being entered
    // keeps its other values.
    if (lines.State() == DataSetState::Browse) {
        if (lines.IsEmpty())
            lines.Append();
        else
            lines.Edit();
    }
    lines.FieldByName(QStringLiteral("AC_CODE")).SetValue(picked.toString().trimmed());
}

void voucher_edit_sets::SearchLineJob(TdmAccounts& module, const QString& layout)
{
    ClientDataSet& lines = module.cdsTranDetTrans;
    // An empty set in insert state passes, since its first line is still being typed.
    if (!lines.Active() || (lines.IsEmpty() && lines.State() == DataSetState::Browse))
        return;
    // The department limits the search, so it has to be filled in before a job can be chosen.
    const QString dept = lines.FieldByName(QStringLiteral("DEPTCODE")).AsString();
    if (dept.isEmpty())
        throw EZnException(QStringLiteral("Select Department and continue."));
    QVariant picked;
    if (!TSearchExForm::GetCodeFromQuery(
            QStringLiteral("SELECT JOB_NO, JOB_DESCRIPTION FROM JOB_DEPT WHERE DEPTCODE = :DEPTCODE ORDER BY JOB_NO"),
            QStringLiteral("JOB_NO"), AccountsConnection(), picked, QStringLiteral("JOB_DESCRIPTION"), layout, layout,
            false, false, {}, {{QStringLiteral("DEPTCODE"), dept}}) ||
        picked.isNull())
        return;
    if (lines.State() == DataSetState::Browse)
        lines.Edit();
    lines.FieldByName(QStringLiteral("JOB_NO")).SetValue(picked.toString().trimmed());
}
