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
#include <QObject>

class QWidget;

namespace ui {

int tagOf(const QObject* object);
void setTag(QObject* object, int tag);

void applyTagRule(QWidget* owner, bool readOnly);

// Writes the pending text of every data-aware editor under owner into its field.
void flushEditors(QWidget* owner);

} // namespace ui
