#pragma once
// A banded layout: page setup, the bands in print order, groups with their header and footer
// bands, and the pipeline it prints. Sub-reports hold layouts of their own.
#include "platform/report/ReportComponent.h"

#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <functional>
#include <map>

namespace report {

class ReportBand;

// Runs before every printing of a band, with the band (whose components it may show, hide or
// fill) and the engine's view of the current record, variables and print time. Attached in code,
// also after a template replaced the layout; templates do not hold it.
using BandEvent = std::function<void(ReportBand& band, const RenderContext& record)>;

class ReportBand {
public:
    ReportBand() = default;
    ReportBand(const ReportBand& other);
    ReportBand& operator=(const ReportBand& other);
    ReportBand(ReportBand&&) = default;
    ReportBand& operator=(ReportBand&&) = default;

    // Adds a component of type T at bounds (millimetres within the band) and returns it.
    template <typename T>
    T& add(const QString& name, const QRectF& boundsMm)
    {
        auto component = std::make_unique<T>();
        component->name = name;
        component->boundsMm = boundsMm;
        T& ref = *component;
        components.push_back(std::move(component));
        return ref;
    }

    bool printable() const { return visible && (heightMm > 0 || !components.empty()); }

    double heightMm = 0;
    bool visible = true;
    bool printOnFirstPage = true;  // page header and footer only
    bool printOnLastPage = true;   // page header and footer only
    std::vector<std::unique_ptr<ReportComponent>> components;
    BandEvent beforePrint;
};

// A break in the layout's pipeline whenever `field` changes value.
struct ReportGroup {
    QString name;
    QString field;
    ReportBand header;
    ReportBand footer;
    bool keepTogether = false;          // move the whole group to the next page when it fits there
    bool startNewPage = false;          // every group after the first starts a page
    double newPageThresholdMm = 0;      // start a page when less than this remains
    bool reprintHeaderOnNewPage = false;
    bool resetPageNo = false;           // pages are numbered from 1 in each group
};

struct PageSetup {
    QPageSize::PageSizeId paper = QPageSize::A4;
    QSizeF customSizeMm;                // width and height (portrait) for QPageSize::Custom
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{10, 10, 10, 10};
    QSizeF sizeMm() const;              // as printed, orientation applied
    bool operator==(const PageSetup&) const = default;
};

class ReportLayout {
public:
    QString name;
    QString pipeline;                    // empty: the detail band prints once
    PageSetup page;
    ReportBand title;
    ReportBand pageHeader;
    ReportBand columnHeader;
    ReportBand detail;
    ReportBand summary;
    ReportBand pageFooter;
    std::vector<ReportGroup> groups;     // outermost first
    bool columnHeaderOnEveryPage = true;
    // Pictures that rich memos show by name (<img src="name">); no other file is ever opened.
    std::map<QString, QImage> images;

    ReportGroup& addGroup(const QString& groupName, const QString& field);
    ReportGroup* group(const QString& groupName);

    // Every component of the layout, band by band in print order; a sub-report's own
    // components come before the sub-report component itself, a region's after the region.
    void forEachComponent(const std::function<void(ReportComponent&)>& visit);
    std::vector<ReportComponent*> componentsNamed(const QString& componentName);
    std::vector<ReportComponent*> componentsTagged(int tag);
    template <typename T>
    std::vector<T*> componentsNamedAs(const QString& componentName)
    {
        std::vector<T*> out;
        for (ReportComponent* c : componentsNamed(componentName))
            if (auto* t = dynamic_cast<T*>(c))
                out.push_back(t);
        return out;
    }

    // The bands of this layout in print order (without sub-reports' bands).
    std::vector<ReportBand*> bands();
};

} // namespace report
