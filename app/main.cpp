#include "app/StartUp.h"
#include "app/um/UMRegistration.h"

int main(int argc, char* argv[])
{
    // Every subsystem the program carries registers its screens before anything opens one.
    RegisterUserManagerScreens();
    return RunZentu(argc, argv);
}
