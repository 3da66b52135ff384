// The transaction log writer: what one line holds, its place in the caller's transaction, and that
// a failing write never fails the caller.
#include "QStringPrinter.h"
#include "SessionDatabase.h"

#include "app/shared/BrowserAccess.h"
#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SystemProcs.h"
#include "app/shared/TransactionLog.h"
#include "platform/db/Transaction.h"
#include "platform/sys/ErrorLog.h"
#include "testkit/ScratchDatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace sessiontest;

namespace {

// The time of day is set on purpose, so a column or conversion that kept only the date would fail
// the comparison.
const QDateTime voucherDate(QDate(2024, 5, 17), QTime(9, 30));

// Stands in for a session used through a browser, with a fixed address to look for in the remark.
class FakeBrowserAccess : public BrowserAccessRuntime
{
public:
    bool IsActive() const override { return true; }
    QString BrowserAddress() const override { return "10.1.2.3"; }
};

class TransactionLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The package and the user are not arguments of LogTransaction; the line takes them from
        // these globals, so they are set again before each test.
        gvPkgCode = "AC";
        gvUserID = "TESTER";
    }

    // Returns the query already placed on the line with the highest SLKEY, ready for value(). It
    // reads through the fixture's connection and so sees only committed lines; on an empty table
    // there is no current row.
    QSqlQuery lastLine() const
    {
        QSqlQuery query(database.db());
        query.exec("SELECT PKGCODE, TRAN_CODE, TRAN_NO, TRAN_TYPE, VOUCHER_NO, VOUCHER_DATE, PREV_VOUCHER_DATE, "
                   "HAC_CODE, PREV_HAC_CODE, ITEM_TOTAL, PREV_ITEM_TOTAL, NET_AMOUNT, PREV_NET_AMOUNT, USERID, "
                   "REMARKS, TRAN_DATE FROM TRANSLOG ORDER BY SLKEY DESC");
        query.next();
        return query;
    }

    int lines() const { return database.value("SELECT COUNT(*) FROM TRANSLOG").toInt(); }

    SessionDatabase database;
};

TEST_F(TransactionLogTest, ALineHoldsTheVoucherTheSessionAndTheWorkstation)
{
    const QDateTime previous(QDate(2024, 5, 1), QTime(8, 0));
    // Current and previous values differ in each pair, and so do the transaction number 2113 and
    // the voucher number 45, so two swapped columns would show up below.
    ASSERT_TRUE(LogTransaction(1, 2113, 45, "Edit", voucherDate, previous, "11010001", "11010002", 100.5, 90.25, 105,
                               94.75, "Invoice changed"));
    QSqlQuery line = lastLine();
    EXPECT_EQ(line.value("PKGCODE").toString(), "AC");
    EXPECT_EQ(line.value("TRAN_CODE").toInt(), 1);
    EXPECT_EQ(line.value("TRAN_NO").toInt(), 2113);
    EXPECT_EQ(line.value("TRAN_TYPE").toString(), "Edit");
    EXPECT_EQ(line.value("VOUCHER_NO").toInt(), 45);
    EXPECT_EQ(line.value("VOUCHER_DATE").toDateTime(), voucherDate);
    EXPECT_EQ(line.value("PREV_VOUCHER_DATE").toDateTime(), previous);
    EXPECT_EQ(line.value("HAC_CODE").toString(), "11010001");
    EXPECT_EQ(line.value("PREV_HAC_CODE").toString(), "11010002");
    EXPECT_DOUBLE_EQ(line.value("ITEM_TOTAL").toDouble(), 100.5);
    EXPECT_DOUBLE_EQ(line.value("PREV_ITEM_TOTAL").toDouble(), 90.25);
    EXPECT_DOUBLE_EQ(line.value("NET_AMOUNT").toDouble(), 105);
    EXPECT_DOUBLE_EQ(line.value("PREV_NET_AMOUNT").toDouble(), 94.75);
    EXPECT_EQ(line.value("USERID").toString(), "TESTER");
    // The workstation name is put in front of the caller's text, so it uses up part of the space
    // for the remark.
    EXPECT_EQ(line.value("REMARKS").toString(), GetPcName() + ": Invoice changed");
    EXPECT_FALSE(line.value("TRAN_DATE").isNull());
}

TEST_F(TransactionLogTest, RemarksAreCutAtFiftyAndANewVoucherHasNoPreviousDate)
{
    // Sixty characters go past the limit of fifty whatever the workstation is called. The expected
    // text is cut in the same way, so the length of that name does not matter.
    const QString remarks(60, 'r');
    // Two ways to say "no date": an invalid QDateTime, and 30 December 1899, the day zero of OLE
    // dates. Both must be stored as NULL.
    for (const QDateTime& none : {QDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0))}) {
        ASSERT_TRUE(LogTransaction(-9, -9, -9, "Insert", voucherDate, none, "", "", 0, 0, 0, 0, remarks));
        QSqlQuery line = lastLine();
        EXPECT_TRUE(line.isNull("PREV_VOUCHER_DATE"));
        EXPECT_EQ(line.value("REMARKS").toString(), (GetPcName() + ": " + remarks).left(50));
    }
    // This variant puts the module first and the workstation last. "Module: Bank Reconciliation
    // PC: " takes 33 characters, so at most 17 of the workstation name survive the cut.
    ASSERT_TRUE(LogTransactionFD(-10, -10, -10, "BR", voucherDate, {}, "", "", 0, 0, 0, 0, "Bank Reconciliation"));
    EXPECT_EQ(lastLine().value("REMARKS").toString(), ("Module: Bank Reconciliation  PC: " + GetPcName()).left(50));
}

TEST_F(TransactionLogTest, UnderBrowserAccessTheRemarkNamesTheBrowser)
{
    FakeBrowserAccess runtime;
    // Only a pointer to the local object is handed over, so it has to be taken back before the
    // test ends, or later tests would use a destroyed object.
    SetBrowserAccessRuntime(&runtime);
    LogTransaction(-1, -1, -1, "IN", voucherDate, voucherDate, "", "", 0, 0, 0, 0, "Login!");
    SetBrowserAccessRuntime(nullptr);
    EXPECT_EQ(lastLine().value("REMARKS").toString(), "10.1.2.3: Login!");
}

TEST_F(TransactionLogTest, ALineGoesWithTheSaveThatRollsBack)
{
    // Compared with the count at the start, so the test does not depend on the log being empty.
    const int before = lines();
    {
        // Leaves its scope without a commit and so rolls back. The line was written on the same
        // connection and goes with it, although LogTransaction had returned true.
        platform::db::Transaction save(AccountsConnection());
        ASSERT_TRUE(LogTransaction(1, 5, 5, "Insert", voucherDate, {}, "", "", 0, 0, 0, 0, "rolled back"));
    }
    EXPECT_EQ(lines(), before);
    platform::db::Transaction save(AccountsConnection());
    LogTransaction(1, 5, 5, "Insert", voucherDate, {}, "", "", 0, 0, 0, 0, "kept");
    save.commit();
    // Read through the fixture's connection, which sees the new line only because the save was
    // committed.
    EXPECT_EQ(lines(), before + 1);
}

// A plain TEST without the fixture, whose SessionDatabase would open the same two connection names
// on a company database. Here they point at a scratch database where the log cannot be written.
TEST(TransactionLogWithoutProcedureTest, TheCallerLearnsOfTheFailureAndTheErrorLogTellsWhy)
{
    testkit::ScratchDatabase scratch;
    openSessionConnections(scratch.path());
    // Older entries would spoil the count of two below.
    QFile::remove(sys::errorLogFile());
    EXPECT_FALSE(LogTransaction(1, 7, 7, "Insert", voucherDate, {}, "", "", 0, 0, 0, 0, "lost"));
    EXPECT_FALSE(LogTransactionFD(1, 7, 7, "Insert", voucherDate, {}, "", "", 0, 0, 0, 0, "lost"));
    // No SessionDatabase does this here, so the connections are closed by hand before scratch is
    // destroyed.
    closeSessionConnections();
    QFile log(sys::errorLogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList entries = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    log.close();
    QFile::remove(sys::errorLogFile());
    // One entry for each failed call. The first names the transaction, "Insert 1/7", and
    // UPDATETRANSLOG, which the write needed.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(entries[0].contains("Transaction log not written (Insert 1/7"));
    EXPECT_TRUE(entries[0].contains("UPDATETRANSLOG"));
}

} // namespace
