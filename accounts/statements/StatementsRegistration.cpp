#include "accounts/statements/StatementsRegistration.h"

#include "accounts/statements/RegisterRpt.h"
#include "accounts/statements/TAXReturn.h"
#include "accounts/statements/TaxDetailRpt.h"
#include "accounts/statements/TaxRpt.h"
#include "app/shared/FormRegistry.h"

void RegisterStatementsScreens(FormRegistry& forms)
{
    forms.RegisterScreen<TTaxRptForm>(QStringLiteral("TTaxRptForm"));
    forms.RegisterScreen<TTAXReturnForm>(QStringLiteral("TTAXReturnForm"));
    forms.RegisterScreen<TRegisterRptForm>(QStringLiteral("TRegisterRptForm"));
    forms.RegisterScreen<TTaxDetailRptForm>(QStringLiteral("TTaxDetailRptForm"));
}
