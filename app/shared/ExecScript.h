#pragma once
// SQL scripts run on the second connection (the SQL console's "Read and Execute Script", upgrade
// scripts).
#include <QString>

// With isText the argument is the script itself, otherwise the name of a UTF-8 script file. The
// script runs statement by statement (definitions committed as they run); true when every
// statement ran. False, without a message, on any failure; what ran before a failing statement
// stays done.
bool ExecScript(const QString& scriptOrFileName, bool isText);
