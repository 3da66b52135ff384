#pragma once
// Firebird database names. A plain file path opens in the embedded engine inside this process; the
// form host[/port]:path goes to a Firebird server, on port 3050 when none is given.
#include <QString>

namespace platform::db {

struct DatabaseName
{
    static constexpr int DefaultPort = 3050;

    QString host;            // empty: embedded engine
    int port = DefaultPort;  // only meaningful with a host
    QString path;            // file path as the engine that opens it sees it

    bool isEmbedded() const { return host.isEmpty(); }

    // A file opened by the embedded engine, whatever characters its path holds.
    static DatabaseName embedded(const QString& path);

    // Reads "path", "host:path" or "host/port:path". A text whose part before the first colon is not
    // a host name (with an optional numeric port) is a plain path.
    static DatabaseName parse(const QString& text);

    // The name Firebird is given to attach: the path alone, or host[/port]:path (the port only when
    // it is not the default).
    QString toString() const;

    // The database of that file name in the folder this name points to (same server and port).
    DatabaseName inFolder(const QString& fileName) const;
};

// The files of a company in the database folder.
enum class CompanyFile { Accounts, Documents, Timesheets };

// True when the code consists of ASCII letters and digits only (and is not empty), the only codes
// that may become part of a file name.
bool isValidCompanyCode(const QString& companyCode);

// "DB_", "DOC_" or "TS_" + company code + ".FDB"; throws DbError for a code that is not letters and
// digits.
QString companyFileName(CompanyFile file, const QString& companyCode);

// The company file in a database folder given as a plain folder or host[/port]:folder; the prefix
// goes on the file name only, never on the folder.
DatabaseName companyDatabase(const QString& databaseFolder, CompanyFile file, const QString& companyCode);

} // namespace platform::db
