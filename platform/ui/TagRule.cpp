/*
 * Switches the controls below an owner between read-only and editable, choosing them by their type
 * and by a number kept in the dynamic property "Tag". applyTagRule() walks the descendants under
 * one of two rule sets and reads the tags as it goes, so they must be set before it runs.
 * flushEditors() makes the same walk to flush the data-aware editors.
 */
#include "platform/ui/TagRule.h"

#include "platform/ui/DataGrid.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/DbNavigator.h"

#include <QAbstractButton>
#include <QWidget>

namespace ui {

int tagOf(const QObject* object)
{
    // A missing property gives an invalid variant, which reads as 0, so untagged and tagged 0 are
    // the same.
    return object->property("Tag").toInt();
}

void setTag(QObject* object, int tag)
{
    object->setProperty("Tag", tag);
}

namespace {

// The buttons of an editor or a navigator are theirs: the tag of the whole decides.
bool insideEditor(const QWidget* widget, const QWidget* owner)
{
    // The walk stops at the owner, so an editor around the owner does not count.
    for (const QWidget* up = widget->parentWidget(); up && up != owner; up = up->parentWidget())
        if (dynamic_cast<const DataAware*>(up) || qobject_cast<const DbNavigator*>(up))
            return true;
    return false;
}

void applyJobRule(QWidget* owner, bool readOnly)
{
    for (QWidget* widget : owner->findChildren<QWidget*>()) {
        // Under this rule a nonzero tag exempts a widget, grids included.
        if (tagOf(widget) != 0)
            continue;
        if (auto* grid = qobject_cast<DataGrid*>(widget)) {
            grid->setEditingAllowed(!readOnly);
        } else if (auto* editor = dynamic_cast<DataAware*>(widget); editor && editor->link().dataSet()) {
            editor->setEditorReadOnly(readOnly);
        } else if (qobject_cast<DbButtonEdit*>(widget) || qobject_cast<QAbstractButton*>(widget)) {
            // Plain buttons, button edits and check boxes bound to no field.
            if (!insideEditor(widget, owner))
                widget->setEnabled(!readOnly);
        }
    }
}

} // namespace

void applyTagRule(QWidget* owner, bool readOnly, TagRules rules)
{
    if (rules == TagRules::Job)
        return applyJobRule(owner, readOnly);
    for (QWidget* widget : owner->findChildren<QWidget*>()) {
        const int tag = tagOf(widget);
        // Here grids follow readOnly whatever their tag.
        if (auto* grid = qobject_cast<DataGrid*>(widget)) {
            grid->setEditingAllowed(!readOnly);
        } else if (auto* editor = dynamic_cast<DataAware*>(widget)) {
            if (tag != 0)
                continue;
            editor->setEditorReadOnly(readOnly);
            auto* buttonEdit = qobject_cast<DbButtonEdit*>(widget);
            if (buttonEdit && buttonEdit->link().dataSet())
                buttonEdit->setEnabled(!readOnly);
        } else if (qobject_cast<DbNavigator*>(widget)) {
            if (tag == -1)
                widget->setEnabled(!readOnly);
        } else if (qobject_cast<QAbstractButton*>(widget)) {
            // Tags -1 and 101 follow readOnly, while 0 and 100 leave the button as it is.
            if (tag == -1 || tag > 100)
                widget->setEnabled(!readOnly);
        }
    }
}

void flushEditors(QWidget* owner)
{
    for (QWidget* widget : owner->findChildren<QWidget*>())
        if (auto* editor = dynamic_cast<DataAware*>(widget))
            editor->flush();
}

} // namespace ui
