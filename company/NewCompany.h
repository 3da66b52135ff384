#pragma once
// Creating a company from what the wizard collected: its databases from the carried scripts with
// the first rows written in one transaction, the carried upgrades, then its entry in the company
// list. Any failure undoes all of it: the databases made are removed and the list is not touched.
#include "company/CompanyDatabaseCreation.h"
#include "company/CompanySetupWriter.h"
#include "company/CreationScripts.h"

namespace company {

// What the installation gives the wizard.
struct CompanyWizardSettings
{
    QString sharedFolder;                      // holds System/CompLib.xml
    QString databaseFolder;                    // plain folder or host[/port]:folder
    platform::db::Credentials administrator;   // the database administrator's
    QString dbaPassword;                       // the first password of the user "DBA"
    QString programVersion;                    // four numbers joined by points
    QString edition = QString::fromLatin1(ProgramEdition);
    QString scriptsFolder = QStringLiteral(":/company/scripts");
    ScriptTool tool = ScriptTool::Automatic;
};

struct NewCompanyRequest
{
    CompanyEntry company;
    FinancialYearEntry year;
    QString userId;    // as typed
    QString password;  // as typed
};

// The rows to write: the user id trimmed and upper-cased and the password trimmed, as sign-in
// compares them, both passwords in their stored form, and the program's version in the recorded
// form.
CompanySetup companySetupFor(const NewCompanyRequest& request, const CompanyWizardSettings& settings);

// The codes of the company list; empty when there is no list yet.
QStringList listedCompanyCodes(const QString& sharedFolder);

// Blocks until done; log is called from the calling thread.
CompanyCreationResult createNewCompany(const CompanyWizardSettings& settings, const NewCompanyRequest& request,
                                       const CreationLog& log);

} // namespace company
