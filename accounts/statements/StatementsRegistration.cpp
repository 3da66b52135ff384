/*
 * Binds class names, given as text, to the form types of the statement, tax and analysis screens
 * in the registry the caller passes in. The one function keeps no state of its own and only adds
 * its entries. Type and name are given separately on each line, so their agreement rests on the
 * spelling alone.
 */
#include "accounts/statements/StatementsRegistration.h"

#include "accounts/statements/AccountsAnalysisPivot.h"
#include "accounts/statements/BalanceSheet.h"
#include "accounts/statements/CashFlow.h"
#include "accounts/statements/DailySummary.h"
#include "accounts/statements/DayBook.h"
#include "accounts/statements/DeptAnalysisPivot.h"
#include "accounts/statements/InvoiceCollection.h"
#include "accounts/statements/JobAnalysisPivot.h"
#include "accounts/statements/JobCostAnalysis.h"
#include "accounts/statements/JobLedger.h"
#include "accounts/statements/JobSummary.h"
#include "accounts/statements/ProfitLoss.h"
#include "accounts/statements/RegisterRpt.h"
#include "accounts/statements/ProfitLossAnalysis.h"
#include "accounts/statements/SalesDataAnalysis.h"
#include "accounts/statements/SalesmanAnalysisPivot.h"
#include "accounts/statements/TaxDetailRpt.h"
#include "accounts/statements/TAXReturn.h"
#include "accounts/statements/TaxRpt.h"
#include "accounts/statements/TranStatistics.h"
#include "accounts/statements/TrialBalanceForm.h"
#include "app/shared/FormRegistry.h"

// A screen needs two things here: its header, because the template is given the form type itself,
// and a line that pairs the type with its name. The compiler checks the type but not the text, so
// a misspelt name still builds and the screen is then registered under the wrong one.
void RegisterStatementsScreens(FormRegistry& forms)
{
    forms.RegisterScreen<TTaxRptForm>(QStringLiteral("TTaxRptForm"));
    // The capitals follow the class: TTAXReturnForm has TAX, while TTaxRptForm and
    // TTaxDetailRptForm have Tax, and the text has to keep that difference.
    forms.RegisterScreen<TTAXReturnForm>(QStringLiteral("TTAXReturnForm"));
    forms.RegisterScreen<TTrialBalanceForm>(QStringLiteral("TTrialBalanceForm"));
    forms.RegisterScreen<TDayBookForm>(QStringLiteral("TDayBookForm"));
    forms.RegisterScreen<TTranStatisticsForm>(QStringLiteral("TTranStatisticsForm"));
    forms.RegisterScreen<TDailySummaryForm>(QStringLiteral("TDailySummaryForm"));
    forms.RegisterScreen<TRegisterRptForm>(QStringLiteral("TRegisterRptForm"));
    forms.RegisterScreen<TTaxDetailRptForm>(QStringLiteral("TTaxDetailRptForm"));
    forms.RegisterScreen<TAccountsAnalysisPivotForm>(QStringLiteral("TAccountsAnalysisPivotForm"));
    forms.RegisterScreen<TDeptAnalysisPivotForm>(QStringLiteral("TDeptAnalysisPivotForm"));
    forms.RegisterScreen<TSalesmanAnalysisPivotForm>(QStringLiteral("TSalesmanAnalysisPivotForm"));
    forms.RegisterScreen<TJobAnalysisPivotForm>(QStringLiteral("TJobAnalysisPivotForm"));
    forms.RegisterScreen<TJobCostAnalysisForm>(QStringLiteral("TJobCostAnalysisForm"));
    forms.RegisterScreen<TSalesDataAnalysisForm>(QStringLiteral("TSalesDataAnalysisForm"));
    forms.RegisterScreen<TProfitLossAnalysisForm>(QStringLiteral("TProfitLossAnalysisForm"));
    forms.RegisterScreen<TBalanceSheetForm>(QStringLiteral("TBalanceSheetForm"));
    // Not the same screen as TProfitLossAnalysisForm above, although the two names begin alike.
    forms.RegisterScreen<TProfitLossForm>(QStringLiteral("TProfitLossForm"));
    forms.RegisterScreen<TJobLedgerForm>(QStringLiteral("TJobLedgerForm"));
    forms.RegisterScreen<TJobSummaryForm>(QStringLiteral("TJobSummaryForm"));
    forms.RegisterScreen<TInvoiceCollectionForm>(QStringLiteral("TInvoiceCollectionForm"));
    forms.RegisterScreen<TCashFlowForm>(QStringLiteral("TCashFlowForm"));
}
