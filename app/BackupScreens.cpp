/*
 * Turns the state of the signed-in session into the settings the backup and restore wizards work
 * from. RegisterBackupScreens stores a factory for each wizard, and the factory collects the
 * settings when the screen is opened, so they match the company open at that time. The wizards get
 * values and callbacks and need not read the session's globals for them.
 */
#include "app/BackupScreens.h"

#include "app/CompanySession.h"
#include "app/MainForm.h"
#include "app/shared/BrowserAccess.h"
#include "app/shared/CompanyDbProcs.h"
#include "app/shared/FormRegistry.h"
#include "app/shared/Globals.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/MailSecret.h"
#include "app/shared/ReportFiles.h"
#include "app/shared/ReportFolders.h"
#include "app/shared/Session.h"
#include "company/BackupForm.h"
#include "company/CloudClient.h"

#include <QStandardPaths>

namespace {

// A sealed key or secret of COMPANY, opened with the installation's key; empty when it does not
// open, which the backup takes as no cloud.
QString openedCompanyValue(const QString& column)
{
    const std::optional<QString> opened = OpenMailPassword(LoginDataMod->cdsCompany.FieldByName(column).AsString());
    return opened.value_or(QString());
}

// Needs LoginDataMod with its company row loaded, since the cloud fields are read from there.
company::BackupFormSettings sessionBackupSettings()
{
    company::BackupFormSettings settings;
    company::BackupSources& sources = settings.sources;
    sources.companyCode = gvCompanyCode;
    sources.database = CompanyDatabaseName();
    sources.credentials = DbAdminCredentials();
    sources.timesheets = gvTimesheetEnabled;
    sources.documents = gvDocDatabase;
    sources.shareFolder = gvShareName;
    sources.edition = gvEditionCode;
    sources.keyFile = MailKeyFile();
    settings.cloudEnabled = LoginDataMod->cdsCompany.FieldByName(QStringLiteral("CLOUD_ENABLED")).AsInteger() == 1;
    // With the cloud off, the key, the secret and makeCloud all stay empty. Only the value 1 in
    // CLOUD_ENABLED turns it on.
    if (settings.cloudEnabled) {
        sources.cloudKey = openedCompanyValue(QStringLiteral("CLOUD_KEY"));
        sources.cloudSecret = openedCompanyValue(QStringLiteral("CLOUD_SECRET"));
        // The client is built when the backup calls this, with the key and secret passed in then,
        // so nothing is captured.
        sources.makeCloud = [](const QString& key, const QString& secret) -> std::unique_ptr<company::CloudStorage> {
            return std::make_unique<company::CloudClient>(company::CloudClientSettings::installation(key, secret, MailKeyFile()));
        };
    }
    settings.browserAccess = IsBrowserAccessActive();
    settings.outputFolder = UserOutputFolder();
    settings.reportsFolder = gvReportsPath;
    settings.appDataFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return settings;
}

} // namespace

company::RestoreFormSettings SessionRestoreSettings()
{
    company::RestoreFormSettings settings;
    settings.companyCode = gvCompanyCode;
    settings.database = CompanyDatabaseName();
    settings.credentials = DbAdminCredentials();
    settings.outputFolder = UserOutputFolder();
    // Passed as functions, so the wizard can release both company connections and open them again
    // when it needs to.
    settings.closeConnections = CloseDatabases;
    settings.openConnections = SetDatabase;
    // MainForm is tested when the restart is asked for, not when the settings are made; without a
    // main form nothing happens.
    settings.restart = [] {
        if (MainForm)
            MainForm->restartProgram();
    };
    return settings;
}

void RegisterBackupScreens(FormRegistry& forms)
{
    forms.Register(QStringLiteral("TBackupForm"), [](QWidget* parent) -> QWidget* {
        return new company::TBackupForm(sessionBackupSettings(), parent);
    });
    forms.Register(QStringLiteral("TRestoreForm"), [](QWidget* parent) -> QWidget* {
        return new company::TRestoreForm(SessionRestoreSettings(), parent);
    });
}
