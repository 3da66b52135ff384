#include "accounts/vouchers/VouchersRegistration.h"

#include "accounts/vouchers/BankRecon.h"
#include "accounts/vouchers/Jv.h"
#include "app/base/Exceptions.h"
#include "app/shared/FormRegistry.h"
#include "app/shared/Session.h"

void RegisterVoucherScreens(FormRegistry& forms)
{
    forms.Register(QStringLiteral("TJvForm"), [](QWidget* parent) -> QWidget* {
        // The journal screen works on the accounting module's one set of voucher edit sets: a
        // second journal screen would take the voucher of the first from under it.
        if (const TJvForm* open = TJvForm::OpenScreen())
            throw EZnException(QStringLiteral("Please close ") + open->MenuCaption() + QStringLiteral(" before opening ") +
                               gvFormCaption);
        return new TJvForm(parent);
    });
    forms.Register(QStringLiteral("TBankReconForm"), [](QWidget* parent) -> QWidget* { return new TBankReconForm(parent); });
}
