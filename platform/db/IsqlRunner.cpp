/*
 * Runs a script through isql as a child process and turns its printed report into a ScriptResult.
 * The script is also split here, not to run its statements but to map the line numbers isql
 * reports back to statement texts. Prepared selects are released before the process starts, and
 * cached table definitions are dropped once the wait for it ends. Failures to find, read or start
 * something come back as errors in the result, as do failures found in the output or the exit
 * state.
 */
#include "platform/db/IsqlRunner.h"

#include "platform/db/FirebirdRoot.h"
#include "platform/db/DirectSelect.h"
#include "platform/db/ScriptSplitter.h"
#include "platform/db/TableMetadata.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace platform::db {

namespace {

// The statement an isql report points at. "At line N" names the line a statement starts on,
// "After line N" the line the statement before it ended on.
const ScriptStatement* statementAt(const QList<ScriptStatement>& statements, int line, bool after)
{
    for (const ScriptStatement& statement : statements) {
        if (statement.kind != ScriptStatement::Kind::Sql && statement.kind != ScriptStatement::Kind::Commit)
            continue;
        if (after ? statement.lastLine > line : statement.lastLine >= line)
            return &statement;
    }
    return nullptr;
}

// isql reports a failure as "Statement failed, SQLSTATE = ...", the message lines, then
// "At line N in file F" or "After line N in file F".
QList<ScriptError> parseErrors(const QString& output, const QList<ScriptStatement>& statements, QStringList& unexplained)
{
    static const QRegularExpression place(QStringLiteral("^(At|After) line (\\d+) in file "));
    QList<ScriptError> errors;
    QStringList message;
    bool inError = false;
    for (const QString& rawLine : output.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1String("Statement failed, SQLSTATE"))) {
            if (inError)
                errors << ScriptError{0, {}, message.join(QLatin1Char('\n'))};
            inError = true;
            message = {line};
            continue;
        }
        const QRegularExpressionMatch match = place.match(line);
        if (inError && match.hasMatch()) {
            ScriptError error{0, {}, message.join(QLatin1Char('\n'))};
            const int reported = match.captured(2).toInt();
            if (const ScriptStatement* statement = statementAt(statements, reported, match.captured(1) == QLatin1String("After"))) {
                error.line = statement->firstLine;
                error.statement = statement->text;
            } else {
                // No statement reaches that far, so isql's own line number is kept and the
                // statement text stays empty.
                error.line = reported;
            }
            errors << error;
            inError = false;
            continue;
        }
        // Lines outside a failure report are set aside; they serve as the explanation when isql
        // exits with an error code but no failure was recognised.
        if (inError)
            message << line;
        else if (!line.isEmpty())
            unexplained << line;
    }
    if (inError)
        errors << ScriptError{0, {}, message.join(QLatin1Char('\n'))};
    return errors;
}

} // namespace

QString findIsql()
{
    for (const char* name : {"isql-fb", "isql"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

ScriptResult runIsqlScript(const QString& scriptFile, const IsqlOptions& options)
{
    prepareFirebirdRoot();
    ScriptResult result;
    const QString program = options.program.isEmpty() ? findIsql() : options.program;
    if (program.isEmpty()) {
        result.errors << ScriptError{0, {}, QStringLiteral("The Firebird script tool isql-fb was not found")};
        return result;
    }
    QFile script(scriptFile);
    if (!script.open(QIODevice::ReadOnly)) {
        result.errors << ScriptError{0, {}, QStringLiteral("The script %1 cannot be read: %2").arg(scriptFile, script.errorString())};
        return result;
    }
    const SplitScript split = splitScript(QString::fromUtf8(script.readAll()));
    script.close();

    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                          QStringLiteral("-i"), QFileInfo(scriptFile).absoluteFilePath()};
    if (!options.credentials.user.isEmpty())
        arguments << QStringLiteral("-user") << options.credentials.user;
    if (options.database)
        arguments << options.database->toString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An inherited password is removed first, so that empty credentials do not silently pick up
    // the one this process was started with.
    environment.remove(QStringLiteral("ISC_PASSWORD"));
    if (!options.credentials.password.isEmpty())
        environment.insert(QStringLiteral("ISC_PASSWORD"), options.credentials.password);

    releasePreparedSelects();  // the script's own attachment would find the tables in use
    QProcess process;
    // parseErrors needs the failure, its message and its place in one stream, in the order they
    // were printed.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    // With no input to read, a prompt from the tool meets end of file instead of waiting until the
    // timeout.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        result.errors << ScriptError{0, {}, QStringLiteral("Unable to start %1: %2").arg(program, process.errorString())};
        return result;
    }
    const bool finished = process.waitForFinished(options.timeoutMs);
    invalidateTableDefinitions();  // the script may have changed any table
    if (!finished) {
        process.kill();
        // Waits for the killed process to be gone, so that the output it left can still be
        // collected and parsed below.
        process.waitForFinished();
    }
    result.output = QString::fromUtf8(process.readAll());

    QStringList unexplained;
    result.errors = parseErrors(result.output, split.statements, unexplained);
    const QString name = QFileInfo(program).fileName();
    // The timeout is tested first because a killed process also counts as an abnormal exit. The
    // exit code adds an error only when the output gave none, so one failure is not reported
    // twice.
    if (!finished)
        result.errors << ScriptError{0, {}, QStringLiteral("%1 did not finish within %2 seconds").arg(name).arg(options.timeoutMs / 1000)};
    else if (process.exitStatus() != QProcess::NormalExit)
        result.errors << ScriptError{0, {}, QStringLiteral("%1 stopped abnormally").arg(name)};
    else if (process.exitCode() != 0 && result.errors.isEmpty())
        result.errors << ScriptError{0, {}, QStringLiteral("%1 ended with exit code %2: %3")
                                                .arg(name).arg(process.exitCode()).arg(unexplained.join(QLatin1Char('\n')))};
    return result;
}

} // namespace platform::db
