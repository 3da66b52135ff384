#pragma once
// Statements with their outside values bound as parameters (positional "?"), never pasted into the
// SQL text. Every helper throws DbError with the statement and the database's message.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace platform::db {

// Prepares and runs the statement; the query is forward-only, positioned before its first row.
QSqlQuery execute(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {});

// The first column of the first row; a null QVariant when there is no row.
QVariant selectValue(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {});

// EXECUTE PROCEDURE name(?, ...) with the inputs bound; returns the output values (empty for a
// procedure without outputs). The name must be an SQL identifier.
QVariantList executeProcedure(const QSqlDatabase& db, const QString& procedure, const QVariantList& inputs = {});

} // namespace platform::db
