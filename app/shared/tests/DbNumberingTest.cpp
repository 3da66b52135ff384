// Generator values, voucher numbers from TRANNO and highest-plus-one numbers.
#include "QStringPrinter.h"
#include "SessionDatabase.h"

#include "app/shared/DbNumbering.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlStatements.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DialogHook.h"
#include "testkit/TestCredentials.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <numeric>
#include <thread>

using namespace sessiontest;
using platform::db::DbError;

namespace {

// The leading space matters: the same text is handed to GetNextNo as its condition and is also
// appended straight after an assignment such as "VR_NO=1". Codes 3 and 7 must match the arguments
// passed beside it and the rows the tests insert.
const QString counterWhere = QStringLiteral(" WHERE TRAN_CODE =3 AND FIN_YR_CODE=7");

// Called with no transaction begun by the test, which is what makes the answer a preview: the
// stored VR_NO stays as it was. Tests that begin a Transaction first call GetNextNo themselves and
// get a reserving draw instead.
int previewNumber()
{
    return GetNextNo(AccountsConnection(), "TRANNO", "VR_NO", counterWhere, 3, "C01", 7);
}

class DbNumberingTest : public ::testing::Test
{
protected:
    // Reads through the fixture's own connection, not AccountsConnection(), so it sees committed
    // data and not a save still in progress. A null result means that there is no committed row,
    // or that its VR_NO is null.
    QVariant counter() const
    {
        return database.value("SELECT VR_NO FROM TRANNO WHERE TRAN_CODE = 3 AND FIN_YR_CODE = 7");
    }

    SessionDatabase database;
    // Records the messages the numbering functions show, so a test can check both their text and
    // that none appeared.
    ui::DialogAnswers dialogs;
};

TEST_F(DbNumberingTest, PreviewCreatesAMissingCounterAndReservesNothing)
{
    database.exec("DELETE FROM TRANNO");
    EXPECT_EQ(previewNumber(), 1);
    EXPECT_EQ(database.value("SELECT TRAN_NO FROM TRANNO WHERE TRAN_CODE = 3 AND FIN_YR_CODE = 7").toInt(), 0);
    EXPECT_EQ(counter().toInt(), 0);
    EXPECT_EQ(previewNumber(), 1);  // nothing was reserved
    // The write-back a save would do. With 1 stored, the next preview is 1 + 1 = 2.
    ASSERT_TRUE(UpdateFieldEx(AccountsConnection(), "TRANNO", "VR_NO=1" + counterWhere));
    EXPECT_EQ(previewNumber(), 2);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(DbNumberingTest, ACounterWithoutANumberShowsTheKeyViolationAndGivesOne)
{
    database.exec("DELETE FROM TRANNO");
    // The row exists but holds no number. The lookup finds nothing to count from and tries to
    // create the counter, which collides with the key of this row.
    database.exec("INSERT INTO TRANNO (FIN_YR_CODE, TRAN_CODE, TRAN_NO, VR_NO) VALUES (7, 3, 0, NULL)");
    EXPECT_EQ(previewNumber(), 1);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].type, ui::MsgType::Error);
    EXPECT_TRUE(dialogs.shown()[0].text.contains("PRIMARY or UNIQUE KEY", Qt::CaseInsensitive)) << dialogs.shown()[0].text.toStdString();
}

TEST_F(DbNumberingTest, ADatabaseFailureShowsItsTextAndGivesOne)
{
    EXPECT_EQ(GetNextNo(AccountsConnection(), "NO_SUCH_TABLE", "VR_NO", counterWhere, 3, "C01", 7), 1);
    // A table name cannot be a bound parameter, so text that is not a plain name has to be refused
    // before it becomes part of a statement. The refusal ends like a database error: a message and
    // 1.
    EXPECT_EQ(GetNextNoFD("TRANNO; DELETE FROM USERS", "VR_NO", counterWhere, 3, "C01", 7), 1);
    // An ASSERT, because the lines after it index the two messages.
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_TRUE(dialogs.shown()[0].text.contains("NO_SUCH_TABLE"));
    EXPECT_TRUE(dialogs.shown()[1].text.contains("is not a table, column or generator name"));
}

TEST_F(DbNumberingTest, DrawingInsideASaveReservesTheNumberUntilRollback)
{
    database.exec("DELETE FROM TRANNO");
    {
        // Begun on the connection GetNextNo uses, so the draws belong to this save. The second
        // draw gives 2 with no write-back in between, so drawing itself raises the counter.
        // Leaving the block without commit rolls both back.
        platform::db::Transaction save(AccountsConnection());
        EXPECT_EQ(GetNextNo(AccountsConnection(), "TRANNO", "VR_NO", counterWhere, 3, "C01", 7), 1);
        EXPECT_EQ(GetNextNo(AccountsConnection(), "TRANNO", "VR_NO", counterWhere, 3, "C01", 7), 2);
        EXPECT_TRUE(counter().isNull());  // nobody else sees the save before it commits
    }
    EXPECT_TRUE(counter().isNull());  // rolled back with the save
    database.exec("INSERT INTO TRANNO (FIN_YR_CODE, TRAN_CODE, TRAN_NO, VR_NO) VALUES (7, 3, 0, 41)");
    platform::db::Transaction save(AccountsConnection());
    // The condition can also carry named parameters, bound from the list at the end. The stored 41
    // gives 42.
    const int number = GetNextNo(AccountsConnection(), "TRANNO", "VR_NO",
                                 " WHERE TRAN_CODE = :CODE AND FIN_YR_CODE = :YEAR", 3, "C01", 7,
                                 {{"CODE", 3}, {"YEAR", 7}});
    EXPECT_EQ(number, 42);
    // The caller's write-back of the drawn number changes the locked row as before.
    EXPECT_TRUE(UpdateFieldEx(AccountsConnection(), "TRANNO", "VR_NO=" + QString::number(number) + counterWhere));
    // Must come before the check below, since counter() reads from another connection.
    save.commit();
    EXPECT_EQ(counter().toInt(), 42);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// Two workstations saving vouchers of one type and year at once: each save draws its number and
// commits; a save that meets the other's lock fails and is tried again, as the user would.
TEST_F(DbNumberingTest, TwoConnectionsNeverDrawTheSameNumber)
{
    // With no row at the start, the two threads compete to create the counter as well as to raise
    // it.
    database.exec("DELETE FROM TRANNO");
    constexpr int savesPerWorkstation = 25;
    std::mutex mutex;
    std::vector<int> committed;
    int conflicts = 0;
    const auto workstation = [&] {
        // Opened inside the thread, because a Qt SQL connection may be used only by the thread
        // that created it. Two connections also make the saves separate transactions that can lock
        // each other out.
        platform::db::ScopedConnection connection(
            {platform::db::DatabaseName::embedded(database.path()), testkit::testCredentials()}, "workstation");
        // The header has no increment: saved rises after a commit, so a failed attempt is repeated
        // until 25 saves have gone through.
        for (int saved = 0; saved < savesPerWorkstation;) {
            try {
                // Declared inside the try, so an exception rolls the save back and frees its locks
                // before the handler runs and the loop tries again.
                platform::db::Transaction save(connection.database());
                // A failure has to arrive here as an exception. GetNextNo would show a message and
                // give 1, and that 1 would be taken for a drawn number.
                const int number = DrawNextNo(connection.database(), "TRANNO", "VR_NO", counterWhere, 3, "C01", 7);
                if (!UpdateFieldEx(connection.database(), "TRANNO", "VR_NO=" + QString::number(number) + counterWhere))
                    throw DbError("Voucher No Updation Failed");
                save.commit();
                // Taken after the commit, so a number that was rolled back is not recorded. The
                // mutex guards the list and the conflict count, which both threads change.
                const std::lock_guard lock(mutex);
                committed.push_back(number);
                ++saved;
            } catch (const DbError&) {
                const std::lock_guard lock(mutex);
                ++conflicts;
            }
        }
    };
    std::thread first(workstation);
    std::thread second(workstation);
    first.join();
    second.join();
    // The order of commits between the threads is a matter of timing. Sorted, the list must equal
    // 1 to 50, which rules out gaps as well as duplicates.
    std::sort(committed.begin(), committed.end());
    std::vector<int> expected(2 * savesPerWorkstation);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(committed, expected);
    EXPECT_EQ(counter().toInt(), 2 * savesPerWorkstation);
}

TEST_F(DbNumberingTest, GeneratorsAtOrBelowZeroGiveNoNumber)
{
    database.exec("CREATE SEQUENCE TEST_GEN");
    struct Case {
        int setTo;
        int genId;
    };
    // The value drawn is one above the restart value: -5 draws -4 and -1 draws 0, and both are
    // reported as 0, meaning no number. From 0 and 41 the draws 1 and 42 pass unchanged.
    for (const Case c : {Case{-5, 0}, Case{-1, 0}, Case{0, 1}, Case{41, 42}}) {
        database.exec(QString("ALTER SEQUENCE TEST_GEN RESTART WITH %1").arg(c.setTo));
        EXPECT_EQ(GetGenId("TEST_GEN"), c.genId) << c.setTo;
    }
    database.exec("ALTER SEQUENCE TEST_GEN RESTART WITH -5");
    EXPECT_EQ(GetNextGenId(AccountsConnection(), "TEST_GEN"), -4);  // as the generator gives it
    // GetGenId lets the error out, where GetNextNo turns it into a message and 1.
    EXPECT_THROW(GetGenId("NO_SUCH_GEN"), DbError);
    EXPECT_THROW(GetGenId("TEST_GEN,1) FROM RDB$DATABASE; --"), DbError);
}

TEST_F(DbNumberingTest, HighestPlusOneStartsAtOne)
{
    database.exec("CREATE TABLE NUMBERS (N INTEGER)");
    EXPECT_EQ(GetMaxPlusOne("NUMBERS", "N"), 1);
    // Highest plus one would be -2 here, yet the answer stays at 1, as for an empty table.
    database.exec("INSERT INTO NUMBERS VALUES (-3)");
    EXPECT_EQ(GetMaxPlusOne("NUMBERS", "N"), 1);
    database.exec("INSERT INTO NUMBERS VALUES (7)");
    EXPECT_EQ(GetMaxPlusOne("NUMBERS", "N"), 8);
    EXPECT_THROW(GetMaxPlusOne("NO_SUCH_TABLE", "N"), DbError);
}

} // namespace
