#include "accounts/vouchers/VouchersRegistration.h"

#include "accounts/vouchers/AcOpening.h"
#include "accounts/vouchers/BankRecon.h"
#include "accounts/vouchers/ExpenseSheet.h"
#include "accounts/vouchers/Jv.h"
#include "accounts/vouchers/SalesInv.h"
#include "app/base/Exceptions.h"
#include "app/shared/FormRegistry.h"
#include "app/shared/Session.h"

namespace {

// The journal, the invoice screen and the expense sheet all save through the module's one
// voucher header set.
void refuseBesideOpen(const QWidget* open, const QString& openCaption)
{
    if (open)
        throw EZnException(QStringLiteral("Please close ") + openCaption + QStringLiteral(" before opening ") +
                           gvFormCaption);
}

} // namespace

void RegisterVoucherScreens(FormRegistry& forms)
{
    forms.Register(QStringLiteral("TJvForm"), [](QWidget* parent) -> QWidget* {
        // The journal screen works on the accounting module's one set of voucher edit sets: a
        // second journal screen would take the voucher of the first from under it.
        if (const TJvForm* open = TJvForm::OpenScreen())
            refuseBesideOpen(open, open->MenuCaption());
        if (const TExpenseSheetForm* open = TExpenseSheetForm::OpenScreen())
            refuseBesideOpen(open, open->windowTitle());
        if (const TSalesInvForm* open = TSalesInvForm::OpenScreen())
            refuseBesideOpen(open, open->MenuCaption());
        return new TJvForm(parent);
    });
    forms.Register(QStringLiteral("TExpenseSheetForm"), [](QWidget* parent) -> QWidget* {
        if (const TExpenseSheetForm* open = TExpenseSheetForm::OpenScreen())
            refuseBesideOpen(open, open->windowTitle());
        if (const TJvForm* open = TJvForm::OpenScreen())
            refuseBesideOpen(open, open->MenuCaption());
        if (const TSalesInvForm* open = TSalesInvForm::OpenScreen())
            refuseBesideOpen(open, open->MenuCaption());
        return new TExpenseSheetForm(parent);
    });
    forms.Register(QStringLiteral("TSalesInvForm"), [](QWidget* parent) -> QWidget* {
        if (const TSalesInvForm* open = TSalesInvForm::OpenScreen())
            refuseBesideOpen(open, open->MenuCaption());
        if (const TJvForm* open = TJvForm::OpenScreen())
            refuseBesideOpen(open, open->MenuCaption());
        if (const TExpenseSheetForm* open = TExpenseSheetForm::OpenScreen())
            refuseBesideOpen(open, open->windowTitle());
        return new TSalesInvForm(parent);
    });
    forms.Register(QStringLiteral("TAcOpeningForm"), [](QWidget* parent) -> QWidget* { return new TAcOpeningForm(parent); });
    forms.Register(QStringLiteral("TBankReconForm"), [](QWidget* parent) -> QWidget* { return new TBankReconForm(parent); });
}
