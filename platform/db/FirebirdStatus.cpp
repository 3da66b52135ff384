/*
 * Turns a status vector into text by calling fb_interpret until it returns 0; each call advances
 * the local pointer.
 */
#include "platform/db/FirebirdStatus.h"

#include <QStringList>

namespace platform::db {

QString statusText(const ISC_STATUS* status)
{
    QStringList lines;
    const ISC_STATUS* vector = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0)
        lines << QString::fromUtf8(buffer);
    return lines.join(QLatin1Char('\n'));
}

} // namespace platform::db
