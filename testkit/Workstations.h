#pragma once
// Several workstations of one company at once: each is this test binary started again as a
// program of its own, running one test of its own (typically a ProgramSession signed in to the
// company's file). The test that starts them hands each its environment, waits until every one
// has said it is ready, lets them all go together and collects what each said.
//
//     TEST(Workstation, Saves)                    // skipped unless started as a workstation
//     {   ... sign in, open the screen ...
//         testkit::WorkstationReady();           // says "ready", waits for the others
//         ... save ...
//         testkit::WorkstationSays("saved 12");
//     }
//     const auto results = testkit::RunWorkstations("Workstation.*", {environmentA, environmentB});
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <vector>

namespace testkit {

// In a workstation: a line for the test that started it.
void WorkstationSays(const QString& line);
// In a workstation: says it is ready and waits until all the others are too.
void WorkstationReady();

struct WorkstationResult
{
    int exitCode = -1;    // -1 when it did not end in time
    QStringList said;     // its WorkstationSays lines, "ready" left out
    QString output;       // everything it printed, for a failure's message
};

// Starts one workstation per environment, each running the tests the filter names; when all are
// ready (or after a minute) lets them go and waits up to timeoutMs for every one to end.
std::vector<WorkstationResult> RunWorkstations(const QString& testFilter,
                                               const std::vector<QProcessEnvironment>& environments,
                                               int timeoutMs = 180000);

} // namespace testkit
