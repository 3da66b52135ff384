#include "accounts/core/SyncLog.h"

#include "platform/db/Query.h"

#include <QDateTime>
#include <QRegularExpression>
#include <exception>

void InsertSyncLog(const QSqlDatabase& db, const QString& tableName, const SyncKey& key1, const SyncKey& key2,
                   const SyncKey& key3)
{
    try {
        const QString location =
            platform::db::selectValue(db, QStringLiteral("select first 1 LOCATION_CODE from COMPANY")).toString().trimmed();
        // An unused key pair is stored and matched as nulls.
        const auto orNull = [](const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); };
        const QVariantList keys = {tableName,           orNull(key1.name), orNull(key1.value), orNull(key2.name),
                                   orNull(key2.value), orNull(key3.name), orNull(key3.value)};
        const QString sameRow = QStringLiteral(
            "TABLE_NAME = ? and KEYFIELD_NAME is not distinct from ? and KEYFIELD_VALUE is not distinct from ? "
            "and KEYFIELD2_NAME is not distinct from ? and KEYFIELD2_VALUE is not distinct from ? "
            "and KEYFIELD3_NAME is not distinct from ? and KEYFIELD3_VALUE is not distinct from ?");
        const QDateTime now = QDateTime::currentDateTime();
        if (platform::db::selectValue(db, QStringLiteral("select count(*) from SYNCLOG where ") + sameRow, keys).toInt() == 0) {
            // The log has no generator of its own; two saves taking one number at once lose
            // only the second log row to the primary key.
            const QVariant id =
                platform::db::selectValue(db, QStringLiteral("select coalesce(max(ID), 0) + 1 from SYNCLOG"));
            platform::db::execute(
                db,
                QStringLiteral("insert into SYNCLOG (ID, LOG_TIME, LOCATION_CODE, TABLE_NAME, KEYFIELD_NAME, KEYFIELD_VALUE, "
                               "KEYFIELD2_NAME, KEYFIELD2_VALUE, KEYFIELD3_NAME, KEYFIELD3_VALUE) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                QVariantList{id, now, location} + keys);
            return;
        }
        // The location's own stamp column; a code that names no column ("01" to "05") stamps none.
        static const QRegularExpression stampable(QStringLiteral("^0[1-5]$"));
        const QString stamp = stampable.match(location).hasMatch()
                                  ? QStringLiteral(", UPD_TIME_%1 = ?").arg(location)
                                  : QString();
        QVariantList values = {location, now};
        if (!stamp.isEmpty())
            values << now;
        platform::db::execute(db, QStringLiteral("update SYNCLOG set LOCATION_CODE = ?, LOG_TIME = ?") + stamp +
                                      QStringLiteral(" where ") + sameRow,
                              values + keys);
    } catch (const std::exception&) {
        // The record of a change must never undo the change itself.
    }
}
