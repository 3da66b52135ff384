#pragma once
// A component of a band: a positioned thing that turns into render items for each band it
// prints in. Components are addressed by name and by tag (see ReportLayout::componentsNamed).
#include "platform/report/RenderedDocument.h"

#include <QDateTime>
#include <QImage>
#include <QJsonObject>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

namespace report {

class DataPipeline;
class VariableComponent;
namespace json {
class Reader;
}

enum class ComponentKind {
    Label, DBText, Memo, Variable, SystemVariable, Image, Line, Shape, Barcode, QRCode, SubReport, Crosstab, Region
};

// Where a data-bound component reads its value. An empty pipeline means the pipeline of the
// layout (report or sub-report) that holds the component.
struct FieldRef {
    QString pipeline;
    QString field;
    bool isSet() const { return !field.isEmpty(); }
    bool operator==(const FieldRef&) const = default;
};

// What components may ask of the engine while they print.
class RenderContext {
public:
    virtual ~RenderContext() = default;
    virtual QVariant fieldValue(const FieldRef& ref) const = 0;
    virtual QVariant variableValue(const VariableComponent& variable) const = 0;
    // The named pipeline, or the current layout's one for an empty name; null when unbound.
    virtual DataPipeline* pipeline(const QString& name) const = 0;
    virtual QDateTime printDateTime() const = 0;
    // A picture of the printing layout (or of the layouts around it) by name, for rich memos.
    virtual QImage picture(const QString& name) const = 0;
    // A field of the current record of the layout that prints (events read their record so).
    QVariant value(const QString& field) const { return fieldValue(FieldRef{QString(), field}); }
};

class ReportComponent {
public:
    virtual ~ReportComponent() = default;
    virtual ComponentKind kind() const = 0;
    virtual std::unique_ptr<ReportComponent> clone() const = 0;

    // Appends the items for one printing of the component inside box (reference dots, absolute
    // on the page) and returns the height it takes, which exceeds box's for components that
    // stretch.
    virtual double produce(const RenderContext& context, const QRectF& box, std::vector<RenderItem>& out) const = 0;

    // The properties of the concrete kind in the template format (common ones are written by it).
    virtual void writeProperties(QJsonObject& json) const = 0;
    virtual void readProperties(json::Reader& in) = 0;

    QString name;
    int tag = 0;
    QRectF boundsMm;   // left, top, width, height in millimetres from the band's top-left corner
    bool visible = true;
    // Pages the component prints on. Whether a page is the last is known only once every page
    // exists, so the choice is made then, as for page counts; the space stays taken either way.
    PageScope printOn = PageScope::EveryPage;
};

} // namespace report
