#pragma once
// Outside values of the one-statement procedures. A statement or SQL fragment names them as
// parameters (":CODE"); the values are bound, never pasted into the text.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

// Parameter name (with or without the leading ":") to value.
using SqlParams = QVariantMap;

// Prepares the statement, binds the named values and runs it; throws platform::db::DbError with
// the statement and the database's message.
QSqlQuery ExecuteWithParams(const QSqlDatabase& connection, const QString& sql, const SqlParams& params = {});

// Table, column and generator names become part of the statement text, so only plain SQL
// identifiers are accepted; throws DbError for anything else.
const QString& RequireIdentifier(const QString& name);
