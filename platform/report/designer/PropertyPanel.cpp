#include "platform/report/designer/PropertyPanel.h"

#include "platform/report/DataPipeline.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace report::designer {

namespace {

const QStringList kText{"label", "dbText", "memo", "variable", "systemVariable"};
const QStringList kData{"dbText", "memo", "variable", "image", "barcode", "qrCode"};

} // namespace

const std::vector<PropertyRow>& componentProperties()
{
    static const std::vector<PropertyRow> rows{
        {"name", "Name", PropertyEditor::Text, {}, {}},
        {"tag", "Tag", PropertyEditor::Integer, {}, {}},
        {"text", "Text", PropertyEditor::Text, {}, {"label", "memo", "barcode", "qrCode"}},
        {"pipeline", "Pipeline", PropertyEditor::Text, {}, kData},
        {"field", "Data Field", PropertyEditor::Field, {}, kData},
        {"value", "System Value", PropertyEditor::Choice,
         {"pageNo", "pageCount", "pageNoOfCount", "printDate", "printTime", "printDateTime"}, {"systemVariable"}},
        {"aggregate", "Aggregate", PropertyEditor::Choice, {"sum", "value", "count", "min", "max", "average"}, {"variable"}},
        {"displayFormat", "Display Format", PropertyEditor::Text, {}, {"dbText", "variable", "systemVariable"}},
        {"left", "Left", PropertyEditor::Number, {}, {}},
        {"top", "Top", PropertyEditor::Number, {}, {}},
        {"width", "Width", PropertyEditor::Number, {}, {}},
        {"height", "Height", PropertyEditor::Number, {}, {}},
        {"font/family", "Font", PropertyEditor::Text, {}, kText},
        {"font/size", "Font Size", PropertyEditor::Number, {}, kText},
        {"font/bold", "Bold", PropertyEditor::Flag, {}, kText},
        {"font/italic", "Italic", PropertyEditor::Flag, {}, kText},
        {"font/underline", "Underline", PropertyEditor::Flag, {}, kText},
        {"align/h", "Alignment", PropertyEditor::Choice, {"left", "center", "right", "justify"}, kText},
        {"align/v", "Vertical Alignment", PropertyEditor::Choice, {"top", "center", "bottom"}, kText},
        {"color", "Colour", PropertyEditor::Text, {}, kText},
        {"frame", "Border", PropertyEditor::Flag, {}, kText},
        {"wordWrap", "Word Wrap", PropertyEditor::Flag, {}, kText},
        {"stretch", "Stretch", PropertyEditor::Flag, {}, kText},
        {"visible", "Visible", PropertyEditor::Flag, {}, {}},
        {"printOn", "Print On", PropertyEditor::Choice, {"everyPage", "lastPage", "notLastPage"}, {}},
        {"position", "Line Position", PropertyEditor::Choice, {"top", "bottom", "left", "right", "diagonal"}, {"line"}},
        {"style", "Line Style", PropertyEditor::Choice, {"solid", "dash", "dot", "dashDot"}, {"line"}},
        {"penWidth", "Pen Width", PropertyEditor::Number, {}, {"line", "shape"}},
        {"shape", "Shape", PropertyEditor::Choice, {"rectangle", "roundedRectangle", "ellipse"}, {"shape"}},
        {"symbology", "Symbology", PropertyEditor::Choice,
         {"code128", "code39", "ean13", "upcA", "itf14", "pdf417", "dataMatrix"}, {"barcode"}},
        {"errorLevel", "Error Level", PropertyEditor::Choice, {"M", "L", "Q", "H"}, {"qrCode"}},
    };
    return rows;
}

const std::vector<PropertyRow>& bandProperties()
{
    static const std::vector<PropertyRow> rows{
        {"height", "Height", PropertyEditor::Number, {}, {}},
        {"visible", "Visible", PropertyEditor::Flag, {}, {}},
        {"printOnFirstPage", "Print On First Page", PropertyEditor::Flag, {}, {"pageHeader", "pageFooter"}},
        {"printOnLastPage", "Print On Last Page", PropertyEditor::Flag, {}, {"pageHeader", "pageFooter"}},
    };
    return rows;
}

QJsonValue PropertyPanel::valueOf(const QJsonObject& c, const PropertyRow& row)
{
    const QStringList path = QString::fromLatin1(row.key).split(u'/');
    const QJsonValue value = path.size() == 2 ? c.value(path[0]).toObject().value(path[1]) : c.value(path[0]);
    if (!value.isUndefined() && !value.isNull())
        return value;
    switch (row.editor) {
    case PropertyEditor::Flag: return row.key == QLatin1String("visible") || row.key == QLatin1String("printOnFirstPage")
                                      || row.key == QLatin1String("printOnLastPage");
    case PropertyEditor::Integer:
    case PropertyEditor::Number: return row.key == QLatin1String("font/size") ? 10.0 : 0.0;
    case PropertyEditor::Choice: return row.choices.front();
    default: return QString();
    }
}

void PropertyPanel::setValueOf(QJsonObject& c, const QString& key, const QJsonValue& value)
{
    const QStringList path = key.split(u'/');
    if (path.size() == 1) {
        c[key] = value;
        return;
    }
    QJsonObject inner = c.value(path[0]).toObject();
    inner[path[1]] = value;
    c[path[0]] = inner;
}

PropertyPanel::PropertyPanel(DesignDocument& document, BandCanvas& canvas, QWidget* parent)
    : QWidget(parent), document_(document), canvas_(canvas)
{
    heading_ = new QLabel(this);
    rows_ = new QWidget(this);
    form_ = new QFormLayout(rows_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(rows_);
    layout->addStretch(1);
    connect(&canvas_, &BandCanvas::selectionChanged, this, &PropertyPanel::rebuild);
    rebuild();
}

QStringList PropertyPanel::fieldsFor(const QJsonObject& c) const
{
    if (!pipelines_)
        return {};
    QString name = c.value("pipeline").toString();
    if (name.isEmpty())
        name = document_.layout().value("pipeline").toString();
    const auto found = pipelines_->find(name);
    return found != pipelines_->end() && found->second ? found->second->fieldNames() : QStringList();
}

QWidget* PropertyPanel::editorFor(const PropertyRow& row, const QJsonValue& value, const QStringList& items,
                                  const std::function<void(const QJsonValue&)>& commit)
{
    const QString key = QString::fromLatin1(row.key);
    const auto apply = [commit](const QString&, const QJsonValue& v) { commit(v); };
    QWidget* editor = nullptr;
    switch (row.editor) {
    case PropertyEditor::Text: {
        auto* edit = new QLineEdit(value.toString(), rows_);
        connect(edit, &QLineEdit::editingFinished, this, [apply, edit, key] { apply(key, edit->text()); });
        editor = edit;
        break;
    }
    case PropertyEditor::Integer: {
        auto* spin = new QSpinBox(rows_);
        spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        spin->setValue(value.toInt());
        connect(spin, &QSpinBox::editingFinished, this, [apply, spin, key] { apply(key, spin->value()); });
        editor = spin;
        break;
    }
    case PropertyEditor::Number: {
        auto* spin = new QDoubleSpinBox(rows_);
        spin->setDecimals(2);
        spin->setRange(key == u"left" || key == u"top" ? -10000 : 0, 10000);
        spin->setValue(value.toDouble());
        connect(spin, &QDoubleSpinBox::editingFinished, this, [apply, spin, key] { apply(key, spin->value()); });
        editor = spin;
        break;
    }
    case PropertyEditor::Flag: {
        auto* check = new QCheckBox(rows_);
        check->setChecked(value.toBool());
        connect(check, &QCheckBox::toggled, this, [apply, key](bool on) { apply(key, on); });
        editor = check;
        break;
    }
    case PropertyEditor::Field:
    case PropertyEditor::Choice: {
        auto* combo = new QComboBox(rows_);
        const bool field = row.editor == PropertyEditor::Field;
        combo->setEditable(field);
        combo->addItems(items);
        combo->setCurrentText(value.toString());
        if (field)
            connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [apply, combo, key] { apply(key, combo->currentText()); });
        connect(combo, &QComboBox::activated, this, [apply, combo, key] { apply(key, combo->currentText()); });
        editor = combo;
        break;
    }
    }
    editor->setObjectName(key);
    return editor;
}

void PropertyPanel::rebuild()
{
    // An edit rebuilds the panel from inside the editor's own signal: editors go later.
    while (form_->rowCount() > 0) {
        const QFormLayout::TakeRowResult taken = form_->takeRow(0);
        for (QLayoutItem* item : {taken.labelItem, taken.fieldItem}) {
            if (!item)
                continue;
            if (QWidget* w = item->widget()) {
                disconnect(w, nullptr, this, nullptr);
                for (QObject* child : w->findChildren<QObject*>())
                    disconnect(child, nullptr, this, nullptr);
                w->setObjectName(QString());
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
    }
    const std::vector<ComponentRef>& selection = canvas_.selection();
    if (selection.empty()) {
        const QString band = canvas_.currentBand();
        const QJsonObject values = document_.band(band);
        heading_->setText(DesignDocument::bandCaption(band));
        for (const PropertyRow& row : bandProperties())
            if (row.types.isEmpty() || row.types.contains(band))
                form_->addRow(QString::fromLatin1(row.caption),
                              editorFor(row, valueOf(values, row), row.choices, [this, key = QString::fromLatin1(row.key)](
                                                                                  const QJsonValue& v) { applyToBand(key, v); }));
        QStringList pipelineNames;
        if (pipelines_)
            for (const auto& [name, pipeline] : *pipelines_)
                pipelineNames << name;
        const QJsonObject layout = document_.layout();
        for (const auto& [key, caption] : {std::pair{"name", "Report Name"}, std::pair{"pipeline", "Report Pipeline"}}) {
            const QString property = QString::fromLatin1(key);
            const PropertyRow row{key, caption, property == u"pipeline" ? PropertyEditor::Field : PropertyEditor::Text, {}, {}};
            QWidget* editor = editorFor(row, layout.value(property).toString(), pipelineNames, [this, property](const QJsonValue& v) {
                document_.change([&](QJsonObject& l) { l[property] = v; });
            });
            editor->setObjectName(QStringLiteral("layout/") + property);
            form_->addRow(QString::fromLatin1(caption), editor);
        }
        return;
    }
    const QJsonObject first = document_.component(selection.front());
    heading_->setText(selection.size() == 1 ? first.value("name").toString()
                                            : QStringLiteral("%1 components").arg(selection.size()));
    for (const PropertyRow& row : componentProperties()) {
        const bool shared = std::all_of(selection.begin(), selection.end(), [&](const ComponentRef& ref) {
            return row.types.isEmpty() || row.types.contains(document_.component(ref).value("type").toString());
        });
        if (shared)
            form_->addRow(QString::fromLatin1(row.caption),
                          editorFor(row, valueOf(first, row), row.editor == PropertyEditor::Field ? fieldsFor(first) : row.choices,
                                    [this, key = QString::fromLatin1(row.key)](const QJsonValue& v) { apply(key, v); }));
    }
}

void PropertyPanel::apply(const QString& key, const QJsonValue& value)
{
    const std::vector<ComponentRef> selection = canvas_.selection();
    if (selection.empty()) {
        applyToBand(key, value);
        return;
    }
    // An untouched editor leaves the file as it was: a default is not written.
    const auto row = std::find_if(componentProperties().begin(), componentProperties().end(),
                                  [&](const PropertyRow& r) { return key == QLatin1String(r.key); });
    document_.editComponents(selection, [&](QJsonObject& c) {
        if (valueOf(c, *row) == value)
            return;
        // Texts the reader takes as optional are left out rather than written empty.
        if (value.isString() && value.toString().isEmpty() && (key == u"pipeline" || key == u"color"))
            c.remove(key);
        else
            setValueOf(c, key, value);
    });
}

void PropertyPanel::applyToBand(const QString& key, const QJsonValue& value)
{
    const QString band = canvas_.currentBand();
    const auto row = std::find_if(bandProperties().begin(), bandProperties().end(),
                                  [&](const PropertyRow& r) { return key == QLatin1String(r.key); });
    if (valueOf(document_.band(band), *row) != value)
        document_.setBandProperty(band, key, value);
}

} // namespace report::designer
