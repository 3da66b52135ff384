/*
 * Connects the voucher screens to the rest of the program by filling the dispatch services with
 * functions over the accounting module and registering a factory for each screen class.
 * Registering builds no screen: the lambdas run later, when they are called, and fetch the module
 * through dmAccounts() at that moment. Factories of screens that share the module's voucher edit
 * sets first check that none of those screens is open, and an exception stops them before anything
 * is built. The other factories construct their screen directly.
 */
#include "accounts/vouchers/VouchersRegistration.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/AcOpening.h"
#include "accounts/vouchers/BankRecon.h"
#include "accounts/vouchers/BankReconEx.h"
#include "accounts/vouchers/ExpenseSheet.h"
#include "accounts/vouchers/Jv.h"
#include "accounts/vouchers/PDC.h"
#include "accounts/vouchers/PDPost.h"
#include "accounts/vouchers/PJpost.h"
#include "accounts/vouchers/PdcRepOpt.h"
#include "accounts/vouchers/PJv.h"
#include "accounts/vouchers/Receipt.h"
#include "accounts/vouchers/ReceiptPayment.h"
#include "accounts/vouchers/SalesInv.h"
#include "app/base/Exceptions.h"
#include "app/shared/DispatchServices.h"
#include "app/shared/FormRegistry.h"
#include "app/shared/Session.h"

namespace {

// Does nothing for a null pointer, so callers can pass what OpenScreen returned. Otherwise the
// exception leaves the calling factory before its new, and the message names the screen to close
// first.
void refuseBesideOpen(const QWidget* open, const QString& openCaption)
{
    if (open)
        throw EZnException(QStringLiteral("Please close ") + openCaption + QStringLiteral(" before opening ") +
                           gvFormCaption);
}

// The journal, the expense sheet, the invoice screen and both receipt screens work on the accounting module's one set
// of voucher edit sets: a second screen would take the voucher of the first from under it.
void refuseBesideVoucherScreens()
{
    // The first open screen found ends the check by throwing, so the order only decides which one
    // the message names. A further screen over the same sets needs both a test here and the call
    // in its own factory, or it is guarded in one direction only.
    if (const TJvForm* open = TJvForm::OpenScreen())
        refuseBesideOpen(open, open->MenuCaption());
    if (const TExpenseSheetForm* open = TExpenseSheetForm::OpenScreen())
        refuseBesideOpen(open, open->windowTitle());
    if (const TReceiptPaymentForm* open = TReceiptPaymentForm::OpenScreen())
        refuseBesideOpen(open, open->MenuCaption());
    if (const TReceiptForm* open = TReceiptForm::OpenScreen())
        refuseBesideOpen(open, open->MenuCaption());
    if (const TSalesInvForm* open = TSalesInvForm::OpenScreen())
        refuseBesideOpen(open, open->MenuCaption());
    if (const TPJpostForm* open = TPJpostForm::OpenScreen())
        refuseBesideOpen(open, open->MenuCaption());
}

} // namespace

void RegisterVoucherScreens(FormRegistry& forms)
{
    // The menu's voucher type is the accounting module's: the receipt screens take theirs from it,
    // and the voucher type's own choice decides which receipt screen opens.
    DispatchServices& services = dispatchServices();
    services.isNewReceiptForm = [](int tranCode) { return dmAccounts().IsNewReceiptForm(tranCode); };
    services.activeTranCode = [] { return dmAccounts().AC_ActiveTranCode; };
    services.setActiveTranCode = [](int tranCode) { dmAccounts().SetAC_ActiveTranCode(tranCode); };
    // The type must be loaded before the name is read, because the name is taken from the row then
    // held in cdsTranCtrlDef. An empty set gives an empty string, so no field is read without a
    // row. The set belongs to the module, so other readers of the type row see this load too.
    services.loadVoucherType = [](int tranCode) {
        TdmAccounts& module = dmAccounts();
        module.GetTranControlDefaults(tranCode);
        const auto& type = module.cdsTranCtrlDef;
        return type.IsEmpty() ? QString() : type.FieldByName(QStringLiteral("TRAN_NAME_AC")).AsString().trimmed();
    };
    // The check comes before the constructor, so a refused opening leaves the open screen's
    // voucher untouched. It also refuses a second journal, as TJvForm is itself among the screens
    // checked.
    forms.Register(QStringLiteral("TJvForm"), [](QWidget* parent) -> QWidget* {
        refuseBesideVoucherScreens();
        return new TJvForm(parent);
    });
    forms.Register(QStringLiteral("TExpenseSheetForm"), [](QWidget* parent) -> QWidget* {
        refuseBesideVoucherScreens();
        return new TExpenseSheetForm(parent);
    });
    forms.Register(QStringLiteral("TSalesInvForm"), [](QWidget* parent) -> QWidget* {
        refuseBesideVoucherScreens();
        return new TSalesInvForm(parent);
    });
    // TPJvForm stays outside the group both ways: its factory makes no check, and
    // refuseBesideVoucherScreens does not look for it.
    forms.Register(QStringLiteral("TPJvForm"), [](QWidget* parent) -> QWidget* { return new TPJvForm(parent); });
    forms.Register(QStringLiteral("TPJpostForm"), [](QWidget* parent) -> QWidget* {
        refuseBesideVoucherScreens();
        return new TPJpostForm(parent);
    });
    forms.Register(QStringLiteral("TReceiptPaymentForm"), [](QWidget* parent) -> QWidget* {
        refuseBesideVoucherScreens();
        return new TReceiptPaymentForm(parent);
    });
    forms.Register(QStringLiteral("TReceiptForm"), [](QWidget* parent) -> QWidget* {
        refuseBesideVoucherScreens();
        return new TReceiptForm(parent);
    });
    // The menu keeps the post-dated cheque screens to one at a time.
    forms.Register(QStringLiteral("TPDCForm"), [](QWidget* parent) -> QWidget* { return new TPDCForm(parent); });
    forms.Register(QStringLiteral("TPDpostForm"), [](QWidget* parent) -> QWidget* { return new TPDpostForm(parent); });
    forms.Register(QStringLiteral("TPdcRepOptForm"), [](QWidget* parent) -> QWidget* { return new TPdcRepOptForm(parent); });
    forms.Register(QStringLiteral("TAcOpeningForm"), [](QWidget* parent) -> QWidget* { return new TAcOpeningForm(parent); });
    forms.Register(QStringLiteral("TBankReconForm"), [](QWidget* parent) -> QWidget* { return new TBankReconForm(parent); });
    forms.Register(QStringLiteral("TBankReconExForm"),
                   [](QWidget* parent) -> QWidget* { return new TBankReconExForm(parent); });
}
