/*
 * Reads the engine's monitoring table over a connection of its own and turns each other attachment
 * that is not the engine's into one line of text, in the order of the attachment numbers.
 */
#include "platform/db/Attachments.h"

#include "platform/db/Query.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace platform::db {

QStringList OtherAttachments(const ConnectionSettings& database)
{
    ScopedConnection probe(database, QStringLiteral("attachments"));
    QSqlQuery query = execute(
        probe.database(),
        QStringLiteral("SELECT TRIM(MON$USER), TRIM(MON$REMOTE_PROCESS), MON$REMOTE_PID, TRIM(MON$REMOTE_ADDRESS) "
                       "FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0 "
                       "ORDER BY MON$ATTACHMENT_ID"));
    QStringList attached;
    while (query.next()) {
        QString who = query.value(0).toString();
        const QString process = QFileInfo(query.value(1).toString()).fileName();
        // With no process name but a pid of 4312 the pattern gives "( 4312)", which the
        // replacement turns into "(4312)".
        if (!process.isEmpty() || !query.value(2).isNull())
            who += QStringLiteral(" (%1 %2)").arg(process, query.value(2).toString()).replace(QStringLiteral("( "), QStringLiteral("("));
        if (!query.value(3).toString().isEmpty())
            who += QStringLiteral(" at ") + query.value(3).toString();
        attached << who;
    }
    return attached;
}

} // namespace platform::db
