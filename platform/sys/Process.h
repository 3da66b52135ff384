#pragma once
// Starting other programs. A program and its arguments always travel apart, so no text taken
// from data can change which program runs or what it is told.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace sys {

// True when the process was created; the program runs on without us.
bool startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder = {});

struct ProcessRun {
    bool started = false;
    bool finished = false;  // false when the program itself began to quit while waiting
    bool crashed = false;
    int exitCode = -1;
    QByteArray output;
    QByteArray errors;
};

// Runs the program without a window and waits for it, handling events meanwhile so the screens
// stay responsive. When this program starts quitting, waiting stops and the other one runs on.
ProcessRun runAndWait(const QString& program, const QStringList& arguments, const QString& workingFolder = {});

// Running processes whose executable's file name or full path equals the text, ignoring case.
int countRunningProcesses(const QString& executable);

// Stops a system service (on another machine when one is named) and waits for it.
// True when it has stopped.
bool stopService(const QString& machine, const QString& service);

} // namespace sys
