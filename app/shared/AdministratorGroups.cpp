/*
 * Builds the list of packages from the edition code, with accounts first and payroll for every
 * edition. An unrecognized edition keeps "AC" as its own package.
 */
#include "app/shared/AdministratorGroups.h"

#include <QStringList>

QList<AdministratorGroup> administratorGroups(const QString& edition)
{
    QString package = QStringLiteral("AC");
    if (QStringList{"ZENTUI", "ZENTUIP", "ZENTUIS"}.contains(edition))
        package = QStringLiteral("IV");
    else if (QStringList{"ZENTUR", "ZENTURP"}.contains(edition))
        package = QStringLiteral("RE");
    else if (QStringList{"ZENTUS", "ZENTUSP"}.contains(edition))
        package = QStringLiteral("SP");

    QList<AdministratorGroup> groups;
    // The first entry for a package wins: with "AC" as the edition's package, the second add is
    // dropped and "ADMIN - ACCOUNTS" stays.
    const auto add = [&groups](const QString& pkgCode, const QString& groupName) {
        for (const AdministratorGroup& group : groups) {
            if (group.pkgCode == pkgCode)
                return;
        }
        groups.append({pkgCode, groupName});
    };
    add(QStringLiteral("AC"), QStringLiteral("ADMIN - ACCOUNTS"));
    add(package, QStringLiteral("ADMIN - ") + package);
    add(QStringLiteral("E"), QStringLiteral("ADMIN - PAYROLL"));
    // ZENTURP thus gets AC, RE, E and IV.
    if (edition == QLatin1String("ZENTURP") || edition == QLatin1String("ZENTUSP"))
        add(QStringLiteral("IV"), QStringLiteral("ADMIN - IV"));
    return groups;
}
