#pragma once
// Splits an isql-style script into statements: "--" and "/* */" comments, quoted strings and
// identifiers (doubled quotes inside) and q'{...}' literals are understood, SET TERM changes the
// terminator (matched without regard to case, and as a word of its own when it is made of
// letters: "GO" does not end at "GOODS"), lines end in LF, CR LF or a bare CR, and the client
// commands SET SQL DIALECT, SET NAMES, COMMIT and ROLLBACK are told apart from the SQL that goes
// to the database.
#include "platform/db/ScriptResult.h"

namespace platform::db {

struct ScriptStatement
{
    enum class Kind {
        Sql,            // goes to the database
        Commit,         // COMMIT [WORK]
        Rollback,       // ROLLBACK [WORK]
        SetSqlDialect,  // argument: the dialect number
        SetNames,       // argument: the character set
        ClientSetting,  // an isql display or behaviour setting (SET ECHO, SET AUTODDL, ...)
    };

    Kind kind = Kind::Sql;
    QString text;      // without its terminator and comments
    int firstLine = 0;
    int lastLine = 0;
    QString argument;
};

struct SplitScript
{
    QList<ScriptStatement> statements;
    QList<ScriptError> errors;  // unterminated strings, comments or statements; a bad SET TERM
};

SplitScript splitScript(const QString& script);

// Whether the statement defines or changes the schema (CREATE, ALTER, DROP, RECREATE, DECLARE,
// COMMENT, GRANT, REVOKE, SET GENERATOR, SET STATISTICS).
bool isDefinitionStatement(const QString& statement);

} // namespace platform::db
