#pragma once
// Query results kept in a file for the next start (lookups read offline).
#include "app/shared/SqlParams.h"

#include <QString>

// Runs the statement on the accounts connection and writes its rows to the file in the data
// packet format that client datasets load. Throws DbError for the statement and DataSetError
// when the file cannot be written.
void SaveDataSetCache(const QString& fileName, const QString& statement, const SqlParams& params = {});
