/*
 * Runs Firebird backups and restores as actions of the engine's service manager. Each of the two
 * public functions attaches a ServiceManager, describes the action in a ParameterBlock and lets
 * run() start it and read its output to the end. Library calls report through a status vector,
 * which becomes a DbError; the public functions catch those of the action and throw them again
 * with the database or file named. A restore counts as done only after a connection to the target
 * has shown it online.
 */
#include "platform/db/BackupService.h"

#include "platform/db/DbError.h"
#include "platform/db/FirebirdRoot.h"
#include "platform/db/Query.h"

#include <QFile>
#include <QFileInfo>

#include <ibase.h>

namespace platform::db {

namespace {

// A vector that begins with 1 and a nonzero code holds an error; 1 followed by 0 is success, even
// when warnings come after it.
bool failed(const ISC_STATUS* status)
{
    return status[0] == 1 && status[1] != 0;
}

QString statusText(const ISC_STATUS* status)
{
    QStringList lines;
    // fb_interpret moves this pointer on to the next message at each call and returns 0 after the
    // last, so the loop works on a copy of the pointer.
    const ISC_STATUS* vector = status;
    char buffer[1024];
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0)
        lines << QString::fromUtf8(buffer);
    return lines.join(QLatin1Char('\n'));
}

// A parameter block of the services interface: one-byte tags, and texts with one- or two-byte
// lengths as the tag asks.
class ParameterBlock
{
public:
    void tag(char item) { bytes_.append(item); }
    void shortText(char item, const QString& value)
    {
        // The length has to fit in one byte, so the text is cut at 255 bytes of UTF-8, not 255
        // characters.
        const QByteArray text = value.toUtf8().left(255);
        bytes_.append(item).append(char(text.size())).append(text);
    }
    void longText(char item, const QString& value)
    {
        // The length takes two bytes, low byte first: 300 bytes are announced as 0x2C 0x01. Longer
        // texts are cut at 65535, the most two bytes can say.
        const QByteArray text = value.toUtf8().left(65535);
        bytes_.append(item).append(char(text.size() & 0xff)).append(char((text.size() >> 8) & 0xff)).append(text);
    }
    void number(char item, quint32 value)
    {
        bytes_.append(item);
        // Four bytes, lowest first: 0x1000 is written as 00 10 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            bytes_.append(char((value >> shift) & 0xff));
    }
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
};

// One attachment to the service manager of the engine that holds the database.
class ServiceManager
{
public:
    ServiceManager(const DatabaseName& database, const Credentials& credentials)
    {
        prepareFirebirdRoot();
        // Only the path is replaced, so the manager is reached on the same host and port as the
        // database.
        DatabaseName manager = database;
        manager.path = QStringLiteral("service_mgr");
        ParameterBlock spb;
        spb.tag(char(isc_spb_version));
        spb.tag(char(isc_spb_current_version));
        if (!credentials.user.isEmpty())
            spb.shortText(char(isc_spb_user_name), credentials.user);
        if (!credentials.password.isEmpty())
            spb.shortText(char(isc_spb_password), credentials.password);
        const QByteArray name = manager.toString().toUtf8();
        ISC_STATUS_ARRAY status{};
        isc_service_attach(status, 0, name.constData(), &handle_, ushort(spb.bytes().size()), spb.bytes().constData());
        // A throw from the constructor means the destructor does not run, so no detach is tried on
        // a handle that was never attached.
        if (failed(status))
            throw DbError(QStringLiteral("Cannot reach the Firebird services: %1").arg(statusText(status)));
    }
    ~ServiceManager()
    {
        // The status is not looked at: a destructor must not throw, and it may be running because
        // of another error.
        ISC_STATUS_ARRAY status{};
        isc_service_detach(status, &handle_);
    }
    // A copy would share the handle, and both objects would detach it.
    ServiceManager(const ServiceManager&) = delete;
    ServiceManager& operator=(const ServiceManager&) = delete;

    // Starts the action and hands over every line of its output until it has ended; throws with
    // the engine's text when the action failed.
    void run(const ParameterBlock& action, const ServiceOutput& output)
    {
        ISC_STATUS_ARRAY status{};
        isc_service_start(status, &handle_, nullptr, ushort(action.bytes().size()), action.bytes().constData());
        if (failed(status))
            throw DbError(statusText(status));
        const char request[] = {char(isc_info_svc_line)};
        char buffer[4096];
        for (;;) {
            isc_service_query(status, &handle_, nullptr, 0, nullptr, sizeof request, request, sizeof buffer, buffer);
            // Starting only launches the action; an error met while it works arrives here, with a
            // later query.
            if (failed(status))
                throw DbError(statusText(status));
            if (buffer[0] != char(isc_info_svc_line))
                throw DbError(QStringLiteral("The Firebird services gave an answer that cannot be read"));
            // An answer is the tag byte, a two-byte length and then the text. Length 0 means that
            // the output has ended.
            const int length = int(isc_vax_integer(buffer + 1, 2));
            if (length == 0)
                return;
            // After the three leading bytes 4093 of the 4096 are left, so a greater length would
            // read past the buffer.
            if (length > int(sizeof buffer) - 3)
                throw DbError(QStringLiteral("The Firebird services gave an answer that cannot be read"));
            const QString line = QString::fromUtf8(buffer + 3, length);
            if (output)
                output(line);
        }
    }

private:
    isc_svc_handle handle_ = 0;
};

// The engine's restore service ends without an error when the backup file stops short; the database
// it leaves is then still shut down, as the restore keeps it until its very last step.
void checkRestoredOnline(const DatabaseName& target, const Credentials& credentials)
{
    int mode = -1;
    {
        ScopedConnection restored({target, credentials}, QStringLiteral("restorecheck"));
        mode = selectValue(restored.database(), QStringLiteral("SELECT MON$SHUTDOWN_MODE FROM MON$DATABASE")).toInt();
    }
    // Mode 0 is online. The error is caught in restoreDatabase, which names the backup file and
    // clears up as for other failures.
    if (mode != 0)
        throw DbError(QStringLiteral("the backup ended before the database was complete"));
}

} // namespace

void backupDatabase(const DatabaseName& database, const Credentials& credentials, const QString& backupFile,
                    const ServiceOutput& output)
{
    ServiceManager manager(database, credentials);
    ParameterBlock action;
    action.tag(char(isc_action_svc_backup));
    action.longText(char(isc_spb_dbname), database.path);
    action.longText(char(isc_spb_bkp_file), backupFile);
    action.tag(char(isc_spb_verbose));
    try {
        manager.run(action, output);
    } catch (const DbError& error) {
        throw DbError(QStringLiteral("Backup of %1 failed: %2").arg(database.toString(), error.message()));
    }
    // Only an embedded backup is written to a disk this process is sure to see; a server writes
    // the file on its own machine. A missing file has size 0 here.
    if (database.isEmbedded() && QFileInfo(backupFile).size() <= 0)
        throw DbError(QStringLiteral("Backup of %1 failed: no backup file was written").arg(database.toString()));
}

void restoreDatabase(const QString& backupFile, const DatabaseName& target, const Credentials& credentials,
                     const ServiceOutput& output, RestoreMode mode)
{
    const bool create = mode == RestoreMode::NewDatabase;
    // This check stands outside the try block, so the cleanup below cannot remove a database that
    // was there before. For a server target the create option makes the engine refuse an existing
    // file.
    if (create && target.isEmbedded() && QFileInfo::exists(target.path))
        throw DbError(QStringLiteral("Restore refused: %1 exists already").arg(target.path));
    ServiceManager manager(target, credentials);
    ParameterBlock action;
    action.tag(char(isc_action_svc_restore));
    action.longText(char(isc_spb_bkp_file), backupFile);
    action.longText(char(isc_spb_dbname), target.path);
    action.number(char(isc_spb_options), create ? isc_spb_res_create : isc_spb_res_replace);
    action.tag(char(isc_spb_verbose));
    try {
        manager.run(action, output);
        checkRestoredOnline(target, credentials);
    } catch (const DbError& error) {
        // Only a file this call created is removed; in replace mode the target was there before,
        // and a server's file is not at this path here.
        if (create && target.isEmbedded())
            QFile::remove(target.path);
        throw DbError(QStringLiteral("Restore of %1 failed: %2").arg(backupFile, error.message()));
    }
}

} // namespace platform::db
