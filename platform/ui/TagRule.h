#pragma once
// Control tags: an integer kept as the dynamic property "Tag" of a widget (missing means 0).
// The read-only switch of a screen walks every widget it owns and applies the rule:
//   data-aware editors with tag 0                   read-only while browsing
//   data-aware button editors with tag 0            also disabled while browsing
//   plain button editors with tag 0                 read-only while browsing
//   buttons with tag -1 or above 100                enabled only while editing
//   record navigators with tag -1                   enabled only while editing
//   data grids, whatever their tag                  editing, appending, inserting only while editing
// Every other widget, and any other tag, keeps its own state.
//
// Job screens switch by a rule of their own, in which a tag other than 0 exempts any control
// (their toolbars carry -1 to stay out of it):
//   data-aware editors bound to a field, tag 0      read-only while browsing
//   buttons, unbound button editors and check       enabled only while editing
//     boxes with tag 0 (not the buttons inside an editor, such as a radio group's, or
//     inside a record navigator)
//   data grids with tag 0                           editing only while editing
#include <QObject>

class QWidget;

namespace ui {

int tagOf(const QObject* object);
void setTag(QObject* object, int tag);

enum class TagRules { Master, Job };

void applyTagRule(QWidget* owner, bool readOnly, TagRules rules = TagRules::Master);

// Writes the pending text of every data-aware editor under owner into its field.
void flushEditors(QWidget* owner);

} // namespace ui
