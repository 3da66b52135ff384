// Filters in the dataset filter syntax, applied on the client.
#include "DataSetTables.h"

#include "platform/db/FilterExpression.h"

#include <QThread>
#include <memory>

using namespace platform::db;
using datasettest::DataSetTest;

namespace {

// Checks which rows a client-side filter shows, which filter texts are refused, and how the view
// reacts when records change. SetFilter parses the text and throws DataSetError if it is wrong;
// SetFiltered switches the filter on. idsShown then walks the dataset, so a test compares the IDs
// a user would see. Rows hidden by a filter stay in the dataset and in its change log.
class DataSetFilterTest : public DataSetTest {
protected:
    // Walks with First and Next, which visit only rows that pass the filter. It moves the cursor,
    // so callers must position it again before editing.
    std::vector<int> idsShown(ClientDataSet& cds)
    {
        std::vector<int> ids;
        for (cds.First(); !cds.Eof(); cds.Next())
            ids.push_back(cds.FieldByName("ID").AsInteger());
        return ids;
    }
};

// Each case pairs a filter with the IDs it must show. For example, "NAME = 5 OR NAME > 'Delta'"
// reads 5 as text because NAME is a text field; no name is "5", and only O'Hara sorts after Delta,
// which gives 3.
TEST_F(DataSetFilterTest, FiltersSelectTheRowsTheyDescribe)
{
    // Rows: ID NAME CITY CREDIT TRAN_TYPE_ID JOINED ACTIVE OPENS
    //   1 Alpha  Dubai   100   null 2023-01-05 true  10:00
    //   2 Beta   Sharjah 250.5 0    2023-06-01 false 08:30
    //   3 O'Hara Dubai   0     99   2024-02-29 true  null
    //   4 Delta  null    null  5    null       null  10:00
    const std::vector<std::pair<QString, std::vector<int>>> cases = {
        {QStringLiteral("((TRAN_TYPE_ID = NULL) OR (TRAN_TYPE_ID<>99))"), {1, 2, 4}},
        {QStringLiteral("TRAN_TYPE_ID<>99"), {2, 4}},  // a null compares as neither equal nor unequal
        {QStringLiteral("TRAN_TYPE_ID <> NULL"), {2, 3, 4}},
        {QStringLiteral("city='Dubai' AND credit > 50"), {1}},
        {QStringLiteral("NAME = 'O''Hara'"), {3}},
        {QStringLiteral("tran_type_id in (0,5)"), {2, 4}},
        {QStringLiteral("NOT (CITY IS NULL)"), {1, 2, 3}},
        {QStringLiteral("CITY IS NULL OR ID >= 3"), {3, 4}},
        {QStringLiteral("1=1 and (CITY<>'Dubai')"), {2}},
        {QStringLiteral("JOINED < '2024-01-01'"), {1, 2}},
        {QStringLiteral("CREDIT <= 100.0 AND CREDIT >= -1"), {1, 3}},
        {QStringLiteral(""), {1, 2, 3, 4}},
        // LIKE with '%' for any run of characters and '_' for one, case-sensitive
        {QStringLiteral("NAME LIKE 'A%'"), {1}},
        {QStringLiteral("NAME LIKE '%a'"), {1, 2, 3, 4}},
        {QStringLiteral("NAME LIKE '_e%'"), {2, 4}},
        {QStringLiteral("NAME NOT LIKE '%l%'"), {2, 3}},
        {QStringLiteral("CITY LIKE 'Dub_i'"), {1, 3}},
        {QStringLiteral("NAME LIKE 'alpha'"), {}},
        {QStringLiteral("NAME LIKE 'O''H%' OR NAME LIKE '%ph_'"), {1, 3}},
        {QStringLiteral("CITY LIKE '%'"), {1, 2, 3}},  // a null matches no pattern
        // values are read as the field's type; text compares as text only for text fields
        {QStringLiteral("OPENS = '10:00'"), {1, 4}},
        {QStringLiteral("OPENS = '10:00:00'"), {1, 4}},
        {QStringLiteral("OPENS < '09:00'"), {2}},
        {QStringLiteral("ACTIVE = 'True'"), {1, 3}},
        {QStringLiteral("ACTIVE = 'false'"), {2}},
        {QStringLiteral("ID = '3'"), {3}},
        {QStringLiteral("ID IN ('2', 4)"), {2, 4}},
        {QStringLiteral("CREDIT > '100'"), {2}},
        {QStringLiteral("JOINED >= '29/02/2024'"), {3}},
        {QStringLiteral("NAME = 5 OR NAME > 'Delta'"), {3}},
    };
    ClientDataSet cds;
    openCustomers(cds);
    // Switched on once before the loop: each SetFilter then takes effect at once, and the empty
    // text shows all rows even while filtering is on.
    cds.SetFiltered(true);
    for (const auto& [filter, expected] : cases) {
        cds.SetFilter(filter);
        EXPECT_EQ(idsShown(cds), expected) << filter.toStdString();
    }
}

TEST_F(DataSetFilterTest, MalformedFiltersAreRefusedAndTheOldFilterStays)
{
    ClientDataSet cds;
    openCustomers(cds);
    // A valid filter is set first, so that the end of the test can show it survived every refusal.
    cds.SetFilter(QStringLiteral("CITY = 'Dubai'"));
    cds.SetFiltered(true);
    // The second text is only a part of the expected message, enough to tell the reasons for
    // refusal apart.
    const std::vector<std::pair<QString, QString>> refused = {
        {QStringLiteral("CITY = 'Dubai"), QStringLiteral("unterminated string")},
        {QStringLiteral("NOSUCH = 1"), QStringLiteral("unknown field")},
        {QStringLiteral("CITY = "), QStringLiteral("unexpected end")},
        {QStringLiteral("(CITY = 'Dubai'"), QStringLiteral("\")\" expected")},
        {QStringLiteral("CITY 'Dubai'"), QStringLiteral("comparison expected")},
        {QStringLiteral("ID IN 1"), QStringLiteral("\"(\" expected")},
        // a value the field cannot take is an error that names it, never a comparison of texts
        {QStringLiteral("JOINED < 'tomorrow'"), QStringLiteral("'tomorrow' is not a valid date value for field 'JOINED'")},
        {QStringLiteral("ID = 'three'"), QStringLiteral("'three'")},
        {QStringLiteral("OPENS = '25:00'"), QStringLiteral("'25:00'")},
        {QStringLiteral("ACTIVE = 'yes'"), QStringLiteral("'yes'")},
        {QStringLiteral("ID IN (1, 'x')"), QStringLiteral("'x'")},
        {QStringLiteral("CREDIT LIKE '1%'"), QStringLiteral("LIKE needs a text field")},
        // input that would otherwise exhaust the stack
        {QString(6000, QLatin1Char('(')) + QStringLiteral("ID = 1") + QString(6000, QLatin1Char(')')),
         QStringLiteral("nested more than 100 levels deep")},
        {QStringLiteral("NOT ").repeated(20000) + QStringLiteral("ID = 1"), QStringLiteral("nested more than 100 levels deep")},
    };
    for (const auto& [bad, reason] : refused) {
        try {
            cds.SetFilter(bad);
            // Records the failure and goes on, so one accepted filter does not hide the rest. The
            // text is cut because the nested inputs are very long: 20000 times "NOT " alone is
            // 80000 characters.
            ADD_FAILURE() << "accepted " << bad.left(80).toStdString();
        } catch (const DataSetError& e) {
            EXPECT_TRUE(e.message().contains(reason)) << e.message().left(300).toStdString();
        }
    }
    EXPECT_EQ(cds.Filter(), QStringLiteral("CITY = 'Dubai'"));
    // Checks the rows as well as the text, since a refused filter could leave Filter() intact and
    // still disturb what is shown.
    EXPECT_EQ(idsShown(cds), (std::vector<int>{1, 3}));
}

TEST_F(DataSetFilterTest, LongChainsOfConditionsNeedNoDeepRecursion)
{
    ClientDataSet cds;
    openCustomers(cds);
    QStringList conditions;
    // Even positions get "(ID < 4)" and odd ones the city. Joined by AND they leave the Dubai rows
    // below 4, which are 1 and 3; joined by OR they let through 1, 2 and 3.
    for (int i = 0; i < 100000; ++i)
        conditions << (i % 2 ? QStringLiteral("CITY = 'Dubai'") : QStringLiteral("(ID < 4)"));
    const QString allOf = conditions.join(QStringLiteral(" AND "));
    const QString anyOf = QStringLiteral("ID = 2 OR ") + conditions.join(QStringLiteral(" OR "));
    // Exactly 100 levels, the deepest nesting still accepted, as the refusal speaks of more than
    // 100.
    const QString deepest = QString(100, QLatin1Char('(')) + QStringLiteral("ID = 4") + QString(100, QLatin1Char(')'));
    // On a thread with a small stack, as filters of a worker would run.
    std::vector<std::vector<int>> shown;
    QString failure;
    // QThread::create hands the thread to the caller, so the unique_ptr deletes it, which is
    // allowed only once it has finished.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            cds.SetFilter(allOf);
            cds.SetFiltered(true);
            shown.push_back(idsShown(cds));
            cds.SetFilter(anyOf);
            shown.push_back(idsShown(cds));
            cds.SetFilter(deepest);
            shown.push_back(idsShown(cds));
            cds.SetFilter(QString());
        } catch (const std::exception& e) {
            // An exception must not leave the thread's function, so its text is carried out and
            // checked after the thread has ended.
            failure = QString::fromUtf8(e.what()).left(200);
        }
    }));
    // The stack size takes effect only if it is set before start. With 1 MiB, recursion per
    // condition over 100000 conditions would be likely to overflow.
    worker->setStackSize(1024 * 1024);
    worker->start();
    // The worker uses cds, shown and failure by reference without a lock, so the test must not
    // touch them before this returns.
    worker->wait();
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    EXPECT_EQ(shown, (std::vector<std::vector<int>>{{1, 3}, {1, 2, 3}, {4}}));
}

TEST_F(DataSetFilterTest, ARecordThatNoLongerMatchesLeavesTheViewWhenPosted)
{
    ClientDataSet cds;
    openCustomers(cds);
    cds.SetFilter(QStringLiteral("((TRAN_TYPE_ID = NULL) OR (TRAN_TYPE_ID<>99))"));
    cds.SetFiltered(true);
    cds.First();
    cds.Edit();
    // The row had a null here and passed through the first half of the filter. With 99 both halves
    // fail, so posting removes it from the view.
    cds.FieldByName("TRAN_TYPE_ID").SetValue(99);
    cds.Post();
    EXPECT_EQ(idsShown(cds), (std::vector<int>{2, 4}));
    cds.Append();
    cds.FieldByName("ID").SetValue(7);
    cds.FieldByName("NAME").SetValue(QStringLiteral("Hidden"));
    cds.FieldByName("TRAN_TYPE_ID").SetValue(99);
    cds.Post();
    // RecordCount counts only the rows that pass the filter: 2 and 4, not the edited row 1 or the
    // new row 7.
    EXPECT_EQ(cds.RecordCount(), 2);
    cds.SetFiltered(false);
    EXPECT_EQ(idsShown(cds), (std::vector<int>{1, 2, 3, 4, 7}));
    // Both changes were logged although neither row was visible after its Post.
    EXPECT_EQ(cds.ChangeCount(), 2);
}

} // namespace
