/*
 * runAndWait starts a program and turns a local event loop until it ends, so other code of this
 * program can run before the call returns. stopService runs systemctl through it and judges the
 * exit code, while countRunningProcesses starts nothing and reads the Linux /proc folder.
 */
#include "platform/sys/Process.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace sys {

bool startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    return QProcess::startDetached(program, arguments, workingFolder);
}

ProcessRun runAndWait(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    ProcessRun run;
    // Not owned by this frame: if the program quits while waiting, the other one must not be killed.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    if (!workingFolder.isEmpty())
        process->setWorkingDirectory(workingFolder);

    QEventLoop loop;
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    process->start();
    // Waits without a time limit; on failure the caller gets the defaults, with started false and
    // exit code -1.
    if (!process->waitForStarted(-1)) {
        delete process;
        return run;
    }
    run.started = true;
    // A program that ended during waitForStarted has already sent its signal, and a quit sent
    // before exec is lost, so the loop would wait for an end that is past.
    if (process->state() != QProcess::NotRunning)
        loop.exec();  // also returns at once when the application is quitting

    // Still running here means the loop was ended from elsewhere; the process object then deletes
    // itself when the program finishes.
    if (process->state() != QProcess::NotRunning) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return run;
    }
    run.finished = true;
    run.crashed = process->exitStatus() == QProcess::CrashExit;
    run.exitCode = process->exitCode();
    run.output = process->readAllStandardOutput();
    run.errors = process->readAllStandardError();
    delete process;
    return run;
}

namespace {

// The executable of a process: its image when we may read it, else the first word it was started with.
QString executableOf(const QString& processFolder)
{
    QString image = QFile::symLinkTarget(processFolder + QStringLiteral("/exe"));
    if (!image.isEmpty())
        return image;
    QFile cmdline(processFolder + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    QByteArray first = cmdline.readAll();
    // Arguments in cmdline are separated by zero bytes: "/bin/foo", zero, "-x" gives "/bin/foo".
    return QString::fromLocal8Bit(first.left(first.indexOf('\0')));
}

} // namespace

int countRunningProcesses(const QString& executable)
{
    if (executable.isEmpty())
        return 0;
    int count = 0;
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        // Only folders with a number for a name are processes; "self" and "sys" are not.
        entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QString path = executableOf(proc.filePath(entry));
        if (path.isEmpty())
            continue;
        if (path.compare(executable, Qt::CaseInsensitive) == 0
            || QFileInfo(path).fileName().compare(executable, Qt::CaseInsensitive) == 0)
            ++count;
    }
    return count;
}

bool stopService(const QString& machine, const QString& service)
{
    const QString systemctl = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    if (systemctl.isEmpty() || service.isEmpty())
        return false;
    QStringList arguments;
    if (!machine.isEmpty())
        arguments << QStringLiteral("--host") << machine;
    // "--" ends the options, so a service name beginning with "-" is still taken as a name.
    arguments << QStringLiteral("stop") << QStringLiteral("--") << service;
    const ProcessRun run = runAndWait(systemctl, arguments);
    return run.finished && !run.crashed && run.exitCode == 0;
}

} // namespace sys
