#pragma once
// The program's global objects, created once behind the splash in a fixed order and kept until the
// program ends.
#include <functional>
#include <memory>
#include <vector>

#include <QString>

class QObject;
class TLoginDataMod;
class TMainForm;
class TPasswordForm;
class TSplashForm;

struct ProgramObjects
{
    std::unique_ptr<TMainForm> MainForm;
    std::unique_ptr<TPasswordForm> PasswordForm;
    std::unique_ptr<TLoginDataMod> LoginDataMod;
    // The subsystems' data modules (DataModules()), in the order they were made.
    std::vector<std::unique_ptr<QObject>> dataModules;

    ProgramObjects();
    ~ProgramObjects();
};

// One object of the start-up: its name, how it is made (false: the program is to end) and how far
// the splash moves on once it exists.
struct StartUpStep
{
    QString name;
    int progress;
    std::function<bool()> create;
};

// The steps in their order, filling objects: the main window, the sign-in window, the login data
// module and the data modules of DataModules() each in its place.
std::vector<StartUpStep> StartUpSteps(ProgramObjects& objects);
// Runs the steps, advancing the splash after each; false as soon as one says the program is to end.
bool CreateGlobalObjects(TSplashForm& splash, const std::vector<StartUpStep>& steps);

// The program's entry after the application object exists: the title and font, the splash, the
// global objects, the sign-in and the message loop. Returns the exit code.
int RunZentu(int argc, char* argv[]);
