/*
 * Records a change in SYNCLOG by looking for a row with the same table and keys, inserting one
 * when there is none and otherwise stamping the row found with the present time and location. The
 * list of keys and the condition that matches them are built once and shared by the count, the
 * insert and the update, so the order of table, names and values must stay the same in all of
 * them.
 */
#include "accounts/core/SyncLog.h"

#include "app/shared/DbNumbering.h"
#include "platform/db/Query.h"
#include "platform/db/TableMetadata.h"

#include <QDateTime>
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
        // "is not distinct from" takes two nulls as equal, where a plain = would match neither. A
        // change with one key pair thus finds its earlier row although the other four key columns
        // are null.
        const QString sameRow = QStringLiteral(
            "TABLE_NAME = ? and KEYFIELD_NAME is not distinct from ? and KEYFIELD_VALUE is not distinct from ? "
            "and KEYFIELD2_NAME is not distinct from ? and KEYFIELD2_VALUE is not distinct from ? "
            "and KEYFIELD3_NAME is not distinct from ? and KEYFIELD3_VALUE is not distinct from ?");
        const QDateTime now = QDateTime::currentDateTime();
        if (platform::db::selectValue(db, QStringLiteral("select count(*) from SYNCLOG where ") + sameRow, keys).toInt() == 0) {
            platform::db::execute(
                db,
                QStringLiteral("insert into SYNCLOG (ID, LOG_TIME, LOCATION_CODE, TABLE_NAME, KEYFIELD_NAME, KEYFIELD_VALUE, "
                               "KEYFIELD2_NAME, KEYFIELD2_VALUE, KEYFIELD3_NAME, KEYFIELD3_VALUE) "
                               "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                QVariantList{GetNextGenId(db, QStringLiteral("GEN_SYNCLOG_ID")), now, location} + keys);
            return;
        }
        // The location's own update-time column, when the log has one for it; the name is only
        // ever one the catalogue lists.
        QString assignments = QStringLiteral("LOCATION_CODE = ?, LOG_TIME = ?");
        // The values follow the question marks from left to right: location, time, the optional
        // column's time, then the seven values of the condition. An assignment added to the text
        // needs its value appended here in the same order.
        QVariantList values{location, now};
        const QString column = QStringLiteral("UPD_TIME_") + location;
        if (const platform::db::ColumnInfo* stamp = platform::db::readTableInfo(db, QStringLiteral("SYNCLOG")).column(column)) {
            assignments += QStringLiteral(", ") + stamp->name + QStringLiteral(" = ?");
            values.append(now);
        }
        platform::db::execute(db, QStringLiteral("update SYNCLOG set ") + assignments + QStringLiteral(" where ") + sameRow,
                              values + keys);
    } catch (const std::exception&) {
        // The record of a change must never undo the change itself.
    }
}
