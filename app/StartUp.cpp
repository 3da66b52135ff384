/*
 * Starts the program: RunZentu prepares the application, shows the splash, has StartUpSteps put
 * the objects to be made in order and CreateGlobalObjects make them, then shows the main window
 * and enters the event loop. The steps fill one ProgramObjects by reference, so it must outlive
 * them. A step that returns false, or a main window whose FormShow does, ends the program with
 * exit code 0.
 */
#include "app/StartUp.h"

#include "app/AboutForm.h"
#include "app/InstallationCredentials.h"
#include "app/MainForm.h"
#include "app/SplashForm.h"
#include "app/UMPassword.h"
#include "app/CompanyCreation.h"
#include "app/shared/CompanyDbProcs.h"
#include "app/shared/DataModules.h"
#include "app/shared/Globals.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/RegistrySettings.h"
#include "platform/sys/IdleTime.h"
#include "platform/ui/GuardedApplication.h"

#include <QApplication>

#include <algorithm>
#include <QFont>

// Defined here because the header only declares the classes, and unique_ptr needs the complete
// types to delete them.
ProgramObjects::ProgramObjects() = default;
// Without this body the members would go in reverse order of declaration, the data modules first
// and the main window last.
ProgramObjects::~ProgramObjects()
{
    // The screens in the main window's tabs hold on to the data modules until they close, so the
    // window goes first.
    MainForm.reset();
    PasswordForm.reset();
    dataModules.clear();
    LoginDataMod.reset();
}

std::vector<StartUpStep> StartUpSteps(ProgramObjects& objects)
{
    // The program's own objects take the places 1, 2 and 5; the data modules fill in around them.
    struct Placed
    {
        int order;
        StartUpStep step;
    };
    std::vector<Placed> placed = {
        {1, {QStringLiteral("MainForm"), 5, [&objects] {
             objects.MainForm = std::make_unique<TMainForm>();
             return objects.MainForm->FormCreate();
         }}},
        {2, {QStringLiteral("PasswordForm"), 5, [&objects] {
             objects.PasswordForm = std::make_unique<TPasswordForm>();
             // The pointer is taken when this step runs, after step 1 has made the main window;
             // taken while the list is built it would be null.
             objects.PasswordForm->runCompanyCreation = [main = objects.MainForm.get()] {
                 if (companyCreation()())
                     main->restartProgram();
             };
             return true;
         }}},
        {5, {QStringLiteral("LoginDataMod"), 5, [&objects] {
             objects.LoginDataMod = std::make_unique<TLoginDataMod>();
             return true;
         }}},
    };
    for (const DataModuleFactory& factory : DataModules().Sorted()) {
        placed.push_back({factory.order, {factory.name, factory.progress, [&objects, create = factory.create] {
                              objects.dataModules.push_back(create());
                              return true;
                          }}});
    }
    // Equal numbers keep their order of insertion: a module numbered 3 comes between PasswordForm
    // and LoginDataMod, one numbered 5 right after LoginDataMod.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.order < b.order; });
    std::vector<StartUpStep> steps;
    for (Placed& p : placed)
        steps.push_back(std::move(p.step));
    return steps;
}

// Nothing is undone on false: the objects made so far stay in ProgramObjects until its destructor.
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
    ui::GuardedApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zentu"));
    QApplication::setOrganizationName(QStringLiteral("Zentu"));
    QApplication::setApplicationDisplayName(QStringLiteral("Zentu Shipping"));
    QApplication::setFont(QFont(QStringLiteral("Segoe UI"), 9));
    sys::startIdleTracking();
    SetDbAdminCredentialsSource(InstallationDbCredentials);

    QApplication::setOverrideCursor(Qt::WaitCursor);
    TSplashForm splash;
    splash.show();
    splash.repaint();
    // Declared after the application and the splash, so it is destroyed before both.
    ProgramObjects objects;
    const bool started = CreateGlobalObjects(splash, StartUpSteps(objects));
    QApplication::restoreOverrideCursor();
    if (!started || !objects.MainForm->FormShow())
        return 0;
    // Read after FormShow because the setting is looked up with gvUserID. Any value but
    // "Maximized" opens the window at its normal size.
    const bool maximized = RegReadStringEx(QStringLiteral("WindowState"), gvUserID, QStringLiteral("Maximized")) ==
                           QLatin1String("Maximized");
    if (maximized)
        objects.MainForm->showMaximized();
    else
        objects.MainForm->show();
    return QApplication::exec();
}
