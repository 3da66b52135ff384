/*
 * Sends each statement through platform::db on the fixture's one connection, so a test's helpers
 * share its transactions and temporary tables.
 */
#include "company/tests/AccountsSchemaFixture.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace company::tests {

void AccountsSchemaFixture::run(const QString& sql, const QVariantList& params) const
{
    platform::db::execute(db_, sql, params);
}

QVariant AccountsSchemaFixture::value(const QString& sql, const QVariantList& params) const
{
    return platform::db::selectValue(db_, sql, params);
}

std::vector<QSqlRecord> AccountsSchemaFixture::rows(const QString& sql, const QVariantList& params) const
{
    QSqlQuery query = platform::db::execute(db_, sql, params);
    std::vector<QSqlRecord> result;
    while (query.next())
        result.push_back(query.record());
    return result;
}

// An accepted statement has really run and its rows stay. Only DbError counts as a refusal;
// another exception goes on to the test.
bool AccountsSchemaFixture::refused(const QString& sql, const QVariantList& params) const
{
    try {
        run(sql, params);
        return false;
    } catch (const platform::db::DbError&) {
        return true;
    }
}

} // namespace company::tests
