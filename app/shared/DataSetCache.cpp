/*
 * Runs a query through a temporary client dataset and saves the rows it holds to a file.
 */
#include "app/shared/DataSetCache.h"

#include "app/shared/SessionConnections.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataPacketFile.h"

void SaveDataSetCache(const QString& fileName, const QString& statement, const SqlParams& params)
{
    platform::db::ClientDataSet rows;
    rows.SetConnection(AccountsConnection());
    rows.SetCommandText(statement);
    // Parameter names are accepted with or without the colon: ":ID" and "ID" both set ID.
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        rows.SetParam(it.key().startsWith(QLatin1Char(':')) ? it.key().mid(1) : it.key(), it.value());
    rows.Open();
    platform::db::saveToFile(rows, fileName);
}
