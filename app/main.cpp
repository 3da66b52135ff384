#include "accounts/core/AccountsCoreScreens.h"
#include "app/StartUp.h"
#include "app/SystemSettingsForm.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/ReportFormats.h"
#include "app/um/UMRegistration.h"

int main(int argc, char* argv[])
{
    // Every subsystem the program carries registers its screens before anything opens one.
    RegisterPrintPreviewForm();
    RegisterUserManagerScreens();
    RegisterSystemSettingsScreen();
    RegisterAccountsCoreScreens();
    const auto reportDisplayFormat = RegisterReportDisplayFormat(); // every report formats through it until exit
    return RunZentu(argc, argv);
}
