// Large datasets stay linear: indexed memory tables, details of many masters and lookup fields.
// The bounds are many times what the work takes, and many times less than a scan per row.
#include "DataSetTables.h"
#include "testkit/TimeBound.h"

#include <QElapsedTimer>

using namespace platform::db;
using datasettest::DataSetTest;

namespace {

// 0 .. count-1 in a scattered order.
int scattered(int i, int count)
{
    // Gives each number once as long as the count shares no factor with 7919, which holds for
    // 20000. Indexes 1, 2 and 3 give 7919, 15838 and 3757. The product is taken in 64 bits because
    // an int would overflow for indexes above 271181.
    return int((qint64(i) * 7919) % count);
}

TEST(DataSetScaleTest, AnIndexedMemoryTablePlacesAndFindsRowsWithoutScanning)
{
    constexpr int kRows = 20000;
    ClientDataSet totals;
    totals.AddField(QStringLiteral("AC_CODE"), FieldType::String, 8);
    totals.AddField(QStringLiteral("DR_CR"), FieldType::String, 1);
    totals.AddField(QStringLiteral("AMOUNT"), FieldType::Currency);
    // The index covers the same two fields that Locate is given below, so each search can use it,
    // and the walk at the end comes out in its order.
    totals.SetIndexFieldNames(QStringLiteral("AC_CODE;DR_CR"));
    totals.CreateDataSet();
    QElapsedTimer timer;
    timer.start();
    // The index wraps at 20000, so the last hundred rounds repeat the accounts of the first
    // hundred and must find them instead of appending.
    for (int i = 0; i < kRows + 100; ++i) {
        // Padding to eight digits makes text order equal number order: 7919 becomes 00007919 and
        // sorts before 00015838.
        const QString account = QStringLiteral("%1").arg(scattered(i % kRows, kRows), 8, 10, QLatin1Char('0'));
        if (totals.Locate(QStringLiteral("AC_CODE;DR_CR"), {account, QStringLiteral("D")})) {
            totals.Edit();  // the last hundred add to rows already there
        } else {
            totals.Append();
            totals.FieldByName("AC_CODE").SetValue(account);
            totals.FieldByName("DR_CR").SetValue(QStringLiteral("D"));
            // A new row starts from zero, so the addition below is the same for new and found
            // rows.
            totals.FieldByName("AMOUNT").SetValue(0.0);
        }
        totals.FieldByName("AMOUNT").SetValue(totals.FieldByName("AMOUNT").AsFloat() + 1);
        totals.Post();
    }
    EXPECT_LT(timer.elapsed(), testkit::timeBoundMs(2000));
    EXPECT_EQ(totals.RecordCount(), kRows);
    QString previous;
    double sum = 0;
    for (totals.First(); !totals.Eof(); totals.Next()) {
        const QString account = totals.FieldByName("AC_CODE").AsString();
        // Strictly rising accounts prove two things at once: the rows are in index order, and no
        // account was added twice.
        EXPECT_LT(previous, account);
        previous = account;
        sum += totals.FieldByName("AMOUNT").AsFloat();
    }
    // Each round added 1, so the total is 20100. Whole numbers of this size are exact in a double,
    // and a plain comparison is enough.
    EXPECT_EQ(sum, kRows + 100);
}

TEST(DataSetScaleTest, LookupFieldsReadTheLookupSetThroughAHashThatFollowsItsChanges)
{
    constexpr int kCodes = 5000, kRows = 20000;
    ClientDataSet accounts;
    accounts.AddField(QStringLiteral("CODE"), FieldType::Integer);
    accounts.AddField(QStringLiteral("NAME"), FieldType::String, 30);
    accounts.CreateDataSet();
    for (int code = 0; code < kCodes; ++code) {
        accounts.Append();
        accounts.FieldByName("CODE").SetValue(code);
        accounts.FieldByName("NAME").SetValue(QStringLiteral("Account %1").arg(code));
        accounts.Post();
    }
    ClientDataSet lines;
    lines.AddField(QStringLiteral("CODE"), FieldType::Integer);
    lines.AddLookupField(QStringLiteral("ACCOUNT_NAME"), FieldType::String, 30, QStringLiteral("CODE"), accounts,
                         QStringLiteral("CODE"), QStringLiteral("NAME"));
    lines.CreateDataSet();
    int withoutAccount = 0;
    for (int i = 0; i < kRows; ++i) {
        // Codes run from 0 to 5000, and accounts exist only up to 4999. Code 5000 comes from the
        // scattered values 5000, 10001 and 15002, so three lines have no account.
        const int code = scattered(i, kRows) % (kCodes + 1);  // kCodes has no account
        withoutAccount += code == kCodes ? 1 : 0;
        lines.Append();
        lines.FieldByName("CODE").SetValue(code);
        lines.Post();
    }
    const Field& name = lines.FieldByName("ACCOUNT_NAME");
    QElapsedTimer timer;
    timer.start();
    int missing = 0;
    // Reads by row number and leaves the cursor alone; the second loop reads the same field
    // through the cursor. Each pass meets the same three lines without an account, so six nulls
    // are expected.
    for (int row = 0; row < lines.ViewCount(); ++row)  // as a grid reads a column
        missing += lines.ValueAt(row, name).isNull() ? 1 : 0;
    for (lines.First(); !lines.Eof(); lines.Next())  // as code walks the rows
        missing += name.IsNull() ? 1 : 0;
    EXPECT_LT(timer.elapsed(), testkit::timeBoundMs(2000));
    EXPECT_EQ(missing, 2 * withoutAccount);

    // The first line was made from index 0 and has code 0. Its account is renamed next, with no
    // change to the line itself.
    lines.First();
    const int code = lines.FieldByName("CODE").AsInteger();
    ASSERT_TRUE(accounts.Locate(QStringLiteral("CODE"), code));
    accounts.Edit();
    accounts.FieldByName("NAME").SetValue(QStringLiteral("Renamed"));
    accounts.Post();
    EXPECT_EQ(name.AsString(), QStringLiteral("Renamed"));
    // The filter hides the renamed account, so the lookup must drop a match it found a moment ago,
    // both through the cursor and by row number.
    accounts.SetFilter(QStringLiteral("NAME <> 'Renamed'"));
    accounts.SetFiltered(true);
    EXPECT_TRUE(name.IsNull());  // a hidden record is not found
    EXPECT_TRUE(lines.ValueAt(0, name).isNull());
}

// Replaces the three small jobs with 2000 jobs of 50 lines, 100,000 lines in all, and times how
// fast the detail follows the header.
class DetailScaleTest : public DataSetTest {
protected:
    static constexpr int kJobs = 2000, kLinesPerJob = 50;

    void SetUp() override
    {
        // The tables must exist before they are emptied and filled again. The jobs then run from 1
        // to 2000 without gaps.
        DataSetTest::SetUp();
        execute(db, QStringLiteral("DELETE FROM JOBDET"));
        execute(db, QStringLiteral("DELETE FROM JOBHDR"));
        // The loops run inside the server as one statement, which avoids sending 102,000 separate
        // inserts. The two arguments set the number of jobs and of lines per job.
        execute(db, QStringLiteral(
            "EXECUTE BLOCK AS DECLARE J INTEGER = 1; DECLARE L INTEGER; BEGIN WHILE (J <= %1) DO BEGIN "
            "INSERT INTO JOBHDR VALUES (:J, 'SI/' || :J); L = 1; WHILE (L <= %2) DO BEGIN "
            "INSERT INTO JOBDET VALUES (:J, :L, 'Line ' || :L, :L); L = L + 1; END J = J + 1; END END")
                        .arg(kJobs).arg(kLinesPerJob));
        header.SetConnection(db);
        header.SetCommandText(QStringLiteral("SELECT * FROM JOBHDR ORDER BY JOB_KEY"));
        lines.SetConnection(db);
        // The detail has no statement yet. Each test sets its own before it calls walkTheJobs,
        // which opens the set.
        lines.SetMasterSource(&header, QStringLiteral("JOB_KEY"));
    }

    // Walks every job and back to the first; every job shows its own lines.
    void walkTheJobs(int boundMs)
    {
        // Both sets are opened before the timer starts, so the bound covers the moves and not the
        // first load.
        header.Open();
        lines.Open();
        QElapsedTimer timer;
        timer.start();
        int wrong = 0;
        // Checks the count and the key together, since fifty lines of the wrong job would pass on
        // the count alone. Mistakes are added up, so a failure gives one number and not a message
        // per job.
        for (header.First(); !header.Eof(); header.Next())
            wrong += lines.RecordCount() == kLinesPerJob &&
                             lines.FieldByName("JOB_KEY").AsInteger() == header.FieldByName("JOB_KEY").AsInteger()
                         ? 0
                         : 1;
        header.First();
        EXPECT_LT(timer.elapsed(), testkit::timeBoundMs(boundMs));
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(lines.RecordCount(), kLinesPerJob);
        EXPECT_EQ(lines.FieldByName("JOB_KEY").AsInteger(), 1);
    }

    ClientDataSet header;
    ClientDataSet lines;
};

// All lines are loaded at the open, before the timing. Testing each of them for each job would
// take 200 million comparisons, which is the cost this bound rules out.
TEST_F(DetailScaleTest, ADetailOverAllLinesFindsTheLinesOfAMasterWithoutTestingEveryLine)
{
    lines.SetCommandText(QStringLiteral("SELECT * FROM JOBDET ORDER BY JOB_KEY, SLNO"));
    walkTheJobs(3000);
}

// Each job's lines are fetched when the header reaches it, and those of earlier jobs stay loaded.
// Going through them again at each move would add up to about 100 million row visits.
TEST_F(DetailScaleTest, AFetchingDetailDoesNotSlowDownWithTheLinesOfMastersVisitedBefore)
{
    lines.SetCommandText(QStringLiteral("SELECT * FROM JOBDET WHERE JOB_KEY = :JOB_KEY ORDER BY SLNO"));
    walkTheJobs(5000);
}

} // namespace
