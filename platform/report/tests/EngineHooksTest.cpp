// The engine's hooks for layouts that code fills while they print: band and traversal events,
// regions, components printed only on the last page (or on every other), components pushed down
// by a memo that stretches above them, and crosstab captions.
#include "ReportFixtures.h"

#include "platform/report/Crosstab.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/Region.h"
#include "platform/report/ReportUnits.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace report;

namespace {

const RenderItem* itemWithText(const RenderedPage& page, const QString& text)
{
    for (const RenderItem& item : page.items)
        if (item.text == text)
            return &item;
    return nullptr;
}

// A voucher: one header row, its lines in a child sub-report running over several pages, a
// discount region shown only when the header has a discount, and a page footer whose two
// regions say "continued" on every page but the last and carry the total on the last.
struct Voucher {
    TablePipeline head{{"VOUCHER_NO", "DISC"}};
    TablePipeline lines{{"ITEM", "AMOUNT"}};
    Report report;
    QStringList traversed;

    explicit Voucher(double discount, int lineCount)
    {
        head.appendRow({"JV-7", discount});
        for (int i = 1; i <= lineCount; ++i)
            lines.appendRow({QStringLiteral("Item %1").arg(i), i * 10.0});
        ReportLayout& l = report.layout();
        l.name = "Voucher";
        l.pipeline = "Head";
        l.title.heightMm = 12;
        auto& discountRegion = l.title.add<RegionComponent>("DiscountRegion", {0, 0, 100, 6});
        discountRegion.add<LabelComponent>("DiscountCaption", {0, 0, 40, 5}).text = "Discount";
        auto& value = discountRegion.add<DBTextComponent>("DiscountValue", {40, 0, 40, 5});
        value.data = {"", "DISC"};
        auto& sub = l.detail.add<SubReportComponent>("LinesSub", {0, 0, 190, 5});
        l.detail.heightMm = 5;
        sub.layout->pipeline = "Lines";
        sub.layout->detail.heightMm = 6;
        sub.layout->detail.add<LabelComponent>("LineText", {0, 0, 80, 5});
        auto& amount = sub.layout->detail.add<DBTextComponent>("LineAmount", {100, 0, 40, 5});
        amount.data = {"", "AMOUNT"};
        // The text of each line is built in the band's event from its record.
        sub.layout->detail.beforePrint = [](ReportBand& band, const RenderContext& record) {
            static_cast<LabelComponent&>(*band.components.front()).text = "Line of " + record.value("ITEM").toString();
        };

        l.pageFooter.heightMm = 12;
        auto& more = l.pageFooter.add<RegionComponent>("FooterRegion", {0, 0, 190, 10});
        more.printOn = PageScope::NotLastPage;
        more.add<LabelComponent>("Continued", {0, 2, 80, 5}).text = "Continued overleaf";
        auto& last = l.pageFooter.add<RegionComponent>("FooterRegionLastPage", {0, 0, 190, 10});
        last.printOn = PageScope::LastPage;
        last.add<LabelComponent>("TotalCaption", {0, 2, 40, 5}).text = "Total due";

        report.setPipeline("Head", &head);
        report.setPipeline("Lines", &lines);
        head.onTraverse = [this](DataPipeline& p) {
            traversed << p.fieldValue("VOUCHER_NO").toString();
            report.layout().componentsNamed("DiscountRegion").front()->visible = p.fieldValue("DISC").toDouble() > 0;
        };
        lines.onTraverse = [this](DataPipeline& p) { traversed << p.fieldValue("ITEM").toString(); };
    }
};

// A crosstab of AMOUNT by TYPE and TAX over the pipeline "Tax", in the report's summary.
CrosstabComponent& taxSummary(Report& report)
{
    ReportLayout& l = report.layout();
    l.summary.heightMm = 30;
    auto& cross = l.summary.add<CrosstabComponent>("Summary", {0, 0, 150, 20});
    cross.pipeline = "Tax";
    cross.rowField = "TYPE";
    cross.columnField = "TAX";
    cross.valueField = "AMOUNT";
    return cross;
}

} // namespace

TEST(EngineHooks, EventsFillTextsAndRegionsShowOnTheirPages)
{
    for (const double discount : {0.0, 12.5}) {
        Voucher v(discount, 90);
        const RenderedDocument doc = v.report.render();
        ASSERT_GE(doc.pages.size(), 3u);
        QStringList expectedTraversal{"JV-7"};
        for (int i = 1; i <= 90; ++i)
            expectedTraversal << QStringLiteral("Item %1").arg(i);
        EXPECT_EQ(v.traversed, expectedTraversal);

        const QStringList first = doc.pageTexts(0);
        EXPECT_EQ(first.contains("Discount"), discount > 0);
        EXPECT_TRUE(first.contains("Line of Item 1"));
        EXPECT_TRUE(first.contains("Continued overleaf"));
        EXPECT_FALSE(first.contains("Total due"));
        const QStringList last = doc.pageTexts(doc.pages.size() - 1);
        EXPECT_TRUE(last.contains("Line of Item 90"));
        EXPECT_TRUE(last.contains("Total due"));
        EXPECT_FALSE(last.contains("Continued overleaf"));

        // The same in the printed file, page by page.
        const QString pdf = tempPath("voucher-regions.pdf");
        writePdf(doc, pdf);
        const QStringList pages = runTool("pdftotext", {"-layout", pdf, "-"}).split(u'\f', Qt::SkipEmptyParts);
        ASSERT_EQ(size_t(pages.size()), doc.pages.size());
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const bool isLast = i + 1 == pages.size();
            EXPECT_EQ(pages[i].contains("Continued overleaf"), !isLast) << i;
            EXPECT_EQ(pages[i].contains("Total due"), isLast) << i;
        }
        EXPECT_EQ(pages.front().contains("Discount"), discount > 0);
    }
}

TEST(EngineHooks, LastPageItemsFollowTheNumberingOfTheirGroup)
{
    // A group that restarts the page numbers has a last page of its own.
    TablePipeline rows({"BRANCH", "N"});
    for (const char* branch : {"A", "B"})
        for (int i = 0; i < 70; ++i)
            rows.appendRow({branch, i});
    Report report;
    ReportLayout& l = report.layout();
    l.pipeline = "Rows";
    ReportGroup& g = l.addGroup("Branch", "BRANCH");
    g.resetPageNo = true;
    l.detail.heightMm = 6;
    l.detail.add<DBTextComponent>("N", {0, 0, 30, 5}).data = {"", "N"};
    l.pageFooter.heightMm = 8;
    auto& end = l.pageFooter.add<LabelComponent>("EndOfBranch", {0, 0, 60, 5});
    end.text = "End of branch";
    end.printOn = PageScope::LastPage;
    l.pageFooter.add<SystemVariableComponent>("PageNo", {100, 0, 60, 5}).value = SystemValue::PageNoOfCount;
    report.setPipeline("Rows", &rows);
    const RenderedDocument doc = report.render();
    ASSERT_EQ(doc.pages.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(doc.pageTexts(i).contains("End of branch"), i % 2 == 1) << i;
    EXPECT_TRUE(doc.pageTexts(1).contains("Page 2 of 2"));
}

TEST(EngineHooks, StretchingMemoPushesDownWhatLiesBelowIt)
{
    TablePipeline rows({"ADDRESS"}, {{"Line one\nLine two\nLine three\nLine four\nLine five\nLine six"}, {"Short"}});
    Report report;
    ReportLayout& l = report.layout();
    l.pipeline = "Rows";
    l.detail.heightMm = 14;
    auto& memo = l.detail.add<MemoComponent>("Address", {0, 0, 60, 5});
    memo.data = {"", "ADDRESS"};
    l.detail.add<LabelComponent>("Below", {10, 6, 40, 5}).text = "Below";          // under the memo
    l.detail.add<LabelComponent>("Beside", {100, 6, 40, 5}).text = "Beside";       // clear of it
    l.detail.add<LabelComponent>("Under", {0, 12, 190, 2}).text = "Under";         // under "Below"
    // A region grows with the memo inside it and pushes what lies below the region.
    l.summary.heightMm = 20;
    auto& region = l.summary.add<RegionComponent>("Box", {0, 0, 80, 8});
    region.frame = true;
    auto& inner = region.add<MemoComponent>("Notes", {0, 0, 80, 4});
    inner.text = "one\ntwo\nthree\nfour\nfive";
    region.add<LabelComponent>("InBox", {0, 4, 40, 4}).text = "InBox";
    l.summary.add<LabelComponent>("AfterBox", {0, 9, 40, 5}).text = "AfterBox";
    report.setPipeline("Rows", &rows);
    const RenderedDocument doc = report.render();
    ASSERT_EQ(doc.pages.size(), 1u);
    const RenderedPage& page = doc.pages.front();

    const RenderItem* address = nullptr;
    for (const RenderItem& item : page.items)
        if (item.text.startsWith("Line one"))
            address = &item;
    ASSERT_TRUE(address);
    ASSERT_GT(address->rect.height(), mmToDots(20));
    std::vector<const RenderItem*> below, beside, under;
    for (const RenderItem& item : page.items) {
        if (item.text == "Below") below.push_back(&item);
        if (item.text == "Beside") beside.push_back(&item);
        if (item.text == "Under") under.push_back(&item);
    }
    ASSERT_EQ(below.size(), 2u);
    const double growth = address->rect.height() - mmToDots(5);
    EXPECT_GE(below[0]->rect.top(), address->rect.bottom() - 1);
    EXPECT_NEAR(below[0]->rect.top() - address->rect.top(), mmToDots(6) + growth, 1);
    EXPECT_NEAR(beside[0]->rect.top() - address->rect.top(), mmToDots(6), 1);   // not below the memo: stays
    EXPECT_NEAR(under[0]->rect.top() - address->rect.top(), mmToDots(12) + growth, 1);
    // The band grew by the same amount: the next record (whose memo does not grow) starts
    // below "Under".
    EXPECT_NEAR(beside[1]->rect.top() - beside[0]->rect.top(), mmToDots(14) + growth, 1);
    EXPECT_NEAR(below[1]->rect.top() - below[0]->rect.top(), mmToDots(14), 1);

    const RenderItem* notes = nullptr;
    for (const RenderItem& item : page.items)
        if (item.text.startsWith("one\n"))
            notes = &item;
    ASSERT_TRUE(notes);
    const RenderItem* inBox = itemWithText(page, "InBox");
    const RenderItem* afterBox = itemWithText(page, "AfterBox");
    ASSERT_TRUE(inBox && afterBox);
    EXPECT_GE(inBox->rect.top(), notes->rect.bottom() - 1);
    EXPECT_GE(afterBox->rect.top(), inBox->rect.bottom() - 1);
    // The frame is drawn around the region as printed.
    const auto frame = std::find_if(page.items.begin(), page.items.end(),
                                    [](const RenderItem& i) { return i.kind == RenderItem::Kind::Shape; });
    ASSERT_NE(frame, page.items.end());
    EXPECT_GE(frame->rect.bottom(), inBox->rect.bottom() - 1);

    // And in the printed file the label reads below the memo's last line, not inside it.
    const QString pdf = tempPath("stretch.pdf");
    writePdf(doc, pdf);
    const QString text = runTool("pdftotext", {"-layout", pdf, "-"});
    EXPECT_LT(text.indexOf("Line six"), text.indexOf("Below"));
    EXPECT_LT(text.indexOf("five"), text.indexOf("InBox"));
}

TEST(EngineHooks, CrosstabCaptionsCanBeRewritten)
{
    TablePipeline tax({"TYPE", "TAX", "AMOUNT"}, {{"SI", "VAT", 100.0}, {"SI", "ZVAT", 50.0}, {"PI", "VAT10", 20.0}});
    Report report;
    CrosstabComponent& cross = taxSummary(report);
    cross.cornerCaption = "corner";
    cross.onCaption = [](const CrosstabCaption& c) {
        using Kind = CrosstabCaption::Kind;
        if (c.kind == Kind::Corner)
            return QString();
        if (c.kind == Kind::Total)
            return QStringLiteral("Taxable Sales");
        if (c.kind == Kind::Column) {
            const QString code = c.value.toString();
            const QString shown = code == "VAT" ? "VAT 5%" : code == "VAT10" ? "VAT 10%" : code == "ZVAT" ? "VAT 0%" : code;
            return shown.rightJustified(16, u' ');
        }
        return c.text;
    };
    report.setPipeline("Tax", &tax);
    const QStringList texts = report.render().pageTexts(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("VAT 5%").rightJustified(16, u' ')));
    EXPECT_TRUE(texts.contains(QStringLiteral("VAT 10%").rightJustified(16, u' ')));
    EXPECT_TRUE(texts.contains(QStringLiteral("VAT 0%").rightJustified(16, u' ')));
    EXPECT_FALSE(texts.contains("VAT"));
    EXPECT_FALSE(texts.contains("corner"));
    EXPECT_EQ(texts.count("Taxable Sales"), 2);   // the total column and the total row
    EXPECT_TRUE(texts.contains("SI"));            // rows keep their values
}

// The dimension headings: the corner above the row values' column, the column heading across the
// columns' captions (and a blank above the total), the row heading beside those captions.
TEST(EngineHooks, CrosstabHeadingsStandAboveAndBesideTheColumnCaptions)
{
    TablePipeline rows({"TYPE", "TAX", "AMOUNT"}, {{"SI", "VAT", 100.0}, {"SI", "ZVAT", 50.0}, {"PI", "VAT", 20.0}});
    Report report;
    CrosstabComponent& cross = taxSummary(report);
    cross.rowCaption = "Type";
    cross.columnCaption = "Tax";
    report.setPipeline("Tax", &rows);
    const RenderedDocument doc = report.render();
    const auto item = [&doc](const QString& text) {
        const auto found = std::find_if(doc.pages[0].items.begin(), doc.pages[0].items.end(),
                                        [&text](const RenderItem& i) { return i.kind == RenderItem::Kind::Text && i.text == text; });
        return found == doc.pages[0].items.end() ? QRectF() : found->rect;
    };
    const QRectF type = item("Type"), tax = item("Tax"), vat = item("VAT"), zvat = item("ZVAT"), total = item("Total");
    ASSERT_FALSE(type.isNull());
    ASSERT_FALSE(tax.isNull());
    EXPECT_DOUBLE_EQ(tax.bottom(), vat.top()) << "the column heading right above the columns' captions";
    EXPECT_DOUBLE_EQ(tax.left(), vat.left());
    EXPECT_DOUBLE_EQ(tax.right(), zvat.right()) << "across both columns, not the total";
    EXPECT_LT(tax.right(), total.right());
    EXPECT_DOUBLE_EQ(type.top(), vat.top()) << "the row heading beside the columns' captions";
    EXPECT_DOUBLE_EQ(type.right(), vat.left());
    EXPECT_DOUBLE_EQ(item("PI").top(), type.bottom()) << "the rows follow under the heading";
}
