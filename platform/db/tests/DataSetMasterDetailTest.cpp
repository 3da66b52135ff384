// Master-detail links: the detail follows the master's current record.
#include "DataSetTables.h"

#include "platform/db/Transaction.h"

using namespace platform::db;
using datasettest::DataSetTest;

namespace {

// Three jobs come from the base fixture: job 10 has two lines, job 20 has one and job 30 has none.
// The header reads the jobs, and the detail reads its lines through a :JOB_KEY parameter named
// after the linked field.
class DataSetMasterDetailTest : public DataSetTest {
protected:
    void SetUp() override
    {
        // The base call creates the tables and rows that both statements read. Neither set is
        // opened here, so a test can choose the order of opening or replace the SQL first.
        DataSetTest::SetUp();
        header.SetConnection(db);
        header.SetCommandText(QStringLiteral("SELECT * FROM JOBHDR ORDER BY JOB_KEY"));
        lines.SetConnection(db);
        lines.SetCommandText(QStringLiteral("SELECT * FROM JOBDET WHERE JOB_KEY = :JOB_KEY ORDER BY SLNO"));
        lines.SetMasterSource(&header, QStringLiteral("JOB_KEY"));
    }

    // Walks the whole detail, so it leaves the detail's cursor at the end. A test that needs a
    // certain line afterwards must move there itself.
    QStringList descriptions()
    {
        QStringList list;
        for (lines.First(); !lines.Eof(); lines.Next())
            list << lines.FieldByName("DESCRIPTION").AsString();
        return list;
    }

    // The detail is handed a pointer to the header. Members are destroyed in reverse order, so
    // declaring the header first keeps it alive until the detail is gone.
    ClientDataSet header;
    ClientDataSet lines;
};

TEST_F(DataSetMasterDetailTest, TheDetailShowsTheLinesOfTheCurrentMasterAsItScrolls)
{
    lines.Open();
    EXPECT_TRUE(lines.IsEmpty());  // no current header yet
    header.Open();
    EXPECT_EQ(descriptions(), (QStringList{QStringLiteral("Freight"), QStringLiteral("Handling")}));
    header.Next();
    EXPECT_EQ(descriptions(), (QStringList{QStringLiteral("Customs")}));
    // Job 30 exists but has no rows in JOBDET, so an empty detail is the right result under a
    // valid master.
    header.Next();
    EXPECT_TRUE(lines.IsEmpty());
    header.Close();
    EXPECT_TRUE(lines.IsEmpty());
}

TEST_F(DataSetMasterDetailTest, PendingLinesOfEveryMasterAreKeptAndAppliedTogether)
{
    header.Open();
    lines.Open();
    lines.Edit();
    lines.FieldByName("AMOUNT").SetValue(550.0);
    header.Next();  // posts the line first
    EXPECT_EQ(lines.State(), DataSetState::Browse);
    lines.Append();  // takes the master's key
    lines.FieldByName("SLNO").SetValue(2);
    lines.FieldByName("DESCRIPTION").SetValue(QStringLiteral("Storage"));
    // Leaves job 20 with the appended line still unposted, so this move must post it too. Back on
    // job 10 the amount reads 550 from the pending change, since nothing has been written to the
    // database yet.
    header.First();
    EXPECT_EQ(lines.FieldByName("AMOUNT").AsFloat(), 550.0);
    EXPECT_EQ(lines.ChangeCount(), 2);
    {
        // The two pending changes, an edit under job 10 and an insert under job 20, go out in one
        // call although only job 10 is current.
        Transaction transaction(db);
        EXPECT_EQ(lines.ApplyUpdates(0), 0);
        transaction.commit();
    }
    EXPECT_EQ(value(QStringLiteral("SELECT AMOUNT FROM JOBDET WHERE JOB_KEY = 10 AND SLNO = 1")).toDouble(), 550.0);
    EXPECT_EQ(value(QStringLiteral("SELECT DESCRIPTION FROM JOBDET WHERE JOB_KEY = 20 AND SLNO = 2")).toString(),
              QStringLiteral("Storage"));
    header.Next();
    EXPECT_EQ(descriptions(), (QStringList{QStringLiteral("Customs"), QStringLiteral("Storage")}));
}

TEST_F(DataSetMasterDetailTest, ACloneOfADetailShowsTheLinesOfTheSameMaster)
{
    header.Open();
    lines.Open();
    header.Next();  // the lines of both jobs are fetched now
    ClientDataSet clone;
    // The clone is taken while the header stands on job 20, so it starts with that job's single
    // line.
    clone.CloneCursor(lines);
    EXPECT_EQ(clone.RecordCount(), 1);
    EXPECT_EQ(clone.FieldByName("DESCRIPTION").AsString(), QStringLiteral("Customs"));
    header.First();
    EXPECT_EQ(clone.RecordCount(), 2);
    clone.Append();  // takes the master's key like the detail itself
    clone.FieldByName("SLNO").SetValue(3);
    clone.FieldByName("DESCRIPTION").SetValue(QStringLiteral("Storage"));
    clone.Post();
    // A line posted through the clone appears in the original, because both are cursors over the
    // same records: two lines of job 10 plus the new one make three.
    EXPECT_EQ(lines.RecordCount(), 3);
    EXPECT_EQ(clone.FieldByName("JOB_KEY").AsInteger(), 10);
    header.Last();
    EXPECT_TRUE(clone.IsEmpty());
}

TEST_F(DataSetMasterDetailTest, ADetailWithoutParametersFiltersTheRowsItLoaded)
{
    // Without a :JOB_KEY parameter one open loads the lines of all jobs, and the link has to
    // narrow them by comparing JOB_KEY.
    lines.SetCommandText(QStringLiteral("SELECT * FROM JOBDET ORDER BY JOB_KEY, SLNO"));
    header.Open();
    lines.Open();
    EXPECT_EQ(descriptions(), (QStringList{QStringLiteral("Freight"), QStringLiteral("Handling")}));
    header.Next();
    EXPECT_EQ(descriptions(), (QStringList{QStringLiteral("Customs")}));
    header.DisableControls();  // a walk with controls disabled leaves the detail where it is
    header.Last();
    EXPECT_EQ(descriptions(), (QStringList{QStringLiteral("Customs")}));
    // The header already stands on job 30 here. Enabling the controls lets the detail catch up,
    // and it turns empty.
    header.EnableControls();
    EXPECT_TRUE(lines.IsEmpty());
}

TEST_F(DataSetMasterDetailTest, ANewMasterKeyMovesTheDetailToThatKey)
{
    header.Open();
    lines.Open();
    header.Append();
    // The detail follows the key as soon as it is set, while the new header is still unposted.
    // That is why the line appended below gets 40.
    header.FieldByName("JOB_KEY").SetValue(40);
    header.FieldByName("JOB_NO").SetValue(QStringLiteral("SI/4"));
    EXPECT_TRUE(lines.IsEmpty());
    lines.Append();
    EXPECT_EQ(lines.FieldByName("JOB_KEY").AsInteger(), 40);
    lines.FieldByName("SLNO").SetValue(1);
    lines.FieldByName("DESCRIPTION").SetValue(QStringLiteral("Delivery"));
    lines.Post();
    header.Post();
    Transaction transaction(db);
    // The header row is written before its line, and both belong to one transaction, so neither is
    // stored without the other.
    EXPECT_EQ(header.ApplyUpdates(0), 0);
    EXPECT_EQ(lines.ApplyUpdates(0), 0);
    transaction.commit();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM JOBDET WHERE JOB_KEY = 40")).toInt(), 1);
}

} // namespace

// Uses two sets built in memory, so the link is tested without a database or a statement to run
// again.
TEST(DataSetMasterDetailUnlink, AnUnlinkedDetailShowsEveryRowAgain)
{
    ClientDataSet master;
    master.AddField(QStringLiteral("CODE"), FieldType::String, 8);
    master.CreateDataSet();
    ClientDataSet detail;
    detail.AddField(QStringLiteral("CODE"), FieldType::String, 8);
    detail.CreateDataSet();
    for (const char* code : {"A", "B"}) {
        master.Append();
        master.FieldByName(QStringLiteral("CODE")).SetValue(QLatin1String(code));
        master.Post();
        detail.Append();
        detail.FieldByName(QStringLiteral("CODE")).SetValue(QLatin1String(code));
        detail.Post();
    }
    // The link is made after both rows are in the detail. With the master on A, row B is hidden
    // but not removed, so clearing the link brings the count back to two.
    detail.SetMasterSource(&master, QStringLiteral("CODE"));
    master.First();
    EXPECT_EQ(detail.RecordCount(), 1);
    detail.SetMasterSource(nullptr, {});
    EXPECT_EQ(detail.RecordCount(), 2);
    EXPECT_TRUE(detail.Locate(QStringLiteral("CODE"), QStringLiteral("B")));
}
