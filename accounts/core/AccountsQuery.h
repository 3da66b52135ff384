#pragma once
// The one-statement reads of the accounting data module's services, on the accounts connection as
// it is at the moment of the call, every value bound.
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"

namespace accounts_query {

// The first column of the first row; null when there is none.
inline QVariant value(const QString& sql, const QVariantList& params)
{
    return platform::db::selectValue(AccountsConnection(), sql, params);
}

// The statement returns a row.
inline bool exists(const QString& sql, const QVariantList& params)
{
    return !value(sql, params).isNull();
}

} // namespace accounts_query
