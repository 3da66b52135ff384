/*
 * Brings up the program inside the test process and drives it through its event loop. The
 * constructor first points the settings at temporary folders, then provides the company and its
 * INI file, and only then creates the global objects and signs in; the destructor takes this down
 * again. Opening a form is a user action like any other: it is posted as an event, waited for, and
 * judged by the tab in front and the dialogs shown meanwhile.
 */
#include "testkit/ProgramSession.h"

#include "app/CompanySession.h"
#include "app/MainForm.h"
#include "app/MenuTags.h"
#include "app/ProgramParts.h"
#include "app/QuorixMenus.h"
#include "app/SplashForm.h"
#include "app/StartUp.h"
#include "app/UMPassword.h"
#include "app/shared/AppVersion.h"
#include "app/shared/CompanyDbProcs.h"
#include "app/shared/DataModules.h"
#include "app/shared/FormRegistry.h"
#include "app/shared/Globals.h"
#include "app/shared/RegistrySettings.h"
#include "app/shared/Session.h"
#include "app/shared/SystemProcs.h"
#include "platform/sys/IniFile.h"
#include "testkit/TestCredentials.h"
#include "testkit/TstCompany.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace testkit {

namespace {

QAction* menuActionOf(TMainForm& main, int tag)
{
    for (QAction* top : main.menuBar()->actions()) {
        if (!top->menu())
            continue;
        for (QAction* action : top->menu()->findChildren<QAction*>()) {
            // Entries without data are skipped because their toInt() would be 0 and could pass for
            // a tag.
            if (!action->menu() && action->data().isValid() && action->data().toInt() == tag)
                return action;
        }
    }
    return nullptr;
}

} // namespace

ProgramSession::ProgramSession(const ProgramOptions& options, const QString& companyFile)
{
    SetRegistryFile(installation_.filePath("registry.ini"));
    SetInstallationFolder(installation_.path());
    SetDbAdminCredentialsSource(testCredentials);
    // Whether database_ is filled is what later tells the session's own company from an attached
    // one.
    if (companyFile.isEmpty()) {
        database_.emplace();
        WriteTstCompany(database_->connection(), UpdateVersionNumber(GetAppVersion()), options.moreRows);
    }
    const QString folder = databaseFolder();
    // The INI file names only a folder, so the company file is linked there under a fixed name.
    // For an attached company the link lies in a folder of this session, and the other session's
    // folder stays untouched.
    QFile::link(database_ ? database_->path() : companyFile, folder + "/DB_TST.FDB");
    WriteTstCompanyList(share_.path());
    {
        sys::IniFile ini(InstallationIniFile());
        ini.writeString("Settings", "IBDBFILE_PATH", folder);
        ini.writeString("Settings", "SHARE_NAME", share_.path());
        ini.writeString("Settings", "DATE_FORMAT", options.dateFormat);
        ini.writeString("Settings", "Version", GetAppVersion());
    }
    RegWriteString(QStringLiteral("Company"), QStringLiteral("TST"));
    // Year 1, the one with its periods.
    RegWriteStringEx(QStringLiteral("Company"), options.userId, QStringLiteral("TST"));
    RegWriteStringEx(QStringLiteral("FinancialYear"), options.userId, QStringLiteral("1"));

    RegisterProgramScreens(Forms());
    RegisterProgramDataModules(DataModules());
    objects_ = std::make_unique<ProgramObjects>();
    TSplashForm splash;
    // A failed start-up leaves signedIn_ false and skips the sign-in.
    if (!CreateGlobalObjects(splash, StartUpSteps(*objects_)))
        return;
    // Emptied so that a restart or an end asked for by the program does nothing to the test
    // process.
    objects_->MainForm->restartProgram = [] {};
    objects_->MainForm->endProgram = [] {};
    // Must be set before FormShow(), which brings up the sign-in dialog. The cast below relies on
    // that dialog being the one handled.
    answers_.handleModal([userId = options.userId](QDialog& dialog) {
        auto& form = static_cast<TPasswordForm&>(dialog);
        form.edtUserID->setText(userId);
        form.edtPassword->setText(QStringLiteral("Secret"));
        form.OKBBtn->click();
    });
    signedIn_ = objects_->MainForm->FormShow();
    objects_->MainForm->Timer1->stop();
}

ProgramSession::~ProgramSession()
{
    // The program's objects go while the databases are still open and the folders still set.
    objects_.reset();
    CloseDatabases();
    SetInstallationFolder({});
    SetRegistryFile({});
}

QString ProgramSession::databaseFolder() const
{
    return database_ ? QFileInfo(database_->path()).absolutePath() : attachedFolder_.path();
}

// Dereferences without a test, so check signedIn() first.
TMainForm& ProgramSession::main() const
{
    return *objects_->MainForm;
}

QStringList ProgramSession::runAsUserAction(const std::function<void()>& action)
{
    // Dialogs accumulate over the session; those from this index on belong to the action.
    const int before = int(answers_.shown().size());
    bool done = false;
    QTimer::singleShot(0, objects_->MainForm.get(), [&done, action] {
        // Set before the action runs, so the wait below ends even if the action throws.
        done = true;
        action();
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // One more pass, for events that the action itself has posted.
    QCoreApplication::processEvents();
    QStringList shown;
    for (int i = before; i < int(answers_.shown().size()); ++i)
        shown << answers_.shown()[size_t(i)].text;
    return shown;
}

ProgramSession::Opened ProgramSession::openForm(const QString& package, int formNo, const QString& caption)
{
    TMainForm& window = main();
    const int tag = MenuTag(PackageDigit(package), formNo);
    QAction* action = menuActionOf(window, tag);
    const QString text = action ? MenuCaption(*action) : caption;
    QWidget* before = window.cxPgMain->currentWidget();
    Opened opened;
    opened.messages = runAsUserAction([&window, text, tag] { OnMenuItemClick(window, FormSender::control(text, tag)); });
    const int index = window.cxPgMain->currentIndex();
    // Page 0 never counts as an opened screen. A changed tab is taken as the result; if the tab is
    // the same, the form was perhaps in front already, and then its tag must match.
    if (index > 0 && window.cxPgMain->currentWidget() != before)
        opened.screen = window.page(index)->screen;
    else if (index > 0 && window.page(index)->Tag == tag)
        opened.screen = window.page(index)->screen;
    return opened;
}

} // namespace testkit
