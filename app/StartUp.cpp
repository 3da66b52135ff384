#include "app/StartUp.h"

#include "app/AboutForm.h"
#include "app/FormRegistry.h"
#include "app/InstallationCredentials.h"
#include "app/MainForm.h"
#include "app/SplashForm.h"
#include "app/UMPassword.h"
#include "app/CompanyCreation.h"
#include "app/shared/CompanyDbProcs.h"
#include "app/shared/Globals.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/RegistrySettings.h"
#include "platform/sys/IdleTime.h"

#include <QApplication>
#include <QFont>

ProgramObjects::ProgramObjects() = default;
ProgramObjects::~ProgramObjects() = default;

std::vector<StartUpStep> StartUpSteps(ProgramObjects& objects)
{
    return {
        {QStringLiteral("MainForm"), 5, [&objects] {
             objects.MainForm = std::make_unique<TMainForm>();
             return objects.MainForm->FormCreate();
         }},
        {QStringLiteral("PasswordForm"), 5, [&objects] {
             objects.PasswordForm = std::make_unique<TPasswordForm>();
             objects.PasswordForm->runCompanyCreation = [main = objects.MainForm.get()] {
                 if (companyCreation()())
                     main->restartProgram();
             };
             return true;
         }},
        {QStringLiteral("LoginDataMod"), 5, [&objects] {
             objects.LoginDataMod = std::make_unique<TLoginDataMod>();
             return true;
         }},
    };
}

bool CreateGlobalObjects(TSplashForm& splash, const std::vector<StartUpStep>& steps)
{
    for (const StartUpStep& step : steps) {
        if (!step.create())
            return false;
        splash.Advance(step.progress);
    }
    return true;
}

int RunZentu(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zentu"));
    QApplication::setOrganizationName(QStringLiteral("Zentu"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zentu Shipping"));
    QApplication::setFont(QFont(QStringLiteral("Segoe UI"), 9));
    sys::startIdleTracking();
    SetDbAdminCredentialsSource(InstallationDbCredentials);
    RegisterFormClass(QStringLiteral("TReleaseNotesForm"), [](QWidget* parent) -> QWidget* {
        auto* form = new TReleaseNotesForm(parent);
        form->setWindowFlags(Qt::Widget);  // a page of its tab
        return form;
    });

    QApplication::setOverrideCursor(Qt::WaitCursor);
    TSplashForm splash;
    splash.show();
    splash.repaint();
    ProgramObjects objects;
    const bool started = CreateGlobalObjects(splash, StartUpSteps(objects));
    QApplication::restoreOverrideCursor();
    if (!started || !objects.MainForm->FormShow())
        return 0;
    const bool maximized = RegReadStringEx(QStringLiteral("WindowState"), gvUserID, QStringLiteral("Maximized")) ==
                           QLatin1String("Maximized");
    if (maximized)
        objects.MainForm->showMaximized();
    else
        objects.MainForm->show();
    return QApplication::exec();
}
