/*
 * Wraps the new-company wizard in a function that gathers folders, credentials and version when it
 * is run, not when it is created.
 */
#include "app/CompanyCreation.h"

#include "app/InstallationCredentials.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/SystemProcs.h"
#include "company/CompanyWizard.h"

// Returns a reference, so assigning to it replaces the run for later callers.
CompanyCreationRun& companyCreation()
{
    static CompanyCreationRun run = [] {
        company::CompanyWizardSettings settings;
        settings.sharedFolder = gvShareName;
        settings.databaseFolder = gvDBPath;
        settings.administrator = InstallationDbCredentials();
        settings.dbaPassword = FirstDbaPassword();
        settings.programVersion = GetAppVersion();
        return company::RunCompanyWizard(settings);
    };
    return run;
}
