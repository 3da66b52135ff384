#pragma once
// Small pieces the sea job screen's files share: reading the sets and the lookup setup, the
// delete question, the rows of buttons and the panels' margins.
#include "platform/db/ClientDataSet.h"

#include <QMargins>
#include <QString>

#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace sea_job {

// Thin margins round the job's field panels: the header, the house and its details fit a
// laptop's display with the pages under them.
inline constexpr QMargins kPanelMargins{4, 2, 4, 2};

// The field's trimmed text on the set's current record; empty for a closed or empty set.
QString text(const platform::db::ClientDataSet* set, const char* column);
bool editingSet(const platform::db::ClientDataSet* set);
void editIfBrowsing(platform::db::ClientDataSet& set);
// A column of the lookup module's setup row, trimmed.
QString lookupSetup(const char* column);
// Deletes the current row of the set after the warning question; nothing for an empty set.
void deleteAfterAsking(platform::db::ClientDataSet& set, const QString& question);
// The buttons side by side on the left of a row.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);
QPushButton* smallButton(const QString& caption, const char* name, QWidget* parent);

} // namespace sea_job
