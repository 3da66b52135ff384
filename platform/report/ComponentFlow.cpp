/*
 * Places components from top to bottom, since how far one is pushed depends on how much those
 * above it grew, and that is known only once they have produced their items. Each component's
 * items form one run in the output, get its page scope and drill-down key, and are put back into
 * drawing order at the end if the two orders differ. Positions are compared in designed
 * millimetres, while the boxes handed to produce are in dots.
 */
#include "platform/report/ComponentFlow.h"

#include "platform/report/ReportUnits.h"

#include <algorithm>

namespace report {

namespace {

constexpr double kTouchMm = 0.01; // a component that starts where another ends lies below it

bool overlapsHorizontally(const QRectF& a, const QRectF& b)
{
    return a.left() < b.right() - kTouchMm && b.left() < a.right() - kTouchMm;
}

// firstItem and endItem bound the component's items in the output, the end excluded.
struct Placed {
    const ReportComponent* component;
    size_t drawIndex;
    size_t firstItem = 0;
    size_t endItem = 0;
    double shiftMm = 0;
    double growthMm = 0;
};

} // namespace

double produceFlow(const std::vector<const ReportComponent*>& components, const RenderContext& context,
                   QPointF origin, double startMm, std::vector<RenderItem>& out, const DrillTriggers& triggers)
{
    std::vector<Placed> placed;
    placed.reserve(components.size());
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i]->visible)
            placed.push_back({components[i], i});
    // Stable, so components with the same top keep their drawing order.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.component->boundsMm.top() < b.component->boundsMm.top();
    });

    const size_t base = out.size();
    bool inDrawingOrder = true;
    bool anyMoved = false;
    double bottom = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
        Placed& p = placed[i];
        const QRectF& bounds = p.component->boundsMm;
        inDrawingOrder = inDrawingOrder && (i == 0 || placed[i - 1].drawIndex < p.drawIndex);
        if (anyMoved)
            for (size_t j = 0; j < i; ++j) {
                // A shift already contains the pushes from further up, so the maximum is taken,
                // not the sum: A grows by 5 and shifts B by 5, B grows by 3, and C below both
                // moves by max(5, 8) = 8.
                const Placed& above = placed[j];
                const QRectF& a = above.component->boundsMm;
                if (above.shiftMm + above.growthMm > 0 && a.bottom() <= bounds.top() + kTouchMm
                    && overlapsHorizontally(a, bounds))
                    p.shiftMm = std::max(p.shiftMm, above.shiftMm + above.growthMm);
            }
        const QRectF box(origin.x() + mmToDots(bounds.left()), origin.y() + mmToDots(bounds.top() - startMm + p.shiftMm),
                         mmToDots(bounds.width()), mmToDots(bounds.height()));
        p.firstItem = out.size();
        const double used = p.component->produce(context, box, out);
        p.endItem = out.size();
        // A component that used less than its height pulls nothing up.
        p.growthMm = std::max(0.0, dotsToMm(used) - bounds.height());
        anyMoved = anyMoved || p.shiftMm + p.growthMm > 0;
        bottom = std::max(bottom, box.top() - origin.y() + std::max(used, box.height()));

        const PageScope scope = p.component->printOn;
        QString drill;
        for (const auto& [name, key] : triggers)
            if (name == p.component->name)
                drill = key;
        if (scope != PageScope::EveryPage || !drill.isEmpty())
            for (size_t k = p.firstItem; k < p.endItem; ++k) {
                RenderItem& item = out[k];
                // An item that already carries a narrower scope keeps it.
                if (item.pages == PageScope::EveryPage)
                    item.pages = scope;
                if (!drill.isEmpty())
                    item.extras().drillDown = drill;
            }
    }
    if (!inDrawingOrder) {
        std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.drawIndex < b.drawIndex; });
        std::vector<RenderItem> ordered;
        ordered.reserve(out.size() - base);
        for (const Placed& p : placed)
            for (size_t k = p.firstItem; k < p.endItem; ++k)
                ordered.push_back(std::move(out[k]));
        // Drops the moved-from items; what stood in out before the call stays.
        out.resize(base);
        std::move(ordered.begin(), ordered.end(), std::back_inserter(out));
    }
    return bottom;
}

} // namespace report
