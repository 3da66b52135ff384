// The order of dataset and field events, refusals from handlers and the silent abort.
#include "DataSetTables.h"

#include <gmock/gmock.h>

using namespace platform::db;
using datasettest::DataSetTest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Pins down the order in which a ClientDataSet and its fields fire events, and what state is left
// when a handler throws or replaces itself. The handlers are plain assignable slots, mostly set
// before openCustomers so that they also see the opening. Most tests drive a dataset over the four
// CUSTOMER rows and then check its state, cursor and change log; record and takeEvents serve the
// test that compares whole event sequences. Later tests cover calculated and lookup fields, which
// are worked out when read, and cursor movement.
class DataSetEventsTest : public DataSetTest {
protected:
    // Records every event of the dataset and of its NAME field, in the order they fire.
    void record(ClientDataSet& cds)
    {
        // Builds one handler per event name. It keeps only the pointer, which is enough because
        // string literals live as long as the program; it also captures the fixture, so the
        // dataset must not outlive it.
        const auto log = [this](const char* name) { return [this, name](ClientDataSet&) { events.push_back(name); }; };
        cds.BeforeOpen = log("BeforeOpen");
        cds.AfterOpen = log("AfterOpen");
        cds.BeforeInsert = log("BeforeInsert");
        cds.AfterInsert = log("AfterInsert");
        cds.BeforeEdit = log("BeforeEdit");
        cds.AfterEdit = log("AfterEdit");
        cds.BeforePost = log("BeforePost");
        cds.AfterPost = log("AfterPost");
        cds.BeforeCancel = log("BeforeCancel");
        cds.AfterCancel = log("AfterCancel");
        cds.BeforeDelete = log("BeforeDelete");
        cds.AfterDelete = log("AfterDelete");
        cds.BeforeScroll = log("BeforeScroll");
        cds.AfterScroll = log("AfterScroll");
        // Filling NAME here makes the field events appear between OnNewRecord and AfterInsert, and
        // gives the appended row the value that the required field needs for Post.
        cds.OnNewRecord = [this](ClientDataSet& ds) {
            events.push_back("OnNewRecord");
            ds.FieldByName("NAME").SetValue(QStringLiteral("New"));
        };
        // The field is created by name before the dataset opens, so its handlers are in place from
        // the start.
        Field& name = cds.AddField(QStringLiteral("NAME"));
        name.OnValidate = [this](Field&) { events.push_back("NAME.OnValidate"); };
        name.OnChange = [this](Field&) { events.push_back("NAME.OnChange"); };
    }

    // Empties the log while returning it, so each comparison sees only the events since the last
    // one.
    std::vector<std::string> takeEvents() { return std::exchange(events, {}); }

    std::vector<std::string> events;
};

TEST_F(DataSetEventsTest, EventsFireInThePlatformsOrder)
{
    ClientDataSet cds;
    record(cds);
    openCustomers(cds);
    EXPECT_THAT(takeEvents(), ElementsAre("BeforeOpen", "AfterOpen", "AfterScroll"));

    struct Step {
        const char* what;
        std::function<void()> run;
        std::vector<std::string> expected;
    };
    // The steps share one dataset and each starts where the one before ended, so they cannot be
    // reordered. In "edit and move on", First posts the open edit by itself, which puts BeforePost
    // and AfterPost ahead of the scroll events. The delete then hits Alpha, on which First left
    // the cursor.
    const std::vector<Step> steps = {
        {"append", [&] { cds.Append(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "NAME.OnValidate", "NAME.OnChange", "AfterInsert", "AfterScroll"}},
        {"post insert", [&] { cds.Post(); }, {"BeforePost", "AfterPost"}},
        {"edit", [&] { cds.Edit(); }, {"BeforeEdit", "AfterEdit"}},
        {"assign", [&] { cds.FieldByName("NAME").SetValue(QStringLiteral("Changed")); },
         {"NAME.OnValidate", "NAME.OnChange"}},
        {"cancel", [&] { cds.Cancel(); }, {"BeforeCancel", "AfterCancel"}},
        {"edit and move on", [&] { cds.Edit(); cds.FieldByName("NAME").SetValue(QStringLiteral("Moved")); cds.First(); },
         {"BeforeEdit", "AfterEdit", "NAME.OnValidate", "NAME.OnChange", "BeforePost", "AfterPost", "BeforeScroll",
          "AfterScroll"}},
        {"delete", [&] { cds.Delete(); }, {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        {"insert and cancel", [&] { cds.Insert(); cds.Cancel(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "NAME.OnValidate", "NAME.OnChange", "AfterInsert",
          "AfterScroll", "BeforeCancel", "AfterCancel"}},
    };
    for (const Step& step : steps) {
        step.run();
        // The whole sequence must match, so an extra event fails the step just as a missing one
        // does.
        EXPECT_THAT(takeEvents(), ElementsAreArray(step.expected)) << step.what;
    }
    // The appended row was posted, renamed when the cursor moved on, and stays new; the first
    // row was deleted.
    EXPECT_EQ(cds.RecordCount(), 4);
    // Cancelling the last insert returned the cursor to the row it stood on before, Beta, which
    // had moved up when Alpha was deleted.
    EXPECT_EQ(cds.FieldByName("NAME").AsString(), QStringLiteral("Beta"));
    cds.Last();
    EXPECT_EQ(cds.FieldByName("NAME").AsString(), QStringLiteral("Moved"));
    EXPECT_EQ(cds.RecordStatus(), UpdateStatus::Inserted);
    // Editing a row that is itself still a pending insert adds no second change, so there is one
    // insert and one delete. The cancelled steps leave nothing.
    EXPECT_EQ(cds.ChangeCount(), 2);
}

TEST_F(DataSetEventsTest, OnValidateSeesTheNewValueAndARefusalKeepsTheOld)
{
    ClientDataSet cds;
    Field& credit = cds.AddField(QStringLiteral("CREDIT"));
    std::vector<double> seen;
    // During validation the field already reads as the new value. Throwing puts the previous value
    // back, which is why -5 is seen here and yet the field still holds 120.
    credit.OnValidate = [&](Field& f) {
        seen.push_back(f.AsFloat());
        if (f.AsFloat() < 0)
            throw std::runtime_error("Cannot accept negative amount");
    };
    openCustomers(cds);
    cds.Edit();
    credit.SetAsFloat(120);
    EXPECT_THROW(credit.SetAsFloat(-5), std::runtime_error);
    EXPECT_EQ(credit.AsFloat(), 120.0);
    EXPECT_EQ(seen, (std::vector<double>{120, -5}));
    cds.Post();
    EXPECT_EQ(credit.AsFloat(), 120.0);
    // Posting does not move the old value on: it stays what was read from the database, 100, since
    // nothing has been applied.
    EXPECT_EQ(credit.OldValue().toDouble(), 100.0);
}

TEST_F(DataSetEventsTest, ASilentAbortStopsTheOperationWithoutChangingAnything)
{
    ClientDataSet cds;
    cds.BeforeDelete = [](ClientDataSet&) { Abort(); };
    cds.BeforeEdit = [](ClientDataSet& ds) {
        if (ds.FieldByName("ID").AsInteger() == 2)
            Abort();
    };
    openCustomers(cds);
    EXPECT_THROW(cds.Delete(), SilentAbort);
    EXPECT_EQ(cds.RecordCount(), 4);
    EXPECT_EQ(cds.ChangeCount(), 0);
    // The BeforeEdit handler aborts only for ID 2, so the cursor has to be moved there first.
    cds.Next();
    EXPECT_THROW(cds.Edit(), SilentAbort);
    EXPECT_EQ(cds.State(), DataSetState::Browse);
}

TEST_F(DataSetEventsTest, ARefusalInOnNewRecordLeavesNoNewRecord)
{
    ClientDataSet cds;
    cds.OnNewRecord = [](ClientDataSet&) { throw std::runtime_error("Period is Closed, Can't create/alter transaction."); };
    openCustomers(cds);
    // Starting from the second row lets the check on ID 2 tell a restored cursor from one that was
    // reset to the first row.
    cds.Next();
    EXPECT_THROW(cds.Insert(), std::runtime_error);
    EXPECT_EQ(cds.State(), DataSetState::Browse);
    EXPECT_EQ(cds.RecordCount(), 4);
    EXPECT_EQ(cds.FieldByName("ID").AsInteger(), 2);
    EXPECT_EQ(cds.ChangeCount(), 0);
}

TEST_F(DataSetEventsTest, ARefusalInBeforePostKeepsTheRecordInEdit)
{
    ClientDataSet cds;
    cds.BeforePost = [](ClientDataSet& ds) {
        if (ds.FieldByName("CITY").IsNull())
            throw std::runtime_error("City missing");
    };
    openCustomers(cds);
    cds.Append();
    cds.FieldByName("NAME").SetValue(QStringLiteral("Echo"));
    EXPECT_THROW(cds.Post(), std::runtime_error);
    // The refused Post leaves the new record open with its values, so only the missing city has to
    // be added before posting again.
    EXPECT_EQ(cds.State(), DataSetState::Insert);
    cds.FieldByName("CITY").SetValue(QStringLiteral("Ajman"));
    cds.Post();
    EXPECT_EQ(cds.State(), DataSetState::Browse);
    EXPECT_EQ(cds.RecordCount(), 5);
}

TEST_F(DataSetEventsTest, RequiredFieldsFromTheTableMustHaveAValue)
{
    ClientDataSet cds;
    openCustomers(cds);
    EXPECT_TRUE(cds.FieldByName("NAME").Required());
    EXPECT_FALSE(cds.FieldByName("CITY").Required());
    EXPECT_EQ(cds.FieldByName("NAME").Size(), 40);
    EXPECT_EQ(cds.FieldByName("JOINED").DataType(), FieldType::Date);
    EXPECT_EQ(cds.FieldByName("NOTES").DataType(), FieldType::Memo);
    cds.Append();
    // With the key filled in, NAME is the only required value left out that the message can name.
    cds.FieldByName("ID").SetValue(9);
    try {
        cds.Post();
        FAIL() << "posted without NAME";
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Field 'NAME' must have a value"));
    }
}

TEST_F(DataSetEventsTest, CalculatedAndLookupFieldsFollowTheRecordBeingRead)
{
    ClientDataSet cities;
    cities.AddField(QStringLiteral("CITY"), FieldType::String, 20);
    cities.AddField(QStringLiteral("COUNTRY"), FieldType::String, 20);
    cities.CreateDataSet();
    for (const char* city : {"Dubai", "Sharjah"}) {
        cities.Append();
        cities.FieldByName("CITY").SetValue(QString::fromLatin1(city));
        cities.FieldByName("COUNTRY").SetValue(QStringLiteral("UAE"));
        cities.Post();
    }

    ClientDataSet cds;
    cds.AddCalcField(QStringLiteral("DOUBLE_CREDIT"), FieldType::Float);
    // COUNTRY is found by taking this record's CITY, looking for it in the CITY field of cities
    // and returning that row's COUNTRY.
    cds.AddLookupField(QStringLiteral("COUNTRY"), FieldType::String, 20, QStringLiteral("CITY"), cities,
                       QStringLiteral("CITY"), QStringLiteral("COUNTRY"));
    int calculations = 0;
    cds.OnCalcFields = [&](ClientDataSet& ds) {
        ++calculations;
        // Calculated fields can be written only in this state; the same assignment from outside
        // throws, as the last line of the test checks.
        EXPECT_EQ(ds.State(), DataSetState::CalcFields);
        ds.FieldByName("DOUBLE_CREDIT").SetValue(ds.FieldByName("CREDIT").AsFloat() * 2);
    };
    openCustomers(cds);
    Field& doubled = cds.FieldByName("DOUBLE_CREDIT");
    EXPECT_EQ(doubled.AsFloat(), 200.0);
    EXPECT_EQ(doubled.AsFloat(), 200.0);
    EXPECT_EQ(calculations, 1);  // once per record, not per read
    EXPECT_EQ(cds.FieldByName("COUNTRY").AsString(), QStringLiteral("UAE"));
    cds.Edit();
    cds.FieldByName("CREDIT").SetValue(10.5);
    // Assigning CREDIT makes the stored result out of date, so the next read calculates again:
    // 10.5 * 2 = 21.
    EXPECT_EQ(doubled.AsFloat(), 21.0);
    cds.FieldByName("CITY").SetValue(QStringLiteral("Nowhere"));
    // A key without a match in the lookup dataset gives null rather than the earlier country.
    EXPECT_TRUE(cds.FieldByName("COUNTRY").IsNull());
    cds.Cancel();
    // A record being inserted, too.
    cds.Append();
    cds.FieldByName("CITY").SetValue(QStringLiteral("Sharjah"));
    cds.FieldByName("CREDIT").SetValue(3);
    EXPECT_EQ(cds.FieldByName("COUNTRY").AsString(), QStringLiteral("UAE"));
    EXPECT_EQ(doubled.AsFloat(), 6.0);
    cds.Cancel();
    cds.First();
    cds.Next();
    // Beta's credit is 250.5, so the result follows the cursor: 250.5 * 2 = 501.
    EXPECT_EQ(doubled.AsFloat(), 501.0);
    // ValueAt counts rows from 0 while RecNo counts from 1, so row 0 is Alpha and the cursor stays
    // on record 2.
    EXPECT_EQ(cds.ValueAt(0, doubled).toDouble(), 200.0);  // another row, cursor unmoved
    EXPECT_EQ(cds.RecNo(), 2);
    EXPECT_THROW(doubled.SetValue(1), DataSetError);
}

TEST_F(DataSetEventsTest, ADetachedHandlerIsAttachedAgainAfterAFailure)
{
    ClientDataSet cds;
    int posts = 0;
    cds.AfterPost = [&](ClientDataSet&) { ++posts; };
    openCustomers(cds);
    try {
        // Empties the slot for the length of the try block. Unwinding destroys this object before
        // the catch clause runs, so the handler is back even though the block ends in a throw.
        DetachHandler off(cds.AfterPost);
        cds.Edit();
        cds.FieldByName("CITY").SetValue(QStringLiteral("Ajman"));
        cds.Post();
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(posts, 0);
    cds.Edit();
    // A Post without any changed value still fires AfterPost, which shows that the handler is
    // attached again.
    cds.Post();
    EXPECT_EQ(posts, 1);
}

// Counts the live copies of a handler's captured state, so that a test can tell whether the
// handler that is running still exists without touching it.
int probesAlive = 0;
// The declared copy constructor suppresses the implicit move, so moving a closure that holds a
// Probe copies it and the count stays exact.
struct Probe {
    Probe() { ++probesAlive; }
    Probe(const Probe&) { ++probesAlive; }
    ~Probe() { --probesAlive; }
};

TEST_F(DataSetEventsTest, AHandlerThatReplacesOrDetachesItselfRunsToItsEnd)
{
    ClientDataSet cds;
    Field& city = cds.AddField(QStringLiteral("CITY"));
    openCustomers(cds);
    bool aliveAfterReplacing = false;
    // A handler with state of its own replaces itself, then reads that state.
    cds.BeforeEdit = [probe = Probe(), &aliveAfterReplacing](ClientDataSet& ds) {
        // Clearing the slot would destroy the closure that is now running unless the dataset keeps
        // it alive for the length of the call.
        ds.BeforeEdit = nullptr;
        aliveAfterReplacing = probesAlive > 0;
    };
    // The temporaries from the assignment are gone, leaving just the instance in the slot.
    ASSERT_EQ(probesAlive, 1);
    cds.Edit();
    EXPECT_TRUE(aliveAfterReplacing);
    // The running handler may outlive its slot only until the call ends; afterwards its state must
    // be released.
    EXPECT_EQ(probesAlive, 0);
    cds.Cancel();
    // Small handlers: the one running must keep its own captures after the slot changes.
    int first = 0, second = 0;
    cds.AfterEdit = [&first, &second](ClientDataSet& ds) {
        ds.AfterEdit = [&second](ClientDataSet&) { ++second; };
        // Reads a capture after the slot has been overwritten. The first Edit raises first to 1
        // and installs the replacement, and the second Edit runs only that one, hence 1 and 1.
        ++first;
    };
    cds.Edit();
    cds.Cancel();
    cds.Edit();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    cds.Cancel();
    std::vector<QString> cities;
    city.OnChange = [&cities](Field& f) {
        DetachHandler off(f.OnChange);  // the assignment below must not come back here
        cities.push_back(f.AsString());
        f.SetValue(f.AsString().toUpper());
    };
    cds.Edit();
    city.SetValue(QStringLiteral("Ajman"));
    // One entry shows that the inner assignment of AJMAN did not call the handler again; without
    // the detaching it would call itself without end.
    EXPECT_EQ(cities, (std::vector<QString>{QStringLiteral("Ajman")}));
    EXPECT_EQ(city.AsString(), QStringLiteral("AJMAN"));
    city.SetValue(QStringLiteral("Ras al Khaimah"));  // attached again
    EXPECT_EQ(cities.size(), 2u);
}

TEST_F(DataSetEventsTest, NavigationFollowsThePlatformsEofAndBof)
{
    ClientDataSet cds;
    openCustomers(cds);
    EXPECT_TRUE(cds.Bof());
    std::vector<int> ids;
    for (cds.First(); !cds.Eof(); cds.Next())
        ids.push_back(cds.FieldByName("ID").AsInteger());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4}));
    // Next on the last row sets Eof but leaves the cursor on that row, so the loop ends on record
    // 4 and not behind it.
    EXPECT_EQ(cds.RecNo(), 4);
    cds.Last();
    EXPECT_TRUE(cds.Eof());
    // Ignoring case and matching only the beginning, "o'h" finds O'Hara.
    EXPECT_TRUE(cds.Locate(QStringLiteral("NAME"), QStringLiteral("o'h"), {.caseInsensitive = true, .partialKey = true}));
    EXPECT_EQ(cds.FieldByName("ID").AsInteger(), 3);
    // Field names are separated by semicolons and matched with the values in order. The only row
    // with ID 2 is in Sharjah, so nothing fits, and a failed Locate leaves the cursor where it
    // was.
    EXPECT_FALSE(cds.Locate(QStringLiteral("CITY;ID"), {QStringLiteral("Dubai"), 2}));
    EXPECT_EQ(cds.FieldByName("ID").AsInteger(), 3);
    // Lookup reads a value from another row without moving there, so the bookmark taken next still
    // marks ID 3.
    EXPECT_EQ(cds.Lookup(QStringLiteral("ID"), {2}, QStringLiteral("CITY")).toString(), QStringLiteral("Sharjah"));
    const Bookmark mark = cds.GetBookmark();
    cds.First();
    cds.GotoBookmark(mark);
    EXPECT_EQ(cds.FieldByName("ID").AsInteger(), 3);
    // Starting at ID 3 the loop removes 3 and 4, then steps back through 2 and 1. Eof therefore
    // must not become true while rows remain.
    while (!cds.Eof())
        cds.Delete();  // after the last record goes the cursor stands on the new last one
    EXPECT_TRUE(cds.IsEmpty());
}

} // namespace
