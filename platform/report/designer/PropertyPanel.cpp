/*
 * Turns tables of property rows into a form of editors and carries their edits back to the design
 * document. rebuild picks the rows that fit the selection, or else the current band, its group and
 * the layout; addRows then has editorFor make an editor for each row from the value that valueOf
 * reads. An editor's commit callback leads to apply, applyToBand, applyToLayout or
 * setGroupProperty, and the new value is first compared with valueOf, so that a default merely
 * shown stays out of the file. An edit can rebuild the panel while its editor is still emitting,
 * so old editors are cut off at once and deleted later.
 */
#include "platform/report/designer/PropertyPanel.h"

#include "platform/report/DataPipeline.h"
#include "platform/report/JsonValues.h"
#include "platform/report/RtmFormat.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace report::designer {

namespace {

// Keys the reader takes as optional: an emptied editor leaves them out rather than empty.
const QStringList kLeftOutWhenEmpty{"pipeline", "color", "background", "penColor", "fillColor", "drillDown", "resetGroup"};

// "#rrggbb" (or "#aarrggbb" when not opaque) for any colour name; throws for what is none.
QString colourName(const QString& text)
{
    const QColor colour = QColor::fromString(text.trimmed());
    if (!colour.isValid())
        throw std::runtime_error(("\"" + text + "\" is not a colour: enter one as #rrggbb").toStdString());
    // Opaque colours get the short form: "red" gives "#ff0000", while "#80ff0000" keeps its alpha
    // digits.
    return colour.name(colour.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

// The group number in a band id of three parts that starts with "group", so "group/1/header" gives
// 1; an id of another form, such as "pageHeader", gives -1. Callers test for >= 0 before they
// index the layout's groups.
int groupOfBand(const QString& band)
{
    const QStringList parts = band.split(u'/');
    return parts.size() == 3 && parts[0] == u"group" ? parts[1].toInt() : -1;
}

} // namespace

QJsonValue PropertyPanel::valueOf(const QJsonObject& object, const PropertyRow& row)
{
    // The last part of the key names the value and the parts before it name the objects to walk
    // through: "font/size" reads "size" inside "font". A missing object on the way becomes an
    // empty one, so the value ends up undefined and the default applies.
    const QStringList path = QString::fromLatin1(row.key).split(u'/');
    QJsonObject at = object;
    for (int i = 0; i + 1 < path.size(); ++i)
        at = at.value(path[i]).toObject();
    // A null in the file counts as left out, just like a missing key. A cleared picture is stored
    // as null and so reads the same as one never set.
    const QJsonValue value = at.value(path.back());
    if (!value.isUndefined() && !value.isNull())
        return value;
    // An undefined fallback marks a row without a default of its own; any other fallback, false
    // and 0 included, wins over the editor's default below.
    if (!row.fallback.isUndefined())
        return row.fallback;
    switch (row.editor) {
    case PropertyEditor::Flag: return false;
    case PropertyEditor::Integer:
    case PropertyEditor::Number: return 0.0;
    // A Choice row needs at least one choice, as front() on an empty list is undefined.
    case PropertyEditor::Choice: return row.choices.front();
    case PropertyEditor::Picture: return QJsonValue::Null;
    default: return QString();
    }
}

// Works through a nested key one part at a time and calls itself for the rest. "page/margins/left"
// opens "page", then "margins", sets "left" there, and stores both objects back on the way out.
// Objects missing on the path are created.
void PropertyPanel::setValueOf(QJsonObject& object, const QString& key, const QJsonValue& value)
{
    const qsizetype slash = key.indexOf(u'/');
    if (slash < 0) {
        // The list is checked against the last part of the key, and only for strings. An emptied
        // "color" is removed, but an emptied "name" is stored as an empty string and a null
        // picture as null.
        if (value.isString() && value.toString().isEmpty() && kLeftOutWhenEmpty.contains(key))
            object.remove(key);
        else
            object[key] = value;
        return;
    }
    QJsonObject inner = object.value(key.left(slash)).toObject();
    setValueOf(inner, key.mid(slash + 1), value);
    // toObject() gave a copy, so without this line the change to the inner object would be lost.
    object[key.left(slash)] = inner;
}

QString PropertyPanel::pictureFromFile(const QString& path)
{
    QImageReader reader(path);
    // Applies the orientation a camera records in the file, so the stored picture is upright
    // without that metadata.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        throw std::runtime_error((path + ": not a picture (" + reader.errorString() + ')').toStdString());
    return json::fromImage(picture).toString();
}

PropertyPanel::PropertyPanel(DesignDocument& document, BandCanvas& canvas, QWidget* parent)
    : QWidget(parent), document_(document), canvas_(canvas)
{
    heading_ = new QLabel(this);
    heading_->setWordWrap(true);
    rows_ = new QWidget(this);
    form_ = new QFormLayout(rows_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(rows_);
    layout->addStretch(1);
    connect(&canvas_, &BandCanvas::selectionChanged, this, &PropertyPanel::rebuild);
    // The first build runs before setPipelines can be called, so fieldsOf and rebuild must cope
    // with a null pipelines_. setPipelines only stores the pointer; the lists show the new
    // pipelines from the next rebuild on.
    rebuild();
}

QStringList PropertyPanel::fieldsOf(const QString& pipeline) const
{
    if (!pipelines_)
        return {};
    // A component that names no pipeline uses the layout's. An unknown name, or an entry whose
    // pipeline is null, gives an empty list; the field editor can still be typed into.
    const QString name = pipeline.isEmpty() ? document_.layout().value("pipeline").toString() : pipeline;
    const auto found = pipelines_->find(name);
    return found != pipelines_->end() && found->second ? found->second->fieldNames() : QStringList();
}

QStringList PropertyPanel::fieldsFor(const QJsonObject& c) const
{
    return fieldsOf(c.value("pipeline").toString());
}

QStringList PropertyPanel::siblingsOf(const ComponentRef& ref) const
{
    // The empty first entry lets the user clear the reference, after which setValueOf removes the
    // key.
    QStringList names{QString()};
    const QJsonArray components = document_.band(ref.band).value("components").toArray();
    for (int i = 0; i < components.size(); ++i)
        if (i != ref.index)
            names << components.at(i).toObject().value("name").toString();
    return names;
}

QWidget* PropertyPanel::colourEditor(const QJsonValue& value, const std::function<void(const QJsonValue&)>& commit)
{
    auto* box = new QWidget(rows_);
    auto* edit = new QLineEdit(value.toString(), box);
    edit->setPlaceholderText(QStringLiteral("none"));
    auto* pick = new QToolButton(box);
    pick->setText(QStringLiteral("..."));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    layout->addWidget(pick);
    // An empty text passes as an empty string and skips colourName, which would refuse it. Text
    // that is no colour throws before commit is called, so the document keeps its old value.
    connect(edit, &QLineEdit::editingFinished, this, [commit, edit] {
        ui::Guarded([&] { commit(edit->text().trimmed().isEmpty() ? QString() : colourName(edit->text())); });
    });
    connect(pick, &QToolButton::clicked, this, [this, commit, edit] {
        QColorDialog dialog(QColor::fromString(edit->text()), this);
        dialog.setOption(QColorDialog::DontUseNativeDialog);
        dialog.setOption(QColorDialog::ShowAlphaChannel);
        // The name is taken with alpha and then shortened by colourName: an opaque red comes as
        // "#ffff0000" and is committed as "#ff0000", the same form that typed text gets.
        // Cancelling commits nothing.
        if (ui::ExecModal(dialog) == QDialog::Accepted)
            ui::Guarded([&] { commit(colourName(dialog.selectedColor().name(QColor::HexArgb))); });
    });
    // Hands the inner line edit to editorFor, which names that edit, not the box around it, after
    // the key.
    box->setProperty("editor", QVariant::fromValue<QObject*>(edit));
    return box;
}

QWidget* PropertyPanel::pictureEditor(const QJsonValue& value, const std::function<void(const QJsonValue&)>& commit)
{
    auto* box = new QWidget(rows_);
    auto* shown = new QLabel(box);
    QImage picture;
    // A value that is null, or that does not decode to a picture, shows as "(none)". The preview
    // fits into 64 x 48 and keeps its proportions, so 200 x 100 is shown as 64 x 32; smaller
    // pictures are enlarged.
    if (value.isString() && picture.loadFromData(QByteArray::fromBase64(value.toString().toLatin1())))
        shown->setPixmap(QPixmap::fromImage(picture.scaled(64, 48, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    else
        shown->setText(QStringLiteral("(none)"));
    auto* load = new QPushButton(QStringLiteral("Load..."), box);
    auto* clear = new QPushButton(QStringLiteral("Clear"), box);
    load->setObjectName(QStringLiteral("image/load"));
    clear->setObjectName(QStringLiteral("image/clear"));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(shown, 1);
    layout->addWidget(load);
    layout->addWidget(clear);
    connect(load, &QPushButton::clicked, this, [this, commit] {
        QFileDialog dialog(this, QStringLiteral("Picture"), QString(),
                           QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp *.gif);;All Files (*)"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (ui::ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            ui::Guarded([&] { commit(pictureFromFile(dialog.selectedFiles().front())); });
    });
    // Null is the value valueOf gives for a missing picture, so clearing a component that has none
    // changes nothing.
    connect(clear, &QPushButton::clicked, this, [commit] { commit(QJsonValue::Null); });
    return box;
}

// Makes the widget for one row, fills it, and only then connects it, so that setting the initial
// value does not commit an edit. Text, number and field editors commit on Enter or when they lose
// focus, a flag on each toggle, and a list when the user picks an entry.
QWidget* PropertyPanel::editorFor(const PropertyRow& row, const QJsonValue& value, const QStringList& items,
                                  const std::function<void(const QJsonValue&)>& commit)
{
    const QString key = QString::fromLatin1(row.key);
    QWidget* editor = nullptr;
    switch (row.editor) {
    case PropertyEditor::Text: {
        auto* edit = new QLineEdit(value.toString(), rows_);
        connect(edit, &QLineEdit::editingFinished, this, [commit, edit] { commit(edit->text()); });
        editor = edit;
        break;
    }
    case PropertyEditor::Integer: {
        auto* spin = new QSpinBox(rows_);
        spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        spin->setValue(value.toInt());
        connect(spin, &QSpinBox::editingFinished, this, [commit, spin] { commit(spin->value()); });
        editor = spin;
        break;
    }
    case PropertyEditor::Number: {
        auto* spin = new QDoubleSpinBox(rows_);
        spin->setDecimals(2);
        // Only the position keys may go below zero. The whole key is compared, so
        // "page/margins/left" is not "left" and starts at 0.
        spin->setRange(key == u"left" || key == u"top" ? -10000 : 0, 10000);
        spin->setValue(value.toDouble());
        connect(spin, &QDoubleSpinBox::editingFinished, this, [commit, spin] { commit(spin->value()); });
        editor = spin;
        break;
    }
    case PropertyEditor::Flag: {
        auto* check = new QCheckBox(rows_);
        check->setChecked(value.toBool());
        connect(check, &QCheckBox::toggled, this, [commit](bool on) { commit(on); });
        editor = check;
        break;
    }
    case PropertyEditor::Colour:
        editor = colourEditor(value, commit);
        // The box itself stays unnamed, which is why this case returns before the common
        // setObjectName below.
        qobject_cast<QWidget*>(editor->property("editor").value<QObject*>())->setObjectName(key);
        editor->findChild<QToolButton*>()->setObjectName(key + QStringLiteral("/pick"));
        return editor;
    case PropertyEditor::Picture:
        editor = pictureEditor(value, commit);
        break;
    case PropertyEditor::Field:
    case PropertyEditor::Choice:
    case PropertyEditor::Sibling:
    case PropertyEditor::Group: {
        auto* combo = new QComboBox(rows_);
        const bool field = row.editor == PropertyEditor::Field;
        // Has to come before setCurrentText and lineEdit(): only an editable combo takes text that
        // is not in its list, and only an editable one has a line edit.
        combo->setEditable(field);
        combo->addItems(items);
        // A value the list does not offer (a paper of another size, a name since removed) is
        // still shown as it is.
        if (!field && combo->findText(value.toString()) < 0)
            combo->addItem(value.toString());
        combo->setCurrentText(value.toString());
        if (field)
            connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [commit, combo] { commit(combo->currentText()); });
        // activated comes from the user's choice alone, so setCurrentText above does not trigger
        // it. A field may commit the same text again when its line edit loses focus; the
        // comparison before writing drops the repeat.
        connect(combo, &QComboBox::activated, this, [commit, combo] { commit(combo->currentText()); });
        editor = combo;
        break;
    }
    }
    editor->setObjectName(key);
    return editor;
}

// Adds one form row for each property row, in table order. items is called at once and not kept,
// but commit is copied into the editors and runs long after this call, so it must not hold
// references to the caller's locals.
void PropertyPanel::addRows(const std::vector<PropertyRow>& rows, const QJsonObject& values, const QString& namePrefix,
                            const std::function<QStringList(const PropertyRow&)>& items,
                            const std::function<void(const QString&, const QJsonValue&)>& commit)
{
    for (const PropertyRow& row : rows) {
        const QString key = QString::fromLatin1(row.key);
        QWidget* editor = editorFor(row, valueOf(values, row), items(row), [commit, key](const QJsonValue& v) { commit(key, v); });
        // findChildren leaves out the editor itself, so it is added by hand. Inner widgets need
        // the prefix too, and the test on the key spares names that Qt gave its own parts. With
        // "layout/" the editor "page/paper" becomes "layout/page/paper", and the layout's "name"
        // stays distinct from the group's.
        QList<QWidget*> named = editor->findChildren<QWidget*>();
        named << editor;
        if (!namePrefix.isEmpty())
            for (QWidget* w : named)
                if (w->objectName().startsWith(key))
                    w->setObjectName(namePrefix + w->objectName());
        form_->addRow(QString::fromLatin1(row.caption), editor);
    }
}

void PropertyPanel::rebuild()
{
    // An edit rebuilds the panel from inside the editor's own signal: editors go later.
    while (form_->rowCount() > 0) {
        // takeRow unhooks the row but leaves its label, editor and layout items to the caller, so
        // the widgets are scheduled for deletion and the items deleted here.
        const QFormLayout::TakeRowResult taken = form_->takeRow(0);
        for (QLayoutItem* item : {taken.labelItem, taken.fieldItem}) {
            if (!item)
                continue;
            if (QWidget* w = item->widget()) {
                QList<QObject*> all = w->findChildren<QObject*>();
                all << w;
                for (QObject* o : all) {
                    // Must come before hide(): hiding an editor that has the focus makes it emit
                    // editingFinished, which would commit a value from a form being torn down. The
                    // name is cleared because the old editor lives on for a while and a lookup by
                    // name must find the new one.
                    disconnect(o, nullptr, this, nullptr);
                    o->setObjectName(QString());
                }
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
    }
    const std::vector<ComponentRef>& selection = canvas_.selection();
    const auto choices = [](const PropertyRow& row) { return row.choices; };
    if (selection.empty()) {
        const QString band = canvas_.currentBand();
        heading_->setText(document_.scopeCaption() + QStringLiteral(": ") + document_.bandTitle(band));
        // For a band the row's types hold band ids, such as "pageHeader", and not component types.
        std::vector<PropertyRow> rows;
        for (const PropertyRow& row : bandProperties())
            if (row.types.isEmpty() || row.types.contains(band))
                rows.push_back(row);
        addRows(rows, document_.band(band), QString(), choices, [this](const QString& k, const QJsonValue& v) { applyToBand(k, v); });
        const QJsonObject layout = document_.layout();
        if (const int group = groupOfBand(band); group >= 0) {
            // Read once for this rebuild and copied into the commit callback, which compares the
            // edit with it. A group index past the end gives an empty object, so the rows would
            // show defaults.
            const QJsonObject values = layout.value("groups").toArray().at(group).toObject();
            addRows(groupProperties(), values, QStringLiteral("group/"),
                    [this](const PropertyRow& row) { return row.editor == PropertyEditor::Field ? fieldsOf(QString()) : row.choices; },
                    [this, group, values](const QString& k, const QJsonValue& v) {
                        // The row is always found, as the key came from this same table through
                        // addRows.
                        const auto row = std::find_if(groupProperties().begin(), groupProperties().end(),
                                                      [&](const PropertyRow& r) { return k == QLatin1String(r.key); });
                        if (valueOf(values, *row) != v)
                            document_.setGroupProperty(group, k, v);
                    });
        }
        QStringList pipelineNames;
        if (pipelines_)
            for (const auto& [name, pipeline] : *pipelines_)
                pipelineNames << name;
        // The paper assumed when the file names none has to match the first choice of the
        // "page/paper" row. The types of layout rows hold paper names, so the width and height
        // rows appear for "Custom" alone.
        const QString paper = layout.value("page").toObject().value("paper").toString(QStringLiteral("A4"));
        rows.clear();
        for (const PropertyRow& row : layoutProperties())
            if (row.types.isEmpty() || row.types.contains(paper))
                rows.push_back(row);
        // Here a Field row offers the names of pipelines rather than fields of one.
        addRows(rows, layout, QStringLiteral("layout/"),
                [pipelineNames](const PropertyRow& row) { return row.editor == PropertyEditor::Field ? pipelineNames : row.choices; },
                [this](const QString& k, const QJsonValue& v) { applyToLayout(k, v); });
        return;
    }
    const QJsonObject first = document_.component(selection.front());
    heading_->setText(document_.scopeCaption() + QStringLiteral(": ")
                      + (selection.size() == 1 ? first.value("name").toString() : QStringLiteral("%1 components").arg(selection.size())));
    std::vector<PropertyRow> rows;
    for (const PropertyRow& row : componentProperties()) {
        // A row is offered only if the type of every selected component has it: a label and a line
        // together show "color" but not "text". The values shown are those of the first component.
        const bool shared = std::all_of(selection.begin(), selection.end(), [&](const ComponentRef& ref) {
            return row.types.isEmpty() || row.types.contains(document_.component(ref).value("type").toString());
        });
        if (shared)
            rows.push_back(row);
    }
    QStringList groupNames{QString()};
    for (const QJsonValue& g : document_.layout().value("groups").toArray())
        groupNames << g.toObject().value("name").toString();
    const ComponentRef at = selection.front();
    // The items callback may capture locals by reference, since addRows calls it before returning;
    // the commit callback captures this alone, because it outlives rebuild.
    addRows(rows, first, QString(),
            [&](const PropertyRow& row) {
                switch (row.editor) {
                case PropertyEditor::Field: return fieldsFor(first);
                case PropertyEditor::Sibling: return siblingsOf(at);
                case PropertyEditor::Group: return groupNames;
                default: return row.choices;
                }
            },
            [this](const QString& k, const QJsonValue& v) { apply(k, v); });
}

void PropertyPanel::apply(const QString& key, const QJsonValue& value)
{
    // Taken as a copy, so the list being edited does not depend on the canvas while the document
    // changes.
    const std::vector<ComponentRef> selection = canvas_.selection();
    if (selection.empty())
        return;
    // An untouched editor leaves the file as it was: a default is not written.
    const auto row = std::find_if(componentProperties().begin(), componentProperties().end(),
                                  [&](const PropertyRow& r) { return key == QLatin1String(r.key); });
    // Each component is compared on its own. With font sizes 10, 12 and 10, entering 12 writes to
    // the first and third only.
    document_.editComponents(selection, [&](QJsonObject& c) {
        if (valueOf(c, *row) != value)
            setValueOf(c, key, value);
    });
}

void PropertyPanel::applyToBand(const QString& key, const QJsonValue& value)
{
    // The band is looked up when the edit arrives, not when the editor was made.
    const QString band = canvas_.currentBand();
    const auto row = std::find_if(bandProperties().begin(), bandProperties().end(),
                                  [&](const PropertyRow& r) { return key == QLatin1String(r.key); });
    if (valueOf(document_.band(band), *row) != value)
        document_.setBandProperty(band, key, value);
}

void PropertyPanel::applyToLayout(const QString& key, const QJsonValue& value)
{
    const auto row = std::find_if(layoutProperties().begin(), layoutProperties().end(),
                                  [&](const PropertyRow& r) { return key == QLatin1String(r.key); });
    const QJsonObject layout = document_.layout();
    if (valueOf(layout, *row) == value)
        return;
    // A custom paper starts at the size of the paper it replaces; a named one has no size of its own.
    ui::Guarded([&] {
        // The old page goes through the format's reader, so a page that leaves out its paper or
        // size gets the reader's defaults. This must happen before the change, which overwrites
        // the paper.
        std::unique_ptr<ReportLayout> was = layoutFromJson(QJsonObject{{"page", layout.value("page")}});
        const QSizeF size = was->page.paper == QPageSize::Custom ? was->page.customSizeMm : QPageSize(was->page.paper).size(QPageSize::Millimeter);
        document_.change([&](QJsonObject& l) {
            setValueOf(l, key, value);
            // Read after setValueOf, so that storing the page below keeps the value just set.
            // Sizes are rounded to a tenth of a millimetre: 215.94 becomes 215.9.
            QJsonObject page = l.value("page").toObject();
            if (key == u"page/paper" && value.toString() == u"Custom") {
                page["width"] = std::round(size.width() * 10) / 10;
                page["height"] = std::round(size.height() * 10) / 10;
            } else if (key == u"page/paper") {
                page.remove("width");
                page.remove("height");
            }
            l["page"] = page;
        });
    });
    canvas_.select(canvas_.selection());   // the panel shows or hides the custom size
}

} // namespace report::designer
