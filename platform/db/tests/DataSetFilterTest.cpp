// Filters in the dataset filter syntax, applied on the client.
#include "DataSetTables.h"

#include "platform/db/FilterExpression.h"

using namespace platform::db;
using datasettest::DataSetTest;

namespace {

class DataSetFilterTest : public DataSetTest {
protected:
    std::vector<int> idsShown(ClientDataSet& cds)
    {
        std::vector<int> ids;
        for (cds.First(); !cds.Eof(); cds.Next())
            ids.push_back(cds.FieldByName("ID").AsInteger());
        return ids;
    }
};

TEST_F(DataSetFilterTest, FiltersSelectTheRowsTheyDescribe)
{
    // Rows: 1 Alpha Dubai 100 null 2023-01-05 / 2 Beta Sharjah 250.5 0 / 3 O'Hara Dubai 0 99 / 4 Delta null null 5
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
    };
    ClientDataSet cds;
    openCustomers(cds);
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
    cds.SetFilter(QStringLiteral("CITY = 'Dubai'"));
    cds.SetFiltered(true);
    for (const char* bad : {"CITY = 'Dubai", "NOSUCH = 1", "CITY = ", "(CITY = 'Dubai'", "CITY 'Dubai'", "ID IN 1"})
        EXPECT_THROW(cds.SetFilter(QString::fromLatin1(bad)), DataSetError) << bad;
    EXPECT_EQ(cds.Filter(), QStringLiteral("CITY = 'Dubai'"));
    EXPECT_EQ(idsShown(cds), (std::vector<int>{1, 3}));
}

TEST_F(DataSetFilterTest, ARecordThatNoLongerMatchesLeavesTheViewWhenPosted)
{
    ClientDataSet cds;
    openCustomers(cds);
    cds.SetFilter(QStringLiteral("((TRAN_TYPE_ID = NULL) OR (TRAN_TYPE_ID<>99))"));
    cds.SetFiltered(true);
    cds.First();
    cds.Edit();
    cds.FieldByName("TRAN_TYPE_ID").SetValue(99);
    cds.Post();
    EXPECT_EQ(idsShown(cds), (std::vector<int>{2, 4}));
    cds.Append();
    cds.FieldByName("ID").SetValue(7);
    cds.FieldByName("NAME").SetValue(QStringLiteral("Hidden"));
    cds.FieldByName("TRAN_TYPE_ID").SetValue(99);
    cds.Post();
    EXPECT_EQ(cds.RecordCount(), 2);
    cds.SetFiltered(false);
    EXPECT_EQ(idsShown(cds), (std::vector<int>{1, 2, 3, 4, 7}));
    EXPECT_EQ(cds.ChangeCount(), 2);
}

} // namespace
