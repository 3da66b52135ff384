// Page breaking on small pages where every millimetre is known: groups kept together, the
// new-page threshold, repeated group headers, growing memos, blocks taller than a page,
// sections with their own numbering, and crosstab totals.
#include "platform/report/Crosstab.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Paginator.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportUnits.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

#include <gtest/gtest.h>
#include <map>

using namespace report;

namespace {

// 100 x 100 mm pages without margins; a group per G with a 10 mm header; 10 mm detail rows.
std::unique_ptr<ReportLayout> smallLayout()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->pipeline = "Rows";
    layout->page.paper = QPageSize::Custom;
    layout->page.customSizeMm = QSizeF(100, 100);
    layout->page.marginsMm = QMarginsF(0, 0, 0, 0);
    // Header and rows are all 10 mm, so a page holds exactly ten bands and the break positions can
    // be counted by hand.
    ReportGroup& g = layout->addGroup("G", "G");
    g.header.heightMm = 10;
    g.header.add<DBTextComponent>("GroupName", QRectF(0, 0, 50, 10)).data = {"", "G"};
    layout->detail.heightMm = 10;
    layout->detail.add<DBTextComponent>("Item", QRectF(10, 0, 50, 10)).data = {"", "ITEM"};
    return layout;
}

// Rows of a group are adjacent and numbered from 1: {"A", 2} gives A1 and A2, both with G set to
// A.
TablePipeline rows(std::initializer_list<std::pair<const char*, int>> groups)
{
    TablePipeline t({"G", "ITEM"});
    for (const auto& [name, count] : groups)
        for (int i = 1; i <= count; ++i)
            t.appendRow({name, QStringLiteral("%1%2").arg(name).arg(i)});
    return t;
}

RenderedDocument render(ReportLayout& layout, TablePipeline& data)
{
    // A fixed print time keeps the result independent of the clock.
    return renderLayout(layout, {{"Rows", &data}}, QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
}

} // namespace

// A takes 70 mm with its header, which leaves 30 mm; B needs 60 mm. Flowing, B's header and two
// rows fill the first page. Kept together, B moves whole, since 60 mm fits on an empty page.
TEST(Pagination, KeepTogetherMovesAGroupThatFitsOnAFreshPage)
{
    auto data = rows({{"A", 6}, {"B", 5}});
    auto flowing = smallLayout();
    const RenderedDocument flowed = render(*flowing, data);
    ASSERT_EQ(flowed.pages.size(), 2u);
    // The first seven texts are A's header and its six rows.
    EXPECT_EQ(flowed.pageTexts(0).mid(7), QStringList({"B", "B1", "B2"})); // B is split

    auto kept = smallLayout();
    kept->groups[0].keepTogether = true;
    const RenderedDocument together = render(*kept, data);
    ASSERT_EQ(together.pages.size(), 2u);
    EXPECT_EQ(together.pageTexts(0).size(), 7);
    EXPECT_EQ(together.pageTexts(1).front(), "B");

    // A group longer than a page cannot be kept and flows.
    auto longData = rows({{"A", 2}, {"B", 12}});
    // B now needs 130 mm, more than any page offers, so moving it would gain nothing. It starts
    // right after A's 30 mm, and the 160 mm in all still take two pages.
    const RenderedDocument overlong = render(*kept, longData);
    EXPECT_EQ(overlong.pages.size(), 2u);
    EXPECT_TRUE(overlong.pageTexts(0).contains("B1"));
}

TEST(Pagination, ThresholdAndRepeatedHeaders)
{
    auto data = rows({{"A", 6}, {"B", 5}});
    auto layout = smallLayout();
    // Without the threshold B's header and two rows would still fit here, as in the flowing case
    // above; 30 mm is less than the 31 mm asked for, so B starts a new page.
    layout->groups[0].newPageThresholdMm = 31; // 30 mm remain after A
    const RenderedDocument doc = render(*layout, data);
    EXPECT_EQ(doc.pageTexts(1).front(), "B");

    auto repeated = smallLayout();
    repeated->groups[0].reprintHeaderOnNewPage = true;
    // The header and A1 to A9 fill the first page, leaving six rows for the second.
    auto many = rows({{"A", 15}});
    const RenderedDocument r = render(*repeated, many);
    ASSERT_EQ(r.pages.size(), 2u);
    EXPECT_EQ(r.pageTexts(1).front(), "A");          // the header again
    EXPECT_EQ(r.pageTexts(1).at(1), "A10");          // then the rows that did not fit
    // The count compares whole texts, so A10 and the later rows do not add to it.
    EXPECT_EQ(r.pageTexts(1).count("A"), 1);
}

TEST(Pagination, WhatStartsBesideAChildSubReportPrintsBeforeIt)
{
    auto layout = smallLayout();
    layout->groups.clear();
    layout->detail.components.clear();
    // With no pipeline named, the detail prints once even though the table passed in has no rows.
    layout->pipeline.clear();
    // By design the sub-report spans 2 to 7 mm, Beside 3 to 9 mm, and Below starts at 8 mm, 1 mm
    // under the sub-report. Printed, Beside stays at 3, the sub-report moves down to 9 and ends at
    // 14, and Below keeps its 1 mm gap at 15.
    auto& sub = layout->detail.add<SubReportComponent>("Lines", QRectF(0, 2, 40, 5));
    sub.layout = std::make_unique<ReportLayout>();
    sub.layout->detail.heightMm = 5;
    sub.layout->detail.add<LabelComponent>("Line", QRectF(0, 0, 40, 5)).text = "Inside";
    layout->detail.add<LabelComponent>("Beside", QRectF(50, 3, 40, 6)).text = "Beside";
    layout->detail.add<LabelComponent>("Below", QRectF(0, 8, 40, 5)).text = "Below";
    TablePipeline none({"G"});
    const RenderedDocument doc = render(*layout, none);
    std::map<QString, QRectF> at;
    for (const RenderItem& item : doc.pages.at(0).items)
        at[item.text] = item.rect;
    // This has to come before the lookups below, because indexing a map with a missing key would
    // insert an empty rectangle.
    ASSERT_EQ(at.count("Beside"), 1u) << "not lost beside the sub-report";
    EXPECT_NEAR(at["Beside"].top(), mmToDots(3), 1.0);
    EXPECT_NEAR(at["Inside"].top(), mmToDots(9), 1.0) << "the sub-report follows what lies beside it";
    EXPECT_NEAR(at["Below"].top(), at["Inside"].bottom() + mmToDots(1), 1.0);
}

TEST(Pagination, MemosGrowAndPushTheNextBandDown)
{
    auto layout = smallLayout();
    // The table below has only an ITEM column, so the group on G has to go.
    layout->groups.clear();
    auto& memo = layout->detail.add<MemoComponent>("Text", QRectF(60, 0, 30, 10));
    memo.data = {"", "ITEM"};
    TablePipeline data({"ITEM"}, {{QString("short")}, {QString("a long text that wraps over several lines in thirty millimetres")}, {QString("after")}});
    const RenderedDocument doc = render(*layout, data);
    const auto& items = doc.pages.at(0).items;
    // Item and memo print the same text, so the left edge tells them apart: Item starts at 10 mm,
    // the memo at 60 mm. A text that is not found gives a null rectangle.
    auto find = [&](const QString& text) {
        for (const RenderItem& item : items)
            if (item.text == text && item.rect.left() < mmToDots(50))
                return item.rect;
        return QRectF();
    };
    const QRectF longRow = find("a long text that wraps over several lines in thirty millimetres");
    const QRectF after = find("after");
    ASSERT_FALSE(after.isNull());
    QRectF memoRect;
    for (const RenderItem& item : items)
        if (item.text.startsWith("a long") && item.rect.left() > mmToDots(50))
            memoRect = item.rect;
    EXPECT_GT(memoRect.height(), mmToDots(10));
    EXPECT_NEAR(after.top(), memoRect.bottom(), 1.0);
    // The short memo keeps its 10 mm, so the second row starts right below it; only the long one
    // pushes its successor down.
    EXPECT_NEAR(longRow.top(), mmToDots(10), 1.0);
}

TEST(Pagination, CrosstabTallerThanAPageIsCutBetweenRowsAndTotals)
{
    auto layout = smallLayout();
    layout->groups.clear();
    layout->detail.components.clear();
    layout->pipeline.clear();
    layout->detail.heightMm = 5;
    auto& cross = layout->detail.add<CrosstabComponent>("Cross", QRectF(0, 0, 100, 5));
    // The crosstab reads the rows itself while the detail prints once, so the table appears a
    // single time and not once per row.
    cross.pipeline = "Rows";
    cross.rowField = "R";
    cross.columnField = "C";
    cross.valueField = "V";
    cross.cellHeightMm = 5;
    cross.rowHeaderWidthMm = 20;
    cross.cellWidthMm = 20;
    TablePipeline data({"R", "C", "V"});
    for (int r = 0; r < 30; ++r)
        for (const char* c : {"X", "Y"})
            data.appendRow({QStringLiteral("R%1").arg(r, 2, 10, QChar(u'0')), QString(c), r + 1});
    // A second row for R00 and X, which must be added to the existing 1 rather than replace it or
    // make a new line.
    data.appendRow({"R00", "X", 100});
    const RenderedDocument doc = renderLayout(*layout, {{"Rows", &data}});
    // A header row, 30 rows and a total row of 5 mm: 160 mm on 100 mm pages.
    ASSERT_EQ(doc.pages.size(), 2u);
    for (const RenderedPage& page : doc.pages)
        for (const RenderItem& item : page.items)
            EXPECT_LE(item.rect.bottom(), mmToDots(100) + 0.5);
    const QStringList first = doc.pageTexts(0);
    EXPECT_EQ(first.mid(0, 4), QStringList({"", "X", "Y", "Total"}));
    // Each crosstab row prints four texts: label, X, Y and row total.
    EXPECT_EQ(first.mid(4, 4), QStringList({"R00", "101", "1", "102"})); // two X values summed
    const QStringList last = doc.pageTexts(1);
    // 1 to 30 add up to 465, the Y total; X has the extra 100, which makes 565, and both give
    // 1030.
    EXPECT_EQ(last.mid(last.size() - 4), QStringList({"Total", "565", "465", "1030"}));
}

TEST(Pagination, SectionsPrintOnTheirOwnPagesWithTheirOwnNumbers)
{
    auto layout = smallLayout();
    layout->groups.clear();
    layout->pageFooter.heightMm = 10;
    layout->pageFooter.add<SystemVariableComponent>("PageNo", QRectF(0, 0, 100, 10)).value = SystemValue::PageNoOfCount;
    auto& section = layout->summary.add<SubReportComponent>("Terms", QRectF(0, 0, 100, 10));
    section.mode = SubReportMode::Section;
    // The section counts its pages from 1 and has its own page count, so the main report's count
    // stays at 2.
    section.resetPageNo = true;
    section.layout->page.paper = QPageSize::A5;
    section.layout->pageFooter.heightMm = 10;
    auto& sectionNo = section.layout->pageFooter.add<SystemVariableComponent>("PageNo", QRectF(0, 0, 100, 10));
    sectionNo.value = SystemValue::PageNoOfCount;
    sectionNo.displayFormat = "Terms %1/%2";
    section.layout->title.heightMm = 10;
    section.layout->title.add<LabelComponent>("Heading", QRectF(0, 0, 100, 10)).text = "Terms";
    layout->summary.heightMm = 10;
    // The footer leaves 90 mm for rows, so nine print on the first page and three on the second;
    // the section then opens a third page.
    auto data = rows({{"A", 12}});
    const RenderedDocument doc = render(*layout, data);
    ASSERT_EQ(doc.pages.size(), 3u);
    EXPECT_TRUE(doc.pageTexts(0).contains("Page 1 of 2"));
    EXPECT_TRUE(doc.pageTexts(1).contains("Page 2 of 2"));
    // Exactly the section's heading and its own footer: the main report's footer must not print on
    // this page.
    EXPECT_EQ(doc.pageTexts(2), QStringList({"Terms", "Terms 1/1"}));
    // A5 is 148 mm wide, so the section page keeps its own paper beside the 100 mm pages of the
    // main report.
    EXPECT_NEAR(doc.pages[2].sizeMm.width(), 148, 0.5);
}
