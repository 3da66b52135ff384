/*
 * Puts a shell script first on PATH and uses its log file as the sign that it ran. waitForRun
 * polls for that file, recordedArguments reads it, and clearRun deletes it, which must happen
 * before a second run can be waited for.
 */
#include "testkit/FakeProgram.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <stdexcept>

namespace testkit {

FakeProgram::FakeProgram(const QString& name, int exitCode)
    : savedPath_(qgetenv("PATH"))
{
    QFile script(filePath(name));
    if (!folder_.isValid() || !script.open(QIODevice::WriteOnly))
        throw std::runtime_error("Cannot write the stand-in program " + script.fileName().toStdString());
    // Written beside the log and then renamed, so that a waiting test never reads half of it.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\nexit %2\n")
                     .arg(logFile())
                     .arg(exitCode)
                     .toUtf8());
    // Closing writes out the buffered text; a script still open for writing could also be refused
    // execution.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The old PATH stays behind the folder because the script itself needs mv.
    qputenv("PATH", QFile::encodeName(folder_.path()) + ':' + savedPath_);
}

FakeProgram::~FakeProgram()
{
    qputenv("PATH", savedPath_);
}

QString FakeProgram::filePath(const QString& name) const
{
    return QDir(folder_.path()).filePath(name);
}

QString FakeProgram::logFile() const
{
    return filePath(QStringLiteral("args.txt"));
}

bool FakeProgram::waitForRun() const
{
    const QDeadlineTimer deadline(5000);
    while (!QFile::exists(logFile()) && !deadline.hasExpired())
        QThread::msleep(50);
    return QFile::exists(logFile());
}

QString FakeProgram::recordedArguments() const
{
    QFile log(logFile());
    // No log gives an empty text, whereas a run without arguments gives a single line break.
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll());
}

void FakeProgram::clearRun() const
{
    QFile::remove(logFile());
}

} // namespace testkit
