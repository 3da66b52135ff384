// Dataset helpers: sums that leave the cursor alone, and fields that exist.
#include "app/shared/DataSetProcs.h"
#include "platform/db/ClientDataSet.h"

#include <gtest/gtest.h>

using namespace platform::db;

namespace {

// An empty dataset sums to 0. The three rows give 1.25 + 2.5 + 4 = 7.75, with row 2 still current
// and no scroll event raised.
TEST(DataSetProcsTest, SumsKeepTheCurrentRowAndFireNothing)
{
    ClientDataSet lines;
    lines.AddField("AMOUNT", FieldType::Float);
    lines.AddCalcField("DOUBLED", FieldType::Float);
    lines.CreateDataSet();
    EXPECT_EQ(SumFloatField(lines.FieldByName("AMOUNT")), 0.0);
    for (double amount : {1.25, 2.5, 4.0}) {
        lines.Append();
        lines.FieldByName("AMOUNT").SetValue(amount);
        lines.Post();
    }
    lines.SetRecNo(2);
    int scrolls = 0;
    lines.AfterScroll = [&](ClientDataSet&) { ++scrolls; };
    EXPECT_DOUBLE_EQ(SumFloatField(lines.FieldByName("AMOUNT")), 7.75);
    EXPECT_EQ(lines.RecNo(), 2);
    EXPECT_EQ(scrolls, 0);
    // The filter hides 1.25, which leaves 2.5 + 4 = 6.5.
    lines.SetFilter("AMOUNT > 2");
    lines.SetFiltered(true);
    EXPECT_DOUBLE_EQ(SumFloatField(lines.FieldByName("AMOUNT")), 6.5);  // the rows it shows

    // Names match without regard to case, and a calculated field such as DOUBLED does not count as
    // existing.
    EXPECT_TRUE(FieldExists(lines, "amount"));
    EXPECT_FALSE(FieldExists(lines, "DOUBLED"));
    EXPECT_FALSE(FieldExistsEx(lines, "MISSING"));
}

} // namespace
