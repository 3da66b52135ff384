/*
 * Copies attachments from the company database to the document database, one row and one
 * transaction at a time, and asks the caller what to do about each failure. Only after a run
 * without gaps does it switch the company over and delete the originals, so until then the
 * company's rows stay complete. Database errors outside the copying of a row end the move and are
 * returned in the result instead of being thrown.
 */
#include "company/DocumentMove.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

namespace company {

using namespace platform::db;

namespace {

// Used for both the SELECT and the INSERT, so the values line up by position. DOC_ID must stay
// first: the check for duplicates and the log read it with values.first().
const QStringList documentColumns = {
    "DOC_ID", "ATTACH_NAME", "ATTACH_DOC", "ATTACH_FILENAME", "ATTACH_FILEEXT", "ISSUE_DATE", "EXPIRY_DATE",
    "REMIND_DAYS", "GROUPID", "USERID", "AC_CODE", "PRODKEY", "TRAN_CODE", "TRAN_NO", "JOB_NO", "MODIFIED_DATE",
};

void insertDocument(const QSqlDatabase& documents, const QVariantList& values)
{
    // Every throw below leaves before commit(), so a refused row is never committed.
    Transaction transaction(documents);
    if (selectValue(documents, QStringLiteral("SELECT 1 FROM DOCUMENTS WHERE DOC_ID = ?"), {values.first()}).isValid())
        throw DbError(QStringLiteral("The document database already holds attachment %1; it is not overwritten.")
                          .arg(values.first().toString()));
    QStringList marks;
    // One placeholder for each column, so the statement follows documentColumns when that list
    // changes.
    for (qsizetype i = 0; i < documentColumns.size(); ++i)
        marks << QStringLiteral("?");
    execute(documents,
            QStringLiteral("INSERT INTO DOCUMENTS (%1) VALUES (%2)").arg(documentColumns.join(", "), marks.join(", ")),
            values);
    transaction.commit();
}

} // namespace

DocumentMoveResult moveDocumentsToDocDatabase(const ConnectionSettings& company, const ConnectionSettings& documents,
                                              const QString& logFile,
                                              const std::function<MoveErrorAction(const QString& error)>& onError)
{
    DocumentMoveResult result;
    QFile logOut(logFile);
    // The log is optional: if the file cannot be opened, the move goes on without writing one.
    const bool logging = logOut.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    QTextStream log(&logOut);
    try {
        ScopedConnection source(company, QStringLiteral("doc-move-company"));
        ScopedConnection target(documents, QStringLiteral("doc-move-documents"));
        QSqlQuery rows = execute(source.database(),
                                 QStringLiteral("SELECT %1 FROM DOCUMENTS ORDER BY DOC_ID").arg(documentColumns.join(", ")));
        bool stopped = false;
        while (!stopped && rows.next()) {
            ++result.read;
            QVariantList values;
            for (int i = 0; i < documentColumns.size(); ++i)
                values << rows.value(i);
            // Repeats the same row until it is inserted or onError gives it up. Retry runs
            // insertDocument() again with the values already read, Ignore goes on to the next row,
            // and Abort also ends the outer loop.
            for (;;) {
                try {
                    insertDocument(target.database(), values);
                    ++result.inserted;
                    if (logging)
                        log << "DOC_ID " << values.first().toString() << ": inserted\n";
                    break;
                } catch (const DbError& error) {
                    if (logging)
                        log << "DOC_ID " << values.first().toString() << ": " << error.message() << '\n';
                    const MoveErrorAction action = onError(error.message());
                    if (action == MoveErrorAction::Retry)
                        continue;
                    stopped = action == MoveErrorAction::Abort;
                    break;
                }
            }
        }
        // Closes the reading query before the same connection updates and deletes below.
        rows.finish();
        // One ignored row is enough to prevent the switch: with 10 read and 9 inserted, the
        // company keeps all 10. An empty table does not switch the company either, because read is
        // 0.
        if (result.read > 0 && result.inserted == result.read && !stopped) {
            // The flag and the deletion are committed together, so the company is never marked as
            // switched with its old rows still there, nor emptied without the mark.
            Transaction transaction(source.database());
            execute(source.database(), QStringLiteral("UPDATE COMPANY SET DOC_DATABASE = 'Y'"));
            execute(source.database(), QStringLiteral("DELETE FROM DOCUMENTS"));
            transaction.commit();
            // Takes the maximum from the target, which may hold higher keys than the rows just
            // moved. With 41 as the highest key the generator is set to 42.
            const qint64 highest = selectValue(target.database(), QStringLiteral("SELECT MAX(DOC_ID) FROM DOCUMENTS")).toLongLong();
            // The generator's value is a number the script text needs: it is computed, never typed.
            execute(target.database(), QStringLiteral("SET GENERATOR DOC_ID TO %1").arg(highest + 1));
            result.switchedOver = true;
        }
    } catch (const DbError& error) {
        result.error = error.message();
    }
    return result;
}

} // namespace company
