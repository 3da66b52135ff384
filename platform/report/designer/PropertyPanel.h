#pragma once
// The designer's property panel: the properties of the selected components (those that all of
// them have), or, when nothing is selected, of the current band, its group and the layout (its
// name, pipeline and page setup). An edit applies to every selected component as one undo step.
// Each editor is named after its key in the template format ("text", "field", "font/size",
// "align/h"; "/" for a nested key; "group/<key>" for the group's and "layout/<key>" for the
// layout's: "layout/page/paper"). A colour editor has a "<key>/pick" button opening a colour
// dialog, the picture editor "image/load" and "image/clear" buttons.
#include "platform/report/Paginator.h"
#include "platform/report/designer/BandCanvas.h"

#include <QJsonValue>
#include <QWidget>
#include <functional>

class QFormLayout;
class QLabel;

namespace report::designer {

// Field: a field of the component's pipeline; Sibling: another component of the same band;
// Group: a group of the layout.
enum class PropertyEditor { Text, Integer, Number, Flag, Field, Choice, Colour, Picture, Sibling, Group };

struct PropertyRow {
    const char* key;
    const char* caption;
    PropertyEditor editor;
    QStringList choices;      // Choice: the format's names; the first is the default
    QStringList types;        // the component types that have it; empty: all
    QJsonValue fallback = QJsonValue(QJsonValue::Undefined);   // the default when not the editor's own
};

class PropertyPanel : public QWidget {
    Q_OBJECT
public:
    PropertyPanel(DesignDocument& document, BandCanvas& canvas, QWidget* parent = nullptr);
    // The pipelines whose fields the field editor offers.
    void setPipelines(const PipelineMap* pipelines) { pipelines_ = pipelines; }

    // The value an object has for a key, the format's default when it leaves the key out.
    static QJsonValue valueOf(const QJsonObject& object, const PropertyRow& row);
    static void setValueOf(QJsonObject& object, const QString& key, const QJsonValue& value);
    // The picture file as the template keeps it (base64 PNG); throws naming the file when it
    // holds no picture this program reads.
    static QString pictureFromFile(const QString& path);

private:
    void rebuild();
    void addRows(const std::vector<PropertyRow>& rows, const QJsonObject& values, const QString& namePrefix,
                 const std::function<QStringList(const PropertyRow&)>& items,
                 const std::function<void(const QString&, const QJsonValue&)>& commit);
    QWidget* editorFor(const PropertyRow& row, const QJsonValue& value, const QStringList& items,
                       const std::function<void(const QJsonValue&)>& commit);
    QWidget* colourEditor(const QJsonValue& value, const std::function<void(const QJsonValue&)>& commit);
    QWidget* pictureEditor(const QJsonValue& value, const std::function<void(const QJsonValue&)>& commit);
    void apply(const QString& key, const QJsonValue& value);
    void applyToBand(const QString& key, const QJsonValue& value);
    void applyToLayout(const QString& key, const QJsonValue& value);
    QStringList fieldsOf(const QString& pipeline) const;
    QStringList fieldsFor(const QJsonObject& component) const;
    QStringList siblingsOf(const ComponentRef& ref) const;

    DesignDocument& document_;
    BandCanvas& canvas_;
    const PipelineMap* pipelines_ = nullptr;
    QLabel* heading_;
    QFormLayout* form_;
    QWidget* rows_;
};

const std::vector<PropertyRow>& componentProperties();
const std::vector<PropertyRow>& bandProperties();
const std::vector<PropertyRow>& groupProperties();
const std::vector<PropertyRow>& layoutProperties();

} // namespace report::designer
