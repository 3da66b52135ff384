// Every test binary runs inside the program's application object on the offscreen platform, so
// that settings, timers, widgets, message boxes and errors escaping a handler behave as they do in
// the program.
#include "platform/ui/GuardedApplication.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Settings and per-user files of tests go to a test location, never the user's own: a home of
    // the run's own (the sign-in makes the user's output folder under its documents folder).
    QTemporaryDir home;
    if (!home.isValid())
        qFatal("no temporary folder for the tests' home");
    qputenv("HOME", QFile::encodeName(home.path()));
    QStandardPaths::setTestModeEnabled(true);
    ui::GuardedApplication app(argc, argv);
    QApplication::setOrganizationName("Zentu");
    QApplication::setApplicationName("ZentuTests");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
