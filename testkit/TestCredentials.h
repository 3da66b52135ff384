#pragma once
// The credentials of test databases. The embedded engine trusts the user name and asks for no
// password, so tests carry none.
#include "platform/db/Connection.h"

namespace testkit {

inline platform::db::Credentials testCredentials()
{
    return {QStringLiteral("SYSDBA"), QString()};
}

} // namespace testkit
