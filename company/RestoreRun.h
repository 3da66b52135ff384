#pragma once
// Restoring the company database from a backup without a window: the checks of the backup file,
// the day's confirmation number and the restore itself, which never touches the live database
// until the backup has been restored completely beside it.
#include "platform/db/Connection.h"

#include <QDate>

#include <functional>

namespace company {

// True when the backup's own file name (not its folder) begins with the company code and "_",
// as the backup run names its files.
bool BackupBelongsToCompany(const QString& backupFile, const QString& companyCode);

// The number the user types to confirm a restore; it changes from day to day.
int DailyRestoreCode(const QDate& day);

// Restores the backup into a new file beside the live database and, once that has succeeded,
// puts it in the live database's place (the file a link points to, when the live name is a link).
// On a server the backup is first restored into a scratch database there and dropped again, and
// only then restored over the live one. Nobody may be attached to the live database. Throws
// DbError when the backup cannot be restored; the live database is then as it was.
void RestoreCompanyDatabase(const QString& backupFile, const platform::db::DatabaseName& live,
                            const platform::db::Credentials& credentials,
                            const std::function<void(const QString&)>& output = {});

} // namespace company
