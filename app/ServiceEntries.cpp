/*
 * Guards the SQL console with two checks in a row and fills the upgrade tool's settings from the
 * session globals. Names, credentials and folders are taken at the time of the call, whereas the
 * restore settings are read when that callback runs.
 */
#include "app/ServiceEntries.h"

#include "app/shared/AdminGate.h"
#include "app/CompanySession.h"
#include "app/BackupScreens.h"
#include "app/shared/FormHost.h"
#include "app/shared/Session.h"
#include "app/shared/CompanyDbProcs.h"
#include "company/DocumentDatabase.h"
#include "app/shared/FileProcs.h"
#include "app/shared/SystemProcs.h"

#include <QDir>

void OpenSystemQuery(FormHost& host)
{
    // The administrator is asked only after the service code was accepted.
    if (!AskServiceCode() || !PassAdministratorGate(gvUserID, true))
        return;
    gvFormCaption = QStringLiteral("System Query");
    gvFormTag = 0;
    host.CreateForm(QStringLiteral("TSysQueryForm"), FormSender::other());
    // Left in place, the caption would name the next screen opened by a sender without one.
    gvFormCaption.clear();
}

company::UpgradeToolSettings SessionUpgradeToolSettings()
{
    using platform::db::CompanyFile;
    company::UpgradeToolSettings settings;
    settings.companyCode = gvCompanyCode;
    settings.database = {CompanyDatabaseName(), DbAdminCredentials()};
    settings.documents = {platform::db::companyDatabase(gvDBPath, CompanyFile::Documents, gvCompanyCode), DbAdminCredentials()};
    settings.updatesFolder = QDir(gvShareName).filePath(QStringLiteral("Updates"));
    settings.programVersion = GetAppVersion();
    settings.edition = gvEditionCode;
    // The move's log lists the company's attachments: it stays in the user's own folder.
    settings.moveLogFile = QDir(GetDocumentsFolder()).filePath(QStringLiteral("DocMoveLog.txt"));
    settings.closeConnections = CloseDatabases;
    // The code is captured by value, so a later company change does not redirect the callback.
    settings.createDocDatabase = [code = gvCompanyCode] { CreateDocDatabase(code); };
    settings.openRestore = [] { company::ShowRestoreWizard(SessionRestoreSettings()); };
    return settings;
}
