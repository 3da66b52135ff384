/*
 * Takes a creation script apart into statements and applies them to an existing company database.
 * The constructor sorts the SQL statements by pattern and keeps the recognised ones in script
 * order in statements_. follow() first adds missing tables and sequences, then drops the routines
 * and makes them again over a second connection, and leaves the definitions that would not compile
 * in failed_. retryFailed() works from that list alone, so it has an effect only after a follow()
 * on the same object.
 */
#include "company/CreationScriptFollower.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptSplitter.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

using namespace platform::db;

namespace company {

namespace {

// The kinds that follow() looks up and drops before making them again. EXCEPTION is left out on
// purpose: exceptions are not dropped, only replaced in place by CREATE OR ALTER.
const QStringList routineKinds{QStringLiteral("VIEW"), QStringLiteral("TRIGGER"), QStringLiteral("PROCEDURE"),
                               QStringLiteral("FUNCTION")};

// Tries the patterns in turn and returns the kind and name in upper case, which is how Firebird
// stores unquoted names, so that exists() can compare them with the system tables. The text itself
// stays unchanged. A statement that fits no pattern, such as an INSERT, comes back with an empty
// kind.
CreationScriptFollower::Statement classify(const QString& text)
{
    using Opt = QRegularExpression::PatternOption;
    static const QRegularExpression routine(
        QStringLiteral("^\\s*CREATE\\s+(?:OR\\s+ALTER\\s+)?(PROCEDURE|FUNCTION|TRIGGER|VIEW|EXCEPTION)\\s+([A-Z0-9_$]+)"),
        Opt::CaseInsensitiveOption);
    static const QRegularExpression table(QStringLiteral("^\\s*CREATE\\s+(?:GLOBAL\\s+TEMPORARY\\s+)?TABLE\\s+([A-Z0-9_$]+)"),
                                          Opt::CaseInsensitiveOption);
    static const QRegularExpression sequence(QStringLiteral("^\\s*CREATE\\s+(?:SEQUENCE|GENERATOR)\\s+([A-Z0-9_$]+)"),
                                             Opt::CaseInsensitiveOption);
    static const QRegularExpression tablePart(
        QStringLiteral("^\\s*(?:ALTER\\s+TABLE\\s+([A-Z0-9_$]+)\\s+ADD\\b|CREATE\\s+(?:UNIQUE\\s+)?(?:ASC\\w*\\s+|DESC\\w*\\s+)?"
                       "INDEX\\s+[A-Z0-9_$]+\\s+ON\\s+([A-Z0-9_$]+))"),
        Opt::CaseInsensitiveOption);
    if (const auto m = routine.match(text); m.hasMatch())
        return {m.captured(1).toUpper(), m.captured(2).toUpper(), text};
    if (const auto m = table.match(text); m.hasMatch())
        return {QStringLiteral("TABLE"), m.captured(1).toUpper(), text};
    if (const auto m = sequence.match(text); m.hasMatch())
        return {QStringLiteral("SEQUENCE"), m.captured(1).toUpper(), text};
    // Only one of the two alternatives can match, so one capture is empty and joining them gives
    // the table's name. "CREATE UNIQUE INDEX IX1 ON ORDERS (ID)" becomes kind TABLE-PART with name
    // ORDERS, not IX1.
    if (const auto m = tablePart.match(text); m.hasMatch())
        return {QStringLiteral("TABLE-PART"), (m.captured(1) + m.captured(2)).toUpper(), text};
    return {};
}

// Looks the name up in Firebird's system tables; a valid value means a row was found. The kind
// must be one of the keys below, as any other gives an empty query text. EXCEPTION has no entry,
// so callers must not ask for it.
bool exists(const QSqlDatabase& db, const QString& kind, const QString& name)
{
    // RDB$RELATIONS lists views as well as tables, so the VIEW lookup also asks for a view
    // definition, while the TABLE lookup counts a view of that name as existing.
    static const QHash<QString, QString> lookups{
        {QStringLiteral("TABLE"), QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?")},
        {QStringLiteral("VIEW"),
         QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ? AND RDB$VIEW_BLR IS NOT NULL")},
        {QStringLiteral("SEQUENCE"), QStringLiteral("SELECT 1 FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = ?")},
        {QStringLiteral("TRIGGER"), QStringLiteral("SELECT 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ?")},
        {QStringLiteral("PROCEDURE"), QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = ?")},
        {QStringLiteral("FUNCTION"), QStringLiteral("SELECT 1 FROM RDB$FUNCTIONS WHERE RDB$FUNCTION_NAME = ?")},
    };
    return selectValue(db, lookups.value(kind), {name}).isValid();
}

// Runs a definition as the script runner does: unprepared, so that the variables of a routine's
// body (":NAME") are not taken for parameters.
void define(const QSqlDatabase& db, const QString& text)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(text))
        throw DbError::fromSqlError(query.lastError());
}

// The definition as one that also replaces an existing object of that name.
QString createOrAlter(const QString& text)
{
    static const QRegularExpression create(QStringLiteral("^\\s*CREATE\\s+(?!OR\\s)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString replaced = text;
    // The pattern is anchored to the start of the text, so the word CREATE inside a routine's body
    // is left as it is. "CREATE VIEW V1 ..." becomes "CREATE OR ALTER VIEW V1 ...".
    return replaced.replace(create, QStringLiteral("CREATE OR ALTER "));
}

QString failure(const CreationScriptFollower::Statement& s, const DbError& e)
{
    return QStringLiteral("%1 %2: %3").arg(s.kind, s.name, e.message());
}

} // namespace

CreationScriptFollower::CreationScriptFollower(const QString& creationScript)
{
    for (const ScriptStatement& statement : splitScript(creationScript).statements) {
        if (statement.kind != ScriptStatement::Kind::Sql)
            continue;
        // Statements that classify() does not recognise, such as default data, are dropped here
        // and so never run against an existing database.
        Statement s = classify(statement.text);
        if (!s.kind.isEmpty())
            statements_ << s;
    }
}

// The returned list holds only failures of tables, sequences and their keys and indexes. Routines
// and exceptions that fail go to failed_ without a message, since they may only be waiting for an
// upgrade script; retryFailed() reports them.
QStringList CreationScriptFollower::follow(const ConnectionSettings& database)
{
    ScopedConnection connection(database, QStringLiteral("creation-scripts"));
    const QSqlDatabase db = connection.database();
    QStringList failures;
    // Turns a failed statement into an entry of the list and a false result, so that one refusal
    // does not stop the rest of the run.
    const auto run = [&](const Statement& s, const QString& text) {
        try {
            define(db, text);
            return true;
        } catch (const DbError& e) {
            failures << failure(s, e);
            return false;
        }
    };

    // Tables and sequences the database lacks, then the keys and indexes of those tables.
    QSet<QString> added;
    // The order of the conditions matters: the statement runs only when the object is missing, and
    // only a table that was really created enters added. A sequence is created but not remembered,
    // as no TABLE-PART belongs to it.
    for (const Statement& s : statements_)
        if ((s.kind == QLatin1String("TABLE") || s.kind == QLatin1String("SEQUENCE")) && !exists(db, s.kind, s.name)
            && run(s, s.text) && s.kind == QLatin1String("TABLE"))
            added.insert(s.name);
    // Keys and indexes run only for tables created just now. For a table that was there before,
    // they are skipped, because changes to it are left to the upgrade scripts.
    for (const Statement& s : statements_)
        if (s.kind == QLatin1String("TABLE-PART") && added.contains(s.name))
            run(s, s.text);

    // The routines go first, each as soon as nothing depends on it any more; one that something
    // outside the scripts still uses stays and is replaced in place.
    QList<const Statement*> standing;
    // The pointers refer to elements of statements_, which must not change while standing is in
    // use.
    for (const Statement& s : statements_)
        if (routineKinds.contains(s.kind) && exists(db, s.kind, s.name))
            standing << &s;
    // Repeats until a whole round drops nothing, which also ends the loop when routines use each
    // other. If A is used by B and A is tried first, A is refused in round one, B goes, and A goes
    // in round two.
    for (bool dropped = true; dropped && !standing.isEmpty();) {
        dropped = false;
        // Runs from the end because later definitions tend to use earlier ones, and because
        // removeAt(i) then leaves the positions still to be visited unchanged.
        for (qsizetype i = standing.size() - 1; i >= 0; --i) {
            try {
                define(db, QStringLiteral("DROP %1 %2").arg(standing[i]->kind, standing[i]->name));
                standing.removeAt(i);
                dropped = true;
            } catch (const DbError&) {
                // Still used by another routine: it goes in a later round.
            }
        }
    }
    // A connection of its own: the one that dropped the routines keeps them in its cache as gone.
    ScopedConnection creating(database, QStringLiteral("creation-scripts"));
    failed_.clear();
    for (const Statement& s : statements_)
        if (routineKinds.contains(s.kind) || s.kind == QLatin1String("EXCEPTION")) {
            // Covers routines that were dropped, routines that had to stay and ones the database
            // never had; CREATE OR ALTER fits all three. Script order is kept, so a definition can
            // use those made before it.
            try {
                define(creating.database(), createOrAlter(s.text));
            } catch (const DbError&) {
                failed_ << s;
            }
        }
    return failures;
}

QStringList CreationScriptFollower::retryFailed(const ConnectionSettings& database)
{
    // With nothing left over, no connection is opened.
    if (failed_.isEmpty())
        return {};
    ScopedConnection connection(database, QStringLiteral("creation-scripts"));
    QStringList failures;
    QList<Statement> still;
    for (const Statement& s : failed_) {
        try {
            define(connection.database(), createOrAlter(s.text));
        } catch (const DbError& e) {
            failures << failure(s, e);
            still << s;
        }
    }
    // Only the definitions that failed again are kept, so a further call tries just those.
    failed_ = still;
    return failures;
}

} // namespace company
