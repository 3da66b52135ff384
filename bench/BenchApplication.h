#pragma once
// The application the screens' data modules expect, for a benchmark: the offscreen platform
// unless one is set, a home folder of its own (settings, report folders) removed at the end, and
// the test locations of the standard paths.
#include "platform/ui/GuardedApplication.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace bench {

class BenchHome
{
public:
    BenchHome()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("HOME", QFile::encodeName(home_.path()));
        QStandardPaths::setTestModeEnabled(true);
    }

private:
    QTemporaryDir home_;
};

class BenchApplication
{
public:
    BenchApplication(int& argc, char** argv) : app_(argc, argv)
    {
        QApplication::setOrganizationName("Zentu");
        QApplication::setApplicationName("ZentuBench");
    }

private:
    BenchHome home_;  // set up before the application reads its environment
    ui::GuardedApplication app_;
};

} // namespace bench
