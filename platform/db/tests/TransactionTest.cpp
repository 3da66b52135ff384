/*
 * Runs Transaction against a scratch database and counts the rows that remain after a commit, an
 * exception or a plain scope exit. Statements go through execute on the same connection the
 * Transaction was given. The fixture is built anew for each test, so each starts with an empty
 * table T.
 */
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include "testkit/ScratchDatabase.h"

#include <gtest/gtest.h>

using namespace platform::db;

namespace {

class TransactionTest : public ::testing::Test
{
protected:
    void SetUp() override { execute(db, QStringLiteral("CREATE TABLE T (A INTEGER)")); }

    // Counts on the writing connection, which would also see its own uncommitted rows, so the
    // tests call it after the transaction has ended.
    int rows() { return selectValue(db, QStringLiteral("SELECT COUNT(*) FROM T")).toInt(); }

    testkit::ScratchDatabase scratch;
    // Initialised from scratch, so it must stay declared below it.
    QSqlDatabase db = scratch.connection();
};

TEST_F(TransactionTest, CommitKeepsTheRows)
{
    {
        Transaction transaction(db);
        execute(db, QStringLiteral("INSERT INTO T VALUES (?)"), {1});
        execute(db, QStringLiteral("INSERT INTO T VALUES (?)"), {2});
        transaction.commit();
    }
    EXPECT_EQ(rows(), 2);
}

TEST_F(TransactionTest, AnExceptionRollsTheWholeSaveBack)
{
    try {
        Transaction transaction(db);
        execute(db, QStringLiteral("INSERT INTO T VALUES (?)"), {1});
        // The failure skips commit, and unwinding destroys the transaction before the handler is
        // entered; the row inserted first must go with it.
        execute(db, QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (?)"), {2});
        transaction.commit();
    } catch (const DbError&) {
    }
    EXPECT_EQ(rows(), 0);
}

TEST_F(TransactionTest, LeavingTheScopeWithoutCommitRollsBack)
{
    {
        Transaction transaction(db);
        execute(db, QStringLiteral("INSERT INTO T VALUES (?)"), {1});
    }
    EXPECT_EQ(rows(), 0);
    // The connection is free for the next save.
    Transaction next(db);
    execute(db, QStringLiteral("INSERT INTO T VALUES (?)"), {3});
    next.commit();
    EXPECT_EQ(rows(), 1);
}

TEST_F(TransactionTest, ASecondTransactionOnTheSameConnectionIsRefused)
{
    Transaction outer(db);
    // The refusal comes from the constructor, and the outer transaction must survive it.
    EXPECT_THROW(Transaction inner(db), DbError);
    EXPECT_TRUE(outer.isActive());
}

TEST_F(TransactionTest, UncommittedRowsAreInvisibleToAnotherConnection)
{
    ScopedConnection other({DatabaseName::embedded(scratch.path()), {QStringLiteral("SYSDBA"), {}}});
    Transaction transaction(db);
    execute(db, QStringLiteral("INSERT INTO T VALUES (?)"), {1});
    EXPECT_EQ(selectValue(other.database(), QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 0);
    transaction.commit();
    // The same query on the same second connection now finds the row, so its earlier read must not
    // have pinned an old view of the table.
    EXPECT_EQ(selectValue(other.database(), QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
}

} // namespace
