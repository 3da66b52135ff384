#include "accounts/statements/StatementsRegistration.h"

#include "accounts/statements/BalanceSheet.h"
#include "accounts/statements/ProfitLoss.h"
#include "accounts/statements/TAXReturn.h"
#include "accounts/statements/TaxRpt.h"
#include "app/shared/FormRegistry.h"

void RegisterStatementsScreens(FormRegistry& forms)
{
    forms.RegisterScreen<TTaxRptForm>(QStringLiteral("TTaxRptForm"));
    forms.RegisterScreen<TTAXReturnForm>(QStringLiteral("TTAXReturnForm"));
    forms.RegisterScreen<TBalanceSheetForm>(QStringLiteral("TBalanceSheetForm"));
    forms.RegisterScreen<TProfitLossForm>(QStringLiteral("TProfitLossForm"));
}
