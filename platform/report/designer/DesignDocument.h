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

    QJsonObject layout() const { return root_.value(QLatin1String("layout")).toObject(); }
    // The bands in print order: page header, title, column header, group headers, detail,
    // group footers (innermost first), summary, page footer.
    QStringList bandKeys() const;
    static QString bandCaption(const QString& key);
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
    QString freshName(const QString& type) const;

    QJsonObject root_;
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
