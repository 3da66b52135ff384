/*
 * Makes the accounting screens and their data module known to the rest of the program. One
 * function pairs each form class with the text under which it is asked for, and the other hands
 * over a factory for TdmAccounts. No module is built here; that happens when the list calls the
 * factory.
 */
#include "accounts/core/AccountsCoreScreens.h"

#include "accounts/core/Area.h"
#include "accounts/core/Asset.h"
#include "accounts/core/Branch.h"
#include "accounts/core/ChartOfAccounts.h"
#include "accounts/core/Country.h"
#include "accounts/core/Currency.h"
#include "accounts/core/Department.h"
#include "accounts/core/DocumentView.h"
#include "accounts/core/JobDept.h"
#include "accounts/core/PartyMaster.h"
#include "accounts/core/Salesman.h"
#include "accounts/core/Setup.h"
#include "accounts/core/Tags.h"
#include "accounts/core/Tax.h"
#include "accounts/core/Terms.h"
#include "accounts/core/dmAccounts.h"
#include "app/shared/DataModules.h"
#include "app/shared/FormRegistry.h"

void RegisterAccountsCoreScreens(FormRegistry& forms)
{
    // The text must equal the name that callers use to open the screen. The compiler does not
    // compare it with the class, so a renamed form needs both changed, and a new one needs its own
    // line here.
    forms.RegisterScreen<TChartOfAccountsForm>(QStringLiteral("TChartOfAccountsForm"));
    forms.RegisterScreen<TCountryForm>(QStringLiteral("TCountryForm"));
    forms.RegisterScreen<TJobDeptForm>(QStringLiteral("TJobDeptForm"));
    forms.RegisterScreen<TTagsForm>(QStringLiteral("TTagsForm"));
    forms.RegisterScreen<TTermsForm>(QStringLiteral("TTermsForm"));
    forms.RegisterScreen<TDepartmentForm>(QStringLiteral("TDepartmentForm"));
    forms.RegisterScreen<TAreaForm>(QStringLiteral("TAreaForm"));
    forms.RegisterScreen<TSalesmanForm>(QStringLiteral("TSalesmanForm"));
    forms.RegisterScreen<TTaxForm>(QStringLiteral("TTaxForm"));
    forms.RegisterScreen<TBranchForm>(QStringLiteral("TBranchForm"));
    forms.RegisterScreen<TCurrencyForm>(QStringLiteral("TCurrencyForm"));
    forms.RegisterScreen<TCustomerForm>(QStringLiteral("TCustomerForm"));
    forms.RegisterScreen<TSupplierForm>(QStringLiteral("TSupplierForm"));
    forms.RegisterScreen<TAssetForm>(QStringLiteral("TAssetForm"));
    forms.RegisterScreen<TSetupForm>(QStringLiteral("TSetupForm"));
    forms.RegisterScreen<TDocumentViewForm>(QStringLiteral("TDocumentViewForm"));
}

// The factory captures nothing and returns a new module by unique_ptr, so ownership passes to
// whoever calls it.
void RegisterAccountsCoreDataModules(DataModuleList& modules)
{
    // The module belongs to the run, not to a screen: start-up makes it behind the splash.
    modules.Add({QStringLiteral("dmAccounts"), 3, 15, [] { return std::make_unique<TdmAccounts>(); }});
}
