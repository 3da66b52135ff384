#include "accounts/statements/StatementsRegistration.h"

#include "accounts/statements/DailySummary.h"
#include "accounts/statements/DayBook.h"
#include "accounts/statements/RegisterRpt.h"
#include "accounts/statements/TAXReturn.h"
#include "accounts/statements/TaxDetailRpt.h"
#include "accounts/statements/TaxRpt.h"
#include "accounts/statements/TranStatistics.h"
#include "accounts/statements/TrialBalanceForm.h"
#include "app/shared/FormRegistry.h"

void RegisterStatementsScreens(FormRegistry& forms)
{
    forms.RegisterScreen<TTaxRptForm>(QStringLiteral("TTaxRptForm"));
    forms.RegisterScreen<TTAXReturnForm>(QStringLiteral("TTAXReturnForm"));
    forms.RegisterScreen<TTrialBalanceForm>(QStringLiteral("TTrialBalanceForm"));
    forms.RegisterScreen<TDayBookForm>(QStringLiteral("TDayBookForm"));
    forms.RegisterScreen<TTranStatisticsForm>(QStringLiteral("TTranStatisticsForm"));
    forms.RegisterScreen<TDailySummaryForm>(QStringLiteral("TDailySummaryForm"));
    forms.RegisterScreen<TRegisterRptForm>(QStringLiteral("TRegisterRptForm"));
    forms.RegisterScreen<TTaxDetailRptForm>(QStringLiteral("TTaxDetailRptForm"));
}
