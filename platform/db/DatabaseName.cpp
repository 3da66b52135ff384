/*
 * Splits a database name into host, port and path, puts it together again, and builds the names of
 * a company's database files. companyDatabase ties the parts together: it parses the folder,
 * appends the file name made from the company code, and keeps the folder's server. Bad ports and
 * company codes throw DbError.
 */
#include "platform/db/DatabaseName.h"

#include "platform/db/DbError.h"

#include <QRegularExpression>

namespace platform::db {

// "srv/3051:C:/data/x.fdb" splits at the first colon into host "srv", port 3051 and path
// "C:/data/x.fdb"; later colons belong to the path. When the part before the colon does not look
// like a server, the whole trimmed text becomes the path.
DatabaseName DatabaseName::parse(const QString& text)
{
    DatabaseName name;
    const QString trimmed = text.trimmed();
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    // A single letter before the colon is a drive ("C:/data"), not a host.
    if (colon > 1) {
        static const QRegularExpression serverPart(QStringLiteral("^([A-Za-z0-9._-]+)(?:/([0-9]{1,5}))?$"));
        const QRegularExpressionMatch match = serverPart.match(trimmed.left(colon));
        if (match.hasMatch()) {
            name.host = match.captured(1);
            if (match.hasCaptured(2)) {
                const int port = match.captured(2).toInt();
                // The pattern admits up to five digits, so 0 and 70000 get this far and are
                // refused here.
                if (port < 1 || port > 65535)
                    throw DbError(QStringLiteral("Invalid port in database name \"%1\"").arg(text));
                name.port = port;
            }
            name.path = trimmed.mid(colon + 1);
            return name;
        }
    }
    name.path = trimmed;
    return name;
}

// Takes the path as it is, without looking for a host in it.
DatabaseName DatabaseName::embedded(const QString& path)
{
    DatabaseName name;
    name.path = path;
    return name;
}

QString DatabaseName::toString() const
{
    if (isEmbedded())
        return path;
    // The default port is left out; parse leaves the port at its default when none is given.
    const QString server = port == DefaultPort ? host : host + QLatin1Char('/') + QString::number(port);
    return server + QLatin1Char(':') + path;
}

DatabaseName DatabaseName::inFolder(const QString& fileName) const
{
    DatabaseName name = *this;
    // A Windows server's folder is written with backslashes; keep its own separator.
    const QChar separator =
        path.contains(QLatin1Char('\\')) && !path.contains(QLatin1Char('/')) ? QLatin1Char('\\') : QLatin1Char('/');
    // An empty path takes the file name alone, as a leading separator would make it point to the
    // root.
    if (name.path.isEmpty() || name.path.endsWith(QLatin1Char('/')) || name.path.endsWith(QLatin1Char('\\')))
        name.path += fileName;
    else
        name.path += separator + fileName;
    return name;
}

// Slashes, backslashes, dots and blanks are refused because the code becomes part of a file name;
// an empty code is refused too.
bool isValidCompanyCode(const QString& companyCode)
{
    static const QRegularExpression lettersAndDigits(QStringLiteral("^[A-Za-z0-9]+$"));
    return lettersAndDigits.match(companyCode).hasMatch();
}

QString companyFileName(CompanyFile file, const QString& companyCode)
{
    if (!isValidCompanyCode(companyCode))
        throw DbError(QStringLiteral("A company code may hold only letters and digits: \"%1\"").arg(companyCode));
    const char* prefix = "DB_";
    switch (file) {
    case CompanyFile::Accounts: prefix = "DB_"; break;
    case CompanyFile::Documents: prefix = "DOC_"; break;
    case CompanyFile::Timesheets: prefix = "TS_"; break;
    }
    return QLatin1String(prefix) + companyCode + QStringLiteral(".FDB");
}

// Folder "srv:/data" with Documents and code "ACME1" gives "srv:/data/DOC_ACME1.FDB".
DatabaseName companyDatabase(const QString& databaseFolder, CompanyFile file, const QString& companyCode)
{
    return DatabaseName::parse(databaseFolder).inFolder(companyFileName(file, companyCode));
}

} // namespace platform::db
