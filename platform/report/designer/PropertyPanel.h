#pragma once
// The designer's property panel: the properties of the selected components (those that all of
// them have), or of the current band and the layout (its name and pipeline) when nothing is
// selected. An edit applies to every selected
// component as one undo step. Each editor is named after its key in the template format
// ("text", "field", "font/size", "align/h"; "/" for a nested key; "layout/name" and
// "layout/pipeline" for the layout's).
#include "platform/report/Paginator.h"
#include "platform/report/designer/BandCanvas.h"

#include <QWidget>
#include <functional>

class QFormLayout;
class QLabel;

namespace report::designer {

enum class PropertyEditor { Text, Integer, Number, Flag, Field, Choice };

struct PropertyRow {
    const char* key;
    const char* caption;
    PropertyEditor editor;
    QStringList choices;      // Choice: the format's names; the first is the default
    QStringList types;        // the component types that have it; empty: all
};

class PropertyPanel : public QWidget {
    Q_OBJECT
public:
    PropertyPanel(DesignDocument& document, BandCanvas& canvas, QWidget* parent = nullptr);
    // The pipelines whose fields the field editor offers.
    void setPipelines(const PipelineMap* pipelines) { pipelines_ = pipelines; }

    // The value a component has for a key, the format's default when it leaves the key out.
    static QJsonValue valueOf(const QJsonObject& component, const PropertyRow& row);
    static void setValueOf(QJsonObject& component, const QString& key, const QJsonValue& value);

private:
    void rebuild();
    // `items`: what a field or choice editor offers; `commit` takes the edited value.
    QWidget* editorFor(const PropertyRow& row, const QJsonValue& value, const QStringList& items,
                       const std::function<void(const QJsonValue&)>& commit);
    void apply(const QString& key, const QJsonValue& value);
    void applyToBand(const QString& key, const QJsonValue& value);
    QStringList fieldsFor(const QJsonObject& component) const;

    DesignDocument& document_;
    BandCanvas& canvas_;
    const PipelineMap* pipelines_ = nullptr;
    QLabel* heading_;
    QFormLayout* form_;
    QWidget* rows_;
};

const std::vector<PropertyRow>& componentProperties();
const std::vector<PropertyRow>& bandProperties();

} // namespace report::designer
