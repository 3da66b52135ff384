/*
 * Answers yes-or-no questions about accounts and type codes, and deletes a group or sub-group once
 * it has proved empty. The lookups go through accounts_query with trimmed values, while
 * DeleteEmptyGroup does its check and its delete on one connection inside one transaction. No
 * state is kept between calls.
 */
#include "accounts/core/ChartRules.h"

#include "accounts/core/AccountsQuery.h"
#include "app/base/Exceptions.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace chart {

bool AccountNameTaken(const QString& name, const QString& exceptCode)
{
    // Leaving out exceptCode lets an account keep its own name when it is edited: "A1" named
    // "Cash" does not clash with itself, but "A2" named "Cash" makes the name taken.
    return accounts_query::exists(
        QStringLiteral("SELECT FIRST 1 1 FROM ACMASTER WHERE TRIM(AC_NAME) = ? AND AC_CODE <> ?"),
        {name.trimmed(), exceptCode.trimmed()});
}

bool SubGroupHasAccounts(const QString& subGroupCode)
{
    return accounts_query::exists(QStringLiteral("SELECT FIRST 1 1 FROM ACMASTER WHERE PARENT_CODE = ?"),
                                  {subGroupCode.trimmed()});
}

void DeleteEmptyGroup(Level level, const QString& code)
{
    if (level != Level::Group && level != Level::SubGroup)
        throw std::invalid_argument("Only groups and sub-groups are deleted as groups.");
    const bool group = level == Level::Group;
    const QSqlDatabase db = AccountsConnection();
    // Opened before the check so that check and delete belong together; the throw below leaves
    // without reaching the commit.
    platform::db::Transaction transaction(db);
    const QString children = group ? QStringLiteral("SELECT FIRST 1 1 FROM ACLEVEL3 WHERE PARENT_CODE = ?")
                                   : QStringLiteral("SELECT FIRST 1 1 FROM ACMASTER WHERE PARENT_CODE = ?");
    if (!platform::db::selectValue(db, children, {code}).isNull())
        throw EZnException(QStringLiteral("Cannot delete this group as there are subgroups or accounts exists!"));
    platform::db::execute(db,
                          group ? QStringLiteral("DELETE FROM ACLEVEL2 WHERE L2_CODE = ?")
                                : QStringLiteral("DELETE FROM ACLEVEL3 WHERE L3_CODE = ?"),
                          {code});
    transaction.commit();
}

bool IsStandardType(const QString& typeCode)
{
    // Compared as text, not as a number: "5" is below "6" and standard, "6" is not.
    return typeCode.trimmed() < QLatin1String("6");
}

bool IsPartyType(const QString& subGroupType)
{
    const QString type = subGroupType.trimmed();
    return type == QLatin1String("R") || type == QLatin1String("P");
}

} // namespace chart
