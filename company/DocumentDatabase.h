#pragma once
// The document database of a company ("DOC_" + company code + ".FDB"): the attachment table
// DOCUMENTS with its generator, key and indexes, and nothing else.
#include "platform/db/Connection.h"

namespace company {

// The statements that lay the document database out.
QString documentDatabaseScript();

// Creates the database and lays it out; throws DbError with every failed statement, after
// removing the half-made database.
void createDocumentDatabase(const platform::db::DatabaseName& name, const platform::db::Credentials& administrator);

} // namespace company

// Creates the company's document database ("DOC_" + companyCode + ".FDB" beside the open company's
// database) with the administrator's credentials: the table DOCUMENTS, its generator, key and
// indexes. Throws DbError (nothing is left behind on failure); true when done.
bool CreateDocDatabase(const QString& companyCode);

