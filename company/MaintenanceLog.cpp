/*
 * Passes a maintenance event to LogTransaction, with blanks and zeros for the arguments it has no
 * value for.
 */
#include "company/MaintenanceLog.h"

#include "app/shared/TransactionLog.h"

#include <QDateTime>

void LogMaintenanceEvent(int eventCode, const QString& type, const QString& remarks)
{
    // Read once, so that both dates are exactly equal.
    const QDateTime now = QDateTime::currentDateTime();
    LogTransaction(eventCode, eventCode, eventCode, type, now, now, QString(), QString(), 0, 0, 0, 0, remarks);
}
