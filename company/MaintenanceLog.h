#pragma once
// A system event of the maintenance screens in the transaction log: the event code stands for the
// transaction code, number and voucher number, and the current time for the voucher dates.
#include <QString>

void LogMaintenanceEvent(int eventCode, const QString& type, const QString& remarks);
