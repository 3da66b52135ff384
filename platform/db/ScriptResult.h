#pragma once
// What a script run reports: every statement that failed, with its place and the database's words.
#include <QList>
#include <QString>

namespace platform::db {

struct ScriptError
{
    int line = 0;       // first line of the statement in the script (1-based); 0 when unknown
    QString statement;  // the statement as run; empty when the error belongs to no statement
    QString message;    // the database's (or the script tool's) error text
};

struct ScriptResult
{
    QList<ScriptError> errors;
    int statementsRun = 0;  // statements that ran without error (in-process runner)
    QString output;         // what the script tool printed (isql-fb runner)

    bool succeeded() const { return errors.isEmpty(); }
};

} // namespace platform::db
