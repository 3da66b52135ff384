// The main window's start and end: the installation's settings and folders, the exchange with
// the update folder, the company list, and what closing writes.
#include "app/MainForm.h"

#include "app/CompanyCreation.h"
#include "app/QuorixMenus.h"
#include "app/shared/Session.h"
#include "app/shared/UpdateKit.h"
#include "app/shared/BrowserAccess.h"
#include "app/shared/CompanyList.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/RegistrySettings.h"
#include "app/shared/ReportFolders.h"
#include "app/shared/SystemProcs.h"
#include "app/shared/TransactionLog.h"
#include "app/base/ServerSettings.h"
#include "platform/db/ClientDataSet.h"
#include "platform/sys/IniFile.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>

namespace {

// Moves a file the program brought along into the update folder, where every workstation finds it.
void moveIntoUpdateFolder(const QString& fileName, const QString& updateFolder)
{
    const QString local = QDir(InstallationFolder()).filePath(fileName);
    // A successful move deletes the local file, so later starts stop here and leave the shared
    // copy alone until the program brings another one along.
    if (!QFile::exists(local))
        return;
    const QString shared = QDir(updateFolder).filePath(fileName);
    // QFile::copy does not overwrite an existing file, so the earlier shared file has to go first
    // or the copy would fail.
    QFile::remove(shared);
    // The local file is deleted only once the copy has succeeded; after a failed copy it stays,
    // and the next start tries again.
    if (QFile::copy(local, shared))
        QFile::remove(local);
}

} // namespace

// Returns false when LoadStartupConfig ends the start. The window is hidden first and nothing here
// shows it again, so that is left to the caller.
bool TMainForm::FormCreate()
{
    hide();
    if (IsBrowserAccessActive()) {
        setWindowState(Qt::WindowMaximized);
        // Qt hides a visible window when its flags change, so this belongs before the window is
        // shown.
        setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
        instancesButton->show();
    } else {
        instancesButton->hide();
    }
    gvWorkDate = QDate::currentDate();
    gvPkgCode = QStringLiteral("SP");
    if (!LoadStartupConfig())
        return false;
    // The window fills the screen's work area until the user sizes it (also where no window
    // manager maximises it).
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        setMaximumSize(screen->availableGeometry().size());
        setGeometry(screen->availableGeometry());
    }
    return true;
}

// The order matters: the share name is used only after the installation settings have loaded, and
// the folders are set only after the share has proved reachable. False means that the settings or
// the share failed, that the updater was started, or that company creation returned false.
bool TMainForm::LoadStartupConfig()
{
    ResetSingleInstanceState();
    sys::IniFile ini(InstallationIniFile());
    if (!LoadInstallationSettings(ini, GetAppVersion(), ShowServerSettings))
        return false;

    const QDir share(gvShareName);
    // The test looks for the System folder inside the share, so a share that opens but lacks that
    // folder is turned down with the same message.
    if (!QFileInfo(share.filePath(QStringLiteral("System"))).isDir()) {
        ui::ShowInformation(QStringLiteral("Zentu cannot access the folder \"") + gvShareName +
                            QStringLiteral("\" \nMost common case is that your access to this folder is denied!\n\n"
                                           "       Please contact your IT administrator     "));
        return false;
    }

    SetInstallationFolders(gvShareName);
    const QString updateFolder = share.filePath(QStringLiteral("Updates"));
    QDir().mkpath(updateFolder);
    const UpdateCheck update = ExchangeWithUpdateFolder(updateFolder, QCoreApplication::applicationFilePath(), GetAppVersion(), UpdatePublicKey());
    // Once the updater is running, this start ends. If it cannot be started, the program goes on
    // with its present version.
    if (update.decision == UpdateDecision::StartUpdater && RunProgram(update.updater, update.arguments))
        return false;
    if (!update.refusal.isEmpty())
        ui::ShowInformation(update.refusal);
    moveIntoUpdateFolder(QStringLiteral("Upgrade.cds"), updateFolder);
    moveIntoUpdateFolder(GetReleaseNotesFile(), updateFolder);

    gvCompanyCode = RegReadString(QStringLiteral("Company"), QString());
    platform::db::ClientDataSet companies;
    const bool listed = LoadCompanyList(companies, CompanyListFile(gvShareName));
    // An unreadable list and an empty one are treated alike. The first call fetches the creation
    // function, the second runs it, and its result decides whether the start goes on.
    if (!listed || companies.IsEmpty())
        return companyCreation()();
    return true;
}

void TMainForm::FormClose()
{
    Timer1->stop();
    if (gvUserID.isEmpty())
        return;  // nobody signed in: nothing to log or remember
    try {
        // DBA gets no logout entry, but its window and company settings below are still written.
        if (gvUserID != QLatin1String("DBA")) {
            const QDateTime now = QDateTime::currentDateTime();
            LogTransaction(-1, -1, -1, QStringLiteral("OUT"), now, now, {}, {}, 0, 0, 0, 0, QStringLiteral("Logout!"));
        }
        RegWriteStringEx(QStringLiteral("WindowState"), gvUserID,
                         isMaximized() ? QStringLiteral("Maximized") : QStringLiteral("Normal"));
        RegWriteStringEx(QStringLiteral("NavBarCollapsed"), gvUserID,
                         IsSideMenuCollapsed() ? QStringLiteral("Y") : QStringLiteral("N"));
        // Written only when the first tab is in front; on another tab the stored value stays as it
        // was. It goes under the company code, not the user ID as its neighbours do.
        if (cxPgMain->currentIndex() == 0)
            RegWriteStringEx(QStringLiteral("LastTrans"), gvCompanyCode, QStringLiteral("0"));
        RegWriteStringEx(QStringLiteral("Company"), gvUserID, gvCompanyCode);
        RegWriteStringEx(QStringLiteral("FinancialYear"), gvUserID, QString::number(gvFinYrCode));
    } catch (const std::exception&) {
        // Closing goes on whatever fails here.
    }
}
