#include "platform/report/DataPipeline.h"

#include <gtest/gtest.h>

using report::DetailPipeline;
using report::TablePipeline;

TEST(Pipeline, TableWalksAndReturnsToBookmarks)
{
    TablePipeline t({"CODE", "AMT"}, {{"A", 1}, {"B", 2}, {"C", 3}});
    QStringList seen;
    for (t.first(); !t.eof(); t.next())
        seen << t.fieldValue("CODE").toString();
    EXPECT_EQ(seen, QStringList({"A", "B", "C"}));
    EXPECT_FALSE(t.fieldValue("CODE").isValid()); // past the end reads as empty
    t.first();
    t.next();
    const qint64 mark = t.bookmark();
    t.next();
    t.gotoBookmark(mark);
    EXPECT_EQ(t.fieldValue("code").toString(), "B"); // field names are matched case-insensitively
    EXPECT_THROW(t.appendRow({"D"}), std::invalid_argument);
}

TEST(Pipeline, DetailFollowsMasterRow)
{
    TablePipeline master({"NO"}, {{1}, {2}, {3}});
    TablePipeline lines({"NO", "ITEM"}, {{1, "a"}, {2, "b"}, {1, "c"}, {QVariant(), "orphan"}, {qint64(2), "d"}});
    DetailPipeline detail(master, lines, {{"NO", "NO"}});
    QStringList perMaster;
    for (master.first(); !master.eof(); master.next()) {
        QString items;
        for (detail.first(); !detail.eof(); detail.next())
            items += detail.fieldValue("ITEM").toString();
        perMaster << items;
    }
    // Integer widths differ between master and detail (int and int64) and still match; a null
    // key never matches.
    EXPECT_EQ(perMaster, QStringList({"ac", "bd", ""}));
}
