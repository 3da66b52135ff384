/*
 * Splits a script, runs its statements in order on one connection and gathers the failures into
 * one result sorted by line. The first data statement opens a transaction; COMMIT, ROLLBACK, a
 * definition or the end of the script closes it, with inTransaction_ telling whether there is one
 * to close. Around the run, prepared selects are released first and cached table definitions are
 * dropped last.
 */
#include "platform/db/ScriptRunner.h"

#include "platform/db/DbError.h"
#include "platform/db/DirectSelect.h"
#include "platform/db/ScriptSplitter.h"
#include "platform/db/TableMetadata.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace platform::db {

namespace {

class Runner
{
public:
    explicit Runner(const QSqlDatabase& db) : db_(db) {}

    ScriptResult run(const QString& script)
    {
        SplitScript split = splitScript(script);
        for (const ScriptStatement& statement : split.statements)
            runStatement(statement);
        endTransaction(true, 0, QStringLiteral("COMMIT"));
        result_.errors << split.errors;
        // Splitting errors were found before anything ran but are appended last, so sorting puts
        // them among the run errors; stable sorting keeps errors of one line in the order
        // recorded.
        std::stable_sort(result_.errors.begin(), result_.errors.end(),
                         [](const ScriptError& a, const ScriptError& b) { return a.line < b.line; });
        return std::move(result_);
    }

private:
    using Kind = ScriptStatement::Kind;

    void runStatement(const ScriptStatement& statement)
    {
        switch (statement.kind) {
        case Kind::Sql:
            if (isDefinitionStatement(statement.text)) {
                // Data statements before a definition are committed first, as a COMMIT would.
                endTransaction(true, statement.firstLine, QStringLiteral("COMMIT"));
                execute(statement);
            } else if (beginTransaction(statement)) {
                execute(statement);
            }
            break;
        case Kind::Commit: endTransaction(true, statement.firstLine, statement.text); break;
        case Kind::Rollback: endTransaction(false, statement.firstLine, statement.text); break;
        case Kind::SetSqlDialect:
            // A mismatch is recorded as an error without stopping the run; a match sends nothing
            // to the database.
            if (statement.argument != QLatin1String("3"))
                fail(statement, QStringLiteral("Only SQL dialect 3 is supported"));
            break;
        case Kind::SetNames:
            if (statement.argument != QLatin1String("UTF8"))
                fail(statement, QStringLiteral("The connection uses character set UTF8"));
            break;
        case Kind::ClientSetting: break;
        }
    }

    void execute(const ScriptStatement& statement)
    {
        QSqlQuery query(db_);
        query.setForwardOnly(true);
        if (query.exec(statement.text))
            ++result_.statementsRun;
        else
            fail(statement, DbError::fromSqlError(query.lastError()).message());
    }

    bool beginTransaction(const ScriptStatement& statement)
    {
        if (!inTransaction_) {
            inTransaction_ = db_.transaction();
            // A failed start is recorded against the statement that needed it, which is then
            // skipped; the next data statement tries again.
            if (!inTransaction_)
                fail(statement, DbError::fromSqlError(db_.lastError()).message());
        }
        return inTransaction_;
    }

    void endTransaction(bool commit, int line, const QString& statement)
    {
        if (!inTransaction_)
            return;
        // Cleared before the outcome is known, so the next data statement opens a fresh
        // transaction even after a failed commit.
        inTransaction_ = false;
        if (commit ? db_.commit() : db_.rollback())
            return;
        // Read before the rollback, which could replace the connection's last error.
        const QString message = DbError::fromSqlError(db_.lastError()).message();
        if (commit)
            db_.rollback();
        result_.errors << ScriptError{line, statement, message};
    }

    void fail(const ScriptStatement& statement, const QString& message)
    {
        result_.errors << ScriptError{statement.firstLine, statement.text, message};
    }

    QSqlDatabase db_;
    bool inTransaction_ = false;
    ScriptResult result_;
};

} // namespace

ScriptResult runScript(const QSqlDatabase& db, const QString& script)
{
    // Whatever the script changed, definitions read before may no longer hold; also when it
    // stopped half-way.
    struct Invalidate {
        ~Invalidate() { invalidateTableDefinitions(); }
    } invalidate;
    releasePreparedSelects();  // a prepared statement would hold the tables the script changes
    return Runner(db).run(script);
}

} // namespace platform::db
