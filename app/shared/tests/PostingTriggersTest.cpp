// Switching the posting triggers off for one save.
#include "SessionDatabase.h"

#include "app/shared/PostingTriggers.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <gtest/gtest.h>

using namespace sessiontest;

namespace {

bool postingSuspended(const QSqlDatabase& connection)
{
    // RDB$DATABASE is Firebird's one-row system table, so the select yields exactly one value. The
    // answer depends on the connection passed in.
    return platform::db::selectValue(connection, "SELECT POSTING_SUSPENDED() FROM RDB$DATABASE").toBool();
}

TEST(PostingTriggersTest, TheSwitchLastsForTheSaveOnly)
{
    SessionDatabase database;
    EXPECT_THROW(DisableTriggers(), platform::db::DbError);  // no save open
    {
        platform::db::Transaction save(AccountsConnection());
        DisableTriggers();
        EXPECT_TRUE(postingSuspended(AccountsConnection()));
        EXPECT_FALSE(postingSuspended(database.db()));  // nobody else's posting stops
        EnableTriggers();
        EXPECT_FALSE(postingSuspended(AccountsConnection()));
        // Switched off again and left that way: the block ends without a commit, so the rollback
        // alone has to bring posting back. Had EnableTriggers been called here, the last
        // expectation would prove nothing about the rollback.
        DisableTriggers();
    }
    platform::db::Transaction next(AccountsConnection());
    EXPECT_FALSE(postingSuspended(AccountsConnection()));  // gone with the rolled-back save
}

} // namespace
