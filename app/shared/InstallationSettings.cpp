/*
 * Loads the installation's settings into globals, fills gaps with defaults and writes some of them
 * back. LoadInstallationSettings goes through the keys and turns to AskServerSettings only when
 * the database or shared folder is still empty. Both also hand the date format to the platform
 * layer, so the global and the displayed format stay together. Writing goes through writeKey,
 * which logs a failure instead of raising it, so the values hold for the running program even when
 * the file cannot be saved. AskServerSettings starts from the current globals, so the settings
 * should be loaded before it is called.
 */
#include "app/shared/InstallationSettings.h"

#include "app/shared/SystemProcs.h"
#include "platform/db/DateFormat.h"
#include "platform/sys/IniFile.h"

#include <QLocale>
#include <exception>

QString gvDBPath;
QString gvShareName;
QString gvDateFormat;
QChar gvDateSeparator = QLatin1Char('/');
QString gvIniVersion;
QString gvLocationID = QStringLiteral("1");
bool gvChangeCompany = true;
bool gvInvDetails = false;

namespace {

const QString section = QString::fromLatin1(SettingsSection);

QString readKey(const sys::IniFile& ini, const char* key)
{
    // Trimming makes a value of blanks count as missing, so it gets the default.
    return ini.readString(section, QString::fromLatin1(key)).trimmed();
}

// A settings file that cannot be written (a read-only program folder) costs the write-back,
// not the start.
void writeKey(sys::IniFile& ini, const char* key, const QString& value)
{
    try {
        ini.writeString(section, QString::fromLatin1(key), value);
    } catch (const std::exception& error) {
        // Logging can fail too, for instance in the same read-only folder; that second failure is
        // dropped so that start-up goes on.
        try {
            LogError(QStringLiteral("%1 not written to %2: %3").arg(QLatin1String(key), ini.path(), error.what()));
        } catch (const std::exception&) {
        }
    }
}

} // namespace

QString SystemDateFormat()
{
    return QLocale::system().dateFormat(QLocale::ShortFormat);
}

QChar SystemDateSeparator()
{
    // The first character that is neither a letter nor a space wins: "dd.MM.yyyy" gives ".".
    for (const QChar c : SystemDateFormat())
        if (!c.isLetter() && !c.isSpace())
            return c;
    return QLatin1Char('/');
}

QChar DateSeparatorOf(const QString& dateFormat)
{
    if (dateFormat.contains(QLatin1Char('-')))
        return QLatin1Char('-');
    if (dateFormat.contains(QLatin1Char('.')))
        return QLatin1Char('.');
    return QLatin1Char('/');
}

QString DatabaseLocation(const QString& serverName, const QString& databasePath)
{
    return serverName.isEmpty() ? databasePath : serverName + QLatin1Char(':') + databasePath;
}

QString DefaultSharedPath(const QString& programFolder)
{
    QString path = programFolder;
    // The closing slash is added first so that a folder ending in "/Bin" also has five characters
    // to lose: "C:/Zentu/Bin" becomes "C:/Zentu/Bin/" and then "C:/Zentu". A path without "Bin"
    // keeps the added slash.
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    qsizetype bin = path.indexOf(QStringLiteral("/Bin"));
    const qsizetype windowsBin = path.indexOf(QStringLiteral("\\Bin"));
    // Takes whichever spelling comes first in the path; when neither occurs, bin stays negative
    // and nothing is removed.
    if (bin < 0 || (windowsBin >= 0 && windowsBin < bin))
        bin = windowsBin;
    if (bin >= 0)
        path.remove(bin, 5);
    return path;
}

QString SharedPathOfServer(const QString& serverName)
{
    return QStringLiteral("//") + serverName.trimmed() + QStringLiteral("/Zentu");
}

bool LoadInstallationSettings(sys::IniFile& ini, const QString& runningVersion, const ServerSettingsPrompt& prompt)
{
    gvInvDetails = readKey(ini, "InvDetails") == u"Y";
    gvDBPath = readKey(ini, "IBDBFILE_PATH");
    gvShareName = readKey(ini, "SHARE_NAME");
    gvDateFormat = readKey(ini, "DATE_FORMAT");
    if (gvDateFormat.isEmpty()) {
        gvDateFormat = SystemDateFormat();
        writeKey(ini, "DATE_FORMAT", gvDateFormat);
    }
    // This has to follow the default above, or an empty format would reach the platform layer.
    platform::db::SetDateDisplayFormat(QtDateFormat(gvDateFormat));
    gvIniVersion = readKey(ini, "Version");
    // Only the file gets the running version; gvIniVersion keeps the value read, so a change of
    // version can still be noticed afterwards.
    if (gvIniVersion != runningVersion)
        writeKey(ini, "Version", runningVersion);
    QString separator = readKey(ini, "DATE_SEPARATOR");
    if (separator.isEmpty()) {
        separator = SystemDateSeparator();
        writeKey(ini, "DATE_SEPARATOR", separator);
    }
    // front() needs a non-empty text, which the default above guarantees.
    gvDateSeparator = separator.front();
    gvLocationID = readKey(ini, "LOCATION_ID");
    if (gvLocationID.isEmpty())
        gvLocationID = QStringLiteral("1");
    const QString changeCompany = readKey(ini, "CHANGE_COMPANY");
    // Any other text, even "yes" in small letters, switches it off.
    gvChangeCompany = changeCompany.isEmpty() || changeCompany == u"YES";

    if (!gvDBPath.isEmpty() && !gvShareName.isEmpty())
        return true;
    return AskServerSettings(ini, QString(), true, prompt);
}

bool AskServerSettings(sys::IniFile& ini, const QString& serverName, bool terminateOnCancel,
                       const ServerSettingsPrompt& prompt)
{
    // The dialog works on local copies, so a cancelled dialog leaves the globals as they were.
    QString server = serverName;
    QString databasePath = gvDBPath;
    QString sharedPath = gvShareName;
    QString dateFormat = gvDateFormat;
    if (!prompt(server, databasePath, sharedPath, terminateOnCancel, dateFormat))
        return false;
    gvDateFormat = dateFormat;
    // The separator follows from the confirmed format and replaces the one loaded before:
    // "dd-mm-yyyy" gives "-".
    gvDateSeparator = DateSeparatorOf(dateFormat);
    platform::db::SetDateDisplayFormat(QtDateFormat(gvDateFormat));
    gvDBPath = DatabaseLocation(server, databasePath);
    gvShareName = sharedPath;
    writeKey(ini, "IBDBFILE_PATH", gvDBPath);
    writeKey(ini, "SHARE_NAME", gvShareName);
    writeKey(ini, "DATE_FORMAT", gvDateFormat);
    writeKey(ini, "DATE_SEPARATOR", QString(gvDateSeparator));
    // Loading does not write this key back, so a default of "1" first reaches the file here.
    writeKey(ini, "LOCATION_ID", gvLocationID);
    writeKey(ini, "CHANGE_COMPANY", QStringLiteral("YES"));
    return true;
}

// Capital letters are left alone, so a system format that already has "MM" passes through
// unchanged.
QString QtDateFormat(QString format)
{
    // The settings file writes months as "mm" (minutes never occur in a date).
    return format.replace(QLatin1Char('m'), QLatin1Char('M'));
}
