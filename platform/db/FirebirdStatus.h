#pragma once
// Reading the status vector that every call of the Firebird client library fills.
#include <QString>

#include <ibase.h>

namespace platform::db {

inline bool failed(const ISC_STATUS* status)
{
    return status[0] == 1 && status[1] != 0;
}

// The engine's message for a failed call, one line per status entry.
QString statusText(const ISC_STATUS* status);

} // namespace platform::db
