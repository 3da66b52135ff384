#include "accounts/statements/StatementsRegistration.h"

#include "accounts/statements/AccountsAnalysisPivot.h"
#include "accounts/statements/DeptAnalysisPivot.h"
#include "accounts/statements/JobAnalysisPivot.h"
#include "accounts/statements/JobCostAnalysis.h"
#include "accounts/statements/SalesDataAnalysis.h"
#include "accounts/statements/SalesmanAnalysisPivot.h"
#include "accounts/statements/TAXReturn.h"
#include "accounts/statements/TaxRpt.h"
#include "app/shared/FormRegistry.h"

void RegisterStatementsScreens(FormRegistry& forms)
{
    forms.RegisterScreen<TTaxRptForm>(QStringLiteral("TTaxRptForm"));
    forms.RegisterScreen<TTAXReturnForm>(QStringLiteral("TTAXReturnForm"));
    forms.RegisterScreen<TAccountsAnalysisPivotForm>(QStringLiteral("TAccountsAnalysisPivotForm"));
    forms.RegisterScreen<TDeptAnalysisPivotForm>(QStringLiteral("TDeptAnalysisPivotForm"));
    forms.RegisterScreen<TSalesmanAnalysisPivotForm>(QStringLiteral("TSalesmanAnalysisPivotForm"));
    forms.RegisterScreen<TJobAnalysisPivotForm>(QStringLiteral("TJobAnalysisPivotForm"));
    forms.RegisterScreen<TJobCostAnalysisForm>(QStringLiteral("TJobCostAnalysisForm"));
    forms.RegisterScreen<TSalesDataAnalysisForm>(QStringLiteral("TSalesDataAnalysisForm"));
}
