/*
 * Creates, drops, probes and reconfigures databases through the Firebird C API, outside any Qt
 * connection. Creation sends one SQL statement built from quoted literals, while the other calls
 * go through attach(), which packs the credentials into a parameter block. Firebird reports errors
 * in a status array, which is turned into a DbError or, in databaseExists, into false.
 * prepareFirebirdRoot() runs before the first client call of an operation, and a handle that was
 * obtained is given back before the function ends.
 */
#include "platform/db/CreateDatabase.h"

#include "platform/db/DbError.h"
#include "platform/db/FirebirdRoot.h"
#include "platform/db/FirebirdStatus.h"

#include <QFileInfo>

namespace platform::db {

namespace {

// Attaches with the credentials (and any further parameter-block items); the caller detaches or drops.
bool attach(const DatabaseName& name, const Credentials& credentials, isc_db_handle& handle, ISC_STATUS* status,
            const QByteArray& extraItems = {})
{
    // Items are a tag byte, a length byte and the value, after one leading version byte: user
    // "ann" becomes the tag, 3, 'a', 'n', 'n'.
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    dpb.append(extraItems);
    const auto addText = [&dpb](char tag, const QString& value) {
        const QByteArray bytes = value.toUtf8().left(255);
        dpb.append(tag);
        dpb.append(char(bytes.size()));
        dpb.append(bytes);
    };
    if (!credentials.user.isEmpty())
        addText(char(isc_dpb_user_name), credentials.user);
    if (!credentials.password.isEmpty())
        addText(char(isc_dpb_password), credentials.password);
    const QByteArray fileName = name.toString().toUtf8();
    isc_attach_database(status, 0, fileName.constData(), &handle, short(dpb.size()), dpb.constData());
    return !failed(status);
}

} // namespace

QString quotedLiteral(const QString& text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

void createDatabase(const DatabaseName& name, const Credentials& credentials, int pageSize)
{
    prepareFirebirdRoot();
    QString sql = QStringLiteral("CREATE DATABASE ") + quotedLiteral(name.toString());
    if (!credentials.user.isEmpty())
        sql += QStringLiteral(" USER ") + quotedLiteral(credentials.user);
    if (!credentials.password.isEmpty())
        sql += QStringLiteral(" PASSWORD ") + quotedLiteral(credentials.password);
    // arg() binds to this literal alone, so a %1 inside the name or password already in sql stays
    // as it is.
    sql += QStringLiteral(" PAGE_SIZE %1 DEFAULT CHARACTER SET UTF8").arg(pageSize);

    ISC_STATUS_ARRAY status{};
    // A null database handle is what lets the call run CREATE DATABASE; on success the handle is
    // attached to the new database and has to be detached.
    isc_db_handle handle = 0;
    isc_tr_handle transaction = 0;
    const QByteArray statement = sql.toUtf8();
    isc_dsql_execute_immediate(status, &handle, &transaction, 0, statement.constData(), SQL_DIALECT_V6, nullptr);
    if (failed(status))
        throw DbError(QStringLiteral("Cannot create %1: %2").arg(name.toString(), statusText(status)));
    isc_detach_database(status, &handle);
    if (failed(status))
        throw DbError(QStringLiteral("Cannot close %1: %2").arg(name.toString(), statusText(status)));
}

void dropDatabase(const DatabaseName& name, const Credentials& credentials)
{
    prepareFirebirdRoot();
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    if (!attach(name, credentials, handle, status))
        throw DbError(QStringLiteral("Cannot open %1: %2").arg(name.toString(), statusText(status)));
    isc_drop_database(status, &handle);
    if (failed(status)) {
        const QString text = statusText(status);
        ISC_STATUS_ARRAY detachStatus{};
        isc_detach_database(detachStatus, &handle);
        throw DbError(QStringLiteral("Cannot drop %1: %2").arg(name.toString(), text));
    }
}

void setForcedWrites(const DatabaseName& name, const Credentials& credentials, bool on)
{
    prepareFirebirdRoot();
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    QByteArray item;
    // Tag, length 1 and the value: attaching with this item is what changes the setting, so no
    // statement follows.
    item.append(char(isc_dpb_force_write)).append(char(1)).append(char(on ? 1 : 0));
    if (!attach(name, credentials, handle, status, item))
        throw DbError(QStringLiteral("Cannot change the writes of %1: %2").arg(name.toString(), statusText(status)));
    isc_detach_database(status, &handle);
}

bool databaseExists(const DatabaseName& name, const Credentials& credentials)
{
    // The embedded case does not attach: a file that is there counts even if it could not be
    // opened as a database.
    if (name.isEmbedded())
        return QFileInfo::exists(name.path);
    prepareFirebirdRoot();
    ISC_STATUS_ARRAY status{};
    isc_db_handle handle = 0;
    if (!attach(name, credentials, handle, status))
        return false;
    isc_detach_database(status, &handle);
    return true;
}

} // namespace platform::db
