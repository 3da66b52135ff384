/*
 * Runs an SQL script, given as text or read from a file, on the second connection and reduces the
 * outcome to true or false. A file that cannot be opened and a DbError both become false.
 */
#include "app/shared/ExecScript.h"

#include "app/shared/SessionConnections.h"
#include "platform/db/DbError.h"
#include "platform/db/ScriptRunner.h"

#include <QFile>

bool ExecScript(const QString& scriptOrFileName, bool isText)
{
    QString script = scriptOrFileName;
    if (!isText) {
        QFile file(scriptOrFileName);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        script = QString::fromUtf8(file.readAll());
    }
    try {
        return platform::db::runScript(SecondConnection(), script).succeeded();
    } catch (const platform::db::DbError&) {
        return false;
    }
}
