/*
 * Builds bound editors from declarations and lays them out as captioned rows. The constructor
 * passes each FieldEditor to createFieldEditor and files the result under its upper-cased field
 * name; the row methods then find editors through that map and their captions through the form
 * layout.
 */
#include "platform/ui/FieldPanel.h"

#include "platform/ui/DbChoiceEdits.h"
#include "platform/ui/DbDateTimeEdit.h"
#include "platform/ui/TagRule.h"

#include <QFormLayout>
#include <QLabel>

namespace ui {

// The kind decides which parts of the declaration are read: inputMask counts for Text alone,
// displayFormat for Number, choices for Radio and ImageCombo. Each case configures its widget
// before bind(), because binding emits changed() and the editor should then already know its
// format, values or list. The parent owns the result.
QWidget* createFieldEditor(QWidget* parent, platform::db::ClientDataSet* dataSet, const FieldEditor& spec)
{
    QWidget* editor = nullptr;
    switch (spec.kind) {
    case EditorKind::Text: {
        auto* edit = new DbTextEdit(parent);
        edit->setCharCase(spec.charCase);
        if (!spec.inputMask.isEmpty())
            edit->setInputMask(spec.inputMask);
        edit->bind(dataSet, spec.field);
        editor = edit;
        break;
    }
    case EditorKind::Memo: {
        auto* memo = new DbMemo(parent);
        memo->bind(dataSet, spec.field);
        editor = memo;
        break;
    }
    case EditorKind::Number: {
        auto* edit = new DbNumberEdit(parent);
        edit->setDisplayFormat(spec.displayFormat);
        edit->bind(dataSet, spec.field);
        editor = edit;
        break;
    }
    case EditorKind::Date: {
        auto* edit = new DbDateEdit(parent);
        edit->bind(dataSet, spec.field);
        editor = edit;
        break;
    }
    case EditorKind::DateTime: {
        auto* edit = new DbDateTimeEdit(parent);
        edit->bind(dataSet, spec.field);
        editor = edit;
        break;
    }
    case EditorKind::Check: {
        auto* box = new DbCheckBox(QString(), parent);
        box->setValues(spec.checkedValue, spec.uncheckedValue, spec.undeterminedValue);
        box->bind(dataSet, spec.field);
        editor = box;
        break;
    }
    case EditorKind::Lookup: {
        auto* combo = new DbLookupCombo(parent);
        // Without a lookup dataset the combo is still created and bound, just with no list source.
        if (spec.lookup)
            combo->setLookup(spec.lookup, spec.lookupKeyField, spec.lookupListFields);
        combo->setBeforeDropDown(spec.beforeDropDown);
        combo->bind(dataSet, spec.field);
        editor = combo;
        break;
    }
    case EditorKind::Button: {
        auto* edit = new DbButtonEdit(parent);
        edit->setCharCase(spec.charCase);
        edit->bind(dataSet, spec.field);
        editor = edit;
        break;
    }
    case EditorKind::Radio: {
        auto* group = new DbRadioGroup(spec.caption, parent);
        group->setItems(spec.choices, spec.columns);
        group->bind(dataSet, spec.field);
        editor = group;
        break;
    }
    // Both kinds share one widget and differ in their source: plain strings from items, or value
    // and caption pairs from choices.
    case EditorKind::Combo:
    case EditorKind::ImageCombo: {
        auto* combo = new DbComboBox(parent);
        if (spec.kind == EditorKind::Combo)
            combo->setValues(spec.items);
        else
            combo->setItems(spec.choices);
        combo->bind(dataSet, spec.field);
        editor = combo;
        break;
    }
    }
    // With no name given, field "CODE" yields the object name "edCODE", by which findChild can
    // reach the editor.
    editor->setObjectName(spec.objectName.isEmpty() ? QStringLiteral("ed") + spec.field : spec.objectName);
    if (!spec.hint.isEmpty())
        editor->setToolTip(spec.hint);
    setTag(editor, spec.tag);
    // This must follow the setTag above, since it replaces the declared tag: a read-only spec with
    // tag 5 ends up with tag 1.
    if (spec.readOnly) {
        // Out of the screen's read-only switching: it never becomes editable.
        setTag(editor, 1);
        // DataAware is no QObject, so qobject_cast cannot find it and dynamic_cast is needed.
        if (auto* aware = dynamic_cast<DataAware*>(editor))
            aware->setEditorReadOnly(true);
    }
    return editor;
}

FieldPanel::FieldPanel(platform::db::ClientDataSet* dataSet, const std::vector<FieldEditor>& fields, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QFormLayout(this);
    for (const FieldEditor& spec : fields) {
        QWidget* editor = createFieldEditor(this, dataSet, spec);
        // The row's caption names a group of choices; its box needs no title of its own.
        if (auto* group = qobject_cast<DbRadioGroup*>(editor)) {
            // Captioned beside, the group is one line of buttons in a thin frame, as high as
            // the editors around it.
            group->setTitle(QString());
            group->layout()->setContentsMargins(6, 1, 6, 1);
        }
        auto* label = new QLabel(spec.caption, this);
        label->setBuddy(editor);
        layout->addRow(label, editor);
        // The upper-case key lets "Code" and "CODE" find the same editor. When a field is declared
        // twice both rows appear, but lookups reach the later editor.
        editors_.insert(spec.field.toUpper(), editor);
    }
}

QLabel* FieldPanel::captionOf(const QString& field) const
{
    QWidget* shown = editor(field);
    // The layout cast here and in setRowVisible relies on the constructor having installed a
    // QFormLayout; replacing the panel's layout with another type would break both. An unknown
    // field gives null.
    return shown ? qobject_cast<QLabel*>(static_cast<QFormLayout*>(layout())->labelForField(shown)) : nullptr;
}

void FieldPanel::setRowVisible(const QString& field, bool visible)
{
    if (QWidget* shown = editor(field))
        static_cast<QFormLayout*>(layout())->setRowVisible(shown, visible);
}

void FieldPanel::setFocusAfter(const QString& field, QWidget* target)
{
    QWidget* last = editor(field);
    // An unknown field or a null target leaves the tab order as it was.
    if (!last || !target)
        return;
    // A group that takes no focus itself is left from its last button.
    if (!(last->focusPolicy() & Qt::TabFocus))
        for (QWidget* inner : last->findChildren<QWidget*>())
            if (inner->focusPolicy() & Qt::TabFocus)
                last = inner;
    // The target is put directly behind last in the focus chain, which both Tab and
    // focusNextControl follow. Qt requires both widgets to be in the same window.
    QWidget::setTabOrder(last, target);
}

} // namespace ui
