#include "platform/report/Paginator.h"

#include "platform/report/Accumulator.h"
#include "platform/report/ComponentFlow.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportUnits.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

#include <algorithm>
#include <limits>
#include <set>

namespace report {

namespace {

constexpr double kEpsilon = 0.01; // dots; absorbs rounding when a block fits exactly

// One printing of a layout (the report, a sub-report for one master row, a section).
struct Frame {
    ReportLayout* layout = nullptr;
    DataPipeline* pipeline = nullptr;
    Frame* parent = nullptr;
    double left = 0;   // dots
    std::vector<const VariableComponent*> variables;
    const SubReportComponent* via = nullptr; // the parent's child sub-report that prints it
    qint64 ordinal = 0; // the current record's number in this printing
};

// A slice of a band as printed once: items relative to the block's top.
struct Block {
    std::vector<RenderItem> items;
    double height = 0;
    bool breakBefore = false;
    bool resetPageNo = false;
    double minSpaceBefore = 0;
    std::vector<std::pair<const VariableComponent*, QVariant>> pageContributions;
};

struct Section {
    ReportLayout* layout = nullptr;
    Frame* frame = nullptr;
    int pagesPrinted = 0;
};

class Paginator final : public RenderContext {
public:
    Paginator(const PipelineMap& pipelines, const QDateTime& printTime, const RenderOptions& options)
        : pipelines_(pipelines), printTime_(printTime), options_(options)
    {
    }

    RenderedDocument run(ReportLayout& layout)
    {
        std::set<DataPipeline*> seen;
        for (const auto& [name, p] : pipelines_)
            if (p && seen.insert(p).second)
                p->beginRender();
        doc_.title = layout.name;
        root_ = &layout;
        Section section{&layout};
        sections_.push_back(&section);
        renderBody(layout, mmToDots(layout.page.marginsMm.left()), &section);
        sections_.pop_back();
        if (options_.continuous) {
            if (doc_.pages.empty())
                startPage();
            doc_.pages.back().sizeMm.setHeight(dotsToMm(cursor_) + layout.page.marginsMm.bottom());
            doc_.pages.back().items.shrink_to_fit();
        }
        resolvePageValues();
        return std::move(doc_);
    }

    QVariant fieldValue(const FieldRef& ref) const override
    {
        const DataPipeline* p = pipeline(ref.pipeline);
        return p && !p->eof() ? p->fieldValue(ref.field) : QVariant();
    }

    QVariant variableValue(const VariableComponent& variable) const override
    {
        const auto found = accumulators_.find(&variable);
        return found == accumulators_.end() ? Accumulator().result(variable.aggregate)
                                            : found->second.result(variable.aggregate);
    }

    DataPipeline* pipeline(const QString& name) const override
    {
        if (name.isEmpty())
            return current_ ? current_->pipeline : nullptr;
        const auto found = pipelines_.find(name);
        return found == pipelines_.end() ? nullptr : found->second;
    }

    QDateTime printDateTime() const override { return printTime_; }

    QImage picture(const QString& name) const override
    {
        for (const Frame* f = current_; f; f = f->parent)
            if (const auto found = f->layout->images.find(name); found != f->layout->images.end())
                return found->second;
        const auto found = root_->images.find(name);
        return found == root_->images.end() ? QImage() : found->second;
    }

private:
    // --- producing blocks -------------------------------------------------------------

    // The components whose tops lie from startMm up to takeUntilMm (endMm when left out; all
    // below startMm when `last`), in a block at least endMm - startMm high.
    Block produceSegment(Frame& frame, const ReportBand& band, double startMm, double endMm, bool last,
                         const DrillTriggers& triggers = {}, double takeUntilMm = -1)
    {
        Frame* saved = current_;
        current_ = &frame;
        segment_.clear();
        const double until = takeUntilMm < 0 ? endMm : takeUntilMm;
        for (const auto& c : band.components) {
            const double top = c->boundsMm.top();
            if (c->kind() != ComponentKind::SubReport && top >= startMm && (last || top < until))
                segment_.push_back(c.get());
        }
        Block block;
        block.items.reserve(segment_.size());
        const double bottom = produceFlow(segment_, *this, QPointF(frame.left, 0), startMm, block.items, triggers);
        block.height = std::max(mmToDots(endMm - startMm), bottom);
        current_ = saved;
        return block;
    }

    // The band's own event, with the band's frame current so that it reads that frame's record.
    void beforePrint(Frame& frame, ReportBand& band)
    {
        if (!band.beforePrint)
            return;
        Frame* saved = current_;
        current_ = &frame;
        band.beforePrint(band, *this);
        current_ = saved;
    }

    // Where a printing of a child sub-report sits among the drill-downs around it: made only when
    // a drill-down asks, since a child printed for every row would otherwise make one per row.
    static QString drillKey(const Frame& frame, const SubReportComponent& sub)
    {
        const QString path = frame.parent && frame.via ? drillKey(*frame.parent, *frame.via) : QString();
        return path + u'/' + QString::number(frame.ordinal) + u':' + sub.name;
    }

    // Prints a band: its components, and its sub-reports where they sit, pushing what lies
    // below a sub-report down by as much as the sub-report took. A closed drill-down takes no
    // room: what lies below it moves up into its place.
    void emitBand(Frame& frame, ReportBand& band)
    {
        beforePrint(frame, band);
        if (!band.printable())
            return;
        std::vector<SubReportComponent*> subs;
        DrillTriggers triggers;
        for (const auto& c : band.components)
            if (c->kind() == ComponentKind::SubReport)
                if (auto* s = static_cast<SubReportComponent*>(c.get()); s->visible && s->layout)
                    subs.push_back(s);
        std::stable_sort(subs.begin(), subs.end(),
                         [](auto* a, auto* b) { return a->boundsMm.top() < b->boundsMm.top(); });
        for (SubReportComponent* sub : subs)
            if (sub->mode == SubReportMode::Child && !sub->drillDown.isEmpty())
                triggers.emplace_back(sub->drillDown, drillKey(frame, *sub));
        double start = 0;
        for (SubReportComponent* sub : subs) {
            const double subTop = std::max(start, sub->boundsMm.top());
            // What starts beside the sub-report prints before it, and the sub-report below it.
            const double subBottom = std::max(subTop, sub->boundsMm.bottom());
            queue(produceSegment(frame, band, start, subTop, false, triggers, subBottom));
            if (sub->mode == SubReportMode::Section) {
                renderSection(*sub);
            } else {
                if (sub->drillDown.isEmpty() || options_.drillDowns.isOpen(drillKey(frame, *sub), sub->expanded))
                    renderBody(*sub->layout, frame.left + mmToDots(sub->boundsMm.left()), nullptr, &frame, sub);
            }
            start = subBottom;
        }
        queue(produceSegment(frame, band, start, std::max(start, band.heightMm), true, triggers));
    }

    void queue(Block block)
    {
        if (block.items.empty() && block.height <= kEpsilon && pendingContributions_.empty() && !pendingBreak_)
            return;
        block.breakBefore = block.breakBefore || pendingBreak_;
        block.resetPageNo = block.resetPageNo || pendingResetPageNo_;
        block.minSpaceBefore = std::max(block.minSpaceBefore, pendingMinSpace_);
        block.pageContributions = std::move(pendingContributions_);
        pendingContributions_.clear();
        pendingBreak_ = pendingResetPageNo_ = false;
        pendingMinSpace_ = 0;
        if (keepDepth_ > 0)
            kept_.push_back(std::move(block));
        else
            place(std::move(block));
    }

    // --- layouts, groups, sub-reports ---------------------------------------------------

    void renderBody(ReportLayout& layout, double left, Section* section, Frame* parent = nullptr,
                    const SubReportComponent* via = nullptr)
    {
        Frame frame;
        frame.layout = &layout;
        frame.pipeline = layout.pipeline.isEmpty() ? nullptr : pipeline(layout.pipeline);
        frame.parent = parent;
        frame.left = left;
        frame.via = via;
        for (ReportBand* band : layout.bands())
            for (const auto& c : band->components)
                if (c->kind() == ComponentKind::Variable) {
                    const auto* v = static_cast<const VariableComponent*>(c.get());
                    frame.variables.push_back(v);
                    accumulators_[v].clear();
                }
        if (section)
            section->frame = &frame;
        Frame* saved = current_;
        current_ = &frame;

        // The title and column header read the first record, and its traversal comes first.
        if (frame.pipeline) {
            frame.pipeline->first();
            if (!frame.pipeline->eof() && frame.pipeline->onTraverse)
                frame.pipeline->onTraverse(*frame.pipeline);
        }
        // A spreadsheet of the data has no use for the report's own title.
        if (!options_.continuous || &layout != root_)
            emitBand(frame, layout.title);
        emitBand(frame, layout.columnHeader);
        if (frame.pipeline)
            renderRecords(frame);
        else if (layout.pipeline.isEmpty())
            emitBand(frame, layout.detail);
        emitBand(frame, layout.summary);
        if (section && !options_.continuous) {
            // The last page of a section is closed while its frame still exists, so that the
            // page footer can read the section's data and totals.
            flushKept();
            if (!pageOpen_ && section->pagesPrinted == 0)
                startPage();
            finishPage(true);
            section->frame = nullptr;
        }
        current_ = saved;
    }

    QVariantList groupKeys(const Frame& frame) const
    {
        QVariantList keys;
        for (const ReportGroup& g : frame.layout->groups)
            keys.append(frame.pipeline->fieldValue(g.field));
        return keys;
    }

    static int firstDifference(const QVariantList& a, const QVariantList& b)
    {
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a.at(i) != b.at(i))
                return int(i);
        return int(a.size());
    }

    void renderRecords(Frame& frame)
    {
        DataPipeline& data = *frame.pipeline;
        const int groupCount = int(frame.layout->groups.size());
        bool firstRecord = true;
        int openFrom = 0;
        // renderBody moved the pipeline to its first record before the title.
        frame.ordinal = 0;
        for (; !data.eof(); ++frame.ordinal) {
            if (data.onTraverse && frame.ordinal > 0)
                data.onTraverse(data);
            const QVariantList keys = groupKeys(frame);
            for (int g = firstRecord ? 0 : openFrom; g < groupCount; ++g)
                openGroup(frame, g, firstRecord);
            for (const VariableComponent* v : frame.variables) {
                const QVariant value = v->contribution(*this);
                if (v->reset == ResetScope::Page)
                    pendingContributions_.emplace_back(v, value);
                else
                    accumulators_[v].add(value);
            }
            emitBand(frame, frame.layout->detail);
            if (!pendingContributions_.empty()) // a detail band with nothing to print still counts
                queue(Block{});

            // Look at the next row to see which groups end, then print their footers with the
            // group's last row current.
            const qint64 here = data.bookmark();
            data.next();
            const int closeFrom = data.eof() ? 0 : firstDifference(keys, groupKeys(frame));
            if (closeFrom < groupCount) {
                const qint64 after = data.bookmark();
                const bool atEnd = data.eof();
                data.gotoBookmark(here);
                for (int g = groupCount - 1; g >= closeFrom; --g)
                    closeGroup(frame, g);
                data.gotoBookmark(here);
                if (atEnd)
                    data.next();
                else
                    data.gotoBookmark(after);
            }
            openFrom = closeFrom;
            firstRecord = false;
        }
    }

    // A group that starts a new page does not do so for the layout's first record: the title
    // and the column header lead into it.
    void openGroup(Frame& frame, int index, bool firstRecord)
    {
        ReportGroup& group = frame.layout->groups[size_t(index)];
        for (const VariableComponent* v : frame.variables)
            if (v->reset == ResetScope::Group && v->resetGroup == group.name)
                accumulators_[v].clear();
        pendingBreak_ = pendingBreak_ || (!firstRecord && (group.startNewPage || group.resetPageNo));
        pendingResetPageNo_ = pendingResetPageNo_ || group.resetPageNo;
        pendingMinSpace_ = std::max(pendingMinSpace_, mmToDots(group.newPageThresholdMm));
        if (group.keepTogether)
            ++keepDepth_;
        // Open for reprinting only after its own header, which would otherwise print twice
        // when it is the block that starts a page.
        emitBand(frame, group.header);
        openGroups_.push_back({&frame, index});
    }

    void closeGroup(Frame& frame, int index)
    {
        ReportGroup& group = frame.layout->groups[size_t(index)];
        emitBand(frame, group.footer);
        openGroups_.pop_back();
        if (group.keepTogether && --keepDepth_ == 0)
            flushKept();
    }

    // A group kept together goes to the next page when it does not fit in what remains of
    // this one but fits on a fresh page; a longer group simply flows.
    void flushKept()
    {
        if (kept_.empty())
            return;
        std::vector<Block> blocks = std::move(kept_);
        kept_.clear();
        double total = 0;
        for (const Block& b : blocks)
            total += b.height;
        if (pageOpen_ && pageHasBody_ && !blocks.front().breakBefore && total > remaining() + kEpsilon
            && total <= freshCapacity() + kEpsilon)
            newPage();
        for (Block& b : blocks)
            place(std::move(b));
    }

    void renderSection(SubReportComponent& sub)
    {
        const int savedKeep = keepDepth_;
        keepDepth_ = 0;
        flushKept();
        if (pageOpen_ && !options_.continuous)
            finishPage(false);
        const int savedPageNo = pageNo_;
        if (sub.resetPageNo) {
            pageNo_ = 0;
            ++run_;
        }
        Section section{sub.layout.get()};
        sections_.push_back(&section);
        renderBody(*sub.layout, mmToDots(sub.layout->page.marginsMm.left()), &section);
        sections_.pop_back();
        if (sub.resetPageNo) {
            pageNo_ = savedPageNo;
            ++run_;
        }
        keepDepth_ = savedKeep;
    }

    // --- pages --------------------------------------------------------------------------

    Section& section() { return *sections_.back(); }
    const PageSetup& pageSetup() { return section().layout->page; }
    double remaining() const { return contentBottom_ - cursor_; }

    double footerHeight()
    {
        const ReportBand& footer = section().layout->pageFooter;
        return footer.printable() ? mmToDots(footer.heightMm) : 0.0;
    }

    double freshCapacity()
    {
        const PageSetup& page = pageSetup();
        double capacity = mmToDots(page.sizeMm().height() - page.marginsMm.top() - page.marginsMm.bottom()) - footerHeight();
        const ReportBand& header = section().layout->pageHeader;
        if (header.printable())
            capacity -= mmToDots(header.heightMm);
        if (section().layout->columnHeaderOnEveryPage && section().layout->columnHeader.printable())
            capacity -= mmToDots(section().layout->columnHeader.heightMm);
        return capacity;
    }

    void startPage()
    {
        Section& s = section();
        const PageSetup& page = s.layout->page;
        ++pageNo_;
        RenderedPage rendered;
        rendered.sizeMm = page.sizeMm();
        rendered.pageNo = pageNo_;
        // Pages of a report hold about as many items as the one before: room for as many and a
        // little more, rather than growing item by item and moving every item each time.
        if (!doc_.pages.empty()) {
            const size_t before = doc_.pages.back().items.size();
            rendered.items.reserve(before + before / 32);
        }
        doc_.pages.push_back(std::move(rendered));
        pageRuns_.push_back(run_);
        pageOpen_ = true;
        pageHasBody_ = false;
        cursor_ = mmToDots(page.marginsMm.top());
        contentBottom_ = mmToDots(page.sizeMm().height() - page.marginsMm.bottom()) - footerHeight();
        ++s.pagesPrinted;
        if (options_.continuous) {
            contentBottom_ = std::numeric_limits<double>::max();
            return;
        }
        for (auto& [variable, accumulator] : accumulators_)
            if (variable->reset == ResetScope::Page)
                accumulator.clear();
        Frame* frame = s.frame ? s.frame : current_;
        const bool firstOfSection = s.pagesPrinted == 1;
        if (frame && (!firstOfSection || s.layout->pageHeader.printOnFirstPage))
            placeFixed(frame, s.layout->pageHeader);
        if (frame && !firstOfSection && s.layout->columnHeaderOnEveryPage)
            placeFixed(frame, s.layout->columnHeader);
        if (!firstOfSection)
            for (const auto& [groupFrame, index] : openGroups_) {
                ReportGroup& group = groupFrame->layout->groups[size_t(index)];
                if (group.reprintHeaderOnNewPage)
                    placeFixed(groupFrame, group.header);
            }
    }

    // Headers printed by the page itself: never broken, never kept, no sub-reports.
    void placeFixed(Frame* frame, ReportBand& band)
    {
        beforePrint(*frame, band);
        if (!band.printable())
            return;
        Block block = produceSegment(*frame, band, 0, band.heightMm, true);
        putItems(block.items, cursor_);
        cursor_ += block.height;
    }

    void finishPage(bool lastOfSection)
    {
        if (!pageOpen_)
            return;
        Section& s = section();
        ReportBand& footer = s.layout->pageFooter;
        const bool first = s.pagesPrinted == 1;
        Frame* frame = s.frame ? s.frame : current_;
        if (frame && !options_.continuous && (!first || footer.printOnFirstPage) && (!lastOfSection || footer.printOnLastPage))
            beforePrint(*frame, footer);
        if (frame && !options_.continuous && footer.printable() && (!first || footer.printOnFirstPage)
            && (!lastOfSection || footer.printOnLastPage)) {
            Block block = produceSegment(*frame, footer, 0, footer.heightMm, true);
            putItems(block.items, mmToDots(s.layout->page.sizeMm().height() - s.layout->page.marginsMm.bottom()) - footerHeight());
        }
        // A long report keeps every page: room left over beyond a little is given back.
        std::vector<RenderItem>& items = doc_.pages.back().items;
        if (items.capacity() - items.size() > items.size() / 16)
            items.shrink_to_fit();
        pageOpen_ = false;
    }

    void newPage()
    {
        finishPage(false);
        startPage();
    }

    void putItems(std::vector<RenderItem>& items, double top)
    {
        auto& page = doc_.pages.back().items;
        for (RenderItem& item : items) {
            item.rect.translate(0, top);
            page.push_back(std::move(item));
        }
    }

    void place(Block block)
    {
        if (!pageOpen_)
            startPage();
        if (pageHasBody_ && !options_.continuous && (block.breakBefore || (block.minSpaceBefore > 0 && remaining() < block.minSpaceBefore)
                             || block.height > remaining() + kEpsilon))
            newPage();
        if (block.resetPageNo && !options_.continuous) {
            pageNo_ = 1;
            doc_.pages.back().pageNo = 1;
            pageRuns_.back() = ++run_;
        }
        for (const auto& [variable, value] : block.pageContributions)
            accumulators_[variable].add(value);
        if (block.height <= remaining() + kEpsilon) {
            putItems(block.items, cursor_);
            cursor_ += block.height;
            pageHasBody_ = pageHasBody_ || block.height > 0 || !block.items.empty();
            return;
        }
        placeSplit(std::move(block));
    }

    // A block taller than a whole page is cut between its items; an item taller than a page is
    // printed where it starts and clipped by the page edge.
    void placeSplit(Block block)
    {
        std::vector<RenderItem> pending = std::move(block.items);
        double offset = 0;
        while (true) {
            const double available = remaining();
            std::vector<RenderItem> now, later;
            for (RenderItem& item : pending) {
                const double top = item.rect.top() - offset;
                const bool fits = top + item.rect.height() <= available + kEpsilon;
                const bool neverFits = item.rect.height() > freshCapacity() && top < available;
                (fits || neverFits ? now : later).push_back(std::move(item));
            }
            if (now.empty() && !later.empty() && !pageHasBody_) {
                now.push_back(std::move(later.front()));
                later.erase(later.begin());
            }
            putItems(now, cursor_ - offset);
            pageHasBody_ = true;
            if (later.empty()) {
                cursor_ += std::max(0.0, block.height - offset);
                return;
            }
            offset = std::min_element(later.begin(), later.end(), [](const auto& a, const auto& b) {
                         return a.rect.top() < b.rect.top();
                     })->rect.top();
            pending = std::move(later);
            newPage();
        }
    }

    // Page numbers and counts, and the items of the last page (or of every other) of each run
    // of numbered pages.
    void resolvePageValues()
    {
        std::map<int, int> pagesInRun;
        std::map<int, size_t> lastOfRun;
        for (size_t i = 0; i < pageRuns_.size(); ++i) {
            ++pagesInRun[pageRuns_[i]];
            lastOfRun[pageRuns_[i]] = i;
        }
        for (size_t i = 0; i < doc_.pages.size(); ++i) {
            RenderedPage& page = doc_.pages[i];
            const int count = pagesInRun[pageRuns_[i]];
            const bool last = lastOfRun[pageRuns_[i]] == i;
            std::erase_if(page.items, [last](const RenderItem& item) {
                return item.pages == (last ? PageScope::NotLastPage : PageScope::LastPage);
            });
            for (RenderItem& item : page.items) {
                switch (item.pageValue) {
                case RenderItem::PageValue::None: break;
                case RenderItem::PageValue::PageNo: item.text = QString::number(page.pageNo); break;
                case RenderItem::PageValue::PageCount: item.text = QString::number(count); break;
                case RenderItem::PageValue::PageNoOfCount:
                    item.text = item.pageFormat().arg(page.pageNo).arg(count);
                    break;
                }
            }
        }
    }

    const PipelineMap& pipelines_;
    QDateTime printTime_;
    const RenderOptions& options_;
    ReportLayout* root_ = nullptr;
    std::vector<const ReportComponent*> segment_;
    RenderedDocument doc_;
    std::vector<Section*> sections_;
    Frame* current_ = nullptr;
    std::map<const VariableComponent*, Accumulator> accumulators_;
    std::vector<std::pair<Frame*, int>> openGroups_;
    std::vector<Block> kept_;
    int keepDepth_ = 0;
    bool pendingBreak_ = false;
    bool pendingResetPageNo_ = false;
    double pendingMinSpace_ = 0;
    std::vector<std::pair<const VariableComponent*, QVariant>> pendingContributions_;
    bool pageOpen_ = false;
    bool pageHasBody_ = false;
    double cursor_ = 0;
    double contentBottom_ = 0;
    int pageNo_ = 0;
    int run_ = 0;
    std::vector<int> pageRuns_;
};

} // namespace

RenderedDocument renderLayout(ReportLayout& layout, const PipelineMap& pipelines, const QDateTime& printTime,
                              const RenderOptions& options)
{
    return Paginator(pipelines, printTime, options).run(layout);
}

} // namespace report
