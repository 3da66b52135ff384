/*
 * Fills the screen and data-module registries first, then hands control to RunZentu, whose result
 * becomes the exit code of the process.
 */
#include "app/ProgramParts.h"
#include "app/StartUp.h"
#include "app/shared/DataModules.h"
#include "app/shared/FormRegistry.h"
#include "app/shared/ReportFormats.h"

int main(int argc, char* argv[])
{
    RegisterProgramScreens(Forms());
    RegisterProgramDataModules(DataModules());
    const auto reportDisplayFormat = RegisterReportDisplayFormat(); // every report formats through it until exit
    return RunZentu(argc, argv);
}
