/*
 * Runs small Unix programs and looks at what comes back: outputs, exit code, crash and start
 * flags. The cases need sh, printf, sleep and true to be found by name. A Qt application object
 * must exist too, since one case waits on a timer and another asks for the program's own path.
 */
#include "platform/sys/Process.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(RunAndWait, ReturnsExitCodeAndBothOutputs)
{
    const sys::ProcessRun run = sys::runAndWait("sh", {"-c", "printf out; printf err >&2; exit 3"});
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.finished);
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.output, "out");
    EXPECT_EQ(run.errors, "err");
}

TEST(RunAndWait, PassesEachArgumentWholeAndUninterpreted)
{
    // printf reuses its format for each further argument, so every argument shows up in its own
    // brackets; $HOME coming back unexpanded shows that no shell read it.
    const sys::ProcessRun run = sys::runAndWait("printf", {"[%s]", "a b", "\"q\"; rm -rf x", "$HOME"});
    EXPECT_EQ(run.output, "[a b][\"q\"; rm -rf x][$HOME]");
}

TEST(RunAndWait, HandlesEventsWhileWaiting)
{
    bool timerFired = false;
    QTimer::singleShot(50, [&] { timerFired = true; });
    const sys::ProcessRun run = sys::runAndWait("sleep", {"0.5"});
    EXPECT_TRUE(run.finished);
    EXPECT_TRUE(timerFired);
}

TEST(RunAndWait, ReportsAProgramThatCannotStart)
{
    EXPECT_FALSE(sys::runAndWait("/nonexistent/zentu-tool", {}).started);
    EXPECT_FALSE(sys::startDetached("/nonexistent/zentu-tool", {}));
    EXPECT_TRUE(sys::startDetached("true", {}));
}

TEST(CountRunningProcesses, MatchesFileNameOrFullPathIgnoringCase)
{
    const QString self = QCoreApplication::applicationFilePath();
    // The test program itself is surely running, and other copies may be, hence at least 1.
    const QString name = QFileInfo(self).fileName();
    EXPECT_GE(sys::countRunningProcesses(name), 1);
    EXPECT_GE(sys::countRunningProcesses(name.toUpper()), 1);
    EXPECT_GE(sys::countRunningProcesses(self), 1);
    EXPECT_EQ(sys::countRunningProcesses("zentu-no-such-program"), 0);
    EXPECT_EQ(sys::countRunningProcesses(""), 0);
}

TEST(StopService, IsFalseForAServiceThatDoesNotExist)
{
    EXPECT_FALSE(sys::stopService("", "zentu-no-such-service"));
    EXPECT_FALSE(sys::stopService("", ""));
}

} // namespace
