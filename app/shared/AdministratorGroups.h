#pragma once
// The administrator groups a company starts with, one per package of its edition, and the user who
// administers the database itself. The administrator check and the new-company wizard share them.
#include <QList>
#include <QString>

struct AdministratorGroup
{
    QString pkgCode;
    QString groupName;
};

// The "ADMINISTRATOR" group of every package the edition uses, each package once.
QList<AdministratorGroup> administratorGroups(const QString& edition);

inline constexpr const char* AdministratorGroupId = "ADMINISTRATOR";
inline constexpr const char* DatabaseAdministratorUser = "DBA";
