#pragma once
// Who else holds a database: what restoring it or changing its routines must wait for.
#include "platform/db/Connection.h"

#include <QStringList>

namespace platform::db {

// Each attachment but the one this call makes, as "user (process pid) at address".
QStringList OtherAttachments(const ConnectionSettings& database);

} // namespace platform::db
