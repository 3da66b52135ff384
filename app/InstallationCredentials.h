#pragma once
// The installation's database credentials and the first password of the user "DBA" of a new
// company. The database user is the INI's DB_USER ("SYSDBA" when absent); both passwords are the
// user's private secrets (sealed files only that user may read), never values of the program.
#include "platform/db/Connection.h"

platform::db::Credentials InstallationDbCredentials();
// The kept first password of "DBA"; a random one is drawn and kept when there is none yet.
QString FirstDbaPassword();
