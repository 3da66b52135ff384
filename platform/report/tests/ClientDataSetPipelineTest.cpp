/*
 * Prints two in-memory datasets through their pipeline adapters and checks the texts in page
 * order, then the bookmarks that the adapters hand out. A helper fills the datasets, and a master
 * link narrows the lines to the current head, so moving the head's cursor decides which lines the
 * sub-report prints. The bookmark checks cover a record, the position past the end, and the way
 * back from there to the last record.
 */
#include "platform/db/ClientDataSet.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/Paginator.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

#include <gtest/gtest.h>

using platform::db::ClientDataSet;
using platform::db::FieldType;
using namespace report;

namespace {

// Fields have to be added before CreateDataSet, and each row is written between Append and Post. A
// field named "NO" becomes an integer and the others strings, and a row needs at least as many
// values as there are fields.
void fill(ClientDataSet& ds, const QStringList& fields, const std::vector<QVariantList>& rows)
{
    for (const QString& f : fields)
        ds.AddField(f, f == "NO" ? FieldType::Integer : FieldType::String, 20);
    ds.CreateDataSet();
    for (const QVariantList& row : rows) {
        ds.Append();
        for (int i = 0; i < fields.size(); ++i)
            ds.FieldByName(fields[i]).SetValue(row[i]);
        ds.Post();
    }
}

} // namespace

TEST(ClientDataSetPipeline, PrintsMasterAndDetailDatasets)
{
    ClientDataSet heads, lines;
    fill(heads, {"NO", "PARTY"}, {{1, "ACME"}, {2, "BETA"}});
    fill(lines, {"NO", "ITEM"}, {{1, "a"}, {2, "b"}, {1, "c"}});
    // The link takes the address of heads. Because heads is declared first, it is destroyed after
    // lines.
    lines.SetMasterSource(&heads, "NO", "NO");
    ClientDataSetPipeline headPipe(heads), linePipe(lines);

    ReportLayout layout;
    layout.pipeline = "Heads";
    ReportGroup& g = layout.addGroup("Party", "PARTY");
    g.footer.heightMm = 5;
    auto& count = g.footer.add<VariableComponent>("Count", QRectF(0, 0, 20, 5));
    count.aggregate = Aggregate::Count;
    count.reset = ResetScope::Group;
    count.resetGroup = "Party";
    layout.detail.heightMm = 5;
    layout.detail.add<DBTextComponent>("Party", QRectF(0, 0, 40, 5)).data = {"", "PARTY"};
    auto& sub = layout.detail.add<SubReportComponent>("Lines", QRectF(0, 5, 100, 5));
    sub.layout->pipeline = "Lines";
    sub.layout->detail.heightMm = 5;
    sub.layout->detail.add<DBTextComponent>("Item", QRectF(10, 0, 40, 5)).data = {"", "ITEM"};

    const RenderedDocument doc = renderLayout(layout, {{"Heads", &headPipe}, {"Lines", &linePipe}});
    ASSERT_EQ(doc.pages.size(), 1u);
    // Head 1 brings lines a and c, head 2 only b. The count in the footer is 1 for both groups,
    // since it counts the heads in the group and not the lines printed under them.
    EXPECT_EQ(doc.pageTexts(0), QStringList({"ACME", "a", "c", "1", "BETA", "b", "1"}));

    // Bookmarks return to a record and to the position past the last one.
    headPipe.first();
    // With two records, two calls of next() lead from the first past the last, so the second
    // bookmark is taken at the end.
    const qint64 onFirst = headPipe.bookmark();
    headPipe.next();
    headPipe.next();
    ASSERT_TRUE(headPipe.eof());
    const qint64 pastEnd = headPipe.bookmark();
    headPipe.gotoBookmark(onFirst);
    EXPECT_EQ(headPipe.fieldValue("PARTY").toString(), "ACME");
    headPipe.gotoBookmark(pastEnd);
    EXPECT_TRUE(headPipe.eof());
    EXPECT_EQ(headPipe.fieldNames(), QStringList({"NO", "PARTY"}));
}

TEST(ClientDataSetPipeline, ABookmarkOfTheLastRecordReturnsToItFromPastTheEnd)
{
    ClientDataSet one;
    fill(one, {"NO", "ITEM"}, {{1, "only"}});
    ClientDataSetPipeline pipe(one);
    pipe.first();
    const qint64 onIt = pipe.bookmark();
    pipe.next();
    ASSERT_TRUE(pipe.eof());
    // Going back has to clear eof as well as find the record, or a loop that runs until eof would
    // skip it.
    pipe.gotoBookmark(onIt);
    EXPECT_FALSE(pipe.eof());
    EXPECT_EQ(pipe.fieldValue("ITEM").toString(), "only");
}
