#pragma once
// The template a designer edits, held as the JSON of its ".rtm" file so that whatever the file
// carries beyond what the designer shows (properties of a newer or older writer included) is
// written back unchanged. Every change is one undo step.
#include "platform/report/ReportLayout.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace report::designer {

// A band by its key: "title", "pageHeader", "columnHeader", "detail", "summary", "pageFooter",
// or "group/<n>/header" and "group/<n>/footer" for the n-th group (from 0, outermost first).
// The inside of a region is edited as a band of its own: the band's key, "#" and the region's
// index in it ("detail#2", and "detail#2#0" for a region inside that one).
struct ComponentRef {
    QString band;
    int index = -1;
    bool operator==(const ComponentRef&) const = default;
};

class DesignDocument : public QObject {
    Q_OBJECT
public:
    explicit DesignDocument(QObject* parent = nullptr);

    // An empty A4 layout of that name without a file.
    void newLayout(const QString& name = QString());
    // Both throw std::runtime_error naming the file and what is wrong.
    void open(const QString& path);
    void save(const QString& path);
    QString fileName() const { return fileName_; }
    bool modified() const { return modified_; }

    // The layout being edited: the report's own, or the sub-report's entered into.
    QJsonObject layout() const;
    QJsonObject rootLayout() const { return root_.value(QLatin1String("layout")).toObject(); }
    // Editing moves into the layout of a sub-report (throws when the component is none) and back
    // out to the layout around it; an undo that takes the sub-report away leaves it too.
    void enterSubReport(const ComponentRef& ref);
    void leaveSubReport();
    int subReportDepth() const { return int(scope_.size()); }
    // "Report", or the names of the sub-reports entered, outermost first: "Report > Charges".
    QString scopeCaption() const;
    // The bands in print order: page header, title, column header, group headers, detail,
    // group footers (innermost first), summary, page footer.
    QStringList bandKeys() const;
    static QString bandCaption(const QString& key);
    // The caption with a region's name: "Region1 in Detail".
    QString bandTitle(const QString& key) const;
    static bool isRegionKey(const QString& key) { return key.contains(u'#'); }
    QJsonObject band(const QString& key) const;
    QJsonObject component(const ComponentRef& ref) const;
    int componentCount(const QString& band) const;
    // The page's printable width in millimetres.
    double printableWidthMm() const;

    // One undo step each; `edit` changes the layout object.
    void change(const std::function<void(QJsonObject& layout)>& edit);
    // Changes each of the components with `edit`, all as one step.
    void editComponents(const std::vector<ComponentRef>& refs, const std::function<void(QJsonObject& component)>& edit);
    void moveComponents(const std::vector<ComponentRef>& refs, double dxMm, double dyMm, double dwMm = 0, double dhMm = 0);
    // Adds a component of that type (the template format's name) with the engine's defaults, a
    // fresh name ("Label1", ...) and those bounds; returns where it went.
    ComponentRef addComponent(const QString& band, const QString& type, const QRectF& boundsMm);
    void removeComponents(std::vector<ComponentRef> refs);
    // Adds copies of the components to the band, each under a fresh name (those inside regions
    // and sub-reports too), moved by the offset; returns where they went.
    std::vector<ComponentRef> insertComponents(const QString& band, const QJsonArray& components, QPointF offsetMm);
    // Moves the components to another band, each shifted by the offset, as one step; returns
    // where they went. Throws when the band cannot hold them (a sub-report in a region, a region
    // in itself).
    std::vector<ComponentRef> moveToBand(std::vector<ComponentRef> refs, const QString& band, QPointF offsetMm);
    void setGroupProperty(int index, const QString& key, const QJsonValue& value);
    void setBandProperty(const QString& band, const QString& key, const QJsonValue& value);
    void addGroup(const QString& name, const QString& field);
    void removeGroup(int index);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    void undo();
    void redo();

    // The layout as the engine reads it; throws std::runtime_error naming the key path of what
    // the engine cannot print.
    std::unique_ptr<ReportLayout> toLayout() const;

signals:
    void changed();

private:
    void replace(QJsonObject root, bool markModified);
    QString freshName(const QString& type, const QStringList& taken) const;
    QStringList takenNames() const;
    void checkCanHold(const QString& band, const QJsonObject& component) const;

    QJsonObject root_;
    std::vector<ComponentRef> scope_;   // the sub-reports entered, outermost first
    QString fileName_;
    bool modified_ = false;
    std::vector<QJsonObject> undo_;
    std::vector<QJsonObject> redo_;
};

QRectF boundsOf(const QJsonObject& component);
void setBoundsOf(QJsonObject& component, const QRectF& boundsMm);

// Reading and writing a band of a layout object by its key.
QJsonObject bandOf(const QJsonObject& layout, const QString& key);
void setBandOf(QJsonObject& layout, const QString& key, const QJsonObject& band);

} // namespace report::designer
