/*
 * Copies bands together with the components they own, works out the paper size and searches a
 * layout. The searches by name and by tag share one walk, which follows the band order and
 * descends into sub-reports and regions. They return pointers into the layout itself, not copies,
 * so a pointer is good only while its component exists.
 */
#include "platform/report/ReportLayout.h"

#include "platform/report/Region.h"
#include "platform/report/SubReport.h"

namespace report {

// Components are cloned so that the two bands share none. A new member of ReportBand must be added
// to this list too, or copies will silently get its default.
ReportBand::ReportBand(const ReportBand& other)
    : heightMm(other.heightMm), visible(other.visible), printOnFirstPage(other.printOnFirstPage),
      printOnLastPage(other.printOnLastPage), beforePrint(other.beforePrint)
{
    for (const auto& c : other.components)
        components.push_back(c->clone());
}

ReportBand& ReportBand::operator=(const ReportBand& other)
{
    if (this != &other) {
        // Cloning into a temporary first leaves this band untouched if a clone throws. The step
        // after it relies on a move assignment; without one it would call this operator again
        // without end.
        ReportBand copy(other);
        *this = std::move(copy);
    }
    return *this;
}

QSizeF PageSetup::sizeMm() const
{
    // Landscape swaps the sides of a custom size as well: 100 by 150 becomes 150 by 100.
    const QSizeF portrait = paper == QPageSize::Custom ? customSizeMm : QPageSize(paper).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

ReportGroup& ReportLayout::addGroup(const QString& groupName, const QString& field)
{
    ReportGroup g;
    g.name = groupName;
    g.field = field;
    groups.push_back(std::move(g));
    return groups.back();
}

ReportGroup* ReportLayout::group(const QString& groupName)
{
    // If two groups share a name the first one is found.
    for (ReportGroup& g : groups)
        if (g.name == groupName)
            return &g;
    return nullptr;
}

std::vector<ReportBand*> ReportLayout::bands()
{
    std::vector<ReportBand*> out{&title, &pageHeader, &columnHeader};
    for (ReportGroup& g : groups)
        out.push_back(&g.header);
    out.push_back(&detail);
    // Footers run backwards so that groups nest: groups A and B give headers A, B and, after the
    // detail, footers B, A.
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        out.push_back(&it->footer);
    out.push_back(&summary);
    out.push_back(&pageFooter);
    return out;
}

namespace {
void visitComponents(std::vector<std::unique_ptr<ReportComponent>>& components,
                     const std::function<void(ReportComponent&)>& visit)
{
    for (auto& c : components) {
        // A sub-report's contents are visited before the sub-report itself, but a region before
        // its contents. The visitor must not add or remove components in a list being walked, as
        // that would invalidate the loop's iterators.
        if (auto* sub = dynamic_cast<SubReportComponent*>(c.get()); sub && sub->layout)
            sub->layout->forEachComponent(visit);
        visit(*c);
        if (auto* region = dynamic_cast<RegionComponent*>(c.get()))
            visitComponents(region->components, visit);
    }
}
} // namespace

void ReportLayout::forEachComponent(const std::function<void(ReportComponent&)>& visit)
{
    for (ReportBand* band : bands())
        visitComponents(band->components, visit);
}

std::vector<ReportComponent*> ReportLayout::componentsNamed(const QString& componentName)
{
    std::vector<ReportComponent*> out;
    forEachComponent([&](ReportComponent& c) {
        if (c.name == componentName)
            out.push_back(&c);
    });
    return out;
}

std::vector<ReportComponent*> ReportLayout::componentsTagged(int tag)
{
    std::vector<ReportComponent*> out;
    forEachComponent([&](ReportComponent& c) {
        if (c.tag == tag)
            out.push_back(&c);
    });
    return out;
}

} // namespace report
