/*
 * Keeps a record, inside the database, of the upgrade scripts applied to it. A script is
 * identified by package, version and content hash, joined into one text key. ensureUpgradeHistory
 * must have created the table before recordUpgradeScript can write to it, while
 * recordedUpgradeScripts also copes with a missing table. A script has been recorded when its
 * upgradeHistoryKey is in the returned set.
 */
#include "company/UpgradeHistory.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QSqlQuery>

namespace company {

using namespace platform::db;

namespace {

bool historyExists(const QSqlDatabase& db)
{
    // Firebird stores an unquoted name in capitals, so the name is searched for in that form.
    return selectValue(db, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'UPGRADE_HISTORY'")).isValid();
}

} // namespace

void ensureUpgradeHistory(const QSqlDatabase& db)
{
    if (historyExists(db))
        return;
    // The new table can be used by other statements only once its creation is committed.
    Transaction transaction(db);
    // With the hash in the key, a changed script of the same version gets a row of its own, while
    // an exact repeat is refused. A SHA-256 in hexadecimal takes 64 characters.
    execute(db, QStringLiteral("CREATE TABLE UPGRADE_HISTORY ("
                               " PKGCODE VARCHAR(2) NOT NULL,"
                               " VERSION VARCHAR(15) NOT NULL,"
                               " SCRIPT_SHA256 VARCHAR(64) NOT NULL,"
                               " ORIGIN VARCHAR(100),"
                               " APPLIED_ON TIMESTAMP,"
                               " CONSTRAINT PK_UPGRADE_HISTORY PRIMARY KEY (PKGCODE, VERSION, SCRIPT_SHA256))"));
    transaction.commit();
}

QString upgradeHistoryKey(const UpgradeScript& script)
{
    // The order and the separator must match the keys built in recordedUpgradeScripts.
    return script.pkgCode + QLatin1Char('|') + script.version + QLatin1Char('|') + QString::fromLatin1(script.sha256());
}

QSet<QString> recordedUpgradeScripts(const QSqlDatabase& db)
{
    QSet<QString> keys;
    // A database without the table has no recorded scripts, so the set is empty.
    if (!historyExists(db))
        return keys;
    QSqlQuery query = execute(db, QStringLiteral("SELECT PKGCODE, VERSION, SCRIPT_SHA256 FROM UPGRADE_HISTORY"));
    while (query.next()) {
        keys.insert(query.value(0).toString().trimmed() + QLatin1Char('|') + query.value(1).toString().trimmed()
                    + QLatin1Char('|') + query.value(2).toString().trimmed());
    }
    return keys;
}

void recordUpgradeScript(const QSqlDatabase& db, const UpgradeScript& script)
{
    Transaction transaction(db);
    // The origin is cut to the 100 characters its column holds; the server supplies the time.
    execute(db,
            QStringLiteral("INSERT INTO UPGRADE_HISTORY (PKGCODE, VERSION, SCRIPT_SHA256, ORIGIN, APPLIED_ON) "
                           "VALUES (?, ?, ?, ?, CURRENT_TIMESTAMP)"),
            {script.pkgCode, script.version, QString::fromLatin1(script.sha256()), script.origin.left(100)});
    transaction.commit();
}

} // namespace company
