#pragma once
// A private company database with the main window's two named connections open on it, as a
// signed-in session has them. The fixture's own connection (db()) prepares rows and checks
// results outside the session's transactions.
#include "testkit/CompanyDatabase.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

namespace sessiontest {

// The carried scripts every database test starts from.
QStringList companyScripts();

class SessionDatabase
{
public:
    explicit SessionDatabase(const QStringList& scripts = companyScripts());
    ~SessionDatabase();
    SessionDatabase(const SessionDatabase&) = delete;
    SessionDatabase& operator=(const SessionDatabase&) = delete;

    QString path() const { return database_.path(); }
    QSqlDatabase db() const { return database_.connection(); }

    // Runs a statement on the fixture's connection (committed at once).
    void exec(const QString& sql, const QVariantList& params = {}) const;
    QVariant value(const QString& sql, const QVariantList& params = {}) const;

private:
    testkit::CompanyDatabase database_;
};

// Opens the session's named connections on another database file (a scratch database).
void openSessionConnections(const QString& path);
void closeSessionConnections();

} // namespace sessiontest
