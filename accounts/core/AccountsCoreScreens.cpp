#include "accounts/core/AccountsCoreScreens.h"

#include "accounts/core/Country.h"
#include "accounts/core/Tags.h"
#include "accounts/core/Terms.h"
#include "accounts/core/dmAccounts.h"
#include "app/FormRegistry.h"

#include <QCoreApplication>

void RegisterAccountsCoreScreens()
{
    // The module belongs to the run, not to a screen: it is made once, before the first sign-in.
    qAddPreRoutine(CreateAccountsDataModule);
    RegisterScreen<TCountryForm>(QStringLiteral("TCountryForm"));
    RegisterScreen<TTagsForm>(QStringLiteral("TTagsForm"));
    RegisterScreen<TTermsForm>(QStringLiteral("TTermsForm"));
}
