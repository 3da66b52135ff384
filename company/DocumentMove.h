#pragma once
// Moving a company's attachments from its own DOCUMENTS table into its document database. A row
// whose DOC_ID the document database already holds is never overwritten: it stays in the company
// database and counts as not moved, so the company keeps its attachments until every row moved.
#include "platform/db/Connection.h"

#include <functional>

namespace company {

enum class MoveErrorAction { Abort, Retry, Ignore };

struct DocumentMoveResult
{
    int read = 0;
    int inserted = 0;
    bool switchedOver = false;  // every row moved: the company now keeps its attachments apart
    QString error;              // what stopped the move; empty when nothing did
};

// Copies row by row, committing each, and writes one line per row into logFile. onError decides
// what happens after a row fails (or already exists, which is reported as a failure). When every
// row read was inserted, the company switches to its document database (DOC_DATABASE 'Y'), its own
// DOCUMENTS rows go, and the document database's generator moves above the highest key.
DocumentMoveResult moveDocumentsToDocDatabase(const platform::db::ConnectionSettings& company,
                                              const platform::db::ConnectionSettings& documents, const QString& logFile,
                                              const std::function<MoveErrorAction(const QString& error)>& onError);

} // namespace company
