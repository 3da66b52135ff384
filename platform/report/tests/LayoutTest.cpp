/*
 * Checks how a layout tree is searched by name or tag, walked and copied, and how paper,
 * orientation and custom size give a page size. The sales layout from the fixtures serves as the
 * sample because it holds a sub-report, so each lookup has to reach into a nested layout as well.
 */
#include "ReportFixtures.h"

#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

#include <gtest/gtest.h>

using namespace report;

TEST(Layout, FindsComponentsByNameAndTagInSubReports)
{
    auto layout = buildSalesLayout();
    ASSERT_EQ(layout->componentsNamed("PayNo").size(), 1u);
    EXPECT_EQ(layout->componentsNamed("payno").size(), 0u); // names match exactly
    // Tag 7: the three column captions, then the payment number inside the sub-report.
    std::vector<QString> tagged;
    for (ReportComponent* c : layout->componentsTagged(7))
        tagged.push_back(c->name);
    EXPECT_EQ(tagged, (std::vector<QString>{"Caption0", "Caption1", "Caption2", "PayNo"}));

    // Every component of a name changes, sub-reports included; the sub-report component
    // itself comes after its own components.
    auto& inner = layout->group("CustomerGroup")->footer;
    auto* sub = dynamic_cast<SubReportComponent*>(layout->componentsNamed("PaymentsSub").front());
    ASSERT_NE(sub, nullptr);
    sub->layout->title.add<LabelComponent>("Heading", QRectF(0, 0, 50, 5));
    std::vector<ReportComponent*> order;
    layout->forEachComponent([&](ReportComponent& c) { order.push_back(&c); });
    // Both positions come from one walk, so comparing the iterators compares visiting order.
    const auto subAt = std::find(order.begin(), order.end(), sub);
    const auto innerHeading = std::find(order.begin(), order.end(), sub->layout->title.components.front().get());
    EXPECT_LT(innerHeading, subAt);
    for (auto* label : layout->componentsNamedAs<LabelComponent>("Heading"))
        label->text = "SET";
    // One heading belongs to the main layout, the other was just added inside the sub-report.
    EXPECT_EQ(layout->componentsNamedAs<LabelComponent>("Heading").size(), 2u);
    EXPECT_EQ(dynamic_cast<LabelComponent&>(*sub->layout->title.components.front()).text, "SET");
    EXPECT_FALSE(inner.components.empty());
}

TEST(Layout, CopiesAreDeepAndPageSizesFollowOrientation)
{
    auto layout = buildSalesLayout();
    ReportLayout copy(*layout);
    // PayNo sits inside the sub-report, so a copy that shared the nested layout would change the
    // original too.
    copy.componentsNamedAs<DBTextComponent>("PayNo").front()->data.field = "OTHER";
    EXPECT_EQ(layout->componentsNamedAs<DBTextComponent>("PayNo").front()->data.field, "PAYNO");

    PageSetup page;
    EXPECT_NEAR(page.sizeMm().width(), 210, 0.1);
    page.orientation = QPageLayout::Landscape;
    EXPECT_NEAR(page.sizeMm().width(), 297, 0.1);
    page.paper = QPageSize::Custom;
    page.customSizeMm = QSizeF(100, 150);
    // Orientation is still landscape from above, so the custom 100 x 150 comes back swapped.
    EXPECT_EQ(page.sizeMm(), QSizeF(150, 100));
}
