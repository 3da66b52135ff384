#pragma once
// A stand-in for a program the code under test starts by name: a shell script in a folder of its
// own that writes the arguments it was given, one a line, to a log beside it. The folder stands
// first on PATH while the object lives; the PATH before it comes back when the object goes. It
// ends with the exit code given (0 unless told), as a program that failed would.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testkit {

class FakeProgram
{
public:
    explicit FakeProgram(const QString& name, int exitCode = 0);
    ~FakeProgram();
    FakeProgram(const FakeProgram&) = delete;
    FakeProgram& operator=(const FakeProgram&) = delete;

    // A path in the program's folder, for files a test hands to it.
    QString filePath(const QString& name) const;
    // Waits up to five seconds for a run (the program may be started detached) and gives what it
    // recorded; false when it did not run.
    bool waitForRun() const;
    QString recordedArguments() const;
    // Forgets the last run, so that the next one can be waited for.
    void clearRun() const;

private:
    QString logFile() const;

    QTemporaryDir folder_;
    QByteArray savedPath_;
};

} // namespace testkit
