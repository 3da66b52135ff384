#pragma once
// An older company database brought to what the program's creation scripts make: the tables and
// sequences it lacks are added, and every procedure, function, trigger, view and exception the
// scripts define is made again from the scripts' text. The routines then follow the program
// without an upgrade script for each change of a routine; changes of existing tables still come
// with upgrade scripts.
#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace company {

class CreationScriptFollower
{
public:
    explicit CreationScriptFollower(const QString& creationScript);

    // Adds the tables (with their keys and indexes) and sequences the database lacks, then drops
    // and makes again every routine of the scripts. Returns what failed, each with its reason.
    QStringList follow(const platform::db::ConnectionSettings& database);
    // Makes again the routines that failed in follow(), once the upgrade scripts have added what
    // they needed; returns what still fails.
    QStringList retryFailed(const platform::db::ConnectionSettings& database);

    struct Statement
    {
        QString kind;    // TABLE, SEQUENCE, TABLE-PART, PROCEDURE, FUNCTION, TRIGGER, VIEW, EXCEPTION
        QString name;    // the object's name, or the table a key or index belongs to
        QString text;
    };

private:
    QList<Statement> statements_;
    QList<Statement> failed_;
};

} // namespace company
