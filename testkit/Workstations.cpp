/*
 * Runs copies of this test binary side by side and releases them together. Each child gets the
 * path of a start file in its environment, prints a marked "ready" line and polls until that file
 * exists. The parent reads the children's output until all are ready or its rounds run out,
 * creates the file, then gathers exit codes and marked lines.
 */
#include "testkit/Workstations.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace testkit {

namespace {

// The prefix tells a workstation's own lines from the test framework's output in the same stream.
const QString Mark = QStringLiteral("WORKSTATION-SAYS ");
const char* const StartVariable = "ZENTU_WORKSTATION_START";

} // namespace

void WorkstationSays(const QString& line)
{
    std::printf("%s%s\n", qPrintable(Mark), qPrintable(line));
    // Output to a pipe is buffered, so without the flush "ready" could stay in the child while the
    // parent waits for it.
    std::fflush(stdout);
}

void WorkstationReady()
{
    WorkstationSays(QStringLiteral("ready"));
    const QString start = qEnvironmentVariable(StartVariable);
    // Without the variable, as when the test is run by hand, there is no start file to wait for
    // and the call returns at once.
    while (!start.isEmpty() && !QFile::exists(start))
        QThread::msleep(10);
}

std::vector<WorkstationResult> RunWorkstations(const QString& testFilter,
                                               const std::vector<QProcessEnvironment>& environments, int timeoutMs)
{
    QTemporaryDir flags;
    const QString start = flags.filePath(QStringLiteral("start"));
    std::vector<std::unique_ptr<QProcess>> processes;
    std::vector<WorkstationResult> results(environments.size());
    for (const QProcessEnvironment& given : environments) {
        QProcessEnvironment environment = given;
        environment.insert(StartVariable, start);
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::MergedChannels);
        process->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + testFilter});
        process->waitForStarted(10000);
        processes.push_back(std::move(process));
    }
    const auto readAll = [&] {
        for (size_t i = 0; i < processes.size(); ++i)
            results[i].output += QString::fromLocal8Bit(processes[i]->readAll());
    };
    // A round waits up to 10 ms for each process, so 6000 rounds take at most about a minute with
    // one process and can take longer with several.
    for (int waited = 0; waited < 6000; ++waited) {
        for (const auto& process : processes)
            process->waitForReadyRead(10);
        readAll();
        if (std::all_of(results.begin(), results.end(),
                        [](const WorkstationResult& r) { return r.output.contains(Mark + QStringLiteral("ready")); }))
            break;
    }
    // Creating the empty file is the signal itself; its content is never read.
    QFile(start).open(QIODevice::WriteOnly);
    // The limit starts anew for each process, so two that hang can hold this loop for twice
    // timeoutMs.
    for (const auto& process : processes)
        process->waitForFinished(timeoutMs);
    readAll();
    for (size_t i = 0; i < processes.size(); ++i) {
        WorkstationResult& r = results[i];
        r.exitCode = processes[i]->state() == QProcess::NotRunning ? processes[i]->exitCode() : -1;
        if (r.exitCode == -1)
            processes[i]->kill();
        // "WORKSTATION-SAYS saved 12" is kept as "saved 12". The mark has to open the line, and
        // trimmed() also drops a carriage return.
        for (const QString& line : r.output.split(u'\n'))
            if (line.startsWith(Mark) && line != Mark + QStringLiteral("ready"))
                r.said << line.mid(Mark.size()).trimmed();
    }
    return results;
}

} // namespace testkit
